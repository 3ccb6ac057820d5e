#include "widgets/accessibility/Reports.h"

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/UrlLabel.h"
#include "widgets/accessibility/Announcement.h"
#include "widgets/accessibility/CalPopAccessible.h"
#include "widgets/accessibility/LineEditAccessible.h"
#include "widgets/accessibility/RichTextAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

// A filter that holds some of the toolkit's reports back.
class HoldBack
{
public:
    virtual ~HoldBack() = default;
    virtual bool holdsBack(QAccessibleEvent *event) const = 0;
};

// The program's update handler: each report passes the filters that hold reports back, then goes
// on. Owned by the application; the handler in place before it is back when it goes.
class ReportChain : public QObject
{
public:
    explicit ReportChain(QObject *parent)
        : QObject(parent)
    {
        s_current = this;
        m_next = QAccessible::installUpdateHandler(&ReportChain::report);
    }
    ~ReportChain() override
    {
        if (s_current == this) {
            QAccessible::installUpdateHandler(m_next);
            s_current = nullptr;
        }
    }

    // The filter stays the caller's and must outlive the chain.
    void add(const HoldBack *filter) { m_filters.push_back(filter); }

private:
    static void report(QAccessibleEvent *event)
    {
        const ReportChain *self = s_current;
        if (self) {
            for (const HoldBack *filter : self->m_filters) {
                if (filter->holdsBack(event))
                    return;
            }
            if (self->m_next) {
                self->m_next(event);
                return;
            }
        }
        // The toolkit delivers to the platform only while no update handler is installed, and
        // offers that delivery by no other public call: step aside for this one report.
        const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(own);
    }

    static inline ReportChain *s_current = nullptr;
    QAccessible::UpdateHandler m_next = nullptr;
    std::vector<const HoldBack *> m_filters;
};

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
class EditFocusChange : public QObject, public HoldBack
{
public:
    using QObject::QObject;

    bool holdsBack(QAccessibleEvent *event) const override
    {
        if (!m_quietEdit || event->object() != m_quietEdit)
            return false;
        return event->type() == QAccessible::TextSelectionChanged
            || event->type() == QAccessible::TextCaretMoved;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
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
        return false;
    }

private:
    QPointer<QObject> m_quietEdit;
};

// Opening a popup window makes the toolkit report the window under it as activated anew; a
// screen reader then leaves the calendar popup for that window and reads its title.
class ActivationUnderPopup : public HoldBack
{
public:
    bool holdsBack(QAccessibleEvent *event) const override
    {
        if (event->type() != QAccessible::StateChanged
            || !static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().active)
            return false;
        QWidget *popup = QApplication::activePopupWidget();
        return popup && event->object() != popup && qobject_cast<TfrmCalPop *>(popup);
    }
};

// The new title of a window of its own (the help's, on following a link) is announced: the
// toolkit reports a changed name in a form that a screen reader cannot speak.
class WindowTitles : public QObject
{
public:
    WindowTitles(QObject *parent, const char *windowProperty)
        : QObject(parent)
        , m_windowProperty(windowProperty)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType()
            && watched->property(m_windowProperty).toBool()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isVisible())
                Accessibility::announce(window, window->windowTitle());
        }
        return false;
    }

private:
    const char *m_windowProperty;
};

// A date field that takes the focus back from a text that is no date shows no message, and its
// description says why. A screen reader does not read the description of a text as it takes
// the focus, and the toolkit reports a changed description in a form that the reader cannot
// speak: the reason is announced once the toolkit has reported the focus, and only then. The
// field that merely gets the focus again with such a text (after a stop box, a menu or the
// calendar) says nothing more: the box, or the leaving refused before, has said it.
class DateProblems : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        auto *field = qobject_cast<TDateEdit97 *>(watched);
        if (!field || m_watched.contains(field))
            return false;
        m_watched.append(field);
        connect(field, &TDateEdit97::focusTakenBack, this, [this, field] { explain(field); });
        connect(field, &QObject::destroyed, this,
                [this, field] { m_watched.removeAll(static_cast<QObject *>(field)); });
        return false;
    }

private:
    void explain(TDateEdit97 *field)
    {
        QPointer<TDateEdit97> explained(field);
        QTimer::singleShot(0, this, [explained] {
            if (!explained || !explained->hasFocus())
                return;
            const QString problem = LineEditAccessible::dateProblem(explained);
            if (!problem.isEmpty())
                Accessibility::announce(explained->window(), problem);
        });
    }

    QList<QObject *> m_watched;
};

// A link label's menu takes no focus from the label in the toolkit's eyes, so that nothing
// reports the focus back on the label when the menu closes, and a screen reader stays in the
// closed menu ("Copy. 1 of 1."). Once the menu is gone, the label's focus is reported.
class LinkMenus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || !qobject_cast<TUrlLabel *>(menu->parent()))
            return false;
        QPointer<QWidget> label(menu->parentWidget());
        QTimer::singleShot(0, this, [label] {
            if (label && label->hasFocus() && !QApplication::activePopupWidget()) {
                QAccessibleEvent focus(label.data(), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        });
        return false;
    }
};

// Every widget is polished once before it is first shown: a calendar popup and a rich text get
// the helpers that report what they change from then on.
class Helpers : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            watchCalendarPopup(watched);
            watchRichText(watched);
        }
        return false;
    }
};

// The filters that hold reports back, as the chain holds them.
struct HoldBackFilters : public QObject
{
    explicit HoldBackFilters(QObject *parent)
        : QObject(parent)
        , editFocus(new EditFocusChange(this))
    {
    }

    EditFocusChange *editFocus;
    ActivationUnderPopup underPopup;
};

} // namespace

namespace Accessibility {

void installReports(QCoreApplication *app, const char *windowProperty)
{
    // Made first, so that it goes first too: the handler before it is back before the filters
    // that it asks go.
    auto *chain = new ReportChain(app);
    auto *holdBack = new HoldBackFilters(app);
    app->installEventFilter(holdBack->editFocus);
    chain->add(holdBack->editFocus);
    chain->add(&holdBack->underPopup);
    app->installEventFilter(new WindowTitles(app, windowProperty));
    app->installEventFilter(new DateProblems(app));
    app->installEventFilter(new LinkMenus(app));
    app->installEventFilter(new Helpers(app));
}

} // namespace Accessibility
