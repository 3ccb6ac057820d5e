// The main window under what a careless or hostile user does: huge pasted texts, Compute
// pressed a thousand times, the about box opened and closed again and again, and the calendar
// stepped past both ends of the calendar. Each case ends with the right message or result and
// a window that still computes.

#include "app/Unit1.h"
#include "app/about95.h"
#include "app/tests/AppTest.h"
#include "app/tests/FormTest.h"
#include "points/dates.h"
#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

using namespace FormTest;

// A mebibyte of text, and the longest text that the engine reads.
constexpr int HugeLength = 1 << 20;
constexpr int LongestText = 10000;

} // namespace

class TestHostile : public QObject, protected FormFixture
{
    Q_OBJECT

private:
    std::optional<tallix::ScopedLocalClock> m_clock;
    std::unique_ptr<TfrmAbout> m_about;

    // Selects the whole text and pastes the clipboard over it with the paste keys.
    void pasteByKeys(QLineEdit *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        focusByKeyboard(field);
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Paste);
    }

    // The same through the edit's own context menu, which no key filter sees.
    void pasteByMenu(QLineEdit *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        focusByKeyboard(field);
        field->selectAll();
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        paste->trigger();
    }

    // Sets a text into a date field by typing it, the separator moving to the next part.
    void typeDate(const char *name, const QString &text)
    {
        QLineEdit *field = edit(name);
        focusByKeyboard(field);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
    }

    // Opens the field's calendar with Alt+Down; the caller waits until it shows.
    TfrmCalPop *openCalendar(const char *name)
    {
        auto *field = child<TDateEdit97>(name);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        return field->Popup();
    }

    // The window still computes: back to the designed inputs, Compute gives the defaults.
    void verifyStillComputes(MessageRecorder &recorder)
    {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        const qsizetype before = recorder.messages.size();
        edit("PG")->setText(QStringLiteral("5"));
        for (const char *name : {"MSM", "CM", "AM", "CO"})
            edit(name)->clear();
        edit("CycleEdit")->setText(QStringLiteral("05/01/2000"));
        edit("TIS")->setText(QStringLiteral("02/01/1989"));
        edit("TIG")->setText(QStringLiteral("12/01/1996"));
        child<QPushButton>("Compute")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(child<QPushButton>("Compute")->hasFocus());
        clickCompute();
        QCOMPARE(recorder.messages.size(), before);
        QCOMPARE(results(), DefaultResults);
    }

private slots:
    void init()
    {
        m_clock.emplace([] { return tallix::CivilDate {2000, 5, 1}; });
        makeForm();
        m_about = std::make_unique<TfrmAbout>();
        m_form->setAboutBox(m_about.get());
        showActive();
    }
    void cleanup()
    {
        destroyForm();
        m_about.reset();
        m_clock.reset();
    }

    void hugePasteIntoAnEditGivesTheRightOutcome_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: computes
        QTest::addColumn<Results>("expected");

        const Results unchanged = DefaultResults; // from the first computation
        // A paste of a mebibyte is cut one character past the longest text that the engine
        // reads, and Compute names the field.
        QTest::newRow("grade of digits")
            << "PG" << QString(HugeLength, QLatin1Char('7'))
            << "The text of 'Current Pay Grade' is longer than 10000 characters." << unchanged;
        QTest::newRow("medals of digits")
            << "MSM" << QString(HugeLength, QLatin1Char('9'))
            << "The text of '# of MSM' is longer than 10000 characters." << unchanged;
        QTest::newRow("medals of letters")
            << "CM" << QString(HugeLength, QLatin1Char('x'))
            << "The text of '# of CM' is longer than 10000 characters." << unchanged;
        QTest::newRow("medals of blanks")
            << "AM" << QString(HugeLength, QLatin1Char(' '))
            << "The text of '# of AM' is longer than 10000 characters." << unchanged;
        QTest::newRow("cutoff of a zero with a million decimals")
            << "CO" << QStringLiteral("0.") + QString(HugeLength - 2, QLatin1Char('0'))
            << "The text of 'Appox Cutoff' is longer than 10000 characters." << unchanged;
        // Texts of the longest length read give their figures, as on the command line.
        QTest::newRow("cutoff of ten thousand fives: overflow")
            << "CO" << QString(LongestText, QLatin1Char('5')) << "Floating point overflow."
            << unchanged;
        QTest::newRow("cutoff of a zero with 9,998 decimals")
            << "CO" << QStringLiteral("0.") + QString(LongestText - 2, QLatin1Char('0'))
            << QString() << DefaultResults;
        const QString blanks(LongestText - 1, QLatin1Char(' '));
        QTest::newRow("grade after 9,999 blanks")
            << "PG" << blanks + QLatin1Char('8') << QString()
            << Results {"11.33", "20.50", "0.00", "0.00", "31.83", "-31.83", "-15.92"};
        QTest::newRow("5-point medals after 9,999 blanks")
            << "MSM" << blanks + QLatin1Char('2') << QString()
            << Results {"22.67", "20.50", "10.00", "0.00", "53.17", "-53.17", "-26.58"};
        QTest::newRow("3-point medals after 9,999 blanks")
            << "CM" << blanks + QLatin1Char('1') << QString()
            << Results {"22.67", "20.50", "3.00", "0.00", "46.17", "-46.17", "-23.08"};
        QTest::newRow("1-point medals after 9,999 blanks")
            << "AM" << blanks + QLatin1Char('7') << QString()
            << Results {"22.67", "20.50", "7.00", "0.00", "50.17", "-50.17", "-25.08"};
        QTest::newRow("cutoff after 9,999 blanks")
            << "CO" << blanks + QLatin1Char('3') << QString()
            << Results {"22.67", "20.50", "0.00", "0.00", "43.17", "-40.17", "-20.08"};
        QTest::newRow("cutoff of one followed by blanks reads as one")
            << "CO" << QStringLiteral("1") + blanks << QString()
            << Results {"22.67", "20.50", "0.00", "0.00", "43.17", "-42.17", "-21.08"};
    }

    void hugePasteIntoAnEditGivesTheRightOutcome()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(Results, expected);
        MessageRecorder recorder;
        clickCompute();
        QCOMPARE(results(), DefaultResults);

        QLineEdit *target = edit(field.toLatin1().constData());
        pasteByKeys(target, text);
        // The edit keeps the text up to one character past the longest text read.
        QCOMPARE(target->text(), text.left(LongestText + 1));
        // Leaving the field and computing.
        QTest::keyClick(target, Qt::Key_Tab);
        QTRY_VERIFY(!target->hasFocus());
        clickCompute();
        if (message.isEmpty()) {
            QCOMPARE(recorder.messages.size(), 0);
        } else {
            QCOMPARE(recorder.messages.size(), 1);
            QCOMPARE(recorder.messages.first().text, message);
            QCOMPARE(recorder.messages.first().caption, QStringLiteral("Tallix Computer 3.1"));
        }
        QCOMPARE(results(), expected);
        verifyStillComputes(recorder);
    }

    void widePasteIsHeldAsTheEngineCountsIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret"); // where the paste goes in
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message"); // empty: computes the defaults

        // U+1F600, four bytes of UTF-8 and two units of UTF-16: one character to the engine.
        const QString face = QString::fromUcs4(U"\U0001F600");
        const auto faces = [&face](int count) { return face.repeated(count); };
        QTest::newRow("10,000 four-byte characters are read")
            << "MSM" << QString() << 0 << faces(LongestText) << faces(LongestText) << QString();
        QTest::newRow("10,001 are held whole and refused")
            << "MSM" << QString() << 0 << faces(LongestText + 1) << faces(LongestText + 1)
            << "The text of '# of MSM' is longer than 10000 characters.";
        QTest::newRow("20,000 are cut after 10,001 whole characters")
            << "CM" << QString() << 0 << faces(2 * LongestText) << faces(LongestText + 1)
            << "The text of '# of CM' is longer than 10000 characters.";
        QTest::newRow("after a digit, the cut falls between two characters")
            << "AM" << "7" << 1 << faces(LongestText + 1) << "7" + faces(LongestText)
            << "The text of '# of AM' is longer than 10000 characters.";
        QTest::newRow("into the middle, the paste's tail goes")
            << "CO" << "12345" << 2 << faces(LongestText)
            << "12" + faces(LongestText - 4) + "345"
            << "The text of 'Appox Cutoff' is longer than 10000 characters.";
        QTest::newRow("one more after 10,000 letters, the edit's units left for it")
            << "PG" << QString(LongestText, QLatin1Char('x')) << LongestText << faces(2)
            << QString(LongestText, QLatin1Char('x')) + face
            << "The text of 'Current Pay Grade' is longer than 10000 characters.";
    }

    void widePasteIsHeldAsTheEngineCountsIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        MessageRecorder recorder;
        QLineEdit *target = edit(field.toLatin1().constData());
        focusByKeyboard(target);
        target->setText(before);
        target->setCursorPosition(caret);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(target, QKeySequence::Paste);
        QCOMPARE(target->text().size(), kept.size());
        QCOMPARE(target->text(), kept);
        QTest::keyClick(target, Qt::Key_Tab);
        QTRY_VERIFY(!target->hasFocus());
        clickCompute();
        if (message.isEmpty()) {
            QCOMPARE(recorder.messages.size(), 0);
            QCOMPARE(results(), DefaultResults);
        } else {
            QCOMPARE(recorder.messages.size(), 1);
            QCOMPARE(recorder.messages.first().text, message);
        }
        verifyStillComputes(recorder);
    }

    void hugePasteIntoADateFieldIsRefusedOrReported_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("end of cycle") << "CycleEdit";
        QTest::newRow("date of service") << "TIS";
        QTest::newRow("date of rank") << "TIG";
    }

    void hugePasteIntoADateFieldIsRefusedOrReported()
    {
        QFETCH(QString, field);
        const QByteArray name = field.toLatin1();
        MessageRecorder recorder;
        clickCompute();
        QCOMPARE(results(), DefaultResults);
        QLineEdit *target = edit(name.constData());
        const QString before = target->text();

        // The paste keys are among the control keys that the field drops.
        pasteByKeys(target, QString(HugeLength, QLatin1Char('x')));
        QCOMPARE(target->text(), before);

        // The context menu's Paste is not a key: the field takes the first ten characters.
        pasteByMenu(target, QString(HugeLength, QLatin1Char('1')));
        QCOMPARE(target->text(), QStringLiteral("1111111111"));
        // Leaving the field with no date in it brings the focus back, silently.
        QTest::keyClick(target, Qt::Key_Tab);
        QTRY_VERIFY(target->hasFocus());
        QCOMPARE(recorder.messages.size(), 0);

        // Compute reports the text as no date and leaves the results alone.
        clickCompute();
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages.first().text,
                 QStringLiteral("'1111111111' is not a valid date."));
        QCOMPARE(results(), DefaultResults);
        verifyStillComputes(recorder);
    }

    void computePressedAThousandTimes()
    {
        MessageRecorder recorder;
        for (int i = 0; i < 1000; ++i)
            clickCompute();
        QCOMPARE(recorder.messages.size(), 0);
        QCOMPARE(results(), DefaultResults);

        // A thousand failures: a thousand boxes, each the same, and the results untouched.
        edit("PG")->setText(QStringLiteral("E5"));
        for (int i = 0; i < 1000; ++i)
            clickCompute();
        QCOMPARE(recorder.messages.size(), 1000);
        for (const ShownMessage &shown : std::as_const(recorder.messages))
            QCOMPARE(shown.text, QStringLiteral("'E5' is not a valid integer value."));
        QCOMPARE(results(), DefaultResults);
        verifyStillComputes(recorder);
    }

    void aboutBoxOpenedAndClosedTwoHundredTimes()
    {
        MessageRecorder recorder;
        auto *about1 = m_form->findChild<QAction *>(QStringLiteral("About1"));
        QVERIFY(about1);
        const qsizetype windows = QApplication::topLevelWidgets().size();
        for (int i = 0; i < 200; ++i) {
            bool shownModal = false;
            // Closed from inside its own modal loop, by the OK button or by Enter in turn.
            QTimer::singleShot(0, m_about.get(), [&, i] {
                shownModal = m_about->isVisible() && m_about->isModal();
                if (i % 2 == 0)
                    QTest::mouseClick(m_about->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                                      Qt::LeftButton);
                else
                    QTest::keyClick(m_about.get(), Qt::Key_Return);
            });
            about1->trigger(); // returns when the box is closed
            QVERIFY2(shownModal, qPrintable(QString::number(i)));
            QVERIFY(!m_about->isVisible());
        }
        // Always the same box: nothing made anew on each showing stays behind.
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QCOMPARE(recorder.messages.size(), 0);
        verifyStillComputes(recorder);
    }

    void calendarSteppedPastTheEndsStopsThere_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("clockYear");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("backKey");
        QTest::addColumn<QString>("back");
        QTest::addColumn<Results>("expected");

        // The end of cycle at the last day; time in service and in grade reach their caps.
        const Results lastDay {"40.00", "60.00", "0.00", "0.00", "100.00", "-100.00", "-50.00"};
        // The date of service at the first day: the time in service reaches its cap.
        const Results firstDay {"40.00", "20.50", "0.00", "0.00", "60.50", "-60.50", "-30.25"};
        const struct
        {
            const char *label;
            int key;
            int backKey;
            const char *back; // one step back from the end
        } forward[] = {
            {"right arrow", Qt::Key_Right, Qt::Key_Left, "12/30/9999"},
            {"down arrow", Qt::Key_Down, Qt::Key_Up, "12/24/9999"},
            {"page down", Qt::Key_PageDown, Qt::Key_PageUp, "12/01/9999"},
            {"home (next year)", Qt::Key_Home, Qt::Key_End, "12/31/9998"},
        },
          backward[] = {
            {"left arrow", Qt::Key_Left, Qt::Key_Right, "01/02/0001"},
            {"up arrow", Qt::Key_Up, Qt::Key_Down, "01/08/0001"},
            {"page up", Qt::Key_PageUp, Qt::Key_PageDown, "02/01/0001"},
            {"end (previous year)", Qt::Key_End, Qt::Key_Home, "01/01/0002"},
        };
        for (const auto &row : forward)
            QTest::newRow(row.label) << "CycleEdit" << 2000 << "12/15/9999" << row.key
                                     << "12/31/9999" << row.backKey << row.back << lastDay;
        // A year written as 0001 reads as the clock's century plus 1, so the calendar's first
        // years can be typed and read back only while the clock stands in the first century.
        for (const auto &row : backward)
            QTest::newRow(row.label) << "TIS" << 1 << "01/15/0001" << row.key << "01/01/0001"
                                     << row.backKey << row.back << firstDay;
    }

    void calendarSteppedPastTheEndsStopsThere()
    {
        QFETCH(QString, field);
        QFETCH(int, clockYear);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, end);
        QFETCH(int, backKey);
        QFETCH(QString, back);
        QFETCH(Results, expected);
        const QByteArray name = field.toLatin1();
        MessageRecorder recorder;
        const tallix::ScopedLocalClock clock([clockYear] {
            return tallix::CivilDate {std::uint16_t(clockYear), 1, 15};
        });

        typeDate(name.constData(), start);
        TfrmCalPop *popup = openCalendar(name.constData());
        QTRY_VERIFY(popup && popup->isVisible());
        // Far more steps than lie between the start and the end of the calendar.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(popup, Qt::Key(key));
        QVERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit(name.constData())->text(), end);

        // Still a working calendar: one step back from the end.
        popup = openCalendar(name.constData());
        QTRY_VERIFY(popup && popup->isVisible());
        QTest::keyClick(popup, Qt::Key(backKey));
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit(name.constData())->text(), back);

        // And the end itself computes.
        popup = openCalendar(name.constData());
        QTRY_VERIFY(popup && popup->isVisible());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(popup, Qt::Key(key));
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit(name.constData())->text(), end);
        child<QPushButton>("Compute")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(child<QPushButton>("Compute")->hasFocus());
        clickCompute();
        QCOMPARE(recorder.messages.size(), 0);
        QCOMPARE(results(), expected);
        verifyStillComputes(recorder);
    }
};

TALLIX_APP_TEST_MAIN(TestHostile)
#include "tst_hostile.moc"
