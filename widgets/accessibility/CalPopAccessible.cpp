/*
 * Gives assistive technology a tree of interfaces for a calendar popup whose buttons, title and
 * day cells are not widgets. The popup's interface builds seven parts, among them a table that
 * builds 42 cells; they read the popup's current state on request, and their makers delete them by
 * id. A second interface, for the application, appends the visible popups to its windows. In the
 * other direction, a reporter object attached to the popup turns its day changes and focus events
 * into name-change events and a spoken date. The functions at the end are the entry points.
 */
#include "widgets/accessibility/CalPopAccessible.h"

#include "points/dates.h"
#include "points/numbers.h"
#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/accessibility/Announcement.h"
#include "widgets/accessibility/Helper.h"
#include "widgets/accessibility/RowlessTableInterface.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QLocale>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

QString integerText(int n)
{
    return QString::fromStdString(tallix::FormatIntegerText(n));
}

// The index of a part among the parts, -1 when it is none of them.
template<typename Parts> int indexIn(const Parts &parts, const QAccessibleInterface *part)
{
    // Compares addresses, so a part of another popup, or a null pointer, gives -1.
    const auto found = std::find(parts.begin(), parts.end(), part);
    return found == parts.end() ? -1 : static_cast<int>(found - parts.begin());
}

// The popup's rectangles are in its own coordinates, while accessible interfaces report screen
// coordinates. Moving the top-left corner is enough, since the size stays the same.
QRect toScreen(const TfrmCalPop *popup, const QRect &r)
{
    return QRect(popup->mapToGlobal(r.topLeft()), r.size());
}

// A part of the popup that has no widget of its own. Valid while the popup exists.
class PartAccessible : public QAccessibleInterface
{
public:
    PartAccessible(TfrmCalPop *popup, QAccessibleInterface *parent)
        : m_popup(popup)
        , m_parent(parent)
    {
    }

    bool isValid() const override { return !m_popup.isNull(); }
    // With no object behind it, a part cannot be looked up through a QObject. That is why the
    // makers register parts by hand and why events about them are built from the interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_popup ? m_popup->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // A part whose popup is gone reports itself invisible, as one of a hidden popup does.
        state.invisible = !m_popup || !m_popup->isVisible();
        return state;
    }

protected:
    // Becomes null when the popup is destroyed. An interface may still be asked after that, so the
    // methods here test it before reading from the popup.
    QPointer<TfrmCalPop> m_popup;
    // Not owned: the parent is the interface that created this part and deletes it in its own
    // destructor.
    QAccessibleInterface *m_parent;
};

// One of the popup's five drawn buttons, which assistive technology can press as a mouse or key
// would.
class ButtonAccessible : public PartAccessible, public QAccessibleActionInterface
{
public:
    ButtonAccessible(TfrmCalPop *popup, QAccessibleInterface *parent, TfrmCalPop::Button button)
        : PartAccessible(popup, parent)
        , m_button(button)
    {
    }

    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? name() : QString();
    }
    QRect rect() const override
    {
        return m_popup ? toScreen(m_popup, m_popup->buttonRect(m_button)) : QRect();
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the result travels as a void pointer, and with two base classes the
        // action part lies at another address than the object itself.
        return type == QAccessible::ActionInterface
            ? static_cast<QAccessibleActionInterface *>(this)
            : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (m_popup && action == pressAction())
            m_popup->pressButton(m_button);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action != pressAction())
            return {};
        // The key comes from the popup's own table of button keys, written in the platform's
        // notation, so what is read out follows a change of that table.
        return {QKeySequence(TfrmCalPop::buttonKey(m_button)).toString(QKeySequence::NativeText)};
    }

private:
    QString name() const
    {
        switch (m_button) {
        case TfrmCalPop::Button::PrevYear:
            return TfrmCalPop::tr("Previous year");
        case TfrmCalPop::Button::PrevMonth:
            return TfrmCalPop::tr("Previous month");
        case TfrmCalPop::Button::NextMonth:
            return TfrmCalPop::tr("Next month");
        case TfrmCalPop::Button::NextYear:
            return TfrmCalPop::tr("Next year");
        case TfrmCalPop::Button::Close:
            break;
        }
        // Close leaves the switch and shares this return, so the function ends with a name on
        // every path.
        return TfrmCalPop::tr("Close");
    }
    TfrmCalPop::Button m_button;
};

class TitleAccessible : public PartAccessible
{
public:
    using PartAccessible::PartAccessible;

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_popup ? m_popup->titleText() : QString();
    }
    QRect rect() const override
    {
        return m_popup ? toScreen(m_popup, m_popup->grid().titleRect()) : QRect();
    }
};

class GridAccessible;

// One of the grid's 42 places. It stands for a position and not for a date: the day it names
// follows from the month the model shows at the moment of asking.
class CellAccessible : public PartAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface
{
public:
    CellAccessible(TfrmCalPop *popup, QAccessibleInterface *grid, int cell)
        : PartAccessible(popup, grid)
        , m_cell(cell)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !holdsDay())
            return QString();
        const tallix::MonthModel &g = m_popup->grid().model();
        // The day number counts from the cell of the 1st. With FirstCell() at 2, cell 10 is day 10
        // - 2 + 1 = 9, giving "May 9, 2000" when the field's name for the month is "May".
        return m_popup->owner()->MonthNames()->name(g.month()) + QLatin1Char(' ')
            + integerText(m_cell - g.FirstCell() + 1) + QStringLiteral(", ")
            + integerText(g.year());
    }
    QRect rect() const override
    {
        return m_popup ? toScreen(m_popup, m_popup->grid().CellRect(m_cell)) : QRect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = PartAccessible::state();
        const bool day = holdsDay();
        // Places before the 1st and after the last day stay in the table as invisible cells, so
        // that rows and columns keep their positions from month to month.
        state.invisible = state.invisible || !day;
        state.selectable = day;
        state.focusable = day;
        state.selected = isSelected();
        // The order matters: isSelected() is false once the popup is gone, and the null pointer is
        // then not followed.
        state.focused = state.selected && m_popup->hasFocus();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Two interfaces are offered, each at its own address within the object, hence the
        // separate casts.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return holdsDay() && m_popup->grid().model().currentCell() == m_cell;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Cells count from 1, columns and rows from 0: cell 10 is column 9 % 7 = 2 and row 9 / 7 = 1.
    // GridAccessible::cellAt() does the reverse.
    int columnIndex() const override { return (m_cell - 1) % 7; }
    int rowIndex() const override { return (m_cell - 1) / 7; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return m_parent; }

    QStringList actionNames() const override
    {
        // An empty place offers no action, and doAction() checks again because the month may have
        // changed since the names were read.
        return holdsDay() ? QStringList {pressAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && holdsDay())
            m_popup->pickCell(m_cell);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Tests the popup first, so callers may use m_popup once this has returned true.
    bool holdsDay() const { return m_popup && m_popup->grid().model().holdsDay(m_cell); }

    // From 1 to 42, as the calendar model counts, and fixed for the life of the interface.
    int m_cell;
};

// The table of days, six rows of seven. Its cells are created once and kept, so a change of month
// alters what they answer and not which interfaces exist.
class GridAccessible : public PartAccessible, public RowlessTableInterface
{
public:
    GridAccessible(TfrmCalPop *popup, QAccessibleInterface *parent, QAccessibleInterface *caption)
        : PartAccessible(popup, parent)
        , m_caption(caption)
    {
        for (int n = 1; n <= CalendarGrid::CellCount; ++n) {
            auto *cell = new CellAccessible(popup, this, n);
            m_cells[static_cast<std::size_t>(n - 1)] = cell;
            // Registering hands the cell to the toolkit's cache, which gives the id that events
            // and clients use and by which the destructor later deletes it.
            m_ids[static_cast<std::size_t>(n - 1)] = QAccessible::registerAccessibleInterface(cell);
        }
    }
    ~GridAccessible() override
    {
        // Deleting by id both removes the cell from the cache and frees it; deleting the pointer
        // as well would free it twice.
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    // cell 1..42, else nullptr
    QAccessibleInterface *cell(int n) const
    {
        // Callers pass on computed numbers without checking them, so the range test here also
        // serves child(), childAt() and focusChild().
        return n >= 1 && n <= CalendarGrid::CellCount ? m_cells[static_cast<std::size_t>(n - 1)]
                                                      : nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_popup ? m_popup->titleText() : QString();
    }
    QRect rect() const override
    {
        return m_popup ? toScreen(m_popup, m_popup->grid().gridRect()) : QRect();
    }
    QAccessibleInterface *child(int index) const override { return cell(index + 1); }
    int childCount() const override { return CalendarGrid::CellCount; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexIn(m_cells, child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and CellAt() expects the popup's own.
        return m_popup ? cell(m_popup->grid().CellAt(m_popup->mapFromGlobal(QPoint(x, y))))
                       : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // Gives the current day's cell whether or not the popup has the focus; the cell's focused
        // state tells which.
        return m_popup ? cell(m_popup->grid().model().currentCell()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                   : nullptr;
    }

    QAccessibleInterface *caption() const override { return m_caption; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        // Row 1, column 2 is cell 1 * 7 + 2 + 1 = 10.
        return cell(row * 7 + column + 1);
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        // At most one day is selected, the current one. The second test leaves the list empty when
        // the current cell holds no day.
        QAccessibleInterface *current = focusChild();
        if (current && current->tableCellInterface()->isSelected())
            return {current};
        return {};
    }
    QString columnDescription(int column) const override
    {
        if (!m_popup || column < 0 || column >= columnCount())
            return QString();
        // The model counts columns from 1 and tells which weekday stands there, so the heading
        // follows the week's first day; the name is the one set on the owning field.
        return m_popup->owner()->DayNames()->name(
            m_popup->grid().model().weekdayOfColumn(column + 1));
    }
    int columnCount() const override { return 7; }
    int rowCount() const override { return CalendarGrid::CellCount / 7; }

private:
    // The popup's title part, borrowed: CalPopAccessible owns it.
    QAccessibleInterface *m_caption;
    // Cell n is at index n - 1, and its id at the same index of m_ids. These pointers serve for
    // lookup; deletion goes through the ids.
    std::array<QAccessibleInterface *, CalendarGrid::CellCount> m_cells {};
    std::array<QAccessible::Id, CalendarGrid::CellCount> m_ids {};
};

// The popup itself, presented as a dialog with seven parts that live as long as this interface.
class CalPopAccessible : public QAccessibleWidget
{
public:
    explicit CalPopAccessible(TfrmCalPop *popup)
        : QAccessibleWidget(popup, QAccessible::Dialog)
    {
        using B = TfrmCalPop::Button;
        // Made before the grid, which takes it as its caption. The parts merely store the parent
        // pointer, so passing it during construction is fine.
        auto *title = new TitleAccessible(popup, this);
        m_grid = new GridAccessible(popup, this, title);
        // The order in which the parts are read. title() relies on the title standing at index 2,
        // so a change of order must change it too.
        m_children = {new ButtonAccessible(popup, this, B::PrevYear),
                      new ButtonAccessible(popup, this, B::PrevMonth),
                      title,
                      new ButtonAccessible(popup, this, B::NextMonth),
                      new ButtonAccessible(popup, this, B::NextYear),
                      m_grid,
                      new ButtonAccessible(popup, this, B::Close)};
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_ids[i] = QAccessible::registerAccessibleInterface(m_children[i]);
    }
    ~CalPopAccessible() override
    {
        // Deleting the grid by its id runs its destructor, which deletes the 42 cells in turn.
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    TfrmCalPop *popup() const { return static_cast<TfrmCalPop *>(widget()); }
    GridAccessible *grid() const { return m_grid; }
    QAccessibleInterface *title() const { return m_children[2]; }

    // Among the application's windows, not a child of the field that owns it.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    int childCount() const override { return static_cast<int>(m_children.size()); }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? m_children[static_cast<std::size_t>(index)]
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexIn(m_children, child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The close button lies over the grid's corner: the buttons first.
        for (QAccessibleInterface *part : m_children)
            if (part != m_grid && part->rect().contains(x, y))
                return part;
        // The grid was skipped above and comes last. A point on the popup's bare surface belongs
        // to no part and gives null.
        return m_grid->rect().contains(x, y) ? m_grid : nullptr;
    }
    // Goes straight to the day cell, past the grid that lies between in the tree.
    QAccessibleInterface *focusChild() const override { return m_grid->focusChild(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? popup()->titleText() : QAccessibleWidget::text(t);
    }

private:
    GridAccessible *m_grid = nullptr;
    std::array<QAccessibleInterface *, 7> m_children {};
    std::array<QAccessible::Id, 7> m_ids {};
};

// The application with the shown calendar popups after its other windows.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    // Must agree with child() and indexOfChild(): the toolkit's windows come first, then the
    // popups.
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + static_cast<int>(shownPopups().size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const int others = QAccessibleApplication::childCount();
        // With two other windows, indexes 0 and 1 go to the toolkit and index 2 is the first shown
        // popup. A negative index goes to the toolkit as well.
        if (index < others)
            return QAccessibleApplication::child(index);
        const QList<TfrmCalPop *> popups = shownPopups();
        return index - others < popups.size()
            ? QAccessible::queryAccessibleInterface(popups.at(index - others))
            : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child)
            return index;
        // A child that is no calendar popup, or has no object, casts to null, which the list does
        // not contain, so the answer is -1.
        const qsizetype popup = shownPopups().indexOf(qobject_cast<TfrmCalPop *>(child->object()));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(popup);
    }

private:
    // Collected afresh on each call, so an index holds only until a popup is shown or hidden.
    static QList<TfrmCalPop *> shownPopups()
    {
        QList<TfrmCalPop *> popups;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *popup = qobject_cast<TfrmCalPop *>(window); popup && popup->isVisible())
                popups.append(popup);
        return popups;
    }
};

// The current day as it is heard: "Tuesday, May 9, 2000".
QString spokenDay(const CalPopAccessible *iface)
{
    const QAccessibleInterface *cell = iface->grid()->focusChild();
    if (!cell)
        return QString();
    const int sundayFirst = tallix::WeekdayOf(iface->popup()->grid().model().currentDate());
    // WeekdayOf() counts from Sunday = 1, QLocale from Monday = 1 to Sunday = 7. Tuesday goes from
    // 3 to 2, and Sunday from 1 to 7.
    const int mondayFirst = sundayFirst == 1 ? 7 : sundayFirst - 1;
    QString weekday = QLocale().dayName(mondayFirst);
    // A locale may have no name for the day; the English one keeps the sentence from starting with
    // a comma.
    if (weekday.isEmpty())
        weekday = QLocale(QLocale::English).dayName(mondayFirst);
    return weekday + QStringLiteral(", ") + cell->text(QAccessible::Name);
}

// Tells assistive technology, when it listens, that the popup's current day moved and, with
// monthChanged, that the shown month did. The day is announced while the focus stays on the
// popup: a screen reader that is given the focus of a cell in a table of several columns reads
// the cell's whole row whenever the row changes (a week of dates for one step).
void reportChange(TfrmCalPop *popup, bool monthChanged)
{
    // Leaving before the query below also avoids building the popup's interface and its parts when
    // nobody listens.
    if (!QAccessible::isActive() || !popup->isVisible())
        return;
    // The interface comes from whichever factory answers first, so its type is checked and not
    // assumed.
    auto *iface = dynamic_cast<CalPopAccessible *>(QAccessible::queryAccessibleInterface(popup));
    if (!iface)
        return;
    // The popup, its title and the grid all take their names from titleText(), so a new month
    // renames the three. The reports go out before the day is spoken.
    if (monthChanged) {
        QAccessibleEvent popupName(popup, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&popupName);
        QAccessibleEvent titleName(iface->title(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&titleName);
        QAccessibleEvent gridName(iface->grid(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&gridName);
    }
    // Without the focus the names are still reported, but no day is spoken.
    if (popup->hasFocus())
        Accessibility::announce(popup, spokenDay(iface));
}

// Passes on what the popup says has changed, and gives the focus to the current day once the
// popup has taken it.
class PopupReporter : public QObject
{
public:
    static constexpr char Name[] = "tallixPopupReporter";

    // As a child of the popup the reporter is destroyed with it, which also ends the connection
    // and the filter.
    explicit PopupReporter(TfrmCalPop *popup)
        : QObject(popup)
    {
        connect(popup, &TfrmCalPop::currentDayChanged, this,
                [popup](bool monthChanged) { reportChange(popup, monthChanged); });
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The toolkit tells assistive technology that the popup has the focus after the focus
        // event has been handled: the current day takes it after that.
        if (event->type() == QEvent::FocusIn) {
            auto *popup = static_cast<TfrmCalPop *>(watched);
            // Queued, so it runs after the present event is done. It is dropped if the reporter is
            // destroyed first, and reportChange() tests the focus again in case it has moved on.
            QMetaObject::invokeMethod(
                this, [popup] { reportChange(popup, false); }, Qt::QueuedConnection);
        }
        // The event is only observed: the base class returns false, and the popup receives it as
        // usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Answers for the popup's class and gives null for others, so that the caller tries its next
// choice. The toolkit asks again with each base class name, which is how a derived popup would
// arrive here.
QAccessibleInterface *calendarPopupInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String(TfrmCalPop::staticMetaObject.className()) || !object
        || !object->isWidgetType())
        return nullptr;
    return new CalPopAccessible(static_cast<TfrmCalPop *>(object));
}

void watchCalendarPopup(QObject *object)
{
    // Objects of other classes, and null, are ignored.
    if (auto *popup = qobject_cast<TfrmCalPop *>(object))
        helperOf<PopupReporter>(popup);
}

QAccessibleInterface *applicationInterface(const QString &className, QObject *object)
{
    // The name alone is not enough: the object must be the running application. The test for null
    // comes first, since qApp is null too when no application exists.
    if (className == QLatin1String("QApplication") && object && object == qApp)
        return new ApplicationAccessible;
    return nullptr;
}
