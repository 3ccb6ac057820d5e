/*
 * Works out the calendar popup and the date field as state and arithmetic. A key becomes a command
 * in calendarCommand; a mouse press is resolved to buttons and a cell by CalendarGeometry::press,
 * and applyPress sends each button through the same key table before it touches the month. Every
 * step of MonthModel ends in MoveDate, which derives year, month, day and cell from one date, so
 * start must come first. On the field side, dateFieldKeyAction sorts the keys, and DateFieldParts
 * remembers the separator positions between calls, so they must be found in the current text
 * before SelectPart uses them.
 */
#include "points/dateentry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tallix {

// Read kind before step: Choose, Cancel and None leave step at its default, DayBack, which means
// nothing there.
CalendarCommand calendarCommand(CalendarKey key) noexcept
{
    using Kind = CalendarCommand::Kind;
    const auto step = [](CalendarStep s) { return CalendarCommand {Kind::Step, s}; };
    switch (key) {
    case CalendarKey::Enter:
        return {Kind::Choose};
    case CalendarKey::Escape:
        return {Kind::Cancel};
    case CalendarKey::PageUp:
        return step(CalendarStep::PrevMonth);
    case CalendarKey::PageDown:
        return step(CalendarStep::NextMonth);
    case CalendarKey::End:
        return step(CalendarStep::PrevYear);
    case CalendarKey::Home:
        return step(CalendarStep::NextYear);
    case CalendarKey::Left:
        return step(CalendarStep::DayBack);
    case CalendarKey::Right:
        return step(CalendarStep::DayForward);
    case CalendarKey::Up:
        return step(CalendarStep::WeekBack);
    case CalendarKey::Down:
        return step(CalendarStep::WeekForward);
    case CalendarKey::Other:
        break;
    }
    return {};
}

void MonthModel::start(DateValue date, int startOfWeek)
{
    m_startOfWeek = (startOfWeek >= 1 && startOfWeek <= 7) ? startOfWeek : 1;
    // NaN is tested first because its comparisons are all false, so clamp would hand it back
    // unchanged.
    m_currentDate = std::isnan(date) ? kFirstDate : std::clamp(date, kFirstDate, kLastDate);
    const CivilDate civil = SplitDate(m_currentDate);
    m_year = civil.Year;
    m_month = civil.Month;
    m_day = civil.Day;
    // Old and shown month start out equal, so monthChanged is false until a move leaves the month.
    m_oldYear = m_year;
    m_oldMonth = m_month;
    // FirstCell reads m_year and m_month, so they must be set before this line.
    m_currentCell = FirstCell() + m_day - 1;
    m_previousCell = 0;
    m_hotCell = 0;
}

int MonthModel::DaysInMonth(int month) const
{
    // The qualified name picks the free function; a plain DaysInMonth would find this member,
    // which takes only a month.
    return tallix::DaysInMonth(m_year, month);
}

int MonthModel::FirstCell() const
{
    const DateValue first
        = MakeDate(static_cast<std::uint16_t>(m_year), static_cast<std::uint16_t>(m_month), 1);
    int weekday = WeekdayOf(first) - 1; // Monday = 1 ... Sunday = 7
    if (weekday == 0)
        weekday = 7;
    // Adding 7 keeps the dividend from going negative, since % keeps the sign in C++. A month that
    // begins on a Sunday in a week from Monday gives (7 - 1 + 7) % 7 + 1 = 7, the highest first
    // cell.
    return (weekday - m_startOfWeek + 7) % 7 + 1;
}

bool MonthModel::holdsDay(int cell) const
{
    return FirstCell() <= cell && cell <= lastCell();
}

int MonthModel::dayOfCell(int cell) const
{
    return holdsDay(cell) ? cell - FirstCell() + 1 : 0;
}

int MonthModel::weekdayOfColumn(int column) const
{
    // With a week from Sunday (7), column 1 gives (7 + 1 - 2) % 7 + 1 = 7 and column 2 gives 7 % 7
    // + 1 = 1, Monday.
    return (m_startOfWeek + column - 2) % 7 + 1;
}

void MonthModel::MoveDate(int k)
{
    // The old values are saved before the date changes. m_previousCell is counted in the layout of
    // the month left behind, so after a change of month it no longer marks the same day.
    m_previousCell = m_currentCell;
    m_hotCell = m_currentCell;
    m_oldYear = m_year;
    m_oldMonth = m_month;
    // Clamped so that the shown month always lies where MakeDate can build it.
    m_currentDate = std::clamp(m_currentDate + k, kFirstDate, kLastDate);
    const CivilDate civil = SplitDate(m_currentDate);
    m_year = civil.Year;
    m_month = civil.Month;
    m_day = civil.Day;
    m_currentCell = FirstCell() + m_day - 1;
}

void MonthModel::PrevMonth()
{
    // 15 January goes back 31 days to 15 December. December has 31 days in any year, so looking it
    // up with the shown year does no harm.
    MoveDate(-DaysInMonth(m_month == 1 ? 12 : m_month - 1));
}

void MonthModel::NextMonth()
{
    // 15 January goes on 31 days to 15 February, but 31 January of a common year lands on 3 March.
    MoveDate(DaysInMonth(m_month));
}

// The signed number of days to the target date, for MoveDate to add. The year is checked before
// MakeDate, so only years 1 to 9999 are cast and built.
int MonthModel::yearStep(int direction) const
{
    const int year = m_year + direction;
    if (year < 1 || year > 9999)
        return direction * 366; // beyond the calendar: the clamp stops at its first or last day
    // 29 February 2000 becomes 1 March: 366 days on to 2001, or 365 back to 1999.
    const bool leapDay = m_month == 2 && m_day == 29 && !IsLeapYear(year);
    const DateValue target = MakeDate(static_cast<std::uint16_t>(year),
                                      static_cast<std::uint16_t>(leapDay ? 3 : m_month),
                                      static_cast<std::uint16_t>(leapDay ? 1 : m_day));
    return static_cast<int>(target - m_currentDate);
}

void MonthModel::NextYear()
{
    MoveDate(yearStep(+1));
}

void MonthModel::PrevYear()
{
    MoveDate(yearStep(-1));
}

void MonthModel::step(CalendarStep step)
{
    switch (step) {
    case CalendarStep::DayBack:
        MoveDate(-1);
        break;
    case CalendarStep::DayForward:
        MoveDate(1);
        break;
    case CalendarStep::WeekBack:
        MoveDate(-7);
        break;
    case CalendarStep::WeekForward:
        MoveDate(7);
        break;
    case CalendarStep::PrevMonth:
        PrevMonth();
        break;
    case CalendarStep::NextMonth:
        NextMonth();
        break;
    case CalendarStep::PrevYear:
        PrevYear();
        break;
    case CalendarStep::NextYear:
        NextYear();
        break;
    }
}

CalendarMetrics CalendarMetrics::fromCharacterSize(int averageWidth, int height)
{
    CalendarMetrics m;
    // Integer forms of the rounding, so that 1.6 x 5 is exactly 8: round(16 aw / 10) and
    // round(4 h / 3); neither can fall on a half for whole aw and h.
    m.CellUnit = (16 * averageWidth + 5) / 10;
    m.RowHeight = (8 * height + 3) / 6;
    // At 5 by 13 the unit is 8, and 24 / 2 = 12 is raised to 16; at 8 by 16 it is 13, and 39 / 2
    // gives 19. The minimum also keeps both margins at 2 or more.
    m.ButtonSize = std::max(16, (3 * m.CellUnit) / 2);
    m.FrameMargin = m.ButtonSize / 8;
    m.SideMargin = m.ButtonSize / 8;
    return m;
}

// Buttons have no commands of their own: going through a key keeps calendarCommand the one place
// that says what a step does.
CalendarKey buttonKey(CalendarButton button) noexcept
{
    switch (button) {
    case CalendarButton::PrevYear:
        return CalendarKey::End;
    case CalendarButton::PrevMonth:
        return CalendarKey::PageUp;
    case CalendarButton::NextMonth:
        return CalendarKey::PageDown;
    case CalendarButton::NextYear:
        return CalendarKey::Home;
    case CalendarButton::Close:
        break;
    }
    return CalendarKey::Escape;
}

CalendarGeometry::CalendarGeometry(const CalendarMetrics &metrics)
    : m_metrics(metrics)
{
}

PixelRect CalendarGeometry::titleRect() const
{
    const CalendarMetrics &m = m_metrics;
    return {m.gridLeft() + 2 * m.ButtonSize, m.FrameMargin, m.gridRight() - 2 * m.ButtonSize,
            m.RowHeight};
}

PixelRect CalendarGeometry::buttonRect(CalendarButton button) const
{
    const CalendarMetrics &m = m_metrics;
    const int top = m.FrameMargin;
    const int bottom = m.FrameMargin + m.ButtonSize;
    const int b = m.ButtonSize;
    switch (button) {
    case CalendarButton::PrevYear:
        return {m.gridLeft(), top, m.gridLeft() + b, bottom};
    case CalendarButton::PrevMonth:
        return {m.gridLeft() + b, top, m.gridLeft() + 2 * b, bottom};
    case CalendarButton::NextMonth:
        return {m.gridRight() - 2 * b, top, m.gridRight() - b, bottom};
    case CalendarButton::NextYear:
        return {m.gridRight() - b, top, m.gridRight(), bottom};
    case CalendarButton::Close:
        break;
    }
    // In the grid's bottom right corner, over the last cell, which never holds a day.
    const int gridBottom = m.FrameMargin + 8 * m.RowHeight;
    // Days reach cell 7 + 31 - 1 = 37 at most, so cell 42 stays blank in any month. At 5 by 13 the
    // button covers 156 to 172 across and 122 to 138 down.
    return {m.gridRight() - b, gridBottom - b, m.gridRight(), gridBottom};
}

PixelRect CalendarGeometry::dayNameRect(int column) const
{
    const CalendarMetrics &m = m_metrics;
    return {m.gridLeft() + 3 * m.CellUnit * (column - 1), m.FrameMargin + m.RowHeight,
            m.gridLeft() + 3 * m.CellUnit * column, m.FrameMargin + 2 * m.RowHeight};
}

PixelRect CalendarGeometry::gridRect() const
{
    const CalendarMetrics &m = m_metrics;
    return {m.gridLeft(), m.FrameMargin + 2 * m.RowHeight, m.gridRight(),
            m.FrameMargin + 8 * m.RowHeight};
}

PixelRect CalendarGeometry::CellRect(int cell) const
{
    const CalendarMetrics &m = m_metrics;
    // Cell 9 is row 2, column 2. The title and the day names take the first two row heights, hence
    // row + 1 below: at 5 by 13 its top is 2 + 3 * 17 = 53.
    const int row = (cell - 1) / 7 + 1;
    const int column = (cell - 1) % 7 + 1;
    return {m.gridLeft() + 3 * m.CellUnit * (column - 1), m.FrameMargin + (row + 1) * m.RowHeight,
            m.gridLeft() + 3 * m.CellUnit * column, m.FrameMargin + (row + 2) * m.RowHeight};
}

bool CalendarGeometry::PointInRect(PixelPoint point, const PixelRect &rect)
{
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y
        && point.y <= rect.bottom;
}

int CalendarGeometry::CellAt(PixelPoint point) const
{
    const CalendarMetrics &m = m_metrics;
    const PixelRect grid = gridRect();
    // The strict test keeps the row within 1 to 6; a point on the bottom edge would divide out to
    // row 7. With a row height of 0 no point passes, so the division below is not reached.
    if (!(grid.left < point.x && point.x < grid.right && grid.top < point.y
          && point.y < grid.bottom))
        return -1;
    const int row = (point.y - m.FrameMargin) / m.RowHeight - 1;
    int column = 1;
    // The strict > leaves a point on a column border in the left column, while the division above
    // puts a row border in the lower row. At 5 by 13, x = 28 is column 1 and x = 29 column 2.
    while (column < 7 && point.x > m.gridLeft() + 3 * m.CellUnit * column)
        ++column;
    return (row - 1) * 7 + column;
}

CalendarPress CalendarGeometry::press(PixelPoint point) const
{
    CalendarPress press;
    for (const CalendarButton button :
         {CalendarButton::PrevMonth, CalendarButton::NextMonth, CalendarButton::PrevYear,
          CalendarButton::NextYear, CalendarButton::Close}) {
        if (PointInRect(point, buttonRect(button)))
            press.buttons[static_cast<std::size_t>(press.buttonCount++)] = button;
    }
    // Close is tested last in the loop, so if it was hit it is the last entry.
    const bool closes = press.buttonCount > 0
        && press.buttons[static_cast<std::size_t>(press.buttonCount - 1)] == CalendarButton::Close;
    if (!closes)
        press.cell = CellAt(point);
    return press;
}

PressOutcome applyPress(MonthModel &model, const CalendarPress &press)
{
    PressOutcome outcome = PressOutcome::None;
    for (int i = 0; i < press.buttonCount; ++i) {
        const CalendarCommand command
            = calendarCommand(buttonKey(press.buttons[static_cast<std::size_t>(i)]));
        if (command.kind == CalendarCommand::Kind::Cancel)
            return PressOutcome::Cancel;
        if (command.kind == CalendarCommand::Kind::Step) {
            model.step(command.step);
            outcome = PressOutcome::Stepped;
        }
    }
    // Tested after the steps, against the month now shown. A cell of -1 fails as well, since
    // FirstCell is at least 1.
    if (!model.holdsDay(press.cell))
        return outcome;
    // Within one month, cells and days differ by the same amount: from cell 10 to cell 15 is 5
    // days on. Pressing the current day moves by 0 and still reports Day.
    model.MoveDate(press.cell - model.currentCell());
    return PressOutcome::Day;
}

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

FieldKeyAction dateFieldKeyAction(const FieldKeyPress &press, char delimiter)
{
    const bool space = press.key == FieldKey::Character && press.typed == u" ";
    // Comes before the switch, which would discard the down arrow.
    if (press.alt && (press.key == FieldKey::Down || space))
        return FieldKeyAction::OpenPopup;
    // Also before the switch: a paste key that arrives as Other would otherwise go to the edit.
    if (press.clipboardOrUndo)
        return FieldKeyAction::Discard;
    // With Ctrl a letter is a control character, as with every non-printable text.
    const bool control = press.control && !press.alt;
    // Ctrl together with Alt does not count as control, because Windows reports AltGr that way and
    // a separator may need it.
    switch (press.key) {
    case FieldKey::Backspace:
        // Ctrl+Backspace is the control character 127, not a backspace; Ctrl+Delete, a key
        // and not a character, stays the edit's.
        return control ? FieldKeyAction::Discard : FieldKeyAction::Edit;
    case FieldKey::Delete:
    case FieldKey::Enter:
    case FieldKey::Escape:
    case FieldKey::Other:
        return FieldKeyAction::Edit;
    case FieldKey::Left:
    case FieldKey::Right:
        // With Shift the selection grows, with Ctrl the caret moves by words: the edit's own.
        return control || press.shift || press.alt ? FieldKeyAction::Edit
                                                   : FieldKeyAction::MoveCaret;
    case FieldKey::Up:
    case FieldKey::Down:
    case FieldKey::PageUp:
    case FieldKey::PageDown:
        return FieldKeyAction::Discard;
    case FieldKey::Character:
        break;
    }
    if (press.typed.empty())
        return FieldKeyAction::Edit; // no text after all: the edit's own
    // A key may type only one UTF-16 unit, so a surrogate pair is discarded here; several digits
    // at once pass only through dateFieldTextAction.
    if (press.typed.size() != 1 || control || press.typed[0] < u' ')
        return FieldKeyAction::Discard;
    return dateFieldTextAction(press.typed, delimiter);
}

int arrowCaret(std::u16string_view text, int caret, bool right)
{
    const int length = static_cast<int>(text.size());
    // True when unit i is the second half of a surrogate pair. An unpaired half does not count, so
    // the caret passes it as one unit.
    const auto isLow = [&](int i) {
        return i > 0 && i < length && text[static_cast<std::size_t>(i)] >= 0xDC00
            && text[static_cast<std::size_t>(i)] < 0xE000
            && text[static_cast<std::size_t>(i - 1)] >= 0xD800
            && text[static_cast<std::size_t>(i - 1)] < 0xDC00;
    };
    caret = std::clamp(caret, 0, length);
    // Moving right crosses unit caret, moving left unit caret - 1. With a pair in units 1 and 2,
    // the caret goes from 1 to 3 and back from 3 to 1.
    if (right && caret < length)
        caret += isLow(caret + 1) ? 2 : 1;
    else if (!right && caret > 0)
        caret -= isLow(caret - 1) ? 2 : 1;
    return caret;
}

FieldKeyAction dateFieldTextAction(std::u16string_view text, char delimiter)
{
    // Where char is signed, a separator byte above 127 would be negative and match no UTF-16 unit;
    // the cast makes it 128 to 255.
    if (text.size() == 1 && text[0] == static_cast<unsigned char>(delimiter))
        return FieldKeyAction::NextPart;
    // all_of is true for an empty text, so emptiness is tested separately and ends in Discard.
    if (!text.empty() && std::all_of(text.begin(), text.end(), isDigit))
        return FieldKeyAction::Edit;
    return FieldKeyAction::Discard;
}

void DateFieldParts::enter(std::u16string_view text, char delimiter)
{
    m_currentPart = 1;
    FindSeparators(text, delimiter);
}

void DateFieldParts::FindSeparators(std::u16string_view text, char delimiter)
{
    const char16_t separator = static_cast<unsigned char>(delimiter);
    const std::size_t first = text.find(separator);
    m_firstSeparator = first == std::u16string_view::npos ? 0 : static_cast<int>(first) + 1;
    if (m_firstSeparator > 0) {
        const std::size_t second = text.find(separator, first + 1);
        if (second != std::u16string_view::npos)
            m_secondSeparator = static_cast<int>(second) + 1;
    }
}

void DateFieldParts::PartAtCaret(std::u16string_view text, int caret, char delimiter)
{
    FindSeparators(text, delimiter);
    // A 1-based separator position is also the 0-based offset just behind it, so a caret right
    // after a separator still belongs to the part before.
    if (caret <= m_firstSeparator)
        m_currentPart = 1;
    else if (caret <= m_secondSeparator)
        m_currentPart = 2;
    else
        m_currentPart = 3;
}

bool DateFieldParts::typeSeparator(std::u16string_view text, char delimiter)
{
    // Stopping here keeps the part within 1 to 3; the separator positions are not refreshed
    // either.
    if (m_currentPart >= 3)
        return false;
    ++m_currentPart;
    FindSeparators(text, delimiter);
    return true;
}

TextSelection DateFieldParts::SelectPart(std::size_t length) const
{
    int start = 0;
    int end = -1;
    switch (m_currentPart) {
    case 1:
        end = m_firstSeparator - 1;
        break;
    case 2:
        start = m_firstSeparator;
        end = m_secondSeparator - 1;
        break;
    default:
        start = m_secondSeparator;
        end = -1;
        break;
    }
    const int size = static_cast<int>(length);
    // Must precede the clamp, which would turn -1 into 0. A missing separator has position 0 and
    // so gives -1: part 1 of a text without separators is the whole text.
    if (end < 0)
        end = size;
    // A remembered second separator may lie past the text or before the first. With 6 remembered,
    // part 3 of '05/01' is 5-5, and part 2 of '051234/01' has its anchor at 7 and its caret at 5.
    return {std::clamp(start, 0, size), std::clamp(end, 0, size)};
}

} // namespace tallix
