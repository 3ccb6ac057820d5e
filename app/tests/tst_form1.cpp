// The main window as the user meets it: its start state, computations from the button and the
// menu, worked examples typed and clicked in, the EPR rows, errors, tab order, layout and the
// names a screen reader speaks.

#include "app/Design.h"
#include "app/DesignControls.h"
#include "app/HelpWindow.h"
#include "app/Unit1.h"
#include "app/tests/AppTest.h"
#include "app/tests/FormTest.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/explain.h"
#include "points/points.h"
#include "points/rules.h"
#include "points/sheet.h"
#include "points/whatif.h"
#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

using namespace FormTest;

} // namespace

// Drives a real main window through the keyboard, the mouse and the menu, and compares what its
// fields, labels and message boxes then show with fixed texts or with what the engine returns. Qt
// Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name, which runs once for each row. The fixture's m_form is the shared state,
// built anew before a test and destroyed after it. Tests that need focus or a native window call
// showActive first, and results that may arrive through the event loop are awaited with the QTRY
// macros.
class TestForm1 : public QObject, protected FormFixture
{
    Q_OBJECT

private:
    // The window's size is unchanged, and its place but for a pixel that a scaled screen's
    // rounding may move it by.
    bool keptPlace(const QRect &designed) const
    {
        // geometry() leaves out the frame, so this compares the client area. The distance is |dx|
        // + |dy|: a shift of one pixel both ways gives 2 and still passes, while a size that
        // differs by one pixel fails.
        const QRect now = m_form->geometry();
        return now.size() == designed.size()
            && (now.topLeft() - designed.topLeft()).manhattanLength() <= 2;
    }
    // Gives a failed place check its text, since a bare QVERIFY2 would not say where the window
    // went. The temporary string lives to the end of the calling statement, long enough for
    // qPrintable.
    static QString describe(const QRect &rect)
    {
        return QStringLiteral("%1 x %2 at %3, %4")
            .arg(rect.width())
            .arg(rect.height())
            .arg(rect.x())
            .arg(rect.y());
    }

    // Types a text into a field as a user does: the field takes the focus by the keyboard
    // (a date field then selects its month part) and the keys replace the selection.
    void typeInto(const char *name, const QString &text)
    {
        // An empty text sends no keys, so the field keeps what it held. The worked examples rely
        // on this for medals and cutoffs left blank, whose fields start out empty.
        QLineEdit *field = edit(name);
        focusByKeyboard(field);
        // Selecting everything in a date field would undo the month selection that it makes for
        // itself on keyboard focus, and the test would no longer type as a user does.
        if (!qobject_cast<TDateEdit97 *>(field))
            field->selectAll();
        QTest::keyClicks(field, text);
    }

private slots:
    // Runs before each row of a data table too, not only once for a slot, so ratings chosen or
    // texts typed for one row never reach the next.
    void init() { makeForm(); }
    // Qt Test calls this after a failed check as well, because a failing macro only returns from
    // the test function.
    void cleanup() { destroyForm(); }

    // Pins the start state that the other tests build on: the dates and grade give DefaultResults,
    // and the empty medals, cutoff and ratings let a test fill in only what it needs.
    void startsInItsDesignedState()
    {
        showActive();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Tallix Computer"));
        QWidget *client = child<QWidget>("ClientArea");
        // The design's size is 434 x 310 in design pixels, and scaled() turns such a figure into
        // the size in use. Comparing with bare numbers would hold at one scale only.
        QCOMPARE(client->size(), QSize(scaled(434), scaled(310)));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The available geometry leaves out a task bar or panel, so the centre is that of the
        // usable part of the screen. The tolerance of 8 is the sum of the distances across and
        // down.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame is not known before the window first shows: centred within its width.
        QVERIFY((m_form->frameGeometry().center() - screen.center()).manhattanLength() <= 8);

        QCOMPARE(edit("CycleEdit")->text(), QStringLiteral("05/01/2000"));
        QCOMPARE(edit("TIS")->text(), QStringLiteral("02/01/1989"));
        QCOMPARE(edit("TIG")->text(), QStringLiteral("12/01/1996"));
        QCOMPARE(edit("PG")->text(), QStringLiteral("5"));
        for (const char *name : {"MSM", "CM", "AM", "CO"})
            QCOMPARE(edit(name)->text(), QString());
        for (QRadioButton *button : m_form->findChildren<QRadioButton *>())
            QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
        // Ten rows, A to J, with six buttons each: the ratings 5 to 1 and 0 for N/A.
        QCOMPARE(m_form->findChildren<QRadioButton *>().size(), 60);
        // The seven result labels are empty until the first computation, which lets other tests
        // tell "not computed" from a computed 0.00.
        QCOMPARE(results(), Results(7, QString()));
        // With the focus on Compute from the start, a user can press Enter or Space at once.
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>("Compute"));
        QCOMPARE(tallix::dateSettings().DatePattern, std::string("mm/dd/yyyy"));
    }

    // A title bar that the toolkit draws itself offers maximize whatever the window's flags,
    // and asks the window system for it directly; the window stays as it is designed, and may
    // still be minimized.
    void refusesToBeMaximized_data()
    {
        // The columns hold Qt::WindowStates, the flags type. A single state such as
        // Qt::WindowMaximized is of the enum type and is converted in each row, as the type
        // streamed in must be the column's own.
        QTest::addColumn<bool>("byWindowSystem");
        QTest::addColumn<Qt::WindowStates>("asked");
        QTest::addColumn<Qt::WindowStates>("expected");
        // Two ways of asking by three states make six rows. Of the combined state only the
        // minimized part may survive, so a window maximized while minimized does not come back
        // large.
        for (const bool byWindowSystem : {false, true}) {
            const char *by = byWindowSystem ? "window system" : "program";
            QTest::addRow("%s: maximized", by)
                << byWindowSystem << Qt::WindowStates(Qt::WindowMaximized)
                << Qt::WindowStates(Qt::WindowNoState);
            QTest::addRow("%s: minimized", by)
                << byWindowSystem << Qt::WindowStates(Qt::WindowMinimized)
                << Qt::WindowStates(Qt::WindowMinimized);
            QTest::addRow("%s: minimized and maximized", by)
                << byWindowSystem << (Qt::WindowMinimized | Qt::WindowMaximized)
                << Qt::WindowStates(Qt::WindowMinimized);
        }
    }
    // Goes through the widget or through its native window, as these are separate paths into Qt:
    // the second stands for a request that did not come from the program.
    void refusesToBeMaximized()
    {
        QFETCH(bool, byWindowSystem);
        QFETCH(Qt::WindowStates, asked);
        QFETCH(Qt::WindowStates, expected);
        showActive();
        // Taken after the window is shown, when its place is settled, and used as the measure for
        // both checks of the place below.
        const QRect designed = m_form->geometry();
        QWidget *client = child<QWidget>("ClientArea");
        // windowHandle() is null until the native window exists, so showActive has to come first.
        if (byWindowSystem)
            m_form->windowHandle()->setWindowStates(asked);
        else
            m_form->setWindowState(asked);
        // A fixed wait instead of a QTRY macro: for the maximized rows the expected state already
        // holds before the request takes effect, so a retrying check would pass at once and prove
        // nothing.
        QTest::qWait(50);
        QCOMPARE(m_form->windowState(), expected);
        QVERIFY2(keptPlace(designed), qPrintable(describe(m_form->geometry())));
        QCOMPARE(client->size(), QSize(scaled(434), scaled(310)));

        // Brought back by the window system, which may remember a maximized state from before
        // it minimized the window, it is where and as large as before.
        m_form->windowHandle()->setWindowStates(m_form->windowHandle()->windowStates()
                                                & ~Qt::WindowMinimized);
        // Waits a fixed time again, so that a maximized state remembered by the window system has
        // the chance to appear before the checks.
        QTest::qWait(50);
        QCOMPARE(m_form->windowState(), Qt::WindowStates(Qt::WindowNoState));
        // The widget and its native window each keep a state of their own. Both must be normal, or
        // a later change could bring back the one that was left maximized.
        QCOMPARE(m_form->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QVERIFY2(keptPlace(designed), qPrintable(describe(m_form->geometry())));
    }

    // Checks the settings that the three date fields share. They are set on each field separately,
    // so the loop asks every one of them.
    void dateFieldsCarryTheirDesignedSettings()
    {
        for (const char *name : {"CycleEdit", "TIS", "TIG"}) {
            auto *field = child<TDateEdit97>(name);
            // Ten characters are just enough for a date written as 05/01/2000.
            QCOMPARE(field->maxLength(), 10);
            QVERIFY(!field->CanClear());
            QCOMPARE(field->DayNames()->Monday(), QStringLiteral("Mo"));
            QCOMPARE(field->DayNames()->Sunday(), QStringLiteral("Su"));
            QCOMPARE(field->MonthNames()->January(), QStringLiteral("January"));
            QCOMPARE(field->MonthNames()->December(), QStringLiteral("December"));
            QCOMPARE(field->ColorValidDate(), QColor(0, 0, 255));
            // The calendar must exist from the start but stay hidden until it is asked for.
            QVERIFY(field->Popup());
            QVERIFY(!field->Popup()->isVisible());
        }
    }

    // The separator changes in the dates shown, while the caption keeps its slashes. Getting
    // DefaultResults with dots shows that the same separator is understood when the dates are read
    // back.
    void designedDatesUseTheUsersSeparator()
    {
        // Builds the form a second time, since init has already made one with the usual separator.
        makeForm('.');
        QCOMPARE(edit("CycleEdit")->text(), QStringLiteral("05.01.2000"));
        QCOMPARE(edit("TIS")->text(), QStringLiteral("02.01.1989"));
        QCOMPARE(edit("TIG")->text(), QStringLiteral("12.01.1996"));
        QCOMPARE(child<QLabel>("Label18")->text(), QStringLiteral("End of Cycle (MM/DD/YYYY):"));
        // Must exist before the click, so that an error raised by the computation is counted by
        // the check at the end.
        MessageRecorder recorder;
        clickCompute();
        QTRY_COMPARE(results(), DefaultResults);
        QCOMPARE(recorder.messages.size(), 0);
    }

    void computesTheDefaults_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Compute button") << false;
        QTest::newRow("Controls, Compute") << true;
    }
    // Both ways in must end in the same seven figures. The action is found by its object name and
    // triggered without opening the menu.
    void computesTheDefaults()
    {
        QFETCH(bool, fromMenu);
        showActive();
        if (fromMenu)
            m_form->findChild<QAction *>(QStringLiteral("Compute1"))->trigger();
        else
            clickCompute();
        // Retries while events are delivered, because the labels need not be filled by the time
        // the click or trigger returns.
        QTRY_COMPARE(results(), DefaultResults);
    }

    // The key is kept as an int, a type that a test table holds without further declaration, and
    // is turned back into a Qt::Key where it is used.
    void enterOrSpaceComputesAtOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceComputesAtOnce()
    {
        QFETCH(int, key);
        showActive();
        // Enter in a field is no press of Compute.
        QTest::keyClick(edit("CO"), Qt::Key_Return);
        // Seven empty texts show that Enter in the field computed nothing. Without this check a
        // default button answering Enter from any field would go unnoticed.
        QCOMPARE(results(), Results(7, QString()));
        child<QPushButton>("Compute")->setFocus();
        // The key goes to whichever widget has the focus and not to Compute by name, so the test
        // also fails if setFocus did not reach the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(results(), DefaultResults);
    }

    // The expected figures stand in the order TIS, TIG, decorations, EPR, total, points needed and
    // test score. They are written out by hand instead of being asked of the engine, so a fault
    // common to window and engine still shows.
    void computesWorkedExamplesEnteredByKeysAndClicks_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("medals");
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<QStringList>("ratings");
        QTest::addColumn<Results>("expected");
        // Medals give 1 x 5 + 2 x 3 + 3 x 1 = 14.00. The total is 31.50 + 15.50 + 14.00 + 121.50 =
        // 182.50, the cutoff leaves 299.75 - 182.50 = 117.25, and half of that, 58.625, is shown
        // as 58.63.
        QTest::newRow("five rows rated, medals and a cutoff")
            << QStringList {"03/31/2001", "06/20/1985", "09/15/1998"} << "6"
            << QStringList {"1", "2", "3"} << "299.75" << QStringList {"A5", "B5", "C4", "D5", "E3"}
            << Results {"31.50", "15.50", "14.00", "121.50", "182.50", "117.25", "58.63"};
        // Medals would give 4 x 5 + 2 x 3 + 1 = 27 and are held at 25.00. Twenty-eight years at
        // 1/12 point a month would give 28 for TIS, also held at 25.00. With no cutoff the points
        // needed are 0 - 213.50, and the test score is half of that.
        QTest::newRow("all rows at 5, caps on decorations and TIS")
            << QStringList {"09/30/2003", "09/16/1975", "01/15/1999"} << "8"
            << QStringList {"4", "2", "1"} << ""
            << QStringList {"A5", "B5", "C5", "D5", "E5", "F5", "G5", "H5", "I5", "J5"}
            << Results {"25.00", "28.50", "25.00", "135.00", "213.50", "-213.50", "-106.75"};
        // The total is added up before rounding: the figures shown, 0.17 + 124.88, would make
        // 125.05, but 1/6 + 124.875 is 125.0417 and shows as 125.04. The row fails if the labels'
        // rounded texts are ever summed. Rows F and H are rated with A to E left empty, so unrated
        // rows must not pull the average down.
        QTest::newRow("all dates in the cycle month")
            << QStringList {"05/01/2000", "05/01/2000", "05/01/2000"} << "5"
            << QStringList {"", "", ""} << "" << QStringList {"F5", "H4"}
            << Results {"0.17", "0.00", "0.00", "124.88", "125.04", "-125.04", "-62.52"};
        // The points needed are 250.01 - 74.00 = 176.01. Half is 88.005, which must show as 88.01,
        // so a half cent goes up. Two ratings of 1 give 27.00, the points of a single rating step.
        QTest::newRow("cutoff on an odd cent")
            << QStringList {"03/31/2001", "06/20/1985", "09/15/1998"} << "6"
            << QStringList {"", "", ""} << "250.01" << QStringList {"A1", "B1"}
            << Results {"31.50", "15.50", "0.00", "27.00", "74.00", "176.01", "88.01"};
    }
    // Fills the window in the order a user would, then computes once. Nothing is set directly, so
    // the fields' own handling of keys takes part in the result.
    void computesWorkedExamplesEnteredByKeysAndClicks()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, grade);
        QFETCH(QStringList, medals);
        QFETCH(QString, cutoff);
        QFETCH(QStringList, ratings);
        QFETCH(Results, expected);
        showActive();
        MessageRecorder recorder;
        typeInto("CycleEdit", dates[0]);
        typeInto("TIS", dates[1]);
        typeInto("TIG", dates[2]);
        // Typing into a date field goes through its selection of parts, so the texts are checked
        // before computing. A slip there would otherwise show only as a wrong figure.
        QCOMPARE(edit("CycleEdit")->text(), dates[0]);
        QCOMPARE(edit("TIG")->text(), dates[2]);
        typeInto("PG", grade);
        typeInto("MSM", medals[0]);
        typeInto("CM", medals[1]);
        typeInto("AM", medals[2]);
        typeInto("CO", cutoff);
        for (const QString &name : ratings)
            QTest::mouseClick(radio(qPrintable(name)), Qt::LeftButton);
        clickCompute();
        QTRY_COMPARE(results(), expected);
        QCOMPARE(recorder.messages.size(), 0);
    }

    // Follows exclusivity within a row through to the score: each change of a rating is computed
    // again, which shows that the engine receives the buttons' present state and not an earlier
    // choice.
    void choosingARatingClearsOnlyItsOwnRow()
    {
        showActive();
        QTest::mouseClick(radio("A5"), Qt::LeftButton);
        QTest::mouseClick(radio("B4"), Qt::LeftButton);
        // Chooses again in row A after row B was rated. If the buttons shared one group, B4 would
        // be cleared here.
        QTest::mouseClick(radio("A3"), Qt::LeftButton);
        QVERIFY(radio("A3")->isChecked());
        QVERIFY(!radio("A5")->isChecked());
        QVERIFY(radio("B4")->isChecked());
        // A chosen rating cannot be cleared by clicking it again.
        QTest::mouseClick(radio("A3"), Qt::LeftButton);
        QVERIFY(radio("A3")->isChecked());

        // At 27 points a rating, A3 with weight 50 gives 3 x 27 x 50 = 4050 and B4 with weight 45
        // gives 4 x 27 x 45 = 4860. The divisor 95 is 50 + 45, the weights of the rated rows
        // alone.
        clickCompute();
        QTRY_COMPARE(child<QLabel>("EPRLabel")->text(),
                     QStringLiteral("93.79")); // (4050 + 4860) / 95
        // N/A counts the row as unrated, like a row with nothing chosen.
        QTest::mouseClick(radio("B0"), Qt::LeftButton);
        clickCompute();
        // Only A3 is left: 4050 / 50 = 81.00. Had N/A counted as a rating of zero, the divisor
        // would have stayed 95 and the score dropped to 42.63.
        QTRY_COMPARE(child<QLabel>("EPRLabel")->text(), QStringLiteral("81.00"));
        QTest::mouseClick(radio("A0"), Qt::LeftButton);
        clickCompute();
        // With both rows at N/A no weight is left to divide by, and the score must be 0.00.
        QTRY_COMPARE(child<QLabel>("EPRLabel")->text(), QStringLiteral("0.00"));
    }

    // The buttons run 5, 4, 3, 2, 1, N/A. Right and Down step towards N/A, Left and Up towards 5,
    // and the last two rows cover the wrap at either end.
    void arrowKeysGoRoundTheRowAndChoose_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reached");
        QTest::newRow("right") << "C5" << int(Qt::Key_Right) << "C4";
        QTest::newRow("down") << "C4" << int(Qt::Key_Down) << "C3";
        QTest::newRow("left") << "C3" << int(Qt::Key_Left) << "C4";
        QTest::newRow("up") << "C4" << int(Qt::Key_Up) << "C5";
        QTest::newRow("left from 5 to N/A") << "C5" << int(Qt::Key_Left) << "C0";
        QTest::newRow("right from N/A to 5") << "C0" << int(Qt::Key_Right) << "C5";
    }
    void arrowKeysGoRoundTheRowAndChoose()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, reached);
        showActive();
        // A choice in a neighbouring row, checked again at the end: an arrow must neither leave
        // its own row nor disturb another.
        QTest::mouseClick(radio("B2"), Qt::LeftButton);
        QTest::mouseClick(radio(qPrintable(start)), Qt::LeftButton);
        // The arrow key is sent to the focused widget, so the click must have moved the focus
        // before the key goes out.
        QTRY_COMPARE(QApplication::focusWidget(), radio(qPrintable(start)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), radio(qPrintable(reached)));
        QVERIFY(radio(qPrintable(reached))->isChecked());
        QVERIFY(!radio(qPrintable(start))->isChecked());
        QVERIFY(radio("B2")->isChecked());
    }

    // The order lists the stops after CycleEdit, including the return to it at the list's head
    // being left to the test: eight fields, ten rows and Compute.
    void tabVisitsTheDesignedOrderAndEachRowOnce_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("order");
        const QStringList inputs {"CycleEdit", "TIS", "TIG", "PG", "MSM", "CM", "AM", "CO"};
        // A row with nothing chosen is reached at its first button, a row with a choice at the
        // chosen one.
        QTest::newRow("no rating chosen")
            << QStringList() << inputs + QStringList {"A5", "B5", "C5", "D5", "E5",     "F5",
                                                      "G5", "H5", "I5", "J5", "Compute"};
        // Chooses in the last row before the first, so the tab order is shown not to depend on the
        // order in which the ratings were chosen.
        QTest::newRow("two rows chosen")
            << QStringList {"J0", "A3"}
            << inputs + QStringList {"A3", "B5", "C5", "D5", "E5",     "F5",
                                     "G5", "H5", "I5", "J0", "Compute"};
    }
    void tabVisitsTheDesignedOrderAndEachRowOnce()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, order);
        showActive();
        for (const QString &name : chosen)
            QTest::mouseClick(radio(qPrintable(name)), Qt::LeftButton);
        // The clicks above leave the focus in the ratings, so it is put back on the first field,
        // where the walk begins.
        edit("CycleEdit")->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(edit("CycleEdit")->hasFocus());
        QStringList visited {QApplication::focusWidget()->objectName()};
        // One Tab for each of the 19 names. The list starts with CycleEdit, so the 19th Tab comes
        // from Compute and must lead round to CycleEdit again, which closes the circle.
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order + QStringList {"CycleEdit"});
    }

    // Walks Tab, Space, arrows and Shift+Tab in one sequence, since the stop of a row moves with
    // its choice. Each step depends on the state that the one before it left.
    void keyboardAloneRatesTheReports()
    {
        showActive();
        // CO is the last field before the ratings, so one Tab from here reaches row A.
        edit("CO")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit("CO")->hasFocus());
        // Reaching a row chooses nothing; Space chooses the focused button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("A5"));
        QVERIFY(!radio("A5")->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(radio("A5")->isChecked());
        // An arrow chooses the button it reaches.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("B5"));
        QVERIFY(!radio("B5")->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), radio("B4"));
        QVERIFY(radio("B4")->isChecked());
        // Back into a rated row: at its choice, now the row's only stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), radio("A5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("B4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), radio("C5"));
        QVERIFY(!radio("C5")->isChecked());
        // Counting over the whole window catches what the single checks miss: a choice made in a
        // row that the focus only passed through. The 60 proves that the search still finds the
        // buttons it counts.
        QCOMPARE(m_form->findChildren<QRadioButton *>().size(), 60);
        int checked = 0;
        for (QRadioButton *button : m_form->findChildren<QRadioButton *>())
            checked += button->isChecked() ? 1 : 0;
        QCOMPARE(checked, 2);
    }

    // The corners are the points in question. A stock radio button answers only within the click
    // area that its style gives it, which need not fill the square.
    void wholeSquareOfARatingButtonTakesTheClick_data()
    {
        QTest::addColumn<QPoint>("at"); // in design pixels within the 17 x 17 square
        QTest::newRow("top left corner") << QPoint(0, 0);
        QTest::newRow("top right corner") << QPoint(16, 0);
        QTest::newRow("bottom left corner") << QPoint(0, 16);
        QTest::newRow("bottom right corner") << QPoint(16, 16);
        QTest::newRow("centre") << QPoint(8, 8);
    }
    void wholeSquareOfARatingButtonTakesTheClick()
    {
        QFETCH(QPoint, at);
        showActive();
        QRadioButton *button = radio("D2");
        QCOMPARE(button->size(), QSize(scaled(17), scaled(17)));
        // Scaling 16 and 17 separately may round to the same number, which would put the point one
        // past the edge. The limit keeps it on the button's last pixel; unscaled, 16 is already 17
        // - 1.
        const QPoint inside(qMin(scaled(at.x()), button->width() - 1),
                            qMin(scaled(at.y()), button->height() - 1));
        QTest::mouseClick(button, Qt::LeftButton, {}, inside);
        QVERIFY(button->isChecked());
    }

    // Covers both kinds of conversion that can fail, a date and a whole number. Month 13 and 30
    // February have the form of dates and still name no day.
    void failedComputationShowsTheErrorAndKeepsTheLabels_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad end of cycle") << "CycleEdit"
                                          << "13/45/2000"
                                          << "'13/45/2000' is not a valid date.";
        QTest::newRow("bad date of rank") << "TIG"
                                          << "2/30/1999"
                                          << "'2/30/1999' is not a valid date.";
        QTest::newRow("bad grade") << "PG"
                                   << "E5"
                                   << "'E5' is not a valid integer value.";
        // The message holds the text whole, past a NUL character too.
        const QString withNul = QString::fromUtf16(u"5\0E", 3);
        // The length of 3 is passed when the text is made because a NUL would otherwise end it
        // after the 5, and 5 alone is a valid grade that raises no error.
        QTest::newRow("grade with a NUL inside")
            << "PG" << withNul << QStringLiteral("'%1' is not a valid integer value.").arg(withNul);
    }
    // Computes successfully first, so that the labels hold figures which a failed computation
    // could wrongly clear or half replace.
    void failedComputationShowsTheErrorAndKeepsTheLabels()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        showActive();
        MessageRecorder recorder;
        clickCompute();
        QTRY_COMPARE(results(), DefaultResults);

        // Sets the text directly, without focus or keys, so that the message tested is the
        // computation's own. The menu is used next for the same reason: it moves no focus between
        // the controls.
        edit(qPrintable(field))->setText(text);
        m_form->findChild<QAction *>(QStringLiteral("Compute1"))->trigger();
        QTRY_COMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0].caption, QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(recorder.messages[0].text, message);
        QCOMPARE(recorder.messages[0].icon, QMessageBox::Critical);
        // The seven old figures stand together. A mixture of old and new ones would mean that
        // labels were written before the input had been read in full.
        QCOMPARE(results(), DefaultResults);
        // The faulty text stays in its field for the user to correct.
        QCOMPARE(edit(qPrintable(field))->text(), text);
    }

    // The hold time separates a release that follows at once from one that comes after the focus
    // has already been taken away from the button.
    void clickOnComputeIsNeverLost_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: computes
        QTest::newRow("quick click, no date") << 0 << "13/45/2000"
                                              << "'13/45/2000' is not a valid date.";
        QTest::newRow("click held 150 ms, no date") << 150 << "13/45/2000"
                                                    << "'13/45/2000' is not a valid date.";
        QTest::newRow("click held 150 ms, a date") << 150 << "05/01/2000" << QString();
    }
    void clickOnComputeIsNeverLost()
    {
        // A field with no date takes the focus back from the pressed button, which must still
        // click; with a date the button keeps the focus.
        QFETCH(int, holdMs);
        QFETCH(QString, text);
        QFETCH(QString, message);
        showActive();
        MessageRecorder recorder;
        QLineEdit *field = edit("CycleEdit");
        // The field must have the focus before the press, as it is the loss of that focus which
        // makes a field with no date claim it back.
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        field->setText(text);
        auto *compute = child<QPushButton>("Compute");
        // Press and release are sent separately so that events can be delivered in between, which
        // a single mouseClick would not allow.
        QTest::mousePress(compute, Qt::LeftButton, {}, compute->rect().center());
        QTest::qWait(holdMs); // the button held down while events are delivered
        QTest::mouseRelease(compute, Qt::LeftButton, {}, compute->rect().center());
        // An empty message marks the row whose date is good: it must compute without an error and
        // leave the focus on the button.
        if (message.isEmpty()) {
            QTRY_COMPARE(results(), DefaultResults);
            QTRY_VERIFY(compute->hasFocus());
            QCOMPARE(recorder.messages.size(), 0);
        } else {
            // Exactly one message: the click must neither be swallowed nor report the error twice,
            // and the result labels stay empty.
            QTRY_COMPARE(recorder.messages.size(), 1);
            QCOMPARE(recorder.messages[0].text, message);
            QTRY_VERIFY(field->hasFocus());
            QCOMPARE(results(), Results(7, QString()));
        }
    }

    // Five rows: two fields by two ways of computing, and the keyboard way for the first field.
    // TIG stands for a field that has others before and after it.
    void focusComesBackToTheFieldWithNoDateAfterTheStopBox_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        for (const char *field : {"CycleEdit", "TIG"}) {
            for (const char *how : {"click", "menu"})
                QTest::addRow("%s, %s", field, how) << field << how;
        }
        // Shift+Tab from the first field goes round to Compute.
        QTest::newRow("CycleEdit, Shift+Tab and Space") << "CycleEdit" << "Space";
    }
    void focusComesBackToTheFieldWithNoDateAfterTheStopBox()
    {
        // The real stop box, closed by Return: the field is left while its nested event loop
        // runs, with the main window inactive.
        QFETCH(QString, field);
        QFETCH(QString, how);
        showActive();
        auto *date = child<TDateEdit97>(qPrintable(field));
        typeInto(qPrintable(field), QStringLiteral("13/45/2000"));
        QCOMPARE(date->text(), QStringLiteral("13/45/2000"));
        QString shown;
        // The box blocks the call that opens it, so nothing written after that call could close
        // it. This timer keeps firing inside the box's own event loop and does it from there.
        QTimer closer;
        QElapsedTimer waited;
        waited.start();
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Return is sent only once the box is the active window. Until then the timer tries
            // again every 10 ms, and after 10 seconds it gives up; the comparison of the shown
            // text then fails because the text is still empty.
            if (!box || !box->isActiveWindow()) {
                if (waited.elapsed() > 10000)
                    closer.stop();
                return;
            }
            closer.stop();
            // Read before the key is sent, because the box may be gone afterwards.
            shown = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        closer.start(10);
        if (how == QLatin1String("click")) {
            // Press and release with no event delivered in between, as a quick click comes.
            QTest::mouseClick(child<QPushButton>("Compute"), Qt::LeftButton);
        } else if (how == QLatin1String("Space")) {
            // Space follows before the event loop has run, as a quick typist's keys come.
            QTest::keyClick(date, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), child<QPushButton>("Compute"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            m_form->findChild<QAction *>(QStringLiteral("Compute1"))->trigger();
        }
        // An awaited comparison, since the click or key may only have queued the computation. Then
        // the box opens while this line is delivering events.
        QTRY_COMPARE(shown, QStringLiteral("'13/45/2000' is not a valid date."));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_VERIFY2(date->hasFocus(), qPrintable(QApplication::focusWidget()
                                                      ? QApplication::focusWidget()->objectName()
                                                      : QStringLiteral("no focus")));
        QCOMPARE(date->text(), QStringLiteral("13/45/2000"));
        QCOMPARE(results(), Results(7, QString()));
        // The menu row is left out: there the field never gave up its focus to another control, so
        // nothing selects its month anew.
        if (how != QLatin1String("menu")) {
            // Left for another control and taken back: its month selected, as a Tab leaves it.
            QTRY_COMPARE(date->selectedText(), QStringLiteral("13"));
        }
        // Tab goes on from the field, not from a control the focus was lost to.
        if (date == edit("TIG")) {
            // A valid date is put in first, because a field with no date would take the focus back
            // and Tab would not get on to PG.
            date->setText(QStringLiteral("12/01/1996"));
            QTest::keyClick(date, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), edit("PG"));
        }
    }

    // Compares whole lists, so an item added, removed or moved fails the test as surely as a
    // changed access letter, the one after the ampersand.
    void menuHasItsItemsAndAccessLetters()
    {
        QMenuBar *bar = m_form->menuBar();
        QStringList titles;
        for (QAction *action : bar->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList {"&Controls", "&Help"}));
        // Flattens a menu to texts: a separator becomes "-", and a shortcut follows its item as an
        // entry of its own. A shortcut given to an item without one therefore lengthens the list.
        const auto items = [this](const char *menu) {
            QStringList texts;
            for (QAction *action : child<QMenu>(menu)->actions()) {
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
                if (!action->shortcut().isEmpty())
                    texts << action->shortcut().toString();
            }
            return texts;
        };
        // The review sheet and the what-if box, added to the design, have the only shortcuts.
        QCOMPARE(items("Controls1"),
                 (QStringList {"Compute", "-", "&Review Sheet…", "Ctrl+R", "What &If…", "Ctrl+I",
                               "-", "&Exit"}));
        QCOMPARE(items("Help1"), (QStringList {"Contents", "-", "About"}));
    }

    // The second row has the help window open as well, a further top-level window that must not
    // keep the program running after the main window has closed.
    void exitAndTheCloseBoxEndTheEventLoop_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Controls, Exit") << false;
        QTest::newRow("close box, with the help window open") << true;
    }
    void exitAndTheCloseBoxEndTheEventLoop()
    {
        QFETCH(bool, closeBox);
        showActive();
        // Queued before exec(), which does not return until the program ends. The form is the
        // timer's context, so the call is dropped should the form no longer exist.
        QTimer::singleShot(0, m_form.get(), [this, closeBox] {
            if (closeBox) {
                m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
                m_form->close();
            } else {
                m_form->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
            }
        });
        // Should the loop not end, the guard ends it with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        // An ordinary quit gives 0 and the guard gives 1, so a program that does not end appears
        // as a failed comparison after 10 seconds and not as a test that hangs.
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    // F1 is not a way into the help: the number of top-level windows stays the same and no help
    // window has been made. The menu command then opens the contents.
    void helpContentsOpensOurHelpAtItsContents()
    {
        showActive();
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
        QVERIFY(!m_form->helpWindow());

        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        HelpWindow *help = m_form->helpWindow();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->browser()->source().fileName(), QStringLiteral("contents.html"));
        const QString contents = help->browser()->toPlainText();
        QVERIFY(contents.contains(QStringLiteral("Topics")));
        // It names every command of the window's menus, and the parts of the web page's copy
        // are not shown here.
        for (QAction *title : m_form->menuBar()->actions()) {
            for (QAction *command : title->menu()->actions()) {
                if (command->isSeparator())
                    continue;
                // Builds the name as the help writes it, such as "Controls, Exit". The ampersands
                // mark access letters and do not occur in the text.
                QString named = title->text() + QStringLiteral(", ") + command->text();
                named.remove(QLatin1Char('&'));
                // The line break before and the space after tie the name to the start of a
                // paragraph, so a mention in the middle of a sentence does not count as its
                // description.
                QVERIFY2(contents.contains(QStringLiteral("\n") + named + QLatin1Char(' ')),
                         qPrintable(named));
            }
        }
        QVERIFY(contents.contains(QStringLiteral("Controls, Exit ends the program.")));
        QVERIFY(contents.contains(QStringLiteral(
            "shows the program's version, licence, links and two figures of your computer's "
            "memory.")));
        QVERIFY(!contents.contains(QStringLiteral("tab or window")));
        // Opens a second page to show that the topics behind the contents are found too.
        help->browser()->setSource(QUrl(QStringLiteral("scores.html")));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("part month"),
                                                        Qt::CaseInsensitive));
    }

    void helpWindowFitsTheScreen()
    {
        // At a scale factor of 2 the test screen offers 400 x 300, less than the help window's
        // usual size: the bottom of its text and scroll bar would lie off the screen.
        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        HelpWindow *help = m_form->helpWindow();
        QTRY_VERIFY(help->isVisible());
        // Takes the screen the window is really on, without its panels, and compares the whole
        // frame, so that the title bar also has to lie within it.
        const QRect screen = help->screen()->availableGeometry();
        QVERIFY2(screen.contains(help->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 on a screen of %5 x %6")
                                .arg(help->frameGeometry().width())
                                .arg(help->frameGeometry().height())
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())
                                .arg(screen.width())
                                .arg(screen.height())));
        help->close();
    }

    // The help window belongs to the main window (its transient parent keeps it above). As a
    // window of text it may be maximized; full screen it would hide the main window with no way
    // back, so the state is taken back.
    void helpWindowBelongsToTheMainWindowAndIsNeverFullScreen()
    {
        showActive();
        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        HelpWindow *help = m_form->helpWindow();
        // The window handles used below exist only once the window is up, and a state asked for
        // earlier would not test a window in use.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowHandle()->transientParent(), m_form->windowHandle());
        help->windowHandle()->setWindowStates(Qt::WindowFullScreen);
        // Waits a fixed time because the normal state also holds before the request arrives; a
        // retrying check would succeed too early.
        QTest::qWait(50);
        QVERIFY(help->isVisible());
        // The active flag depends on which window has the focus, so it is masked out and only the
        // size states are compared.
        QCOMPARE(help->windowState() & ~Qt::WindowActive, Qt::WindowStates(Qt::WindowNoState));
        help->windowHandle()->setWindowStates(Qt::WindowMaximized);
        // Here the state does have to change, so waiting for it is enough.
        QTRY_COMPARE(help->windowState() & ~Qt::WindowActive,
                     Qt::WindowStates(Qt::WindowMaximized));
        help->close();
    }

    // A stop box belongs to the main window, and whatever the window system asks of it, it
    // stays open, modal and normal until OK.
    void stopBoxBelongsToTheMainWindowAndStaysOpen_data()
    {
        QTest::addColumn<Qt::WindowStates>("asked");
        QTest::addRow("maximized") << Qt::WindowStates(Qt::WindowMaximized);
        QTest::addRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
        QTest::addRow("minimized") << Qt::WindowStates(Qt::WindowMinimized);
    }
    void stopBoxBelongsToTheMainWindowAndStaysOpen()
    {
        QFETCH(Qt::WindowStates, asked);
        showActive();
        TallixApplication *app = TallixApplication::instance();
        // Tells the application which window its error boxes belong to. It is taken back after the
        // box has closed, so that no pointer is left to a form that cleanup destroys.
        app->setMainWindow(m_form.get());
        // Filled while the box is open and compared after showError has returned, when the box is
        // gone.
        QWindow *parent = nullptr;
        bool open = false;
        bool modal = false;
        Qt::WindowStates state;
        // Queued first, since showError does not return until the box is closed; the function runs
        // in the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            parent = box->windowHandle()->transientParent();
            box->windowHandle()->setWindowStates(asked);
            // Gives a wrong reaction time to happen: a box hidden, closed or resized by the
            // request would show only after the event has been handled.
            QTest::qWait(50);
            open = box->isVisible();
            modal = QApplication::activeModalWidget() == box;
            state = box->windowState();
            // Ends the box as OK does and so lets showError return.
            box->accept();
        });
        app->showError(QStringLiteral("'13/45/2000' is not a valid date"));
        app->setMainWindow(nullptr);
        QCOMPARE(parent, m_form->windowHandle());
        QVERIFY(open);
        QVERIFY(modal);
        QCOMPARE(state & ~Qt::WindowActive, Qt::WindowStates(Qt::WindowNoState));
    }

    // Measures the caps from the engine's answers and looks for the same numbers in the help, so a
    // cap changed in one place but not in the other fails here.
    void helpStatesTheTimeInServiceLimitsThatTheEngineApplies()
    {
        // The engine's caps, reached from a date of service far back, in points and months.
        const auto cap = [](const char *grade) {
            tallix::PointsInput input;
            input.CycleText = "05/01/2000";
            input.ServiceText = "01/01/1950";
            input.RankText = "12/01/1996";
            input.GradeText = grade;
            return QString::fromStdString(tallix::ComputePoints(input).TisText);
        };
        QCOMPARE(cap("5"), QStringLiteral("40.00"));
        QCOMPARE(cap("8"), QStringLiteral("25.00"));
        const int points5 = 40, points8 = 25;
        // The caps in months are 40 x 6 = 240 and 25 x 12 = 300. The higher grade thus has the
        // higher limit in months but the lower one in points, which is what the two sentences on
        // the page must say.
        const int months5 = points5 * 6, months8 = points8 * 12; // 1/6 and 1/12 point a month

        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        QTextBrowser *browser = m_form->helpWindow()->browser();
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is
        // found wherever the page wraps or splits it into table cells.
        const auto page = [browser](const char *name) {
            browser->setSource(QUrl(QLatin1String(name)));
            return browser->toPlainText().simplified();
        };
        const QString fields = page("fields.html");
        QVERIFY2(
            fields.contains(
                QStringLiteral("higher limit in months (%1 against %2)").arg(months8).arg(months5)),
            qPrintable(fields));
        QVERIFY2(
            fields.contains(
                QStringLiteral("lower limit in points (%1 against %2)").arg(points8).arg(points5)),
            qPrintable(fields));
        const QString scores = page("scores.html");
        QVERIFY(scores.contains(
            QStringLiteral("at most %1 months count (%2 points)").arg(months5).arg(points5)));
        QVERIFY(scores.contains(
            QStringLiteral("at most %1 months count (%2 points)").arg(months8).arg(points8)));
    }

    // Reads the page twice: as raw HTML for the illustration, whose spaces and line ends must
    // match exactly, and as shown text for the rules.
    void checkingYourFiguresShowsTheEnginesSheetAndRules()
    {
        QFile file(QStringLiteral(":/help/Tallix95.hlp/checking.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // The illustration is the sheet that the engine writes for the worked example.
        const qsizetype start = html.indexOf(QLatin1String("<pre>\n"));
        const qsizetype end = html.indexOf(QLatin1String("</pre>"));
        QVERIFY(start >= 0 && end > start);
        // The 6 is the length of the opening tag with its line end. The sheet ends in a line end
        // too, so splitting leaves one empty text last, which the engine's list is given as well.
        const QStringList shown = html.mid(start + 6, end - start - 6).split(QLatin1Char('\n'));
        // The same input as the worked example with five rows rated, so the page, the window's
        // test and the engine agree on one set of figures.
        tallix::PointsInput input {"03/31/2001", "06/20/1985", "09/15/1998", "6",
                                   "1",          "2",          "3",          "299.75"};
        // The digits stand for rows A to E. Taking '0' from a digit gives its value: '4' - '0' is
        // 4, the rating of row C.
        for (std::size_t row = 0; row < 5; ++row)
            input.Ratings[row] = static_cast<tallix::EprRating>("55453"[row] - '0');
        QStringList sheet;
        for (const std::string &line : tallix::ReviewSheetLines(
                 tallix::ExplainPoints(input, tallix::designDateSettings('/'))))
            sheet << QString::fromStdString(line);
        sheet << QString(); // the line end before </pre>
        QCOMPARE(shown, sheet);
        // The rules it states are the engine's.
        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        QTextBrowser *browser = m_form->helpWindow()->browser();
        browser->setSource(QUrl(QStringLiteral("checking.html")));
        const QString text = browser->toPlainText().simplified();
        using namespace tallix;
        // Each fact is put together from the engine's constants, and the caps in points by
        // dividing months by the divisor. A changed constant asks for a new sentence on the page,
        // and the failure message shows which one.
        for (const QString &fact : {
                 QStringLiteral("1/%1 point a month %2 months %3")
                     .arg(kTisDivisor)
                     .arg(kTisCapMonths)
                     .arg(kTisCapMonths / kTisDivisor),
                 QStringLiteral("1/%1 point a month %2 months %3")
                     .arg(kTisDivisorAboveGrade)
                     .arg(kTisCapMonthsAboveGrade)
                     .arg(kTisCapMonthsAboveGrade / kTisDivisorAboveGrade),
                 QStringLiteral("TIG 1/%1 point a month %2 months %3")
                     .arg(kTigDivisor)
                     .arg(kTigCapMonths)
                     .arg(kTigCapMonths / kTigDivisor),
                 QStringLiteral("%1, %2 and %3 points a medal %4 points")
                     .arg(kMedalWeights[0])
                     .arg(kMedalWeights[1])
                     .arg(kMedalWeights[2])
                     .arg(kDecorationsCap),
                 QStringLiteral("grades up to E-%1").arg(kHighestGradeAtSixth),
                 QStringLiteral("are more than %1").arg(kPartMonthDays),
                 QStringLiteral("falls on the %1th or later").arg(kPartMonthDays + 1),
                 QStringLiteral("February always counts %1").arg(kFebruaryDays),
                 QStringLiteral("%1 for the most recent, down to %2 for the oldest")
                     .arg(kReportWeights[0])
                     .arg(kReportWeights[9]),
                 QStringLiteral("%1 points a rating").arg(kPointsPerRating),
             })
            QVERIFY2(text.contains(fact), qPrintable(fact));
    }

    // The topic's table is the engine's rows of the worked example, in the engine's columns,
    // and its words for the caps, the decorations cap and the answer are the engine's.
    void whatWouldItTakeShowsTheEnginesRows()
    {
        // Takes the table from the raw HTML, because the shown text would lose the borders between
        // cells.
        QFile file(QStringLiteral(":/help/Tallix95.hlp/whatif.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const qsizetype start = html.indexOf(QLatin1String("<table class=\"whatif\""));
        // The search for the end begins at the table's start, so that the end of an earlier table
        // cannot be taken for it.
        const qsizetype end = html.indexOf(QLatin1String("</table>"), start);
        QVERIFY(start >= 0 && end > start);
        QList<QStringList> shown;
        // The dot does not match a line break, so a table row must stand on one line of the page
        // to be found. The question mark stops each match at the nearest end tag; without it, one
        // match would swallow several rows or cells.
        static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
        static const QRegularExpression cell(QStringLiteral("<t[hd]>(.*?)</t[hd]>"));
        for (const QRegularExpressionMatch &r : row.globalMatch(html.mid(start, end - start))) {
            QStringList cells;
            for (const QRegularExpressionMatch &c : cell.globalMatch(r.captured(1)))
                cells << c.captured(1);
            shown << cells;
        }

        tallix::PointsInput input {"03/31/2001", "06/20/1985", "09/15/1998", "6",
                                   "1",          "2",          "3",          "299.75"};
        for (std::size_t r = 0; r < 5; ++r)
            input.Ratings[r] = static_cast<tallix::EprRating>("55453"[r] - '0');
        // Worked out once and used for the table, the caps and the sentence. It is a separate
        // value, so changing the input further down does not alter it.
        const tallix::WhatIfAnswer answer
            = tallix::WhatIfPoints(input, tallix::designDateSettings('/'));
        QList<QStringList> engine;
        QStringList columns;
        for (const char *caption : tallix::kWhatIfColumns)
            columns << QString::fromUtf8(caption);
        engine << columns;
        for (const tallix::WhatIfRow &r : answer.Rows) {
            QStringList cells;
            // The label, the seven figures and the change of the total.
            const std::vector<std::string> texts = tallix::WhatIfRowTexts(r);
            // The number of columns sets the loop, and at() throws if a row has fewer texts, so a
            // row shorter than its headings cannot pass unnoticed.
            for (std::size_t i = 0; i < tallix::kWhatIfColumns.size(); ++i)
                cells << QString::fromStdString(texts.at(i));
            engine << cells;
        }
        // Headings and rows are compared as one list, so the order and the number of rows count as
        // well as their texts.
        QCOMPARE(shown, engine);

        m_form->findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        QTextBrowser *browser = m_form->helpWindow()->browser();
        browser->setSource(QUrl(QStringLiteral("whatif.html")));
        const QString text = browser->toPlainText().simplified();
        for (const tallix::WhatIfCap &cap : answer.Caps)
            QVERIFY(text.contains(QString::fromStdString(cap.Caption + ": " + cap.Text)));
        QVERIFY2(text.contains(QString::fromStdString(answer.Sentence)),
                 qPrintable(QString::fromStdString(answer.Sentence)));
        // Five medals in place of one bring the decorations to 5 x 5 + 2 x 3 + 3 x 1 = 34, above
        // the 25 points at which they are held. The first row then carries the note on the cap,
        // and the page must quote it.
        input.MsmText = "5";
        QVERIFY(text.contains(QString::fromStdString(
            tallix::WhatIfPoints(input, tallix::designDateSettings('/')).Rows[0].Note)));
    }

    // A screen reader would otherwise have only a bare field or button to announce, as the
    // captions are separate labels. Samples pin the wording, and the loop makes sure that no field
    // or button is left without a name.
    void everyControlHasASpokenName()
    {
        QCOMPARE(radio("A5")->accessibleName(), QStringLiteral("Report A, most recent: rating 5"));
        QCOMPARE(radio("B3")->accessibleName(), QStringLiteral("Report B: rating 3"));
        QCOMPARE(radio("J0")->accessibleName(), QStringLiteral("Report J, oldest: N/A"));
        QCOMPARE(edit("CycleEdit")->accessibleName(), QStringLiteral("End of Cycle (MM/DD/YYYY)"));
        QCOMPARE(edit("TIG")->accessibleName(), QStringLiteral("Date of Rank (MM/DD/YYYY)"));
        for (QWidget *control : m_form->findChildren<QWidget *>()) {
            // inherits() also accepts derived classes, so the date fields are covered as line
            // edits.
            if (control->inherits("QLineEdit") || control->inherits("QRadioButton"))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        clickCompute();
        // 136 months at 1/6 point make 22.67. The spoken name is made anew with each result; a
        // name set once would go on announcing no figure or an old one.
        QTRY_COMPARE(child<QLabel>("TISLabel")->accessibleName(), QStringLiteral("TIS: 22.67"));
        QCOMPARE(child<QLabel>("PNLabel")->accessibleName(),
                 QStringLiteral("Points Needed: -43.17"));
        // The caption belongs to the spoken name alone, and the label still shows just the figure.
        QCOMPARE(child<QLabel>("TISLabel")->text(), QStringLiteral("22.67"));
    }

    // Checks the five hints by their text, then searches the whole window for others, so a hint
    // that appears anywhere else fails too.
    void hintsAreTheDesignedOnes()
    {
        QCOMPARE(edit("MSM")->toolTip(), QStringLiteral("5 Point Medals"));
        QCOMPARE(edit("CM")->toolTip(), QStringLiteral("3 Point Medals"));
        QCOMPARE(edit("AM")->toolTip(), QStringLiteral("1 Point Medals"));
        QCOMPARE(edit("CO")->toolTip(), QStringLiteral("Best Guess"));
        QCOMPARE(child<QGroupBox>("GroupBox2")->toolTip(), QStringLiteral("Study...Study...Study"));
        // Nothing else has a hint, the date fields' buttons included.
        QStringList withHints;
        for (QWidget *control : m_form->findChildren<QWidget *>()) {
            if (!control->toolTip().isEmpty())
                withHints << control->objectName();
        }
        // Sorted because the search returns the controls in the order of the object tree, which
        // has nothing to do with their names.
        withHints.sort();
        QCOMPARE(withHints, (QStringList {"AM", "CM", "CO", "GroupBox2", "MSM"}));
    }

    // The caption and the grade field read as one, "E-" and then the number, so the end of the
    // second line is measured against the field and not against the label's rectangle.
    void payGradeCaptionWrapsAndEndsBeforeTheField()
    {
        auto *label3 = child<WordBreakLabel>("Label3");
        const QStringList lines = label3->lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].trimmed(), QStringLiteral("Current"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Pay Grade: E-"));
        const int lineStart = label3->x() + label3->contentsRect().left();
        const int lineEnd = lineStart + label3->fontMetrics().horizontalAdvance(lines[1]);
        // Negative if the text runs under the field. More than 6 design pixels would pull "E-"
        // visibly away from its number.
        const int gap = edit("PG")->x() - lineEnd;
        QVERIFY2(gap >= 0 && gap <= scaled(6), qPrintable(QString::number(gap)));
        // All of "E-" shows: its ink ends before the field's frame.
        const int inkEnd = lineStart + label3->fontMetrics().tightBoundingRect(lines[1]).right();
        QVERIFY2(inkEnd < edit("PG")->x(), qPrintable(QString::number(inkEnd)));
        // The top of the second line lies above the field's bottom and its foot below the field's
        // top, so the two share some height and stand side by side.
        const int secondLine = label3->y() + label3->fontMetrics().height();
        QVERIFY(secondLine < edit("PG")->geometry().bottom());
        QVERIFY(secondLine + label3->fontMetrics().height() > edit("PG")->y());
    }

    // Point size and width grow together from 8 and 81: one and a half times gives 12 and 121.5,
    // rounded to 122, and twice gives 16 and 162. The window's own font takes its width from the
    // scale in use.
    void payGradeCaptionBreaksInTwoLinesInEitherFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("width");
        QTest::newRow("the window's font") << windowFontFamily() << 8 << scaled(81);
        QTest::newRow("scalable font") << "Liberation Sans" << 8 << 81;
        QTest::newRow("scalable font, one and a half") << "Liberation Sans" << 12 << 122;
        QTest::newRow("scalable font, twice") << "Liberation Sans" << 16 << 162;
    }
    void payGradeCaptionBreaksInTwoLinesInEitherFont()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(int, width);
        const QFont font(family, pointSize);
        // Qt quietly puts another font in place of a missing one. Its widths would say nothing
        // about the font named, so the row is skipped.
        if (QFontInfo(font).family() != family)
            QSKIP("the font is not installed");
        const QFontMetrics metrics(font);
        const QString caption = child<QLabel>("Label3")->text();
        // Breaks the text by the given font and width alone, without a label on the screen, which
        // lets sizes be tested that the window is not using.
        const QStringList lines = WordBreakLabel::breakLines(caption, metrics, width);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].trimmed(), QStringLiteral("Current"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Pay Grade: E-"));
        QVERIFY(metrics.horizontalAdvance(lines[1]) <= width);
        // The second line ends near the right edge, where the grade field follows.
        QVERIFY(metrics.horizontalAdvance(lines[1]) >= width - metrics.horizontalAdvance(' ') * 2);
    }

    void captionsAreNotCutAndDoNotOverlap()
    {
        // In the design's font, and in each fallback where it is missing (the window tests run
        // again with only DejaVu Sans or only Liberation Sans installed).
        const QString family = QFontInfo(m_form->font()).family();
        // When the variable announces a run without the design's font, the font must really be
        // absent, or the run would only repeat the ordinary one and test no fallback.
        if (qEnvironmentVariableIsSet("TALLIX_TEST_WITHOUT_DESIGN_FONT"))
            QVERIFY2(family != QLatin1String("MS Sans Serif"), qPrintable(family));
        showActive();
        clickCompute();
        QTRY_COMPARE(results(), DefaultResults);
        // Every caption shows whole in its label.
        for (QLabel *label : m_form->findChildren<QLabel *>()) {
            // An empty label has nothing to cut. A caption that breaks its lines may be wider as
            // one line than its label, so the single-line width is the wrong measure for it.
            if (label->text().isEmpty() || qobject_cast<WordBreakLabel *>(label))
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 in %2: %3 wide in %4")
                                    .arg(label->text(), family)
                                    .arg(needed)
                                    .arg(label->contentsRect().width())));
        }
        // No label runs into another control beside it: a label, a field, a row of ratings,
        // the line between the captions of the grid, the button.
        QList<QWidget *> controls;
        for (QWidget *control : m_form->findChildren<QWidget *>()) {
            // Hidden controls are left out because they cannot cover anything, which is why the
            // window has to be shown before this point.
            if (control->isVisible()
                && (qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control)
                    || qobject_cast<QPushButton *>(control) || control->inherits("RatingRow")
                    || control->objectName() == QLatin1String("Shape1")))
                controls << control;
        }
        for (QWidget *label : std::as_const(controls)) {
            if (!qobject_cast<QLabel *>(label))
                continue;
            for (QWidget *other : std::as_const(controls)) {
                // A control's geometry is relative to its parent, so two rectangles can be
                // compared only when both have the same parent.
                if (other == label || other->parentWidget() != label->parentWidget())
                    continue;
                // The pay grade caption's rectangle reaches under the grade and MSM fields
                // by design; its lines end before them (payGradeCaption tests).
                if (label->objectName() == QLatin1String("Label3")
                    || other->objectName() == QLatin1String("Label3"))
                    continue;
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(QStringLiteral("%1 and %2 in %3")
                                        .arg(label->objectName(), other->objectName(), family)));
            }
        }
    }

    // Covers a figure too wide for its label in both directions: the label must grow for it and
    // afterwards return to its designed size.
    void wideResultsAreShownWholeGrowingToTheLeft()
    {
        showActive();
        // The worked example with every row at 5 and no cutoff: Points Needed -213.50.
        const QStringList inputs {"CycleEdit", "TIS", "TIG", "PG", "MSM", "CM", "AM"};
        const QStringList texts {"09/30/2003", "09/16/1975", "01/15/1999", "8", "4", "2", "1"};
        for (qsizetype i = 0; i < inputs.size(); ++i)
            edit(qPrintable(inputs[i]))->setText(texts[i]);
        // Sets the buttons directly, since the clicking is tested elsewhere. The names run from A5
        // to J5.
        for (char row = 'A'; row <= 'J'; ++row)
            radio(qPrintable(QString(QLatin1Char(row)) + QLatin1Char('5')))->setChecked(true);
        clickCompute();
        QTRY_COMPARE(
            results(),
            (Results {"25.00", "28.50", "25.00", "135.00", "213.50", "-213.50", "-106.75"}));

        // The value labels' designed places: left edge and top, all 33 wide; and their captions.
        const struct
        {
            const char *value;
            const char *caption;
            int left, top;
        } places[] = {
            {"TISLabel", "Label11", 48, 16},    {"TIGLabel", "Label12", 48, 32},
            {"DecLabel", "Label13", 48, 48},    {"EPRLabel", "Label14", 48, 64},
            {"TotalLabel", "Label15", 168, 16}, {"PNLabel", "Label16", 168, 48},
            {"TestLabel", "Label17", 168, 64},
        };
        // Used for both states. With wide set, a label may be broader than designed; otherwise one
        // whose text fits must be back at its designed width.
        const auto check = [this, &places](bool wide) {
            for (const auto &place : places) {
                auto *value = child<QLabel>(place.value);
                auto *caption = child<QLabel>(place.caption);
                const QByteArray what = place.value;
                const int needed = value->fontMetrics().horizontalAdvance(value->text());
                QVERIFY2(value->contentsRect().width() >= needed, what);
                // The right edge is the fixed point: unscaled, a label at 48 that is 33 wide ends
                // at 48 + 33 - 1 = 80, however far it has grown to the left. This keeps the
                // figures of a column aligned.
                QCOMPARE(value->geometry().right(), scaled(place.left) + scaled(33) - 1);
                QCOMPARE(value->y(), scaled(place.top));
                // Some fonts need more than 33 even for the narrower figures. Such a label stays
                // wide by right, so its width is compared only if the text would fit.
                if (!wide && needed <= scaled(33))
                    QCOMPARE(value->width(), scaled(33));
                // Growing to the left moves towards the caption, so the label must stop short of
                // it, and the caption must still have room for its own text.
                QVERIFY2(!value->geometry().intersects(caption->geometry()), what);
                QVERIFY2(caption->contentsRect().width()
                             >= caption->fontMetrics().horizontalAdvance(caption->text()),
                         what);
            }
        };
        check(true);
        // Makes sure that the case is a real one: if -213.50 fitted the designed width, the checks
        // above would say nothing about growing.
        QVERIFY(child<QLabel>("PNLabel")->width() > scaled(33));

        // A narrower figure gives the label its designed place back.
        edit("CO")->setText(QStringLiteral("213.5"));
        // A cutoff of 213.5 equals the total of 213.50, so the points needed become 0.00, a short
        // text that lets the label shrink again.
        clickCompute();
        QTRY_COMPARE(child<QLabel>("PNLabel")->text(), QStringLiteral("0.00"));
        check(false);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code is included below, after the full definition that it needs.
TALLIX_APP_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
