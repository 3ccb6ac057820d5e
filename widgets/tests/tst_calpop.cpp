// The calendar popup shown from a field: keys, mouse, what it writes, and its painting.

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/tests/widget_test_support.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using tallix::DateValue;
using tallix::MakeDate;

namespace {

// Records the regions of the paint events that a widget receives.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;
    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++count;
        }
        return false;
    }
    void clear()
    {
        painted = QRegion();
        count = 0;
    }
};

QRgb pixel(const QImage &image, QPoint p)
{
    return image.pixel(p) | 0xff000000u;
}

bool rectHasColor(const QImage &image, const QRect &rect, const QColor &color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (pixel(image, QPoint(x, y)) == color.rgb())
                return true;
    return false;
}

} // namespace

class TestCalPop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTheFieldsDateOrToday_data();
    void opensOnTheFieldsDateOrToday();
    void sizeAndPlaceComeFromTheMetrics();
    void paintsFrameTitleAndSunkenCurrentDay();
    void paintsMarkedDatesAndNamesFromTheField();
    void startOfWeekTakesEffectWhenShown();
    void keysStepAndEnterWrites_data();
    void keysStepAndEnterWrites();
    void enterOnTheFieldsOwnDateChangesNothing();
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

private:
    // Opens the popup of the field with the field's text, through its popup button.
    TfrmCalPop *open(const QString &text);
    std::unique_ptr<FieldWindow> m_w;
    // The field's Date once the popup is open (leaving the field for the popup reads the text).
    DateValue m_openedDate = 0;
};

void TestCalPop::init()
{
    m_w = std::make_unique<FieldWindow>();
}

// The window goes before the next one pins the settings, so that it restores them in order.
void TestCalPop::cleanup()
{
    m_w.reset();
}

TfrmCalPop *TestCalPop::open(const QString &text)
{
    m_w->field->setText(text);
    if (!m_w->showWithFocus())
        return nullptr;
    QTest::mouseClick(m_w->field->findChild<QToolButton *>(QStringLiteral("PopupButton")),
                      Qt::LeftButton);
    TfrmCalPop *popup = m_w->field->Popup();
    if (!popup->isVisible() || !QTest::qWaitForWindowExposed(popup))
        return nullptr;
    m_openedDate = m_w->field->Date();
    return popup;
}

void TestCalPop::opensOnTheFieldsDateOrToday_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateValue>("date");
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
    QCOMPARE(popup->grid().currentDate(), date);
    QCOMPARE(popup->grid().hotCell(), 0);
    QCOMPARE(popup->grid().previousCell(), 0);
    QVERIFY(!popup->grid().tracking());
    QVERIFY(popup->isWindow());
    QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
}

void TestCalPop::sizeAndPlaceComeFromTheMetrics()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarMetrics expected = CalendarMetrics::fromFont(m_w->field->font());
    QCOMPARE(popup->size(), expected.windowSize());
    const QRect client = m_w->field->clientRect();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(popup->pos(),
             placePopup(QRect(m_w->field->mapToGlobal(client.topLeft()), client.size()),
                        popup->size(), screen));
}

void TestCalPop::paintsFrameTitleAndSunkenCurrentDay()
{
    m_w->field->setColorTitle(QColor(200, 0, 0));
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const QImage image = popup->grab().toImage();
    const QColor white(255, 255, 255);
    const QColor shadow = popup->palette().color(QPalette::Dark);
    const QColor face = popup->palette().color(QPalette::Button);
    const int w = popup->width();
    const int h = popup->height();
    // The frame: white left and top, shadow right and bottom.
    QCOMPARE(pixel(image, QPoint(0, 0)), white.rgb());
    QCOMPARE(pixel(image, QPoint(0, h / 2)), white.rgb());
    QCOMPARE(pixel(image, QPoint(w / 2, 0)), white.rgb());
    QCOMPARE(pixel(image, QPoint(w - 1, h / 2)), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(w / 2, h - 1)), shadow.rgb());
    const CalendarGrid &g = popup->grid();
    // The title in ColorTitle, and nowhere else in that colour above the grid.
    QVERIFY(rectHasColor(image, g.titleRect(), QColor(200, 0, 0)));
    // The etched line under the weekday names.
    const int etch = g.gridRect().top();
    QCOMPARE(pixel(image, QPoint(g.gridRect().center().x(), etch - 3)), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(g.gridRect().center().x(), etch - 2)), white.rgb());
    // 10 May 2000 sunken: shadow left and top, white right and bottom.
    QCOMPARE(g.currentCell(), 10);
    const QRect cell = g.cellRect(10);
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(cell.center().x(), cell.top())), shadow.rgb());
    QCOMPARE(pixel(image, QPoint(cell.right(), cell.center().y())), white.rgb());
    QCOMPARE(pixel(image, QPoint(cell.center().x(), cell.bottom())), white.rgb());
    // Another day has no edge.
    const QRect plain = g.cellRect(11);
    QCOMPARE(pixel(image, QPoint(plain.left(), plain.center().y())), face.rgb());
    QCOMPARE(pixel(image, QPoint(plain.right(), plain.center().y())), face.rgb());
    // The step buttons are raised.
    const QRect prev = g.prevYearRect();
    QCOMPARE(pixel(image, QPoint(prev.left(), prev.center().y())), white.rgb());
    QCOMPARE(pixel(image, QPoint(prev.right(), prev.center().y())), shadow.rgb());
}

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
    const QRect markedCell = g.cellRect(g.firstCell() + 19);
    QVERIFY(rectHasColor(image, markedCell, marked));
    QVERIFY(!rectHasColor(image, markedCell, dates));
    const QRect otherCell = g.cellRect(g.firstCell() + 20);
    QVERIFY(rectHasColor(image, otherCell, dates));
    QVERIFY(!rectHasColor(image, otherCell, marked));

    // Names are read when painting: a changed month name changes the title.
    const QRect title = g.titleRect();
    const QImage before = image.copy(title);
    m_w->field->MonthNames()->setMay(QStringLiteral("Wonnemond"));
    image = popup->grab().toImage();
    QVERIFY(image.copy(title) != before);
}

void TestCalPop::startOfWeekTakesEffectWhenShown()
{
    m_w->field->setStartOfWeek(7);
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    QCOMPARE(popup->grid().startOfWeek(), 7);
    QCOMPARE(popup->grid().weekdayOfColumn(1), 7);
    // 1 May 2000, a Monday, is in the second column; a click there writes it.
    QCOMPARE(popup->grid().firstCell(), 2);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->grid().cellRect(2).center());
    QCOMPARE(m_w->field->text(), QStringLiteral("05/01/2000"));
    QCOMPARE(m_w->field->Date(), 36647.0);
}

void TestCalPop::keysStepAndEnterWrites_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("written");
    const auto keys = [](std::initializer_list<Qt::Key> list) {
        QTestEventList events;
        for (Qt::Key k : list)
            events.addKeyClick(k);
        return events;
    };
    QTest::newRow("left across the month start")
        << "05/01/2000" << keys({Qt::Key_Left}) << "04/30/2000";
    QTest::newRow("right across the month end")
        << "04/30/2000" << keys({Qt::Key_Right}) << "05/01/2000";
    QTest::newRow("up across the year") << "01/03/2000" << keys({Qt::Key_Up}) << "12/27/1999";
    QTest::newRow("down") << "05/01/2000" << keys({Qt::Key_Down, Qt::Key_Down}) << "05/15/2000";
    QTest::newRow("page up from 31 March")
        << "03/31/2001" << keys({Qt::Key_PageUp}) << "03/03/2001";
    QTest::newRow("page down from 31 January")
        << "01/31/2000" << keys({Qt::Key_PageDown}) << "03/02/2000";
    QTest::newRow("home from 29 February") << "02/29/2000" << keys({Qt::Key_Home}) << "03/01/2001";
    QTest::newRow("end from 29 February") << "02/29/2000" << keys({Qt::Key_End}) << "03/01/1999";
    QTest::newRow("shift is ignored") << "05/01/2000" << QTestEventList() << "05/02/2000";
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
    if (QTest::currentDataTag() == QByteArray("shift is ignored"))
        keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    TfrmCalPop *popup = open(text);
    QVERIFY(popup);
    keys.simulate(popup);
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), written);
    QCOMPARE(m_w->field->Date(), tallix::ParseDateText(written.toStdString()));
}

void TestCalPop::enterOnTheFieldsOwnDateChangesNothing()
{
    m_w->field->setDate(36647);
    m_w->field->setModified(false);
    QSignalSpy changes(m_w->field, &TDateEdit97::OnDateChange);
    TfrmCalPop *popup = open(QStringLiteral("5/1/2000"));
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_Enter);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), QStringLiteral("5/1/2000"));
    QCOMPARE(changes.count(), 0);
    QVERIFY(!m_w->field->isModified());
}

void TestCalPop::dayMoveRepaintsOnlyTheCellsConcerned()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    PaintSpy spy(popup);
    const CalendarGrid &g = popup->grid();
    const int before = g.currentCell();
    QTest::keyClick(popup, Qt::Key_Right);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.cellRect(before)) + g.cellRect(before + 1));
    spy.clear();
    QTest::keyClick(popup, Qt::Key_Down);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.cellRect(before + 1)) + g.cellRect(before + 8));
    // What the partial repaints left on the screen: the old cell plain, the new one sunken.
    QApplication::processEvents();
    const QImage partial = popup->screen()->grabWindow(popup->winId()).toImage();
    QCOMPARE(
        pixel(partial, QPoint(g.cellRect(before + 1).left(), g.cellRect(before + 1).center().y())),
        popup->palette().color(QPalette::Button).rgb());
    QCOMPARE(
        pixel(partial, QPoint(g.cellRect(before + 8).left(), g.cellRect(before + 8).center().y())),
        popup->palette().color(QPalette::Dark).rgb());
}

void TestCalPop::monthChangeRepaintsEverything()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    PaintSpy spy(popup);
    QTest::keyClick(popup, Qt::Key_Left);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(popup->rect()));
    QCOMPARE(popup->grid().month(), 4);
    spy.clear();
    QTest::keyClick(popup, Qt::Key_PageDown);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(popup->rect()));
}

void TestCalPop::pressDragAndReleaseWriteTheLastDay()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const int first = g.firstCell();
    QTest::mousePress(popup, Qt::LeftButton, {}, g.cellRect(first + 9).center());
    QVERIFY(g.tracking());
    QCOMPARE(g.day(), 10);
    QTest::mouseMove(popup, g.cellRect(first + 10).center());
    QCOMPARE(g.day(), 11);
    QTest::mouseMove(popup, g.cellRect(first + 17).center());
    QCOMPARE(g.day(), 18);
    // Outside the window the current day stays.
    QTest::mouseMove(popup, QPoint(popup->width() + 30, popup->height() + 30));
    QCOMPARE(g.day(), 18);
    QTest::mouseRelease(popup, Qt::LeftButton, {},
                        QPoint(popup->width() + 30, popup->height() + 30));
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->text(), QStringLiteral("05/18/2000"));
}

void TestCalPop::pressOnABlankCellWritesNothing()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const int blank = g.firstCell() + g.daysInMonth(5);
    QVERIFY(!g.holdsDay(blank));
    QTest::mousePress(popup, Qt::LeftButton, {}, g.cellRect(blank).center());
    QVERIFY(!g.tracking());
    QTest::mouseMove(popup, g.cellRect(g.firstCell() + 4).center());
    QTest::mouseRelease(popup, Qt::LeftButton, {}, g.cellRect(g.firstCell() + 4).center());
    QVERIFY(popup->isVisible());
    QCOMPARE(g.currentDate(), 36647.0);
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

void TestCalPop::hoverRaisesTheCellUnderThePointer()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const int hot = g.currentCell() + 2;
    PaintSpy spy(popup);
    QTest::mouseMove(popup, g.cellRect(hot).center());
    QCOMPARE(g.hotCell(), hot);
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.cellRect(hot)));
    spy.clear();
    QTest::mouseMove(popup, g.cellRect(hot + 1).center());
    QTRY_VERIFY(spy.count > 0);
    QCOMPARE(spy.painted, QRegion(g.cellRect(hot)) + g.cellRect(hot + 1));
    QTest::mouseMove(popup, g.cellRect(hot).center());
    QImage image = popup->grab().toImage();
    const QRect cell = g.cellRect(hot);
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())), QColor(255, 255, 255).rgb());
    QCOMPARE(pixel(image, QPoint(cell.right(), cell.center().y())),
             popup->palette().color(QPalette::Dark).rgb());
    // Leaving the grid draws it plain again.
    QTest::mouseMove(popup, g.titleRect().center());
    QCOMPARE(g.hotCell(), 0);
    image = popup->grab().toImage();
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())),
             popup->palette().color(QPalette::Button).rgb());
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

void TestCalPop::hoverOnTheCurrentDayRaisesNothing()
{
    TfrmCalPop *popup = open(QStringLiteral("05/10/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const QRect cell = g.cellRect(g.currentCell());
    QTest::mouseMove(popup, cell.center());
    QCOMPARE(g.raisedCell(), 0);
    const QImage image = popup->grab().toImage();
    QCOMPARE(pixel(image, QPoint(cell.left(), cell.center().y())),
             popup->palette().color(QPalette::Dark).rgb());
}

void TestCalPop::stepButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("written");
    QTest::newRow("previous month") << 0 << "04/15/2000";
    QTest::newRow("next month") << 1 << "06/15/2000";
    QTest::newRow("previous year") << 2 << "05/15/1999";
    QTest::newRow("next year") << 3 << "05/15/2001";
    // The column shared by the previous-year and previous-month buttons: both, month first.
    QTest::newRow("shared column") << 4 << "04/15/1999";
}

void TestCalPop::stepButtons()
{
    QFETCH(int, button);
    QFETCH(QString, written);
    TfrmCalPop *popup = open(QStringLiteral("05/15/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    const QRect rects[]
        = {g.prevMonthRect(), g.nextMonthRect(), g.prevYearRect(), g.nextYearRect()};
    const QPoint at = button < 4 ? rects[button].center()
                                 : QPoint(g.prevMonthRect().left(), g.prevMonthRect().center().y());
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    QVERIFY(popup->isVisible());
    QVERIFY(!g.tracking());
    QCOMPARE(m_w->field->Date(), m_openedDate);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(m_w->field->text(), written);
}

void TestCalPop::closeEscapeAndClickOutsideWriteNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("close button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("click outside") << 2;
    QTest::newRow("click on the popup button") << 3;
}

void TestCalPop::closeEscapeAndClickOutsideWriteNothing()
{
    QFETCH(int, how);
    TfrmCalPop *popup = open(QStringLiteral("5/1/2000"));
    QVERIFY(popup);
    QSignalSpy changes(m_w->field, &TDateEdit97::OnDateChange);
    QTest::keyClick(popup, Qt::Key_Right);
    switch (how) {
    case 0:
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->grid().closeRect().center());
        break;
    case 1:
        QTest::keyClick(popup, Qt::Key_Escape);
        break;
    case 2:
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
        break;
    default: {
        auto *button = m_w->field->findChild<QToolButton *>(QStringLiteral("PopupButton"));
        QTest::mouseClick(popup, Qt::LeftButton, {},
                          popup->mapFromGlobal(button->mapToGlobal(button->rect().center())));
        break;
    }
    }
    QVERIFY(!popup->isVisible());
    QVERIFY(!popup->grid().tracking());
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
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(popup, &deactivate);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_w->field->Date(), m_openedDate);
}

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
    QTest::mousePress(popupWindow, Qt::LeftButton, {}, popupWindow->mapFromGlobal(global));
    QVERIFY(!popup->isVisible());
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    QCoreApplication::processEvents();
    QVERIFY(!popup->isVisible());
    // Clicked again, it opens.
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    QTRY_VERIFY(popup->isVisible());
}

void TestCalPop::dayNamesRotateWithStartOfWeek()
{
    TfrmCalPop *popup = open(QStringLiteral("05/01/2000"));
    QVERIFY(popup);
    const CalendarGrid &g = popup->grid();
    QImage image = popup->grab().toImage();
    const QImage monday = image.copy(g.dayNameRect(1));
    const QImage sunday = image.copy(g.dayNameRect(7));
    QVERIFY(monday != sunday);
    QTest::keyClick(popup, Qt::Key_Escape);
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
    QCOMPARE(popup->accessibleName(), QStringLiteral("May 2000"));
    QCOMPARE(popup->accessibleDescription(), QStringLiteral("05/31/2000"));
    QTest::keyClick(popup, Qt::Key_Left);
    QCOMPARE(popup->accessibleDescription(), QStringLiteral("05/30/2000"));
    QTest::keyClick(popup, Qt::Key_Down);
    QCOMPARE(popup->accessibleName(), QStringLiteral("June 2000"));
    QCOMPARE(popup->accessibleDescription(), QStringLiteral("06/06/2000"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->grid().nextYearRect().center());
    QCOMPARE(popup->accessibleName(), QStringLiteral("June 2001"));
}

QTEST_MAIN(TestCalPop)
#include "tst_calpop.moc"
