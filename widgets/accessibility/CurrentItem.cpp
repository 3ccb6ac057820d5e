// A list or table reports only itself as it takes the focus; its current item is reported anew
// once it has (Accessibility.h).

#include "widgets/accessibility/Accessibility.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTimer>

namespace {

// Set again, the current item moves the view's accessible focus to it, as the arrow keys do.
class CurrentItemReporter : public QObject
{
public:
    explicit CurrentItemReporter(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the view's own report of the focus, which follows its focus handler.
        if (watched == m_view && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [this] { reportCurrent(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void reportCurrent()
    {
        QItemSelectionModel *selection = m_view->selectionModel();
        const QModelIndex current = m_view->currentIndex();
        if (!selection || !current.isValid() || !m_view->hasFocus())
            return;
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }

    QAbstractItemView *m_view;
};

} // namespace

namespace Accessibility {

void reportCurrentItemOnFocus(QAbstractItemView *view)
{
    new CurrentItemReporter(view);
}

} // namespace Accessibility
