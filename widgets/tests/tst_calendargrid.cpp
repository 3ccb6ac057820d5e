// The popup's metrics, geometry, placement and month model, without a window.

#include "widgets/CalendarGrid.h"
#include "widgets/tests/window_font.h"

#include <QGuiApplication>
#include <QTest>

using tallix::DateValue;
using tallix::MakeDate;

namespace {

enum class Step {
    DayBack,
    DayForward,
    WeekBack,
    WeekForward,
    PrevMonth,
    NextMonth,
    PrevYear,
    NextYear
};

// Days and weeks both go through MoveDate, a week as seven days, while months and years have
// methods of their own because their length varies.
void apply(CalendarGrid &grid, Step step)
{
    switch (step) {
    case Step::DayBack:
        grid.MoveDate(-1);
        break;
    case Step::DayForward:
        grid.MoveDate(1);
        break;
    case Step::WeekBack:
        grid.MoveDate(-7);
        break;
    case Step::WeekForward:
        grid.MoveDate(7);
        break;
    case Step::PrevMonth:
        grid.PrevMonth();
        break;
    case Step::NextMonth:
        grid.NextMonth();
        break;
    case Step::PrevYear:
        grid.PrevYear();
        break;
    case Step::NextYear:
        grid.NextYear();
        break;
    }
}

} // namespace

// Lets a Step travel in a QVariant from a data row to QFETCH. The macro specializes a template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Step)

class TestCalendarGrid : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row; a renamed test loses its rows unless both change.
    void metricsFollowTheCharacterSize_data();
    void metricsFollowTheCharacterSize();
    void metricsOfTheWindowFontMatchTheWorkedExample();
    void placementStaysOnTheScreen_data();
    void placementStaysOnTheScreen();
    void geometryFollowsTheTable();
    void sharedButtonColumnBelongsToBothButtons();
    void cellAtCountsBordersToTheLeftAndLowerCell_data();
    void cellAtCountsBordersToTheLeftAndLowerCell();
    void firstCellAndDayNamesFollowStartOfWeek_data();
    void firstCellAndDayNamesFollowStartOfWeek();
    void monthStartingInColumnSevenFillsCellsSevenToThirtySeven();
    void stepsMoveTheCurrentDay_data();
    void stepsMoveTheCurrentDay();
    void moveRemembersTheCellLeftBehind();
};

void TestCalendarGrid::metricsFollowTheCharacterSize_data()
{
    // The expected values fit U = 8/5 of aw, R = 4/3 of h and B = 3/2 of U. The window is 21 U and
    // four margins wide, eight R and two margins high: 21 x 8 + 4 x 2 = 176 and 8 x 17 + 2 x 2 =
    // 140 in the first row.
    QTest::addColumn<int>("aw");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("U");
    QTest::addColumn<int>("R");
    QTest::addColumn<int>("B");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QSize>("window");
    // The worked example: B = 12 is raised to 16.
    QTest::newRow("aw 5, h 13") << 5 << 13 << 8 << 17 << 16 << 2 << QSize(176, 140);
    // 9.6 rounds up, 21.33 down; B = 15 is raised to 16.
    QTest::newRow("aw 6, h 16") << 6 << 16 << 10 << 21 << 16 << 2 << QSize(218, 172);
    // 26.67 rounds up; B = 24 stays.
    QTest::newRow("aw 10, h 20") << 10 << 20 << 16 << 27 << 24 << 3 << QSize(348, 222);
}

void TestCalendarGrid::metricsFollowTheCharacterSize()
{
    QFETCH(int, aw);
    QFETCH(int, h);
    QFETCH(int, U);
    QFETCH(int, R);
    QFETCH(int, B);
    QFETCH(int, margin);
    QFETCH(QSize, window);
    const CalendarMetrics m = CalendarMetrics::fromCharacterSize(aw, h);
    QCOMPARE(m.CellUnit, U);
    QCOMPARE(m.RowHeight, R);
    QCOMPARE(m.ButtonSize, B);
    QCOMPARE(m.FrameMargin, margin);
    QCOMPARE(m.SideMargin, margin);
    QCOMPARE(m.windowSize(), window);
}

// Ties a real font to the first row of the metrics data: it has to measure 5 x 13 for the 176 x
// 140 window to follow. Without the font there is nothing to measure, so the test is skipped and
// does not fail.
void TestCalendarGrid::metricsOfTheWindowFontMatchTheWorkedExample()
{
    const std::optional<QFont> windowFont = windowBitmapFont();
    if (!windowFont)
        QSKIP("fonts-wine is not installed");
    const QFont font = *windowFont;
    // The font's own average width (611) would give a popup thousands of pixels wide.
    QCOMPARE(CalendarMetrics::characterSize(font), QSize(5, 13));
    QCOMPARE(CalendarMetrics::fromFont(font).windowSize(), QSize(176, 140));
}

void TestCalendarGrid::placementStaysOnTheScreen_data()
{
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QPoint>("expected");
    // A 176 x 140 popup on a 1024 x 768 screen.
    QTest::newRow("below the field") << QRect(100, 200, 120, 17) << QPoint(101, 218);
    // 848 + 176 is 1024, exactly the width of the screen, so the popup keeps its place one pixel
    // right of the field's left edge.
    QTest::newRow("right edge just fits") << QRect(847, 200, 120, 17) << QPoint(848, 218);
    // 901 + 176 is 1077, past 1024. The popup then goes to 847, one pixel further left than the
    // 848 that the row before still accepts.
    QTest::newRow("moved left off the right edge") << QRect(900, 200, 120, 17) << QPoint(847, 218);
    // Below the field the popup would end at 718 + 140 = 858, past 768, so its bottom meets the
    // top of the field: 700 - 140 = 560.
    QTest::newRow("above near the bottom") << QRect(100, 700, 120, 17) << QPoint(101, 560);
    // The popup may end on the screen's last line: 610 + 17 + 1 = 628, and 628 + 140 is exactly
    // 768.
    QTest::newRow("bottom just fits") << QRect(100, 610, 120, 17) << QPoint(101, 628);
    QTest::newRow("bottom right corner") << QRect(950, 740, 60, 17) << QPoint(847, 600);
}

void TestCalendarGrid::placementStaysOnTheScreen()
{
    QFETCH(QRect, field);
    QFETCH(QPoint, expected);
    QCOMPARE(placePopup(field, QSize(176, 140), QRect(0, 0, 1024, 768)), expected);
}

void TestCalendarGrid::geometryFollowsTheTable()
{
    // The worked example's metrics: gl = 4, gr = 172, m1 = 2, B = 16, R = 17, U = 8.
    const CalendarGrid g;
    // Takes edges, the right and bottom ones exclusive, while QRect takes a size: box(4, 2, 20,
    // 18) is 16 x 16, and its 20 is the left edge of the next button.
    const auto box = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    QCOMPARE(g.titleRect(), box(36, 2, 140, 17));
    QCOMPARE(g.prevYearRect(), box(4, 2, 20, 18));
    QCOMPARE(g.prevMonthRect(), box(20, 2, 36, 18));
    QCOMPARE(g.nextMonthRect(), box(140, 2, 156, 18));
    QCOMPARE(g.nextYearRect(), box(156, 2, 172, 18));
    QCOMPARE(g.closeRect(), box(156, 122, 172, 138));
    QCOMPARE(g.dayNameRect(1), box(4, 19, 28, 36));
    QCOMPARE(g.dayNameRect(7), box(148, 19, 172, 36));
    QCOMPARE(g.gridRect(), box(4, 36, 172, 138));
    QCOMPARE(g.CellRect(1), box(4, 36, 28, 53));
    // A cell is three units wide and one row high, 24 x 17. Cell 9 is the second of the second
    // row: left 4 + 24 = 28, top 36 + 17 = 53.
    QCOMPARE(g.CellRect(9), box(28, 53, 52, 70));
    QCOMPARE(g.CellRect(42), box(148, 121, 172, 138));
    // The close button lies over the last cell, which never holds a day.
    QVERIFY(g.CellRect(42).contains(g.closeRect()));
}

void TestCalendarGrid::sharedButtonColumnBelongsToBothButtons()
{
    const CalendarGrid g;
    // PointInRect counts the right border as inside, which QRect::contains would not: the
    // previous-year rectangle covers x = 4 to 19, yet x = 20, the first column of the
    // previous-month button, hits both. At x = 19 only the year button is hit.
    const QPoint shared(g.prevMonthRect().x(), g.prevMonthRect().center().y());
    QVERIFY(CalendarGrid::PointInRect(shared, g.prevYearRect()));
    QVERIFY(CalendarGrid::PointInRect(shared, g.prevMonthRect()));
    const QPoint left(shared.x() - 1, shared.y());
    QVERIFY(CalendarGrid::PointInRect(left, g.prevYearRect()));
    QVERIFY(!CalendarGrid::PointInRect(left, g.prevMonthRect()));
}

void TestCalendarGrid::cellAtCountsBordersToTheLeftAndLowerCell_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cell");
    // The outer border lines belong to no cell, so x has to lie strictly between 4 and 172 and y
    // strictly between 36 and 138.
    QTest::newRow("on the grid's left edge") << QPoint(4, 40) << -1;
    QTest::newRow("on the grid's top edge") << QPoint(10, 36) << -1;
    QTest::newRow("on the grid's right edge") << QPoint(172, 40) << -1;
    QTest::newRow("on the grid's bottom edge") << QPoint(10, 138) << -1;
    QTest::newRow("first pixel inside") << QPoint(5, 37) << 1;
    // Columns are 24 wide from x = 4, so 28 is the first border and still column 1; rows are 17
    // high from y = 36, so 53 already belongs to the second row, whose first cell is 8.
    QTest::newRow("column border goes left") << QPoint(28, 40) << 1;
    QTest::newRow("right of the column border") << QPoint(29, 40) << 2;
    QTest::newRow("above the row border") << QPoint(10, 52) << 1;
    QTest::newRow("row border goes down") << QPoint(10, 53) << 8;
    QTest::newRow("last pixel inside") << QPoint(171, 137) << 42;
}

void TestCalendarGrid::cellAtCountsBordersToTheLeftAndLowerCell()
{
    QFETCH(QPoint, point);
    QFETCH(int, cell);
    QCOMPARE(CalendarGrid().CellAt(point), cell);
}

void TestCalendarGrid::firstCellAndDayNamesFollowStartOfWeek_data()
{
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<int>("FirstCell");
    QTest::addColumn<int>("firstColumnWeekday");
    // 1 May 2000 is a Monday.
    QTest::newRow("Monday first") << 1 << 1 << 1;
    QTest::newRow("Sunday first") << 7 << 2 << 7;
    // From Wednesday the columns run 3, 4, 5, 6, 7, 1, 2, so Monday the 1st falls in the sixth.
    QTest::newRow("Wednesday first") << 3 << 6 << 3;
}

void TestCalendarGrid::firstCellAndDayNamesFollowStartOfWeek()
{
    QFETCH(int, startOfWeek);
    QFETCH(int, FirstCell);
    QFETCH(int, firstColumnWeekday);
    CalendarGrid g;
    g.start(MakeDate(2000, 5, 1), startOfWeek);
    QCOMPARE(g.FirstCell(), FirstCell);
    QCOMPARE(g.currentCell(), FirstCell);
    QCOMPARE(g.dayCell(FirstCell), QStringLiteral("1"));
    // Weekdays run from 1 for Monday to 7 for Sunday and wrap: with Sunday first, column 2 gives
    // (7 + 2 - 2) % 7 + 1 = 1, Monday.
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(g.weekdayOfColumn(c), (firstColumnWeekday + c - 2) % 7 + 1);
}

void TestCalendarGrid::monthStartingInColumnSevenFillsCellsSevenToThirtySeven()
{
    CalendarGrid g;
    g.start(MakeDate(2000, 10, 15), 1); // 1 October 2000 is a Sunday
    QCOMPARE(g.FirstCell(), 7);
    for (int n = 1; n <= CalendarGrid::CellCount; ++n) {
        // A cell without a day holds two spaces, not an empty string. October's 31 days fill cells
        // 7 to 37, so day n - 6 stands in cell n and the 15th in cell 21.
        const QString expected
            = (n >= 7 && n <= 37) ? QString::number(n - 6) : QStringLiteral("  ");
        QCOMPARE(g.dayCell(n), expected);
        QCOMPARE(g.holdsDay(n), n >= 7 && n <= 37);
    }
    QCOMPARE(g.currentCell(), 21);
}

void TestCalendarGrid::stepsMoveTheCurrentDay_data()
{
    QTest::addColumn<DateValue>("from");
    QTest::addColumn<Step>("step");
    QTest::addColumn<DateValue>("to");
    QTest::addColumn<bool>("monthChanged");
    // A month back goes by the length of the month before: 31 March less February's 28 days is 3
    // March, so a month step can stay in the same month and leave monthChanged false.
    QTest::newRow("page up from 31 March of a common year")
        << MakeDate(2001, 3, 31) << Step::PrevMonth << MakeDate(2001, 3, 3) << false;
    QTest::newRow("page up from January uses December")
        << MakeDate(2000, 1, 15) << Step::PrevMonth << MakeDate(1999, 12, 15) << true;
    // A month forward adds the length of the current month: 31 January and 31 days is 3 March in
    // 2001, 2 March in leap year 2000.
    QTest::newRow("page down from 31 January of a common year")
        << MakeDate(2001, 1, 31) << Step::NextMonth << MakeDate(2001, 3, 3) << true;
    QTest::newRow("page down from 31 January of a leap year")
        << MakeDate(2000, 1, 31) << Step::NextMonth << MakeDate(2000, 3, 2) << true;
    // The neighbouring years have no 29 February, and both year steps land on 1 March.
    QTest::newRow("home from 29 February")
        << MakeDate(2000, 2, 29) << Step::NextYear << MakeDate(2001, 3, 1) << true;
    QTest::newRow("end from 29 February")
        << MakeDate(2000, 2, 29) << Step::PrevYear << MakeDate(1999, 3, 1) << true;
    QTest::newRow("home from 15 March 1999")
        << MakeDate(1999, 3, 15) << Step::NextYear << MakeDate(2000, 3, 15) << true;
    QTest::newRow("left on day 1")
        << MakeDate(2000, 5, 1) << Step::DayBack << MakeDate(2000, 4, 30) << true;
    QTest::newRow("right inside the month")
        << MakeDate(2000, 5, 1) << Step::DayForward << MakeDate(2000, 5, 2) << false;
    QTest::newRow("down across the year")
        << MakeDate(1999, 12, 28) << Step::WeekForward << MakeDate(2000, 1, 4) << true;
    QTest::newRow("up inside the month")
        << MakeDate(2000, 5, 15) << Step::WeekBack << MakeDate(2000, 5, 8) << false;
    // The calendar's ends hold the current day.
    QTest::newRow("left on 1 January 0001")
        << MakeDate(1, 1, 1) << Step::DayBack << MakeDate(1, 1, 1) << false;
    QTest::newRow("right on 31 December 9999")
        << MakeDate(9999, 12, 31) << Step::DayForward << MakeDate(9999, 12, 31) << false;
    QTest::newRow("down near the end")
        << MakeDate(9999, 12, 28) << Step::WeekForward << MakeDate(9999, 12, 31) << false;
    // Adding 31 days would pass the calendar's end, so the step stops on 31 December 9999; the
    // month is still December, hence false. In the two year rows below the stop lies in another
    // month than June, hence true.
    QTest::newRow("page down in the last month")
        << MakeDate(9999, 12, 15) << Step::NextMonth << MakeDate(9999, 12, 31) << false;
    QTest::newRow("page up in the first month")
        << MakeDate(1, 1, 15) << Step::PrevMonth << MakeDate(1, 1, 1) << false;
    QTest::newRow("home in the last year")
        << MakeDate(9999, 6, 15) << Step::NextYear << MakeDate(9999, 12, 31) << true;
    QTest::newRow("end in the first year")
        << MakeDate(1, 6, 15) << Step::PrevYear << MakeDate(1, 1, 1) << true;
}

void TestCalendarGrid::stepsMoveTheCurrentDay()
{
    QFETCH(DateValue, from);
    QFETCH(Step, step);
    QFETCH(DateValue, to);
    QFETCH(bool, monthChanged);
    CalendarGrid g;
    g.start(from, 1);
    apply(g, step);
    QCOMPARE(g.currentDate(), to);
    const tallix::CivilDate civil = tallix::SplitDate(to);
    QCOMPARE(g.year(), int(civil.Year));
    QCOMPARE(g.month(), int(civil.Month));
    QCOMPARE(g.day(), int(civil.Day));
    QCOMPARE(g.monthChanged(), monthChanged);
    // Year, month, day and cell are read apart from the date, so a step that updated one and not
    // the others shows up here: the day n of a month always stands in cell FirstCell() + n - 1.
    QCOMPARE(g.currentCell(), g.FirstCell() + g.day() - 1);
    QCOMPARE(g.dayCell(g.currentCell()), QString::number(g.day()));
}

void TestCalendarGrid::moveRemembersTheCellLeftBehind()
{
    CalendarGrid g;
    g.start(MakeDate(2000, 5, 10), 1);
    QCOMPARE(g.currentCell(), 10);
    // Cells count from 1, so 0 means no cell: after start() there is neither a hot cell nor one
    // left behind.
    QCOMPARE(g.hotCell(), 0);
    QCOMPARE(g.previousCell(), 0);
    g.MoveDate(7);
    QCOMPARE(g.currentCell(), 17);
    QCOMPARE(g.previousCell(), 10);
    // The move itself sets hotCell to the cell it leaves, without any pointer, beside
    // previousCell; oldMonth and oldYear hold the month before the move even when it does not
    // change.
    QCOMPARE(g.hotCell(), 10);
    QCOMPARE(g.oldMonth(), 5);
    QCOMPARE(g.oldYear(), 2000);
}

// Creates the application object before the tests run, which the font test needs. The moc output
// is included after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCalendarGrid)
#include "tst_calendargrid.moc"
