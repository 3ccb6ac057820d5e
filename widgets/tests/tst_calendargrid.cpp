// What the widget adds to the engine's calendar (points/dateentry.h), without a window: the
// metrics of a font, the placement on the screen, the rectangles in Qt's terms and the cells'
// texts. The geometry, the hit rules and the steps are the engine's and tested there.

#include "widgets/CalendarGrid.h"
#include "widgets/tests/window_font.h"

#include <QGuiApplication>
#include <QTest>

using tallix::MakeDate;

class TestCalendarGrid : public QObject
{
    Q_OBJECT

private slots:
    void metricsOfTheWindowFontMatchTheWorkedExample();
    void placementStaysOnTheScreen_data();
    void placementStaysOnTheScreen();
    void rectanglesEndJustInsideTheEnginesRightAndBottom();
    void pointsReachTheEngineUnchanged();
    void monthStartingInColumnSevenFillsCellsSevenToThirtySeven();
    void startDropsTheTrackingAndTheRaisedCell();
};

void TestCalendarGrid::metricsOfTheWindowFontMatchTheWorkedExample()
{
    const std::optional<QFont> windowFont = windowBitmapFont();
    if (!windowFont)
        QSKIP("fonts-wine is not installed");
    const QFont font = *windowFont;
    // The font's own average width (611) would give a popup thousands of pixels wide.
    QCOMPARE(calendarCharacterSize(font), QSize(5, 13));
    QCOMPARE(CalendarGrid(calendarMetrics(font)).windowSize(), QSize(176, 140));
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

void TestCalendarGrid::rectanglesEndJustInsideTheEnginesRightAndBottom()
{
    // The worked example's metrics: gl = 4, gr = 172, m1 = 2, B = 16, R = 17, U = 8.
    const CalendarGrid g;
    QCOMPARE(g.titleRect(), QRect(QPoint(36, 2), QPoint(139, 16)));
    QCOMPARE(g.buttonRect(tallix::CalendarButton::PrevMonth), QRect(QPoint(20, 2), QPoint(35, 17)));
    QCOMPARE(g.buttonRect(tallix::CalendarButton::Close),
             QRect(QPoint(156, 122), QPoint(171, 137)));
    QCOMPARE(g.dayNameRect(7), QRect(QPoint(148, 19), QPoint(171, 35)));
    QCOMPARE(g.gridRect(), QRect(QPoint(4, 36), QPoint(171, 137)));
    QCOMPARE(g.CellRect(9), QRect(QPoint(28, 53), QPoint(51, 69)));
}

void TestCalendarGrid::pointsReachTheEngineUnchanged()
{
    const CalendarGrid g;
    // The border of two columns belongs to the left one, that of two rows to the lower one.
    QCOMPARE(g.CellAt(QPoint(28, 40)), 1);
    QCOMPARE(g.CellAt(QPoint(29, 53)), 9);
    QCOMPARE(g.CellAt(QPoint(4, 40)), -1);
    // The right edge of the previous-year button is the left one of the previous month's.
    const tallix::CalendarPress shared = g.press(QPoint(20, 10));
    QCOMPARE(shared.buttonCount, 2);
    QCOMPARE(shared.buttons[0], tallix::CalendarButton::PrevMonth);
    QCOMPARE(shared.buttons[1], tallix::CalendarButton::PrevYear);
}

void TestCalendarGrid::monthStartingInColumnSevenFillsCellsSevenToThirtySeven()
{
    CalendarGrid g;
    g.start(MakeDate(2000, 10, 15), 1); // 1 October 2000 is a Sunday
    for (int n = 1; n <= CalendarGrid::CellCount; ++n) {
        const QString expected
            = (n >= 7 && n <= 37) ? QString::number(n - 6) : QStringLiteral("  ");
        QCOMPARE(g.dayCell(n), expected);
    }
}

void TestCalendarGrid::startDropsTheTrackingAndTheRaisedCell()
{
    CalendarGrid g;
    g.start(MakeDate(2000, 5, 10), 1);
    g.setTracking(true);
    g.setRaisedCell(12);
    g.model().MoveDate(3);
    g.start(MakeDate(2000, 5, 10), 1);
    QVERIFY(!g.tracking());
    QCOMPARE(g.raisedCell(), 0);
    QCOMPARE(g.model().currentCell(), 10);
    QCOMPARE(g.model().previousCell(), 0);
}

// Creates the application object before the tests run, which the font test needs. The moc output
// is included after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCalendarGrid)
#include "tst_calendargrid.moc"
