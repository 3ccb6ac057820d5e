// The calendar popup shown from a field: keys, mouse, what it writes, and its painting.

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/accessibility/Accessibility.h"
#include "widgets/tests/accessibility_events.h"
#include "widgets/tests/widget_test_support.h"
#include "widgets/tests/window_font.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>

using tallix::DateValue;
using tallix::MakeDate;
using Button = tallix::CalendarButton;

namespace {

// Records the regions of the paint events that a widget receives.
class PaintSpy : public QObject
{
public:
    // The filter only watches the widget. Qt removes it when either object is destroyed, so a spy
    // on the stack can end before the popup does.
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    // The union of the regions since the last clear(), in the widget's own coordinates.
    // Overlapping paints merge, so a test compares it with the area it expects, however many paint
    // events delivered it.
    QRegion painted;
    // Tests wait for this to rise above 0 before they look at painted, because a repaint is
    // delivered later through the event loop.
    int count = 0;

    // Returns false for paint events too, so that the widget still draws itself. Returning true
    // would swallow the paint and leave the popup blank.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++count;
        }
        return false;
    }
    // Called between two steps of a test, so that the next comparison covers the second step
    // alone.
    void clear()
    {
        painted = QRegion();
        count = 0;
    }
};

// Forces the alpha byte to 0xff, because QColor::rgb() gives an opaque value. A white pixel stored
// as 0x00ffffff is returned as 0xffffffff and so equals white.rgb().
QRgb pixel(const QImage &image, QPoint p)
{
    return image.pixel(p) | 0xff000000u;
}

// Looks for an exact match, so a pixel blended with the background does not count. The loops run
// up to and including bottom() and right(), which in QRect are the last row and column inside the
// rectangle.
bool rectHasColor(const QImage &image, const QRect &rect, const QColor &color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (pixel(image, QPoint(x, y)) == color.rgb())
                return true;
    return false;
}

// The shortest horizontal run of pixels in a colour inside a rectangle (0 when there is none).
// A face drawn bold has no stem one pixel wide.
int shortestRun(const QImage &image, const QRect &rect, const QColor &color)
{
    // 0 stands for "no run yet". It must not take part in std::min below, or the result would stay
    // 0.
    int shortest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int run = 0;
        // Goes one column past the right edge, so that a run touching the edge is closed as well.
        // With the colour in the last two columns, run is 2 when x reaches right() + 1, and it is
        // recorded there. The bound test comes first in the condition, so no pixel outside the
        // rectangle is read.
        for (int x = rect.left(); x <= rect.right() + 1; ++x) {
            if (x <= rect.right() && pixel(image, QPoint(x, y)) == color.rgb()) {
                ++run;
            } else if (run > 0) {
                shortest = shortest == 0 ? run : std::min(shortest, run);
                run = 0;
            }
        }
    }
    return shortest;
}

// The step buttons, and the pixel column shared by the previous-year and previous-month ones.
enum class StepButton { PrevMonth, NextMonth, PrevYear, NextYear, SharedColumn };
// What assistive technology presses: a button, or the day 20 May 2000.
enum class Pressed { PrevYear, PrevMonth, NextMonth, NextYear, Close, Day };
// How the popup is closed without a pick.
enum class Close { CloseButton, Escape, ClickOutside, ClickOnPopupButton };

} // namespace

// The _data functions and QFETCH pass these enums through Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand at global scope, after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(StepButton)
Q_DECLARE_METATYPE(Close)
Q_DECLARE_METATYPE(Pressed)

class TestCalPop : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the slots by name: initTestCase() runs once, init() and cleanup() run around
    // each test and each of its data rows, and a slot ending in _data supplies the rows for the
    // slot of the same name. A renamed test therefore needs its _data slot renamed with it.
    void initTestCase();
    void init();
    void cleanup();
    void opensOnTheFieldsDateOrToday_data();
    void opensOnTheFieldsDateOrToday();
    void sizeAndPlaceComeFromTheMetrics();
    void paintsFrameTitleAndSunkenCurrentDay();
    void paintsMarkedDatesAndNamesFromTheField();
    void boldPartsAreBoldInAFaceWithoutBold();
    void startOfWeekTakesEffectWhenShown();
    void keysStepAndEnterWrites_data();
    void keysStepAndEnterWrites();
    void enterOnTheFieldsOwnDateChangesNothing();
    void aPickIsReportedThroughDateChosen();
    void aPickIsWrittenBeforeTheFieldHasTheFocusBack_data();
    void aPickIsWrittenBeforeTheFieldHasTheFocusBack();
    void dayMoveRepaintsOnlyTheCellsConcerned();
    void monthChangeRepaintsEverything();
    void pressDragAndReleaseWriteTheLastDay();
    void pressOnABlankCellWritesNothing();
    void hoverRaisesTheCellUnderThePointer();
    void hoverOnTheCurrentDayRaisesNothing();
    void stepButtons_data();
    void stepButtons();
    void closeEscapeAndClickOutsideWriteNothing_data();
    void closeEscapeAndClickOutsideWriteNothing();
    void losingActivationHides();
    void clickOnThePopupButtonClosesWithoutReopening();
    void dayNamesRotateWithStartOfWeek();
    void accessibleTextFollowsTheCurrentDay();
    void screenReaderFindsTheGridAndTheCurrentDay();
    void accessibleTableNamesEveryDayByItsDate();
    void accessibleButtonsAndDaysPress_data();
    void accessibleButtonsAndDaysPress();
    void currentDayIsAnnounced();

private:
    // Opens the popup of the field with the field's text, through its popup button.
    TfrmCalPop *open(const QString &text);
    // Owns the window, which carries the field under test. It is built anew for each data row, so
    // pointers to the field or its popup must not be kept from one row to the next.
    std::unique_ptr<FieldWindow> m_w;
    // The field's Date once the popup is open (leaving the field for the popup reads the text).
    DateValue m_openedDate = 0;
};

void TestCalPop::initTestCase()
{
    // Done once, before the first field exists, since the tests further down query accessible
    // interfaces and listen for accessibility events.
    Accessibility::install();
}

void TestCalPop::init()
{
    // A new window for each row keeps colours, marked dates, month names and the start of the week
    // set by one test out of the next.
    m_w = std::make_unique<FieldWindow>();
}

// The window goes before the next one pins the settings, so that it restores them in order.
void TestCalPop::cleanup()
{
    m_w.reset();
}

// Drives the popup the way a user does: text in the field, focus, then a click on the button. It
// returns null when a step fails, because QVERIFY cannot be used in a function that returns a
// value. Each caller therefore checks the pointer with QVERIFY before going on.
TfrmCalPop *TestCalPop::open(const QString &text)
{
    m_w->field->setText(text);
    if (!m_w->showWithFocus())
        return nullptr;
    // The button is found by its object name, so renaming that object breaks this and the tests
    // that click it again.
    QTest::mouseClick(m_w->field->findChild<QToolButton *>(QStringLiteral("PopupButton")),
                      Qt::LeftButton);
    TfrmCalPop *popup = m_w->field->Popup();
    // Waiting for exposure matters to the tests that count repaints or read the screen: without it
    // the popup's first paint could fall into their measurement.
    if (!popup->isVisible() || !QTest::qWaitForWindowExposed(popup))
        return nullptr;
    // Tests that expect no write compare against this value rather than against a date parsed
    // before the popup was opened.
    m_openedDate = m_w->field->Date();
    return popup;
}

// The first two rows give text that reads as a date, month first, padded or not. The other two
// give text without a date, one empty and one with month 13, and expect today, which has to be 15
// May 2000 for these rows to hold.
void TestCalPop::opensOnTheFieldsDateOrToday_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateValue>("date");
    // 36647 is the day number of 1 May 2000. Later tests use the same number for that date.
    QTest::newRow("a date") << "05/01/2000" << 36647.0;
    QTest::newRow("an unpadded date") << "2/29/2000" << MakeDate(2000, 2, 29);
    QTest::newRow("empty") << "" << MakeDate(2000, 5, 15);
    QTest::newRow("no date") << "13/01/2000" << MakeDate(2000, 5, 15);
}

void TestCalPop::opensOnTheFieldsDateOrToday()
{
    QFETCH(QString, text);
    QFETCH(DateValue, date);
    TfrmCalPop *popup = open(text);
    QVERIFY(popup);
    QCOMPARE(popup->grid().model().currentDate(), date);
    // Cells are numbered from 1, so 0 means that no cell is hot and that none was before. A
    // freshly opened popup must not carry over hover or drag state from an earlier use.
    QCOMPARE(popup->grid().model().hotCell(), 0);
    QCOMPARE(popup->grid().model().previousCell(), 0);
    QVERIFY(!popup->grid().tracking());
    QVERIFY(popup->isWindow());
    QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
}

// Works out the expected size and place with the same functions, calendarMetrics() and
// placePopup(), from the field's font and client rectangle. The test thus holds in whatever font
// the field has.
void TestCalPop::sizeAndPlaceComeFromTheMetrics()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const tallix::CalendarMetrics expected = calendarMetrics(m_w->field->font());
    QCOMPARE(popup->size(), QSize(expected.windowWidth(), expected.windowHeight()));
    // The client rectangle is in the field's coordinates. Just its corner needs mapping to the
    // screen, as the size is the same in both systems.
    const QRect client = m_w->field->clientRect();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(popup->pos(),
             placePopup(QRect(m_w->field->mapToGlobal(client.topLeft()), client.size()),
                        popup->size(), screen));
}

void TestCalPop::paintsFrameTitleAndSunkenCurrentDay()
{
    // A red that none of the other colours checked here has, so that finding it in the title
    // rectangle means the title was drawn in it.
    m_w->field->setColorTitle(QColor(200, 0, 0));
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    // Widget coordinates are used directly as image coordinates from here on. That holds at a
    // device pixel ratio of 1; at 2, the point (x, y) would lie at (2x, 2y) in the image.
    const QImage image = popup->grab().toImage();
    const QColor white(255, 255, 255);
    const QColor shadow = popup->palette().color(QPalette::Dark);
    const QColor face = popup->palette().color(QPalette::Button);
    const int w = popup->width();
    const int h = popup->height();
    // The frame: white left and top, shadow right and bottom.
    QCOMPARE(pixel(image, QPoint(0, 0)), white.rgb());
    // Edges are sampled at the middle of a side, away from the corners where a light and a dark
    // edge meet.
    QCOMPARE(pixel(image, QPoint(0, h / 2)), white.rgb());
    QCOMPARE(pixel(image, QPoint(w / 2, 0)), white.rgb());
    QCOMPARE(pixel(image, QPoint(w - 1, h / 2)), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(w / 2, h - 1)), shadow.rgb());
    const CalendarGrid &g = popup->grid();
    // The title in ColorTitle, and nowhere else in that colour above the grid.
    QVERIFY(rectHasColor(image, g.titleRect(), QColor(200, 0, 0)));
    // The etched line under the weekday names.
    const int etch = g.gridRect().top();
    // The line is two pixels high and ends above the grid: dark three rows above the grid's top,
    // white two rows above it.
    QCOMPARE(pixel(image, QPoint(g.gridRect().center().x(), etch - 3)), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(g.gridRect().center().x(), etch - 2)), white.rgb());
    // 10 May 2000 sunken: shadow left and top, white right and bottom.
    QCOMPARE(g.model().currentCell(), 10);
    // 1 May 2000 is a Monday and the week starts on Monday here, so the month begins in cell 1 and
    // the cell number equals the day of the month.
    const QRect cell = g.CellRect(10);
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(cell.center().x(), cell.top())), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(cell.right(), cell.center().y())), white.rgb());
    QCOMPARE(pixel(image, QPoint(cell.center().x(), cell.bottom())), white.rgb());
    // Another day has no edge.
    const QRect plain = g.CellRect(11);
    // Both sides must show the plain button face. A cell that was raised or sunken would have
    // white on one side and shadow on the other.
    QCOMPARE(pixel(image, QPoint(plain.left(), plain.center().y())), face.rgb());
    QCOMPARE(pixel(image, QPoint(plain.right(), plain.center().y())), face.rgb());
    // The step buttons are raised.
    const QRect prev = g.buttonRect(Button::PrevYear);
    QCOMPARE(pixel(image, QPoint(prev.left(), prev.center().y())), white.rgb());
    QCOMPARE(pixel(image, QPoint(prev.right(), prev.center().y())), shadow.rgb());
}

// Uses two colours that are easy to tell apart and checks each of two cells for both: the marked
// day must have the one and lack the other, and its neighbour the reverse.
void TestCalPop::paintsMarkedDatesAndNamesFromTheField()
{
    const QColor marked(0, 160, 0);
    const QColor dates(0, 0, 200);
    m_w->field->setColorValidDate(marked);
    m_w->field->setColorDates(dates);
    m_w->field->addMarkedDate(MakeDate(2000, 5, 20));
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    QImage image = popup->grab().toImage();
    // Day d is in cell FirstCell() + d - 1, so an offset of 19 is 20 May, the marked date, and the
    // offset of 20 below is 21 May.
    const QRect markedCell = g.CellRect(g.model().FirstCell() + 19);
    QVERIFY(rectHasColor(image, markedCell, marked));
    QVERIFY(!rectHasColor(image, markedCell, dates));
    const QRect otherCell = g.CellRect(g.model().FirstCell() + 20);
    QVERIFY(rectHasColor(image, otherCell, dates));
    QVERIFY(!rectHasColor(image, otherCell, marked));

    // Names are read when painting: a changed month name changes the title.
    const QRect title = g.titleRect();
    const QImage before = image.copy(title);
    // Set while the popup is open, and followed by nothing but a new grab(), which paints the
    // widget again. A title text stored when the popup was shown would leave the picture
    // unchanged.
    m_w->field->MonthNames()->setMay(QStringLiteral("Wonnemond"));
    image = popup->grab().toImage();
    QVERIFY(image.copy(title) != before);
}

// Measures stems instead of asking the font, because a face without a bold cut can still report
// itself as bold. In a bitmap face a regular stem is one pixel wide, and a bold one must be at
// least two.
void TestCalPop::boldPartsAreBoldInAFaceWithoutBold()
{
    const std::optional<QFont> font = windowBitmapFont();
    if (!font)
        QSKIP("fonts-wine is not installed");
    // The window from init() has to go before its successor is built. Assigning the new one
    // directly would construct it first, and the settings would then be restored in the wrong
    // order, as described at cleanup().
    m_w.reset();
    m_w = std::make_unique<FieldWindow>(font);
    const QColor title(0, 0, 128);
    const QColor dates(0, 0, 0);
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    // The sizes still come from the regular face.
    QCOMPARE(popup->size(), QSize(176, 140));
    // From 10 May, one row down and one column right: 10 + 8 = 18.
    const int hot = g.model().currentCell() + 8; // 18 May
    QTest::mouseMove(popup, g.CellRect(hot).center());
    QCOMPARE(g.raisedCell(), hot);
    const QImage image = popup->grab().toImage();
    // Inside a cell's edge, where only its text is drawn.
    const auto inside = [&](int cell) { return g.CellRect(cell).adjusted(1, 1, -2, -2); };
    // A result of 0, when nothing was drawn in the colour, fails this check just as a stem of one
    // pixel does.
    QVERIFY(shortestRun(image, g.titleRect(), title) >= 2);
    // The weekday columns are numbered from 1 to 7.
    for (int c = 1; c <= 7; ++c)
        QVERIFY2(shortestRun(image, g.dayNameRect(c), title) >= 2, qPrintable(QString::number(c)));
    QVERIFY(shortestRun(image, inside(g.model().currentCell()), dates) >= 2);
    QVERIFY(shortestRun(image, inside(hot), dates) >= 2);
    // A plain day ('11' is all one-pixel stems) stays regular.
    QCOMPARE(shortestRun(image, inside(g.model().currentCell() + 1), dates), 1);
}

void TestCalPop::startOfWeekTakesEffectWhenShown()
{
    // Weekdays count from 1 for Monday to 7 for Sunday. The value is set before open(), since the
    // popup takes it over when it is shown.
    m_w->field->setStartOfWeek(7);
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    QCOMPARE(popup->grid().model().startOfWeek(), 7);
    QCOMPARE(popup->grid().model().weekdayOfColumn(1), 7);
    // 1 May 2000, a Monday, is in the second column; a click there writes it.
    QCOMPARE(popup->grid().model().FirstCell(), 2);
    // With a week from Monday, cell 2 would be 2 May and the field's text would change. Here the
    // month begins in cell 2, so the click must give back 1 May.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->grid().CellRect(2).center());
    QCOMPARE(m_w->field->text(), QStringLiteral("05/01/2000"));
    QCOMPARE(m_w->field->Date(), 36647.0);
}

// Each row names the text the popup opens on, the keys sent to it, and the text that a final Enter
// must leave in the field. The Enter itself is not in the list; the test sends it.
void TestCalPop::keysStepAndEnterWrites_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("written");
    struct Press
    {
        // Not explicit, so that a bare key converts to a Press. The lists below can then hold
        // plain keys, and a braced pair where a modifier is wanted.
        Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
            : key(key)
            , modifiers(modifiers)
        {
        }
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Packs the keys into an event list, which can travel as test data and be replayed on the
    // popup in one call.
    const auto keys = [](std::initializer_list<Press> list) {
        QTestEventList events;
        for (const Press &press : list)
            events.addKeyClick(press.key, press.modifiers);
        return events;
    };
    QTest::newRow("left across the month start")
        << "05/01/2000" << keys({Qt::Key_Left}) << "04/30/2000";
    QTest::newRow("right across the month end")
        << "04/30/2000" << keys({Qt::Key_Right}) << "05/01/2000";
    // Up goes back seven days: 3 January less 7 is 27 December of the year before.
    QTest::newRow("up across the year") << "01/03/2000" << keys({Qt::Key_Up}) << "12/27/1999";
    QTest::newRow("down") << "05/01/2000" << keys({Qt::Key_Down, Qt::Key_Down}) << "05/15/2000";
    // A month step keeps the day number and lets it run over into the following month. 31 March
    // becomes 31 February 2001, and as that month has 28 days, the date is 31 - 28 = 3 March.
    QTest::newRow("page up from 31 March")
        << "03/31/2001" << keys({Qt::Key_PageUp}) << "03/03/2001";
    // The same overflow in a leap year: 31 February 2000 is two days past the 29th, so 2 March.
    QTest::newRow("page down from 31 January")
        << "01/31/2000" << keys({Qt::Key_PageDown}) << "03/02/2000";
    // Home goes a year forward and End a year back. Neither 2001 nor 1999 has a 29 February, so
    // both land on 1 March.
    QTest::newRow("home from 29 February") << "02/29/2000" << keys({Qt::Key_Home}) << "03/01/2001";
    QTest::newRow("end from 29 February") << "02/29/2000" << keys({Qt::Key_End}) << "03/01/1999";
    QTest::newRow("shift is ignored")
        << "05/01/2000" << keys({{Qt::Key_Right, Qt::ShiftModifier}}) << "05/02/2000";
    // 31 December 9999 is the upper limit. A step that would pass it, by a day or by a year,
    // leaves the date where it is.
    QTest::newRow("last day holds")
        << "12/31/9999" << keys({Qt::Key_Right, Qt::Key_Home}) << "12/31/9999";
    QTest::newRow("other keys do nothing")
        << "05/01/2000" << keys({Qt::Key_A, Qt::Key_Tab, Qt::Key_5}) << "05/01/2000";
}

void TestCalPop::keysStepAndEnterWrites()
{
    QFETCH(QString, text);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, written);
    TfrmCalPop *popup = open(text);
    QVERIFY(popup);
    keys.simulate(popup);
    // Checked before Enter is sent, so that a key in the list that closes the popup fails here and
    // is not mistaken for a pick.
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), written);
    // The field's date must agree with its text, so the expected date is parsed from the expected
    // text instead of being a column of its own.
    QCOMPARE(m_w->field->Date(), tallix::ParseDateText(written.toStdString()));
}

// The field holds 1 May 2000 and gets the same date typed without padding. Enter on that day must
// close the popup and leave the typed text alone, without a change signal and without the modified
// flag.
void TestCalPop::enterOnTheFieldsOwnDateChangesNothing()
{
    m_w->field->setDate(36647);
    m_w->field->setModified(false);
    // Connected before open(), so it also covers the moment when the field loses the focus and
    // reads its text. That yields 36647 again, which is no change.
    QSignalSpy changes(m_w->field, &TDateEdit97::OnDateChange);
    TfrmCalPop *popup = open(QStringLiteral("5/1/2000"));
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_Enter);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), QStringLiteral("5/1/2000"));
    QCOMPARE(changes.count(), 0);
    QVERIFY(!m_w->field->isModified());
}

void TestCalPop::aPickIsReportedThroughDateChosen()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    QSignalSpy chosen(popup, &TfrmCalPop::dateChosen);
    // Escape comes first, to show that closing without a pick emits nothing. The same popup and
    // the same spy then serve for the pick.
    QTest::keyClick(popup, Qt::Key_Escape);
    QCOMPARE(chosen.count(), 0);
    // Alt+Down in the field opens the popup without the mouse. It starts again from the field's
    // date, 10 May, so one step right gives the 11th.
    QTest::keyClick(m_w->field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    // The first argument of the first emission.
    QCOMPARE(chosen.at(0).at(0).value<DateValue>(), MakeDate(2000, 5, 11));
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->Date(), MakeDate(2000, 5, 11));
}

void TestCalPop::aPickIsWrittenBeforeTheFieldHasTheFocusBack_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("Enter") << false;
    QTest::newRow("a click on a day") << true;
}

// A screen reader presents the field as it gets the focus back, its text included; a text
// written after that is read out a second time.
void TestCalPop::aPickIsWrittenBeforeTheFieldHasTheFocusBack()
{
    QFETCH(bool, byMouse);
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    QList<bool> focusedAtWriting;
    // textChanged fires at the moment of writing, so the list records whether the field had the
    // focus just then. It is connected after open(), or the text set there would be recorded too.
    connect(m_w->field, &QLineEdit::textChanged, this,
            [&] { focusedAtWriting << m_w->field->hasFocus(); });
    if (byMouse) {
        // The day after the current one, 11 May, so that both ways of picking give the same text.
        const QPoint day = popup->grid().CellRect(popup->grid().model().currentCell() + 1).center();
        QTest::mouseClick(popup, Qt::LeftButton, {}, day);
    } else {
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, Qt::Key_Return);
    }
    // The focus may come back some time after the popup closes, so the test waits for it.
    QTRY_VERIFY(m_w->field->hasFocus());
    QCOMPARE(m_w->field->text(), QStringLiteral("05/11/2000"));
    // One entry that is false: the text was written exactly once, and before the focus returned.
    QCOMPARE(focusedAtWriting, QList<bool> {false});
}

// Moving within a month must repaint two cells, the one left and the one entered, and nothing
// else. The painted region is compared for equality, so too large a repaint fails as well as too
// small a one.
void TestCalPop::dayMoveRepaintsOnlyTheCellsConcerned()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    PaintSpy spy(popup);
    const CalendarGrid &g = popup->grid();
    // Cell 10, for 10 May. Right goes to cell 11, and Down from there to cell 18, which is before
    // + 8.
    const int before = g.model().currentCell();
    QTest::keyClick(popup, Qt::Key_Right);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.CellRect(before)) + g.CellRect(before + 1));
    spy.clear();
    QTest::keyClick(popup, Qt::Key_Down);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.CellRect(before + 1)) + g.CellRect(before + 8));
    // What the partial repaints left on the screen: the old cell plain, the new one sunken.
    QApplication::processEvents();
    // Reads the pixels from the screen. popup->grab() would paint the whole popup afresh and hide
    // a cell that the partial repaints had left out of date.
    const QImage partial = popup->screen()->grabWindow(popup->winId()).toImage();
    QCOMPARE(
        pixel(partial, QPoint(g.CellRect(before + 1).left(), g.CellRect(before + 1).center().y())),
        popup->palette().color(QPalette::Button).rgb());
    QCOMPARE(
        pixel(partial, QPoint(g.CellRect(before + 8).left(), g.CellRect(before + 8).center().y())),
        popup->palette().color(QPalette::Dark).rgb());
}

// Left from 1 May goes to 30 April. The title and the cells of the days both change, so the whole
// popup has to be painted. Page Down then returns to May and must do the same.
void TestCalPop::monthChangeRepaintsEverything()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    PaintSpy spy(popup);
    QTest::keyClick(popup, Qt::Key_Left);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(popup->rect()));
    QCOMPARE(popup->grid().model().month(), 4);
    spy.clear();
    QTest::keyClick(popup, Qt::Key_PageDown);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(popup->rect()));
}

// A press on a day starts tracking, and the current day then follows the pointer from cell to
// cell. Releasing the button writes the last day reached, and the field is not compared before
// that.
void TestCalPop::pressDragAndReleaseWriteTheLastDay()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const int first = g.model().FirstCell();
    // The offset from the first cell is the day less one: 9 is the 10th, 10 the 11th and 17 the
    // 18th.
    QTest::mousePress(popup, Qt::LeftButton, {}, g.CellRect(first + 9).center());
    QVERIFY(g.tracking());
    QCOMPARE(g.model().day(), 10);
    QTest::mouseMove(popup, g.CellRect(first + 10).center());
    QCOMPARE(g.model().day(), 11);
    QTest::mouseMove(popup, g.CellRect(first + 17).center());
    QCOMPARE(g.model().day(), 18);
    // Outside the window the current day stays.
    QTest::mouseMove(popup, QPoint(popup->width() + 30, popup->height() + 30));
    QCOMPARE(g.model().day(), 18);
    // Released outside the popup, where there is no cell. The drag still has to end and write the
    // 18th.
    QTest::mouseRelease(popup, Qt::LeftButton, {},
                        QPoint(popup->width() + 30, popup->height() + 30));
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), QStringLiteral("05/18/2000"));
}

// Tracking starts with a press on a day. A press on an empty cell starts none, so the move to 5
// May and the release there must neither change the current day nor close the popup.
void TestCalPop::pressOnABlankCellWritesNothing()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    // The cell after the last day: the month begins in cell 1 and has 31 days, so this is cell 32.
    const int blank = g.model().FirstCell() + g.model().DaysInMonth(5);
    QVERIFY(!g.model().holdsDay(blank));
    QTest::mousePress(popup, Qt::LeftButton, {}, g.CellRect(blank).center());
    QVERIFY(!g.tracking());
    QTest::mouseMove(popup, g.CellRect(g.model().FirstCell() + 4).center());
    QTest::mouseRelease(popup, Qt::LeftButton, {}, g.CellRect(g.model().FirstCell() + 4).center());
    QVERIFY(popup->isVisible());
    QCOMPARE(g.model().currentDate(), 36647.0);
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

void TestCalPop::hoverRaisesTheCellUnderThePointer()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    // 12 May, two cells from the sunken day, so that neither this cell nor the next one is the
    // current day.
    const int hot = g.model().currentCell() + 2;
    PaintSpy spy(popup);
    QTest::mouseMove(popup, g.CellRect(hot).center());
    QCOMPARE(g.model().hotCell(), hot);
    QTRY_VERIFY(spy.count > 0);
    // No cell was hot before, so one cell is repainted. The next move has to repaint two, the cell
    // left and the cell entered.
    QCOMPARE(spy.painted, QRegion(g.CellRect(hot)));
    spy.clear();
    QTest::mouseMove(popup, g.CellRect(hot + 1).center());
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.CellRect(hot)) + g.CellRect(hot + 1));
    // Back to the first cell for a look at its edges, which are white on the left and shadow on
    // the right, the reverse of the sunken current day.
    QTest::mouseMove(popup, g.CellRect(hot).center());
    QImage image = popup->grab().toImage();
    const QRect cell = g.CellRect(hot);
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())), QColor(255, 255, 255).rgb());
    QCOMPARE(pixel(image, QPoint(cell.right(), cell.center().y())),
             popup->palette().color(QPalette::Dark).rgb());
    // Leaving the grid draws it plain again.
    QTest::mouseMove(popup, g.titleRect().center());
    QCOMPARE(g.model().hotCell(), 0);
    image = popup->grab().toImage();
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())),
             popup->palette().color(QPalette::Button).rgb());
    // Hovering changes the drawing alone; the field keeps the date it had when the popup opened.
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

void TestCalPop::hoverOnTheCurrentDayRaisesNothing()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const QRect cell = g.CellRect(g.model().currentCell());
    QTest::mouseMove(popup, cell.center());
    // The current day keeps its sunken look under the pointer, so no cell counts as raised, and
    // its left edge stays dark.
    QCOMPARE(g.raisedCell(), 0);
    const QImage image = popup->grab().toImage();
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())),
             popup->palette().color(QPalette::Dark).rgb());
}

// All rows start from 15 May 2000. Each month has a 15th, so no step runs over into another month
// and the expected dates follow directly from the button.
void TestCalPop::stepButtons_data()
{
    QTest::addColumn<StepButton>("button");
    QTest::addColumn<QString>("written");
    QTest::newRow("previous month") << StepButton::PrevMonth << "04/15/2000";
    QTest::newRow("next month") << StepButton::NextMonth << "06/15/2000";
    QTest::newRow("previous year") << StepButton::PrevYear << "05/15/1999";
    QTest::newRow("next year") << StepButton::NextYear << "05/15/2001";
    // Both steps, month first.
    QTest::newRow("shared column") << StepButton::SharedColumn << "04/15/1999";
}

void TestCalPop::stepButtons()
{
    QFETCH(StepButton, button);
    QFETCH(QString, written);
    TfrmCalPop *popup = open(QStringLiteral("05/15/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    QPoint at;
    switch (button) {
    case StepButton::PrevMonth:
        at = g.buttonRect(Button::PrevMonth).center();
        break;
    case StepButton::NextMonth:
        at = g.buttonRect(Button::NextMonth).center();
        break;
    case StepButton::PrevYear:
        at = g.buttonRect(Button::PrevYear).center();
        break;
    case StepButton::NextYear:
        at = g.buttonRect(Button::NextYear).center();
        break;
    case StepButton::SharedColumn:
        // The leftmost pixel column of the previous-month button, which the previous-year button
        // covers as well. A click there must do both steps.
        at = QPoint(g.buttonRect(Button::PrevMonth).left(),
                    g.buttonRect(Button::PrevMonth).center().y());
        break;
    }
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    QVERIFY(popup->isVisible());
    QVERIFY(!g.tracking());
    // A step button moves the calendar and nothing more. The field is written when Enter follows.
    QCOMPARE(m_w->field->Date(), m_openedDate);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(m_w->field->text(), written);
}

void TestCalPop::closeEscapeAndClickOutsideWriteNothing_data()
{
    QTest::addColumn<Close>("how");
    QTest::newRow("close button") << Close::CloseButton;
    QTest::newRow("escape") << Close::Escape;
    QTest::newRow("click outside") << Close::ClickOutside;
    QTest::newRow("click on the popup button") << Close::ClickOnPopupButton;
}

void TestCalPop::closeEscapeAndClickOutsideWriteNothing()
{
    QFETCH(Close, how);
    TfrmCalPop *popup = open(QStringLiteral("5/1/2000"));
    QVERIFY(popup);
    QSignalSpy changes(m_w->field, &TDateEdit97::OnDateChange);
    // Moves to 2 May before closing. Otherwise the current day would equal the field's date, and a
    // close that wrote it by mistake would go unnoticed.
    QTest::keyClick(popup, Qt::Key_Right);
    switch (how) {
    case Close::CloseButton:
        QTest::mouseClick(popup, Qt::LeftButton, {},
                          popup->grid().buttonRect(Button::Close).center());
        break;
    case Close::Escape:
        QTest::keyClick(popup, Qt::Key_Escape);
        break;
    case Close::ClickOutside:
        // Sent to the popup itself, with a position up and to the left of its corner.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
        break;
    case Close::ClickOnPopupButton: {
        auto *button = m_w->field->findChild<QToolButton *>(QStringLiteral("PopupButton"));
        // The centre of the button goes through screen coordinates into those of the popup,
        // because the popup is the widget that gets this click.
        QTest::mouseClick(popup, Qt::LeftButton, {},
                          popup->mapFromGlobal(button->mapToGlobal(button->rect().center())));
        break;
    }
    }
    QVERIFY(!popup->isVisible());
    QVERIFY(!popup->grid().tracking());
    // Still without padding, as it was typed, so the field was not rewritten even with the same
    // date.
    QCOMPARE(m_w->field->text(), QStringLiteral("5/1/2000"));
    QCOMPARE(changes.count(), 0);
    // Nothing reopens it.
    QCoreApplication::processEvents();
    QVERIFY(!popup->isVisible());
}

void TestCalPop::losingActivationHides()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    // Sent by hand, so the test needs no second window to take the activation away.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(popup, &deactivate);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

// The press that closes the popup also lies on the button that opens it. If it counted as a click
// on the button, the popup would close and come straight back. The test plays press and release
// apart and checks after each that the popup stays hidden.
void TestCalPop::clickOnThePopupButtonClosesWithoutReopening()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    // Through the window system, where a press that closes a popup is replayed to the widget
    // under the pointer.
    auto *button = m_w->field->findChild<QToolButton *>(QStringLiteral("PopupButton"));
    const QPoint global = button->mapToGlobal(button->rect().center());
    QWindow *popupWindow = popup->windowHandle();
    QWindow *window = m_w->window->windowHandle();
    // Goes to the native window of the popup, which is open and receives the press. The position
    // is that of the button, in the popup's coordinates.
    QTest::mousePress(popupWindow, Qt::LeftButton, {}, popupWindow->mapFromGlobal(global));
    QVERIFY(!popup->isVisible());
    // A replayed press reaches the field's window here, before the release.
    QCoreApplication::processEvents();
    // The release goes to the field's window, since the popup is hidden by now.
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    QCoreApplication::processEvents();
    QVERIFY(!popup->isVisible());
    // Clicked again, it opens.
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    QTRY_VERIFY(popup->isVisible());
}

// Compares pictures of the names rather than texts: after the change to a week from Sunday, column
// 1 must look as column 7 did, and column 2 as column 1 did.
void TestCalPop::dayNamesRotateWithStartOfWeek()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    QImage image = popup->grab().toImage();
    const QImage monday = image.copy(g.dayNameRect(1));
    const QImage sunday = image.copy(g.dayNameRect(7));
    // If the two names looked alike, the comparisons at the end would pass without any rotation.
    QVERIFY(monday != sunday);
    QTest::keyClick(popup, Qt::Key_Escape);
    // Changed while the popup is closed. This must not open it; the new order shows at the next
    // opening.
    m_w->field->setStartOfWeek(7);
    QVERIFY(!popup->isVisible());
    QTest::keyClick(m_w->field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(popup->isVisible());
    image = popup->grab().toImage();
    QCOMPARE(image.copy(g.dayNameRect(1)), sunday);
    QCOMPARE(image.copy(g.dayNameRect(2)), monday);
}

void TestCalPop::accessibleTextFollowsTheCurrentDay()
{
    TfrmCalPop *popup = open(QStringLiteral("05/31/2000"));
    QVERIFY(popup);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(popup);
    // Reads the name of the one selected cell in the table, which is the dialog's child 5. An
    // empty string stands for no selection or more than one, and so fails each comparison below.
    const auto currentDay = [iface] {
        const QList<QAccessibleInterface *> cells
            = iface->child(5)->tableInterface()->selectedCells();
        return cells.size() == 1 ? cells.at(0)->text(QAccessible::Name) : QString();
    };
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("May 2000"));
    QCOMPARE(currentDay(), QStringLiteral("May 31, 2000"));
    QTest::keyClick(popup, Qt::Key_Left);
    QCOMPARE(currentDay(), QStringLiteral("May 30, 2000"));
    // 30 May and seven days is 6 June, so the popup's own name has to change together with the
    // day.
    QTest::keyClick(popup, Qt::Key_Down);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("June 2000"));
    QCOMPARE(currentDay(), QStringLiteral("June 6, 2000"));
    QTest::mouseClick(popup, Qt::LeftButton, {},
                      popup->grid().buttonRect(Button::NextYear).center());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("June 2001"));
}

namespace {

// The first interface under root, depth first, that the predicate accepts.
QAccessibleInterface *findInTree(QAccessibleInterface *root,
                                 const std::function<bool(QAccessibleInterface *)> &accept)
{
    // Tests a node before its children and takes the children in order. A null child counts as no
    // match, so gaps in the tree do not stop the search.
    if (!root)
        return nullptr;
    if (accept(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *found = findInTree(root->child(i), accept))
            return found;
    return nullptr;
}

// What one child of the popup's dialog must report to assistive technology.
struct Part
{
    QAccessible::Role role;
    const char *name;
};

} // namespace

// Goes the way a screen reader does, from the application object down, instead of asking for the
// popup's interface directly. It also checks that the links between parent and child agree in both
// directions.
void TestCalPop::screenReaderFindsTheGridAndTheCurrentDay()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    // Among the application's windows, beside the window of the field.
    QAccessibleInterface *dialog = nullptr;
    for (int i = 0; i < application->childCount(); ++i)
        if (application->child(i)->object() == popup)
            dialog = application->child(i);
    QVERIFY(dialog);
    QCOMPARE(application->indexOfChild(dialog) >= 0, true);
    QCOMPARE(dialog->parent(), application);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("May 2000"));
    // The children in their reading order. Other tests here reach them by position: 0, 1, 3 and 4
    // are the step buttons, 5 the table and 6 the close button. A change of order has to be
    // carried over to those tests.
    const Part parts[]
        = {{QAccessible::PushButton, "Previous year"}, {QAccessible::PushButton, "Previous month"},
           {QAccessible::StaticText, "May 2000"},      {QAccessible::PushButton, "Next month"},
           {QAccessible::PushButton, "Next year"},     {QAccessible::Table, "May 2000"},
           {QAccessible::PushButton, "Close"}};
    QCOMPARE(dialog->childCount(), int(std::size(parts)));
    for (int i = 0; i < dialog->childCount(); ++i) {
        QAccessibleInterface *part = dialog->child(i);
        QCOMPARE(part->role(), parts[i].role);
        QCOMPARE(part->text(QAccessible::Name), QString::fromLatin1(parts[i].name));
        QCOMPARE(part->parent(), dialog);
        QCOMPARE(dialog->indexOfChild(part), i);
        QVERIFY(!part->state().invisible);
        // Where the popup draws it.
        QCOMPARE(dialog->childAt(part->rect().center().x(), part->rect().center().y()), part);
    }
    // Walking the whole tree from the application finds the current day, selected.
    QAccessibleInterface *current = findInTree(application, [](QAccessibleInterface *i) {
        return i->role() == QAccessible::Cell && i->state().selected;
    });
    QVERIFY(current);
    QCOMPARE(current->text(QAccessible::Name), QStringLiteral("May 10, 2000"));
    QVERIFY(current->state().focused);
    QCOMPARE(current->parent()->role(), QAccessible::Table);
    QCOMPARE(dialog->focusChild(), current);
    QCOMPARE(current->rect(),
             QRect(popup->mapToGlobal(popup->grid().CellRect(10).topLeft()),
                   popup->grid().CellRect(10).size()));
    // Closed, the popup is no window of the application any more.
    QTest::keyClick(popup, Qt::Key_Escape);
    // The closed popup still exists as an object, yet it must no longer be among the application's
    // children.
    for (int i = 0; i < application->childCount(); ++i)
        QVERIFY(application->child(i)->object() != popup);
}

// Checks all 42 cells, with and without a day, in a leap February that starts in the middle of a
// week.
void TestCalPop::accessibleTableNamesEveryDayByItsDate()
{
    m_w->field->setStartOfWeek(7);
    TfrmCalPop *popup = open(QStringLiteral("02/29/2000"));
    QVERIFY(popup);
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(popup);
    QAccessibleTableInterface *table = dialog->child(5)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->columnCount(), 7);
    QCOMPARE(table->columnDescription(0), QStringLiteral("Su"));
    QCOMPARE(table->columnDescription(6), QStringLiteral("Sa"));
    QCOMPARE(table->caption()->text(QAccessible::Name), QStringLiteral("February 2000"));
    // 1 February 2000 was a Tuesday: in the third column of a week that starts on Sunday.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            // Rows and columns count from 0 here. Row 0, column 2 gives 0 + 2 - 1 = 1, the first
            // Tuesday, and row 4, column 2 gives 28 + 2 - 1 = 29, the current day. Results below 1
            // or above 29 are blank cells.
            const int day = row * 7 + column - 1;
            QAccessibleInterface *cell = table->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
            QCOMPARE(cell->tableCellInterface()->table(), dialog->child(5));
            if (day >= 1 && day <= 29) {
                QCOMPARE(cell->text(QAccessible::Name),
                         QStringLiteral("February %1, 2000").arg(day));
                QVERIFY(!cell->state().invisible);
                QCOMPARE(cell->state().selected, day == 29);
            } else {
                // A blank cell is still present in the table, so that rows and columns stay
                // complete, but it has no name and is marked invisible.
                QVERIFY(cell->text(QAccessible::Name).isEmpty());
                QVERIFY(cell->state().invisible);
                QVERIFY(!cell->state().selected);
            }
        }
    }
    QCOMPARE(table->selectedCellCount(), 1);
    QCOMPARE(table->selectedCells().at(0)->text(QAccessible::Name),
             QStringLiteral("February 29, 2000"));
    // Row 6 is one past the last row. The table answers with null there instead of a cell.
    QCOMPARE(table->cellAt(6, 0), nullptr);
}

void TestCalPop::accessibleButtonsAndDaysPress_data()
{
    QTest::addColumn<Pressed>("pressed");
    // The popup's name after the press. An empty title marks the rows in which the press itself
    // closes the popup.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written");
    // The text written when Enter follows the press, or at once for a day.
    QTest::newRow("previous year") << Pressed::PrevYear << "May 1999"
                                   << "05/15/1999";
    QTest::newRow("previous month") << Pressed::PrevMonth << "April 2000"
                                    << "04/15/2000";
    QTest::newRow("next month") << Pressed::NextMonth << "June 2000"
                                << "06/15/2000";
    QTest::newRow("next year") << Pressed::NextYear << "May 2001"
                               << "05/15/2001";
    // Closing writes nothing, so the text stays what it was at opening.
    QTest::newRow("close") << Pressed::Close << ""
                           << "05/15/2000";
    QTest::newRow("a day") << Pressed::Day << ""
                           << "05/20/2000";
}

void TestCalPop::accessibleButtonsAndDaysPress()
{
    QFETCH(Pressed, pressed);
    QFETCH(QString, title);
    QFETCH(QString, written);
    TfrmCalPop *popup = open(QStringLiteral("05/15/2000"));
    QVERIFY(popup);
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(popup);
    // The dialog's children in reading order; 20 May 2000 in row 3, column 6 of a week from
    // Monday.
    QAccessibleInterface *target = nullptr;
    switch (pressed) {
    case Pressed::PrevYear:
        target = dialog->child(0);
        break;
    case Pressed::PrevMonth:
        target = dialog->child(1);
        break;
    case Pressed::NextMonth:
        target = dialog->child(3);
        break;
    case Pressed::NextYear:
        target = dialog->child(4);
        break;
    case Pressed::Close:
        target = dialog->child(6);
        break;
    case Pressed::Day:
        // Counted from 0: two full weeks are 14 days, and the sixth cell of the third row is 14 +
        // 6 = 20.
        target = dialog->child(5)->tableInterface()->cellAt(2, 5);
        break;
    }
    QVERIFY(target);
    QVERIFY(target->actionInterface());
    // Press must be the sole action on offer, for a button and for a day alike.
    QCOMPARE(target->actionInterface()->actionNames(),
             QStringList {QAccessibleActionInterface::pressAction()});
    target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    if (title.isEmpty()) {
        QVERIFY(!popup->isVisible());
    } else {
        QVERIFY(popup->isVisible());
        QCOMPARE(dialog->text(QAccessible::Name), title);
        // After a step button the popup stays open with the new month, and Enter writes the date
        // reached.
        QTest::keyClick(popup, Qt::Key_Return);
    }
    QCOMPARE(m_w->field->text(), written);
}

void TestCalPop::currentDayIsAnnounced()
{
    // Starts recording before the popup opens, because the announcement made on opening is part of
    // what is checked.
    AccessibilityEvents spoken;
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    // The announcements so far, in order: the names of shown objects that have the notification
    // role.
    const auto announced = [&] {
        QStringList names;
        for (const AccessibilityEvent &e : spoken.of(QAccessible::ObjectShow)) {
            if (e.role == QAccessible::Notification)
                names.append(e.name);
        }
        return names;
    };
    // The roles that received the focus in the popup. A day given the focus would show up here as
    // a cell.
    const auto focused = [&] {
        QList<QAccessible::Role> roles;
        for (const AccessibilityEvent &e : spoken.of(QAccessible::Focus, popup))
            roles.append(e.role);
        return roles;
    };
    // The popup takes the focus, and its current day is announced with its weekday; no day
    // takes the focus, which a screen reader would read with the whole week of its row.
    QTRY_COMPARE(announced(), QStringList {QStringLiteral("Wednesday, May 10, 2000")});
    QCOMPARE(focused(), QList<QAccessible::Role> {QAccessible::Dialog});
    spoken.events.clear();
    QTest::keyClick(popup, Qt::Key_Right);
    QCOMPARE(announced(), QStringList {QStringLiteral("Thursday, May 11, 2000")});
    // The day changed within May, so the popup's name, the month, must not be reported as new.
    QVERIFY(spoken.of(QAccessible::NameChanged, popup).isEmpty());
    spoken.events.clear();
    QTest::keyClick(popup, Qt::Key_Down);
    QCOMPARE(announced(), QStringList {QStringLiteral("Thursday, May 18, 2000")});
    spoken.events.clear();
    QTest::keyClick(popup, Qt::Key_PageDown);
    QCOMPARE(announced(), QStringList {QStringLiteral("Sunday, June 18, 2000")});
    // Page Down leads into June, so besides the day the new month name is reported.
    QCOMPARE(spoken.of(QAccessible::NameChanged, popup).at(0).name, QStringLiteral("June 2000"));
    QVERIFY(focused().isEmpty());
    spoken.events.clear();
    // The pointer passing over a day announces nothing.
    QTest::mouseMove(popup,
                     popup->grid().CellRect(popup->grid().model().currentCell() + 2).center());
    QVERIFY(announced().isEmpty());
}

// Supplies main() with a QApplication. The generated moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCalPop)
#include "tst_calpop.moc"
