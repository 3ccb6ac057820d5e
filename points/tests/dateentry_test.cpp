/*
 * Checks the logic behind a date field and its popup calendar without opening a window: which cell
 * of the month grid holds which day, how steps move the date, where the buttons and cells lie in
 * pixels, and what the keys do. The calendar tests start a model on a date, then step it directly
 * or through a press that the geometry has turned into buttons or a cell. The field tests classify
 * a key press or a text first, and then follow the parts object, which keeps the current part and
 * the separator positions from one call to the next. Most cases are table rows whose label is put
 * in the trace, so that a failure names its row.
 */
#include "points/dateentry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tallix {
namespace {

// The casts drop whatever does not fit in 16 bits, so the arguments have to be in range already;
// the tests pass years from 1 to 9999.
DateValue date(int year, int month, int day)
{
    return MakeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                    static_cast<std::uint16_t>(day));
}

// The weekday of a date by Sakamoto's method, 0 = Sunday: a reference apart from the day
// numbers that the model is built on.
int referenceWeekday(int year, int month, int day)
{
    // One entry for each month, January first, looked up with month - 1.
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, which puts the leap day last in
    // the counted year.
    if (month < 3)
        year -= 1;
    // For 1 May 2000 the sum is 2000 + 500 - 20 + 5 + 0 + 1 = 2486, and 2486 % 7 = 1, a Monday.
    // January of the year 1 is counted in year 0, so the sum stays positive and the remainder is a
    // valid weekday.
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// Goes through all 12 months of 9999 years for both week starts. ASSERT ends the test at the first
// wrong month, where EXPECT could print a failure for every one of them.
TEST(MonthModel, everyMonthOfTheCalendarStartsInTheColumnOfItsWeekday)
{
    // One model serves for all the months, so anything that start() failed to reset from the month
    // before would show up here.
    MonthModel model;
    for (int startOfWeek : {1, 7}) {
        for (int year = 1; year <= 9999; ++year) {
            for (int month = 1; month <= 12; ++month) {
                model.start(date(year, month, 1), startOfWeek);
                // Column 1 is startOfWeek (1 = Monday ... 7 = Sunday, so Sunday is 0 mod 7).
                const int column = (referenceWeekday(year, month, 1) - startOfWeek + 14) % 7 + 1;
                // Adding 14 keeps the left side of the remainder positive: a Sunday with the week
                // starting on Sunday gives 0 - 7 + 14 = 7, so column 1. A Monday in such a week
                // gives 1 - 7 + 14 = 8, so column 2.
                ASSERT_EQ(model.FirstCell(), column) << year << '-' << month;
                // The model numbers Sunday 7 and the reference numbers it 0; the remainder by 7
                // brings the two together.
                ASSERT_EQ(model.weekdayOfColumn(column) % 7, referenceWeekday(year, month, 1));
                const int length = DaysInMonth(year, month);
                ASSERT_EQ(model.lastCell(), column + length - 1);
                // The model was started on day 1, so the current cell has to be the first one that
                // holds a day.
                ASSERT_EQ(model.currentCell(), column);
            }
        }
    }
}

// Cells are numbered from 1 along the rows, and day d lies in cell FirstCell() + d - 1. Cells
// before the first day and after the last belong to no day, since the neighbouring months are not
// shown.
TEST(MonthModel, cellsHoldTheDaysOfTheShownMonthOnly)
{
    MonthModel model;
    // May 2000 with the week starting on Monday: 1 May is a Monday, 31 days.
    model.start(date(2000, 5, 15), 1);
    EXPECT_EQ(model.FirstCell(), 1);
    EXPECT_EQ(model.currentCell(), 15);
    EXPECT_EQ(model.dayOfCell(1), 1);
    EXPECT_EQ(model.dayOfCell(31), 31);
    // Day 0 is the answer for a cell without a day, whether it lies after the month or, like cell
    // 0, before the grid.
    EXPECT_EQ(model.dayOfCell(32), 0);
    EXPECT_EQ(model.dayOfCell(0), 0);
    EXPECT_FALSE(model.holdsDay(32));
    // A 31-day month whose day 1 falls in column 7: cells 7 to 37 (October 2000 from Monday).
    model.start(date(2000, 10, 1), 1);
    // 1 October 2000 is a Sunday, column 7 of a week from Monday, so the 31 days end in cell 7 +
    // 31 - 1 = 37, in the sixth row.
    EXPECT_EQ(model.FirstCell(), 7);
    EXPECT_FALSE(model.holdsDay(6));
    EXPECT_TRUE(model.holdsDay(37));
    EXPECT_FALSE(model.holdsDay(38));
    // With Sunday first the columns and the names rotate.
    model.start(date(2000, 5, 1), 7);
    // 1 May 2000 is still a Monday; only its column moves, from 1 to 2, because Sunday now takes
    // column 1.
    EXPECT_EQ(model.FirstCell(), 2);
    EXPECT_EQ(model.weekdayOfColumn(1), 7);
    EXPECT_EQ(model.weekdayOfColumn(2), 1);
}

TEST(MonthModel, startClampsToTheCalendarAndIgnoresAnInvalidFirstWeekday)
{
    MonthModel model;
    // 0 and 8 lie just outside the weekday numbers 1 to 7, and both fall back to 1, Monday. The
    // date and the weekday are corrected independently of each other.
    model.start(kFirstDate - 10, 0);
    EXPECT_EQ(model.currentDate(), kFirstDate);
    EXPECT_EQ(model.startOfWeek(), 1);
    model.start(kLastDate + 400, 8);
    EXPECT_EQ(model.currentDate(), kLastDate);
    EXPECT_EQ(model.startOfWeek(), 1);
    // NaN compares false with every number, so a clamp made only of less-than and greater-than
    // tests would let it through. It has to end on the first date, while the valid weekday 3 is
    // kept.
    model.start(std::nan(""), 3);
    EXPECT_EQ(model.currentDate(), kFirstDate);
    EXPECT_EQ(model.startOfWeek(), 3);
    // Right after start() there is no earlier selection to redraw or to track, which is shown by
    // cell 0, a number no real cell has.
    EXPECT_EQ(model.previousCell(), 0);
    EXPECT_EQ(model.hotCell(), 0);
}

struct StepRow
{
    const char *label;
    CivilDate from;
    CalendarStep step;
    CivilDate to;
};

// A month step is a step by days. Back goes by the length of the month before, so 31 March 1999
// less 28 days is 3 March; forward goes by the length of the month shown, so 31 January 1999 plus
// 31 days is also 3 March. A year step keeps month and day, except that 29 February becomes 1
// March in a year without it. A step that would leave the calendar stops on 1 January 0001 or 31
// December 9999.
const StepRow kStepRows[] = {
    {"Page Up from 31 March goes back by February's 28 days",
     {1999, 3, 31},
     CalendarStep::PrevMonth,
     {1999, 3, 3}},
    {"by 29 in a leap year", {2000, 3, 31}, CalendarStep::PrevMonth, {2000, 3, 2}},
    {"Page Up from January counts December",
     {2000, 1, 15},
     CalendarStep::PrevMonth,
     {1999, 12, 15}},
    {"Page Down from 31 January goes on by 31 days",
     {1999, 1, 31},
     CalendarStep::NextMonth,
     {1999, 3, 3}},
    {"to 2 March in a leap year", {2000, 1, 31}, CalendarStep::NextMonth, {2000, 3, 2}},
    {"Home from 29 February 2000", {2000, 2, 29}, CalendarStep::NextYear, {2001, 3, 1}},
    {"End from 29 February 2000", {2000, 2, 29}, CalendarStep::PrevYear, {1999, 3, 1}},
    {"Home from 15 March 1999", {1999, 3, 15}, CalendarStep::NextYear, {2000, 3, 15}},
    {"a leap day to a leap day", {1996, 2, 29}, CalendarStep::NextYear, {1997, 3, 1}},
    {"day back over a month's start", {2000, 5, 1}, CalendarStep::DayBack, {2000, 4, 30}},
    {"day forward inside the month", {2000, 5, 1}, CalendarStep::DayForward, {2000, 5, 2}},
    {"week back inside the month", {2000, 5, 15}, CalendarStep::WeekBack, {2000, 5, 8}},
    {"week forward over a year's end", {1999, 12, 28}, CalendarStep::WeekForward, {2000, 1, 4}},
    {"day back from the first day stays", {1, 1, 1}, CalendarStep::DayBack, {1, 1, 1}},
    {"week back near the first day stops on it", {1, 1, 3}, CalendarStep::WeekBack, {1, 1, 1}},
    {"Page Up in January 0001 stops on its first day",
     {1, 1, 20},
     CalendarStep::PrevMonth,
     {1, 1, 1}},
    {"End in the year 1 stops on its first day", {1, 6, 15}, CalendarStep::PrevYear, {1, 1, 1}},
    {"day forward from the last day stays",
     {9999, 12, 31},
     CalendarStep::DayForward,
     {9999, 12, 31}},
    {"week forward near the last day stops on it",
     {9999, 12, 28},
     CalendarStep::WeekForward,
     {9999, 12, 31}},
    {"Page Down in December 9999 stops on its last day",
     {9999, 12, 5},
     CalendarStep::NextMonth,
     {9999, 12, 31}},
    {"Home in the year 9999 stops on its last day",
     {9999, 3, 1},
     CalendarStep::NextYear,
     {9999, 12, 31}},
};

TEST(MonthModel, stepsTable)
{
    for (const StepRow &row : kStepRows) {
        SCOPED_TRACE(row.label);
        MonthModel model;
        model.start(date(row.from.Year, row.from.Month, row.from.Day), 1);
        // Has to be read before the step, which moves the current cell.
        const int cellBefore = model.currentCell();
        model.step(row.step);
        EXPECT_EQ(SplitDate(model.currentDate()), row.to);
        EXPECT_EQ(model.year(), row.to.Year);
        EXPECT_EQ(model.month(), row.to.Month);
        EXPECT_EQ(model.day(), row.to.Day);
        // The old year and month are those shown before the step, and are set even if the step
        // stays in the same month.
        EXPECT_EQ(model.oldYear(), row.from.Year);
        EXPECT_EQ(model.oldMonth(), row.from.Month);
        // The year has to be compared too: from 15 March 1999 to 15 March 2000 the month number is
        // the same, yet another month is shown.
        EXPECT_EQ(model.monthChanged(),
                  row.from.Year != row.to.Year || row.from.Month != row.to.Month);
        // Both cells are numbered in the grid as it stood before the step. Going back from 31
        // March 1999 they hold 31, while the current cell becomes that of 3 March.
        EXPECT_EQ(model.previousCell(), cellBefore);
        EXPECT_EQ(model.hotCell(), cellBefore);
        // The new cell is counted from the first cell of the new month, which may start in another
        // column than the old one.
        EXPECT_EQ(model.currentCell(), model.FirstCell() + row.to.Day - 1);
    }
}

struct MetricsRow
{
    const char *label;
    int averageWidth, height;
    // Expected results in pixels; margin stands for both the frame margin and the side margin,
    // which are equal in these rows.
    int cellUnit, rowHeight, buttonSize, margin, width, windowHeight;
};

TEST(CalendarMetrics, followTheCharacterSize)
{
    // The cell unit is 8/5 of the average character width, the row height 4/3 of the character
    // height, both rounded, and the button 3/2 units but at least 16. The window is 21 units and
    // four margins wide, and eight rows and two margins high: 21 * 8 + 4 * 2 = 176 and 8 * 17 + 2
    // * 2 = 140 in the first row.
    const MetricsRow rows[] = {
        {"the worked example: B = 12 is raised to 16", 5, 13, 8, 17, 16, 2, 176, 140},
        {"9.6 rounds up, 21.33 down; B = 15 is raised to 16", 6, 16, 10, 21, 16, 2, 218, 172},
        {"26.67 rounds up; B = 24 stays", 10, 20, 16, 27, 24, 3, 348, 222},
    };
    for (const MetricsRow &row : rows) {
        SCOPED_TRACE(row.label);
        const CalendarMetrics m = CalendarMetrics::fromCharacterSize(row.averageWidth, row.height);
        EXPECT_EQ(m.CellUnit, row.cellUnit);
        EXPECT_EQ(m.RowHeight, row.rowHeight);
        EXPECT_EQ(m.ButtonSize, row.buttonSize);
        EXPECT_EQ(m.FrameMargin, row.margin);
        EXPECT_EQ(m.SideMargin, row.margin);
        EXPECT_EQ(m.windowWidth(), row.width);
        EXPECT_EQ(m.windowHeight(), row.windowHeight);
    }
}

// All the pixel numbers in the tests below hold for this one size, with a unit of 8 and rows of
// 17; another design character size would change them.
CalendarGeometry designGeometry()
{
    return CalendarGeometry(
        CalendarMetrics::fromCharacterSize(kDesignCharacterWidth, kDesignCharacterHeight));
}

TEST(CalendarGeometry, areasOfTheWorkedExample)
{
    // gl = 4, gr = 172, m1 = 2, B = 16, R = 17, U = 8; right and bottom just outside.
    const CalendarGeometry g = designGeometry();
    // The title fills the gap between the two pairs of buttons. It is one row high below the top
    // margin, 2 + 15 = 17 at its lower edge, a pixel less than the buttons.
    EXPECT_EQ(g.titleRect(), (PixelRect {36, 2, 140, 17}));
    // Neighbouring buttons share an edge: the right of one, 20, is the left of the next. This
    // shared column is what the press tests further down turn on.
    EXPECT_EQ(g.buttonRect(CalendarButton::PrevYear), (PixelRect {4, 2, 20, 18}));
    EXPECT_EQ(g.buttonRect(CalendarButton::PrevMonth), (PixelRect {20, 2, 36, 18}));
    EXPECT_EQ(g.buttonRect(CalendarButton::NextMonth), (PixelRect {140, 2, 156, 18}));
    EXPECT_EQ(g.buttonRect(CalendarButton::NextYear), (PixelRect {156, 2, 172, 18}));
    // Placed from the lower right corner of the grid: 172 - 16 = 156 and 138 - 16 = 122.
    EXPECT_EQ(g.buttonRect(CalendarButton::Close), (PixelRect {156, 122, 172, 138}));
    // A column is three units, 24 pixels, wide, so column 7 begins at 4 + 6 * 24 = 148.
    EXPECT_EQ(g.dayNameRect(1), (PixelRect {4, 19, 28, 36}));
    EXPECT_EQ(g.dayNameRect(7), (PixelRect {148, 19, 172, 36}));
    EXPECT_EQ(g.gridRect(), (PixelRect {4, 36, 172, 138}));
    EXPECT_EQ(g.CellRect(1), (PixelRect {4, 36, 28, 53}));
    // Cell 9 is the second cell of the second row: left 4 + 24 = 28, top 36 + 17 = 53.
    EXPECT_EQ(g.CellRect(9), (PixelRect {28, 53, 52, 70}));
    // The close button lies over the last cell, which never holds a day.
    EXPECT_EQ(g.CellRect(42), (PixelRect {148, 121, 172, 138}));
}

struct CellAtRow
{
    const char *label;
    PixelPoint point;
    int cell;
};

TEST(CalendarGeometry, cellAtCountsBordersToTheLeftAndLowerCell)
{
    // All four edges of the grid lie outside it and give -1. Inside, a column border belongs to
    // the cell on its left and a row border to the cell below. With columns and rows counted from
    // 0, x = 28 gives (28 - 4 - 1) / 24 = 0 and x = 29 gives 1, while y = 52 gives (52 - 36) / 17
    // = 0 and y = 53 gives 1.
    const CellAtRow rows[] = {
        {"on the grid's left edge", {4, 40}, -1},
        {"on the grid's top edge", {10, 36}, -1},
        {"on the grid's right edge", {172, 40}, -1},
        {"on the grid's bottom edge", {10, 138}, -1},
        {"above the grid", {10, 30}, -1},
        {"first pixel inside", {5, 37}, 1},
        {"column border goes left", {28, 40}, 1},
        {"right of the column border", {29, 40}, 2},
        {"the last column border goes left", {148, 40}, 6},
        {"above the row border", {10, 52}, 1},
        {"row border goes down", {10, 53}, 8},
        {"last pixel inside", {171, 137}, 42},
    };
    const CalendarGeometry g = designGeometry();
    for (const CellAtRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(g.CellAt(row.point), row.cell);
    }
}

// The buttons are listed in the order in which they are to act, and the cell is -1 when the press
// hits a button or no cell.
struct PressRow
{
    const char *label;
    PixelPoint point;
    std::vector<CalendarButton> buttons;
    int cell;
};

TEST(CalendarGeometry, pressTestsEveryButtonThenTheGrid)
{
    using B = CalendarButton;
    // Buttons, unlike the grid, include their right and bottom edges, so the column between two
    // neighbours hits both, and the month comes before the year. A hit on a button also keeps the
    // cell at -1: the point (156, 122) lies inside cell 42, but only the close button answers.
    const PressRow rows[] = {
        {"the column that the previous year and month share: the month first",
         {20, 10},
         {B::PrevMonth, B::PrevYear},
         -1},
        {"the column that the next month and year share: the month first",
         {156, 10},
         {B::NextMonth, B::NextYear},
         -1},
        {"left of the shared column", {19, 10}, {B::PrevYear}, -1},
        {"the previous year's left edge", {4, 2}, {B::PrevYear}, -1},
        {"the previous month's right edge", {36, 10}, {B::PrevMonth}, -1},
        {"the next year's right and bottom edges", {172, 18}, {B::NextYear}, -1},
        {"below the buttons", {10, 19}, {}, -1},
        {"the title", {80, 10}, {}, -1},
        {"the close button's top left corner", {156, 122}, {B::Close}, -1},
        {"the close button's bottom right corner, on the grid's edge", {172, 138}, {B::Close}, -1},
        {"the last cell, left of the close button", {155, 130}, {}, 42},
        {"a day", {40, 60}, {}, 9},
        {"the grid's left edge", {4, 60}, {}, -1},
    };
    const CalendarGeometry g = designGeometry();
    for (const PressRow &row : rows) {
        SCOPED_TRACE(row.label);
        const CalendarPress press = g.press(row.point);
        // The result has a fixed store of buttons, of which only the first buttonCount belong to
        // this press; the rest must not be compared.
        const std::vector<CalendarButton> buttons(press.buttons.begin(),
                                                  press.buttons.begin() + press.buttonCount);
        EXPECT_EQ(buttons, row.buttons);
        EXPECT_EQ(press.cell, row.cell);
    }
}

TEST(CalendarGeometry, aPressActsOnTheModelInTheButtonsOrder)
{
    const CalendarGeometry g = designGeometry();
    MonthModel model;
    // Month first: 31 March 2000 back by February's 29 days, then a year. The year first
    // would give 3 March 1999.
    model.start(date(2000, 3, 31), 1);
    // Both buttons act on one press: 31 March 2000 goes to 2 March 2000, and from there to 2 March
    // 1999.
    EXPECT_EQ(applyPress(model, g.press({20, 10})), PressOutcome::Stepped);
    EXPECT_EQ(SplitDate(model.currentDate()), (CivilDate {1999, 3, 2}));
    model.start(date(2000, 1, 31), 1);
    // 31 January 2000 plus 31 days is 2 March 2000, then 2 March 2001. With the year first it
    // would be 31 January 2001 and then 3 March.
    EXPECT_EQ(applyPress(model, g.press({156, 10})), PressOutcome::Stepped);
    EXPECT_EQ(SplitDate(model.currentDate()), (CivilDate {2001, 3, 2}));

    model.start(date(2000, 5, 15), 1);
    // This corner is on the close button but also on the outer edge of the grid; the button
    // decides.
    EXPECT_EQ(applyPress(model, g.press({172, 138})), PressOutcome::Cancel);
    EXPECT_EQ(applyPress(model, g.press({4, 60})), PressOutcome::None);
    EXPECT_EQ(applyPress(model, g.press({80, 10})), PressOutcome::None);
    // A blank cell of May 2000 (from Monday: days in cells 1 to 31).
    EXPECT_EQ(applyPress(model, g.press({60, 125})), PressOutcome::None);
    // Neither the cancel nor the presses that hit nothing may have moved the date. The blank cell
    // pressed last is number 38, and May 2000 ends in cell 31.
    EXPECT_EQ(SplitDate(model.currentDate()), (CivilDate {2000, 5, 15}));
    // The border of the second and third columns, second row: day 9.
    EXPECT_EQ(applyPress(model, g.press({52, 60})), PressOutcome::Day);
    EXPECT_EQ(SplitDate(model.currentDate()), (CivilDate {2000, 5, 9}));
}

// Ties the buttons to the keys, so that both ways lead to the same command. Note the directions:
// End goes back a year and Home goes forward.
TEST(CalendarGeometry, theButtonsDoWhatTheirKeysDo)
{
    EXPECT_EQ(buttonKey(CalendarButton::PrevYear), CalendarKey::End);
    EXPECT_EQ(buttonKey(CalendarButton::PrevMonth), CalendarKey::PageUp);
    EXPECT_EQ(buttonKey(CalendarButton::NextMonth), CalendarKey::PageDown);
    EXPECT_EQ(buttonKey(CalendarButton::NextYear), CalendarKey::Home);
    EXPECT_EQ(buttonKey(CalendarButton::Close), CalendarKey::Escape);
}

TEST(MonthModel, keysOfThePopup)
{
    using Kind = CalendarCommand::Kind;
    struct Row
    {
        CalendarKey key;
        Kind kind;
        // Has a meaning only in rows of kind Step; the other rows leave it at its default.
        CalendarStep step;
    };
    const Row rows[] = {
        {CalendarKey::Enter, Kind::Choose, {}},
        {CalendarKey::Escape, Kind::Cancel, {}},
        {CalendarKey::PageUp, Kind::Step, CalendarStep::PrevMonth},
        {CalendarKey::PageDown, Kind::Step, CalendarStep::NextMonth},
        {CalendarKey::End, Kind::Step, CalendarStep::PrevYear},
        {CalendarKey::Home, Kind::Step, CalendarStep::NextYear},
        {CalendarKey::Left, Kind::Step, CalendarStep::DayBack},
        {CalendarKey::Right, Kind::Step, CalendarStep::DayForward},
        {CalendarKey::Up, Kind::Step, CalendarStep::WeekBack},
        {CalendarKey::Down, Kind::Step, CalendarStep::WeekForward},
        {CalendarKey::Other, Kind::None, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.key));
        const CalendarCommand command = calendarCommand(row.key);
        EXPECT_EQ(command.kind, row.kind);
        // For the other kinds the step is not part of the result, so comparing it would tie the
        // test to a value that means nothing.
        if (row.kind == Kind::Step) {
            EXPECT_EQ(command.step, row.step);
        }
    }
}

// Builds the press of a key that types text. The text is one or more UTF-16 units, and
// clipboardOrUndo stays as FieldKeyPress sets it until the caller changes it.
FieldKeyPress character(std::u16string typed, bool control = false, bool alt = false)
{
    FieldKeyPress press;
    press.key = FieldKey::Character;
    press.typed = std::move(typed);
    press.control = control;
    press.alt = alt;
    return press;
}

// Builds the press of a named key and leaves the typed text at its default.
FieldKeyPress key(FieldKey k, bool control = false, bool alt = false)
{
    FieldKeyPress press;
    press.key = k;
    press.control = control;
    press.alt = alt;
    return press;
}

struct KeyRow
{
    const char *label;
    FieldKeyPress press;
    char delimiter;
    FieldKeyAction action;
};

TEST(DateFieldKeys, onlyDigitsAndTheSeparatorAreTyped)
{
    // The flag is set by hand because the helpers do not derive it from the keys. For Shift+Insert
    // it alone decides: the same key, Other, goes to the edit when the flag is not set.
    FieldKeyPress paste = character(u"v", true);
    paste.clipboardOrUndo = true;
    FieldKeyPress shiftInsert = key(FieldKey::Other);
    shiftInsert.clipboardOrUndo = true;
    // Edit leaves the key to the edit control, Discard swallows it. Only ASCII digits and the
    // current separator count as typing, one at a time and without Ctrl. Ctrl with Alt is not
    // treated as Ctrl, which shows in the Backspace rows. Plain left and right arrows move the
    // caret here, but with a modifier they are the edit's. The calendar opens with Alt and Down or
    // Space, although a plain Down or blank is discarded, so Alt must be looked at before those
    // rules.
    const KeyRow rows[] = {
        {"a digit is the edit's", character(u"7"), '/', FieldKeyAction::Edit},
        {"Alt with a digit still types it", character(u"7", false, true), '/',
         FieldKeyAction::Edit},
        {"the separator moves on", character(u"/"), '/', FieldKeyAction::NextPart},
        {"another separator is a character like any", character(u"/"), '.',
         FieldKeyAction::Discard},
        {"a full stop as the separator", character(u"."), '.', FieldKeyAction::NextPart},
        {"a letter", character(u"a"), '/', FieldKeyAction::Discard},
        {"a blank", character(u" "), '/', FieldKeyAction::Discard},
        {"a digit beyond ASCII", character(u"\u0665"), '/', FieldKeyAction::Discard},
        {"two characters at once", character(u"12"), '/', FieldKeyAction::Discard},
        {"a control character", character(u"\x01"), '/', FieldKeyAction::Discard},
        {"Ctrl+A", character(u"a", true), '/', FieldKeyAction::Discard},
        {"Ctrl with a digit", character(u"5", true), '/', FieldKeyAction::Discard},
        {"Ctrl+V", paste, '/', FieldKeyAction::Discard},
        {"Shift+Insert", shiftInsert, '/', FieldKeyAction::Discard},
        {"Backspace", key(FieldKey::Backspace), '/', FieldKeyAction::Edit},
        {"Ctrl+Backspace", key(FieldKey::Backspace, true), '/', FieldKeyAction::Discard},
        {"Ctrl+Alt+Backspace is no control character", key(FieldKey::Backspace, true, true), '/',
         FieldKeyAction::Edit},
        {"Delete", key(FieldKey::Delete), '/', FieldKeyAction::Edit},
        {"Ctrl+Delete", key(FieldKey::Delete, true), '/', FieldKeyAction::Edit},
        {"Enter", key(FieldKey::Enter), '/', FieldKeyAction::Edit},
        {"Escape", key(FieldKey::Escape), '/', FieldKeyAction::Edit},
        {"a caret key", key(FieldKey::Other), '/', FieldKeyAction::Edit},
        {"a key without text", character(u""), '/', FieldKeyAction::Edit},
        {"the left arrow", key(FieldKey::Left), '/', FieldKeyAction::MoveCaret},
        {"the right arrow", key(FieldKey::Right), '/', FieldKeyAction::MoveCaret},
        {"Ctrl with an arrow moves by words in the edit", key(FieldKey::Right, true), '/',
         FieldKeyAction::Edit},
        {"Alt with an arrow is the edit's", key(FieldKey::Left, false, true), '/',
         FieldKeyAction::Edit},
        {"the up arrow", key(FieldKey::Up), '/', FieldKeyAction::Discard},
        {"the down arrow", key(FieldKey::Down), '/', FieldKeyAction::Discard},
        {"Page Up", key(FieldKey::PageUp), '/', FieldKeyAction::Discard},
        {"Page Down", key(FieldKey::PageDown), '/', FieldKeyAction::Discard},
        {"Alt+Down opens the calendar", key(FieldKey::Down, false, true), '/',
         FieldKeyAction::OpenPopup},
        {"Alt+Space opens the calendar", character(u" ", false, true), '/',
         FieldKeyAction::OpenPopup},
        {"Ctrl+Alt+Down too", key(FieldKey::Down, true, true), '/', FieldKeyAction::OpenPopup},
        {"Alt+Up does not", key(FieldKey::Up, false, true), '/', FieldKeyAction::Discard},
    };
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(dateFieldKeyAction(row.press, row.delimiter), row.action);
    }
}

// Without Shift the same arrow gives MoveCaret, which would lose the selection that the user is
// extending.
TEST(DateFieldKeys, shiftWithAnArrowGrowsTheSelectionInTheEdit)
{
    FieldKeyPress press = key(FieldKey::Left);
    press.shift = true;
    EXPECT_EQ(dateFieldKeyAction(press, '/'), FieldKeyAction::Edit);
}

// The new place is counted from the caret passed in and always stays within the text, from 0 to
// its length.
TEST(DateFieldKeys, theArrowsMoveTheCaretFromTheCaret)
{
    struct Row
    {
        const char *label;
        std::u16string text;
        int caret;
        bool right;
        int after;
    };
    // Positions count UTF-16 units, but a step never ends between the two halves of a surrogate
    // pair: from 1 it goes right to 3, and from 3 left to 1. A caret of 7 in a text of 2 is first
    // brought back to 2, and a step to the right then has nowhere to go.
    const Row rows[] = {
        {"right from the month's end", u"05/01/2000", 2, true, 3},
        {"left from the month's end", u"05/01/2000", 2, false, 1},
        {"left from the day's end", u"05/01/2000", 5, false, 4},
        {"right at the end stays", u"05/01/2000", 10, true, 10},
        {"left at the start stays", u"05/01/2000", 0, false, 0},
        {"an empty text", u"", 0, true, 0},
        {"a caret beyond the text comes back to its end", u"05", 7, true, 2},
        {"over a surrogate pair to the right", u"1\U0001F600 2", 1, true, 3},
        {"over a surrogate pair to the left", u"1\U0001F600 2", 3, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(arrowCaret(row.text, row.caret, row.right), row.after);
    }
}

// Text that comes without a key may hold several digits at once, while a key press with two
// characters is discarded. The separator counts only when it stands alone, and one wrong character
// refuses the whole text. An empty text is discarded here, whereas a key without text is left to
// the edit.
TEST(DateFieldKeys, textWithoutAKeyIsDigitsOrTheSeparatorOrNothing)
{
    EXPECT_EQ(dateFieldTextAction(u"2000", '/'), FieldKeyAction::Edit);
    EXPECT_EQ(dateFieldTextAction(u"/", '/'), FieldKeyAction::NextPart);
    EXPECT_EQ(dateFieldTextAction(u"05/01", '/'), FieldKeyAction::Discard);
    EXPECT_EQ(dateFieldTextAction(u"20a0", '/'), FieldKeyAction::Discard);
    EXPECT_EQ(dateFieldTextAction(u"", '/'), FieldKeyAction::Discard);
}

TEST(DateFieldParts, theWorkedExample)
{
    // Separator positions count from 1, with 0 for none, while selections count from 0 and end
    // before their last number. The separators at 3 and 6 thus give {0, 2}, {3, 5} and {6, 10}.
    const std::u16string text = u"05/01/2000";
    DateFieldParts parts;
    parts.enter(text, '/');
    EXPECT_EQ(parts.CurrentPart(), 1);
    EXPECT_EQ(parts.FirstSeparator(), 3);
    EXPECT_EQ(parts.SecondSeparator(), 6);
    EXPECT_EQ(parts.SelectPart(text.size()), (TextSelection {0, 2}));
    // The part for each caret from 0 to 10. A caret just behind a separator still belongs to the
    // part before it: 3 is part 1 and 6 is part 2.
    const int partOf[11] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    // The first entry is a filler, so that the part number can be used as the index.
    const TextSelection selectionOf[4] = {{}, {0, 2}, {3, 5}, {6, 10}};
    for (int caret = 0; caret <= 10; ++caret) {
        SCOPED_TRACE(caret);
        parts.PartAtCaret(text, caret, '/');
        EXPECT_EQ(parts.CurrentPart(), partOf[caret]);
        EXPECT_EQ(parts.SelectPart(text.size()), selectionOf[partOf[caret]]);
    }
    // The loop has left the object in part 3; entering the field again goes back to part 1.
    parts.enter(text, '/');
    EXPECT_TRUE(parts.typeSeparator(text, '/'));
    EXPECT_EQ(parts.SelectPart(text.size()), (TextSelection {3, 5}));
    EXPECT_TRUE(parts.typeSeparator(text, '/'));
    EXPECT_EQ(parts.SelectPart(text.size()), (TextSelection {6, 10}));
    // In the last part there is nothing to move on to, so the answer is false and the part stays
    // 3.
    EXPECT_FALSE(parts.typeSeparator(text, '/'));
    EXPECT_EQ(parts.CurrentPart(), 3);
}

// The first separator is looked up afresh on each call and becomes 0 when it is missing. The
// second is overwritten only when one is found, so what a call gives depends on the texts seen
// before it.
TEST(DateFieldParts, aLostSecondSeparatorKeepsItsPlace)
{
    struct Row
    {
        const char *label;
        std::u16string earlier;
        std::u16string text;
        int first;
        int second;
    };
    const Row rows[] = {
        {"both found", u"", u"05/01/2000", 3, 6},
        {"second gone: the earlier stays", u"05/01/2000", u"05/012000", 3, 6},
        {"none: the earlier second stays", u"05/01/2000", u"05012000", 0, 6},
        {"the earlier second before the first", u"05/01/2000", u"050120/00", 7, 6},
        {"none ever found", u"", u"05012000", 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // A new object for each row, or the second separator of the row above would be carried
        // into this one.
        DateFieldParts parts;
        parts.FindSeparators(row.earlier, '/');
        parts.FindSeparators(row.text, '/');
        EXPECT_EQ(parts.FirstSeparator(), row.first);
        EXPECT_EQ(parts.SecondSeparator(), row.second);
    }
}

TEST(DateFieldParts, rangesAsTheEditControlTakesThem)
{
    DateFieldParts parts;
    // No separator: part 1 is the whole text.
    parts.enter(u"05012000", '/');
    // With the first separator at 0, part 1 runs to the end of the text, whose length the caller
    // passes in.
    EXPECT_EQ(parts.SelectPart(8), (TextSelection {0, 8}));
    // An empty text.
    parts.enter(u"", '/');
    EXPECT_EQ(parts.SelectPart(0), (TextSelection {0, 0}));
    // The day part with the second separator (6) before the first (7): the caret goes to 5,
    // before the anchor.
    parts.FindSeparators(u"05/01/2000", '/');
    parts.PartAtCaret(u"050120/00", 8, '/');
    // Caret 8 lies behind both the separator found at 7 and the remembered one at 6, so it is in
    // part 3.
    EXPECT_EQ(parts.CurrentPart(), 3);
    parts.enter(u"050120/00", '/');
    EXPECT_TRUE(parts.typeSeparator(u"050120/00", '/'));
    // The day part runs from the first separator, 7, to one before the second, 6 - 1 = 5. The
    // backward range is kept as it is and not put in order.
    EXPECT_EQ(parts.SelectPart(9), (TextSelection {7, 5}));
    // Ends beyond a text that has become shorter stay inside it.
    EXPECT_TRUE(parts.typeSeparator(u"05", '/'));
    // The move is from part 2 to part 3, which would start at the remembered 6; the text has only
    // 2 characters, so both ends are cut to 2.
    EXPECT_EQ(parts.SelectPart(2), (TextSelection {2, 2}));
}

} // namespace
} // namespace tallix
