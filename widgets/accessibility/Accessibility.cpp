#include "widgets/accessibility/Accessibility.h"

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/UrlLabel.h"
#include "widgets/accessibility/Announcement.h"
#include "widgets/accessibility/CalPopAccessible.h"
#include "widgets/accessibility/LineEditAccessible.h"
#include "widgets/accessibility/RichTextAccessible.h"
#include "widgets/accessibility/SpokenText.h"
#include "widgets/accessibility/UrlLabelAccessible.h"

#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

#include <mutex>

namespace {

constexpr char DecorationProperty[] = "tallixDecoration";
constexpr char SpokenWithControlProperty[] = "tallixSpokenWithControl";
constexpr char WindowProperty[] = "tallixWindow";

bool flagged(const QObject *object, const char *property)
{
    return object->property(property).toBool();
}

class DecorationAccessible : public QAccessibleWidget
{
public:
    explicit DecorationAccessible(QWidget *control)
        : QAccessibleWidget(control, QAccessible::Separator)
    {
    }

    // The toolkit names a nameless control after its group box's title; a line has no name.
    QString text(QAccessible::Text) const override { return QString(); }
};

// A container whose children are read without the captions that their controls speak.
class ContainerAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(readChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = readChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(readChildren().indexOf(child->object()));
    }

    // Whether the widget has a caption that its control speaks among its children.
    static bool leavesOutCaptions(const QWidget *container)
    {
        for (const QObject *object : container->children()) {
            if (object->isWidgetType() && flagged(object, SpokenWithControlProperty))
                return true;
        }
        return false;
    }

protected:
    QList<QWidget *> readChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !flagged(child, SpokenWithControlProperty))
                children << child;
        }
        return children;
    }
};

// A plain group box: named by its title, which labels everything read inside it.
class GroupBoxAccessible : public ContainerAccessible
{
public:
    explicit GroupBoxAccessible(QGroupBox *box)
        : ContainerAccessible(box, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = groupBox()->title().remove(QLatin1Char('&'));
        return own;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && !groupBox()->title().isEmpty()) {
            for (QWidget *child : readChildren())
                related.append(
                    {QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return related;
    }

private:
    QGroupBox *groupBox() const { return static_cast<QGroupBox *>(widget()); }
};

// A dialog whose figures speak their captions, as the About box's do.
class DialogAccessible : public ContainerAccessible
{
public:
    explicit DialogAccessible(QWidget *dialog)
        : ContainerAccessible(dialog, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = widget()->windowTitle();
        return own;
    }
};

// The text of a message box, whole (SpokenText.h).
class MessageTextAccessible : public QAccessibleWidget
{
public:
    explicit MessageTextAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = static_cast<QLabel *>(widget())->text();
        return spokenText(own);
    }
};

// A window of its own that is neither a main window nor a dialog: the toolkit gives such a
// widget the role of a client area, which a screen reader takes as a nameless part of
// something else.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
};

// Watches the events of every object, in an application-wide filter, for what the toolkit
// reports to assistive technology wrongly or not at all, and shapes the reports on their way
// there in the update handler.
//
// A plain edit selects its text when Tab brings the focus to it and drops the selection when
// the focus leaves, and it reports both, and a first caret position, from its focus handlers,
// before the toolkit reports the focus itself (QWidget::setFocus reports it after the focus
// event has been handled). A screen reader reads a selection in a field it has not been told
// about yet ("5 selected", then again with the field's name), says "Text unselected." for the
// field left behind, and takes a caret report before the focus for the presentation of the
// field and then says nothing at all of it (an empty field on the first Tab). What the edit
// reports while it handles the focus change is held back: the report of the focus that follows
// is read with the text and selection as they then are. A date field presents its selected
// part itself as it takes the focus, but it too drops its selection when it leaves, and that
// report is held back as well.
class ApplicationReports : public QObject
{
public:
    explicit ApplicationReports(QObject *parent)
        : QObject(parent)
    {
        s_current = this;
        // The toolkit has one update handler at a time; the one before this one, if any,
        // gets every report that is not held back.
        m_next = QAccessible::installUpdateHandler(&ApplicationReports::report);
    }
    ~ApplicationReports() override
    {
        if (s_current == this) {
            QAccessible::installUpdateHandler(m_next);
            s_current = nullptr;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Every widget is polished once before it is first shown: a calendar popup is watched
        // from then on.
        if (type == QEvent::Polish) {
            watchCalendarPopup(watched);
            watchRichText(watched);
        }
        // The new title of a window of its own (the help's, on following a link) is
        // announced: the toolkit reports a changed name in a form that a screen reader cannot
        // speak.
        if (type == QEvent::WindowTitleChange && watched->isWidgetType()
            && flagged(watched, WindowProperty)) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isVisible())
                Accessibility::announce(window, window->windowTitle());
        }
        if (type == QEvent::Hide)
            reportFocusAfterLinkMenu(watched);
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return QObject::eventFilter(watched, event);
        if (type == QEvent::FocusIn)
            explainDateProblem(watched);
        // Taking the focus from the keyboard, exactly the plain edit: the date field presents
        // its selected part on its own, and a click goes on to place the caret, which is news.
        // Leaving it, every edit, the date field too.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason;
        const bool plainEdit = watched->metaObject() == &QLineEdit::staticMetaObject;
        if ((type == QEvent::FocusIn && plainEdit && byKeyboard)
            || (type == QEvent::FocusOut && qobject_cast<QLineEdit *>(watched))) {
            m_quietEdit = watched;
            // Until the focus change has run its course: the toolkit reports the focus after
            // the edit's handler, still in this turn of the event loop.
            QTimer::singleShot(0, this, [this] { m_quietEdit = nullptr; });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A date field that takes the focus back from a text that is no date shows no message,
    // and its description says why. A screen reader does not read the description of a text
    // as it takes the focus, and the toolkit reports a changed description in a form that the
    // reader cannot speak: the reason is announced, once the toolkit has reported the focus,
    // after this handler.
    void explainDateProblem(QObject *watched)
    {
        auto *field = qobject_cast<TDateEdit97 *>(watched);
        if (!field || LineEditAccessible::dateProblem(field).isEmpty())
            return;
        QPointer<TDateEdit97> explained(field);
        QTimer::singleShot(0, this, [explained] {
            if (explained && explained->hasFocus())
                Accessibility::announce(explained->window(),
                                        LineEditAccessible::dateProblem(explained));
        });
    }

    // A link label's menu takes no focus from the label in the toolkit's eyes, so that nothing
    // reports the focus back on the label when the menu closes, and a screen reader stays in
    // the closed menu ("Copy. 1 of 1."). Once the menu is gone, the label's focus is reported.
    void reportFocusAfterLinkMenu(QObject *watched)
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || !qobject_cast<TUrlLabel *>(menu->parent()))
            return;
        QPointer<QWidget> label(menu->parentWidget());
        QTimer::singleShot(0, this, [label] {
            if (label && label->hasFocus() && !QApplication::activePopupWidget()) {
                QAccessibleEvent focus(label.data(), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        });
    }

    // Opening a popup window makes the toolkit report the window under it as activated anew;
    // a screen reader then leaves the calendar popup for that window and reads its title.
    static bool isActivationUnderPopup(QAccessibleEvent *event)
    {
        if (event->type() != QAccessible::StateChanged
            || !static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().active)
            return false;
        QWidget *popup = QApplication::activePopupWidget();
        return popup && event->object() != popup && qobject_cast<TfrmCalPop *>(popup);
    }

    static void report(QAccessibleEvent *event)
    {
        ApplicationReports *self = s_current;
        if (self && self->m_quietEdit && event->object() == self->m_quietEdit) {
            switch (event->type()) {
            case QAccessible::TextSelectionChanged:
            case QAccessible::TextCaretMoved:
                return;
            default:
                break;
            }
        }
        if (isActivationUnderPopup(event))
            return;
        if (self && self->m_next) {
            self->m_next(event);
            return;
        }
        // The toolkit delivers to the platform only while no update handler is installed, and
        // offers that delivery by no other public call: step aside for this one report.
        const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(own);
    }

    static inline ApplicationReports *s_current = nullptr;
    QAccessible::UpdateHandler m_next = nullptr;
    QPointer<QObject> m_quietEdit;
};

// Reports a view's current item anew once the view has taken the focus: set again, it moves the
// view's accessible focus to it, as the arrow keys do.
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

QAccessibleInterface *programInterface(const QString &className, QObject *object)
{
    if (QAccessibleInterface *application = applicationInterface(className, object))
        return application;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *control = static_cast<QWidget *>(object);
    if (flagged(control, DecorationProperty))
        return new DecorationAccessible(control);
    // The message box names its message label so.
    if (className == QLatin1String(QLabel::staticMetaObject.className())
        && control->objectName() == QLatin1String("qt_msgbox_label"))
        return new MessageTextAccessible(static_cast<QLabel *>(control));
    if (flagged(control, WindowProperty))
        return new WindowAccessible(control);
    if (className == QLatin1String(QTextBrowser::staticMetaObject.className()))
        return new RichTextAccessible(static_cast<QTextBrowser *>(control));
    if (className == QLatin1String(QGroupBox::staticMetaObject.className())) {
        auto *box = static_cast<QGroupBox *>(control);
        return box->isCheckable() ? nullptr : new GroupBoxAccessible(box);
    }
    if (className == QLatin1String(QDialog::staticMetaObject.className())
        && ContainerAccessible::leavesOutCaptions(control))
        return new DialogAccessible(control);
    if (QAccessibleInterface *link = urlLabelInterface(className, object))
        return link;
    if (QAccessibleInterface *popup = calendarPopupInterface(className, object))
        return popup;
    return LineEditAccessible::create(className, object);
}

} // namespace

namespace Accessibility {

void install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The toolkit asks the factories installed last first, so this one answers before its
        // own.
        QAccessible::installFactory(&programInterface);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(new ApplicationReports(app));
    });
}

void markAsDecoration(QWidget *control)
{
    control->setProperty(DecorationProperty, true);
}

void markAsSpokenWithItsControl(QWidget *caption)
{
    caption->setProperty(SpokenWithControlProperty, true);
}

void reportCurrentItemOnFocus(QAbstractItemView *view)
{
    new CurrentItemReporter(view);
}

void markAsWindow(QWidget *window)
{
    window->setProperty(WindowProperty, true);
}

} // namespace Accessibility
