#pragma once
// The rules of date entry, apart from any window: the calendar popup's month model (its cells,
// its steps and its keys), its areas in pixels and what a press on them does, and the date
// field's editing rules (what a key does to its text, caret and selected part). The desktop
// field and popup and the web page both run them, so that the two behave alike; each keeps
// only its drawing, events, focus and accessibility.
//
// Texts of the field are UTF-16, as both toolkits hold them, and positions in them are 0-based
// UTF-16 offsets (the separator positions 1-based, as the design counts them).

#include "points/dates.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallix {

// The calendar's first and last days, which no step of the popup goes beyond.
inline constexpr DateValue kFirstDate = -693593; // 1 January 0001
inline constexpr DateValue kLastDate = 2958465; // 31 December 9999

// The names shown where the regional settings give none: the months in full, January first,
// and the weekdays abbreviated, Monday first (the popup shows their first two characters).
inline constexpr std::array<std::string_view, 12> kEnglishMonthNames {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> kEnglishDayNames {"Mon", "Tue", "Wed", "Thu",
                                                                   "Fri", "Sat", "Sun"};

// One step of the popup: its arrow keys, Page Up and Down, Home and End, and its buttons.
enum class CalendarStep {
    DayBack,
    DayForward,
    WeekBack,
    WeekForward,
    PrevMonth,
    NextMonth,
    PrevYear,
    NextYear,
};

// The keys that the popup knows; every other key does nothing there.
enum class CalendarKey { Enter, Escape, PageUp, PageDown, End, Home, Left, Right, Up, Down, Other };

// What a key does in the popup: nothing, write the current day and hide, hide without writing
// (Cancel), or a step.
struct CalendarCommand
{
    enum class Kind { None, Choose, Cancel, Step };
    Kind kind = Kind::None;
    CalendarStep step = CalendarStep::DayBack; // for Kind::Step
};

// End steps back a year and Home forward (not the reverse); the shift state does not matter.
CalendarCommand calendarCommand(CalendarKey key) noexcept;

// The month that the popup shows: its 42 cells, row by row, with column 1 the weekday
// startOfWeek, the current day, and the steps that move it. Every date it reaches lies between
// kFirstDate and kLastDate.
class MonthModel
{
public:
    static constexpr int CellCount = 42;

    // Starts on a date (clamped to the calendar; NaN counts as its first day) with the weekday
    // of the first column (1 = Monday; values outside 1..7 count as 1). No previous or hot cell.
    void start(DateValue date, int startOfWeek);

    DateValue currentDate() const { return m_currentDate; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    // The month and year shown before the last move.
    int oldYear() const { return m_oldYear; }
    int oldMonth() const { return m_oldMonth; }
    int startOfWeek() const { return m_startOfWeek; }
    // True when the last move left the month that was shown before it.
    bool monthChanged() const { return m_month != m_oldMonth || m_year != m_oldYear; }

    // Month length, February by the shown year.
    int DaysInMonth(int month) const;
    // The cell (1..7) of day 1 of the shown month: 1 May 2000, a Monday, is in cell 1 when the
    // week starts on Monday and in cell 2 when it starts on Sunday.
    int FirstCell() const;
    // The last cell that holds a day.
    int lastCell() const { return FirstCell() + DaysInMonth(m_month) - 1; }
    bool holdsDay(int cell) const;
    // The day (1..31) that a cell holds, 0 for a blank cell.
    int dayOfCell(int cell) const;
    // The weekday (1 = Monday) named above column 1..7.
    int weekdayOfColumn(int column) const;

    int currentCell() const { return m_currentCell; }
    // The cell under the pointer, and the current cell before the last move (0 = none).
    int hotCell() const { return m_hotCell; }
    void setHotCell(int cell) { m_hotCell = cell; }
    int previousCell() const { return m_previousCell; }

    // Moves the current day by k days, clamped to the calendar: the previous and hot cells
    // become the current one left behind.
    void MoveDate(int k);
    // PrevMonth goes back by the length of the month before (February by the shown year), so
    // that 31 March of a common year goes to 3 March; NextMonth on by the shown month's length.
    void PrevMonth();
    void NextMonth();
    // To the same month and day of the next or previous year; 29 February goes to 1 March.
    // Beyond the calendar's ends, to its first or last day.
    void NextYear();
    void PrevYear();
    void step(CalendarStep step);

private:
    int yearStep(int direction) const;

    DateValue m_currentDate = 0;
    int m_year = 1899;
    int m_month = 12;
    int m_day = 30;
    int m_oldYear = 1899;
    int m_oldMonth = 12;
    int m_startOfWeek = 1;
    int m_currentCell = 0;
    int m_hotCell = 0;
    int m_previousCell = 0;
};

// The popup's sizes in pixels, fixed once from the field's character size.
struct CalendarMetrics
{
    int CellUnit = 0; // U: a third of a column's width
    int RowHeight = 0; // R
    int ButtonSize = 0; // B: side of the square step and close buttons
    int FrameMargin = 0; // m1: above the title, below the grid, first part of the side margin
    int SideMargin = 0; // m2: second part of the side margin

    // From the average character width and the character height: U = 1.6 aw and R = 4/3 h,
    // both rounded to nearest; B = 3U div 2, at least 16; m1 = m2 = B div 8.
    // (5, 13) gives U 8, R 17, B 16, m1 = m2 = 2 and a window of 176 x 140.
    static CalendarMetrics fromCharacterSize(int averageWidth, int height);

    int gridLeft() const { return FrameMargin + SideMargin; } // gl
    int gridRight() const { return FrameMargin + SideMargin + 21 * CellUnit; } // gr
    int windowWidth() const { return 21 * CellUnit + 2 * FrameMargin + 2 * SideMargin; }
    int windowHeight() const { return 8 * RowHeight + 2 * FrameMargin; }
};

// The character size of the popup's sizes where the front end fixes no font of its own (the
// page): the window's font, 5 by 13 pixels.
inline constexpr int kDesignCharacterWidth = 5;
inline constexpr int kDesignCharacterHeight = 13;

// A point of the popup in its own pixels, 0, 0 at the top left.
struct PixelPoint
{
    int x = 0;
    int y = 0;
};

// An area of the popup. Right and bottom lie just outside it for filling and text, yet belong
// to it for a press (PointInRect): both edges of a button are the button's.
struct PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// The popup's five buttons, and the key that does what each does.
enum class CalendarButton { PrevYear, PrevMonth, NextMonth, NextYear, Close };
CalendarKey buttonKey(CalendarButton button) noexcept;

// What a press on the popup does, as CalendarGeometry::press finds it.
struct CalendarPress
{
    // The buttons under the point, in the order in which they act: previous month, next month,
    // previous year, next year, close. Each is tested whatever the earlier ones found, so a
    // press on the pixel column that two buttons share steps twice, the month first.
    std::array<CalendarButton, 5> buttons {};
    int buttonCount = 0;
    // The cell pressed on (CellAt), -1 for none; a press on the close button, which lies over
    // the grid, closes and goes no further. A cell that holds no day does nothing.
    int cell = -1;
};

// The popup's areas and hit rules for its metrics: the design's table of rectangles, and which
// button or cell a point falls on. Painting, the mouse and the keys of every edition use it.
class CalendarGeometry
{
public:
    explicit CalendarGeometry(const CalendarMetrics &metrics);

    const CalendarMetrics &metrics() const { return m_metrics; }

    // It ends at R, not at m1 + R.
    PixelRect titleRect() const;
    PixelRect buttonRect(CalendarButton button) const;
    // column 1..7
    PixelRect dayNameRect(int column) const;
    PixelRect gridRect() const;
    // cell 1..42, row by row
    PixelRect CellRect(int cell) const;

    // Both the right and the bottom edge belong to the rectangle.
    static bool PointInRect(PixelPoint point, const PixelRect &rect);
    // The cell under a point strictly inside the grid, else -1: a point on the grid's own edge
    // is on no cell. A point on the border of two columns belongs to the left one, on the
    // border of two rows to the lower one.
    int CellAt(PixelPoint point) const;
    CalendarPress press(PixelPoint point) const;

private:
    CalendarMetrics m_metrics;
};

// What a press did to the month model: nothing, a step (the whole month is drawn anew), close
// the popup without writing (Cancel), or a day made current, which the popup then tracks
// until the release writes it.
enum class PressOutcome { None, Stepped, Cancel, Day };

// A press as the popup acts on it: each button under the point does what its key does, in
// their order, and a close ends the press; then a day under the point becomes the current one.
PressOutcome applyPress(MonthModel &model, const CalendarPress &press);

// A key pressed in a date field, as the front end reads it.
enum class FieldKey {
    Character, // a key that types text: `typed` holds it
    Backspace,
    Delete,
    Enter,
    Escape,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Other, // the other caret keys, selection and the like
};

struct FieldKeyPress
{
    FieldKey key = FieldKey::Other;
    // The text that a Character key types (empty for the other keys).
    std::u16string typed;
    bool control = false;
    bool alt = false;
    bool shift = false;
    // The platform's key of cut, copy, paste or undo (Ctrl+V, Shift+Insert, ...).
    bool clipboardOrUndo = false;
};

// What a key does in a date field.
enum class FieldKeyAction {
    Discard, // nothing at all
    Edit, // the edit's own handling: a digit replaces the selection, Backspace and Delete delete,
          // Home and End move the caret, Shift grows the selection
    NextPart, // the separator: the next part is selected (DateFieldParts::typeSeparator)
    OpenPopup, // Alt with the down arrow or the space bar
    MoveCaret, // a plain left or right arrow: the caret goes where arrowCaret says
};

// Only digits and the date separator are typed; the separator is never inserted. Control
// characters (letters with Ctrl, Ctrl+Backspace) and the clipboard and undo keys are discarded,
// so that the text is never lost or replaced by one of them. A one-line edit has no lines and
// no pages: the up and down arrows and Page Up and Down do nothing. The plain left and right
// arrows move the caret from the caret (arrowCaret); with Shift, Ctrl or Alt they are the edit's.
FieldKeyAction dateFieldKeyAction(const FieldKeyPress &press, char delimiter);

// The caret after a plain left or right arrow: one character on from the caret itself, not from
// an end of the selection, which is dropped; it stays at the ends of the text. With '05'
// selected in '05/01/2000' (the caret at 2) the right arrow puts it at 3, the left one at 1. A
// surrogate pair counts as one character.
int arrowCaret(std::u16string_view text, int caret, bool right);

// The same rule for a text that arrives without a key (a composing keyboard): the separator
// alone moves to the next part, digits are inserted, anything else is discarded whole.
FieldKeyAction dateFieldTextAction(std::u16string_view text, char delimiter);

// A selection as the edit takes it: from anchor to caret, either of which may come first.
struct TextSelection
{
    int anchor = 0;
    int caret = 0;
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

// The field's parts: CurrentPart (1 before the first separator, 2 between them, 3 after the
// second; month, day and year with "mm/dd/yyyy") and the separators found in its text.
class DateFieldParts
{
public:
    int CurrentPart() const { return m_currentPart; }
    int FirstSeparator() const { return m_firstSeparator; }
    int SecondSeparator() const { return m_secondSeparator; }

    // Entering the field: the first part.
    void enter(std::u16string_view text, char delimiter);

    // FirstSeparator is the 1-based position of the first separator (0 for none); a second one
    // after it sets SecondSeparator, which otherwise keeps its earlier value, so that parts 2
    // and 3 of a text that has lost its second separator still start where they did.
    void FindSeparators(std::u16string_view text, char delimiter);

    // The part that holds the caret (the end of the selection, 0-based), after a mouse
    // release: with '05/01/2000', offsets 0 to 3 give part 1, 4 to 6 part 2, 7 to 10 part 3.
    void PartAtCaret(std::u16string_view text, int caret, char delimiter);

    // The separator typed: the next part, unless the year part is selected already. False when
    // nothing changes.
    bool typeSeparator(std::u16string_view text, char delimiter);

    // The current part as a selection of a text of the given length: '05/01/2000' gives
    // 0-2, 3-5 and 6-10. As the edit control of the design takes a range, -1 as the end stands
    // for the end of the text, both ends are kept inside the text, and the caret goes to the
    // end given second, also where it lies before the start.
    TextSelection SelectPart(std::size_t length) const;

private:
    int m_currentPart = 1;
    int m_firstSeparator = 0;
    int m_secondSeparator = 0;
};

} // namespace tallix
