// The date field: its filter, part selection, the check on leaving, Date, its buttons.

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/Pictures.h"
#include "widgets/tests/accessibility_events.h"
#include "widgets/tests/widget_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>
#include <QToolButton>

#include <limits>

using tallix::DateValue;

namespace {

// Looks a button up by object name among the field's descendants. The result is null when no
// button has that name, and the CanClear checks rely on that to show that the clear button is gone
// and not just hidden.
QToolButton *button(TDateEdit97 *field, const char *name)
{
    return field->findChild<QToolButton *>(QString::fromLatin1(name));
}

// Renders the icon at 16 by 16 and converts it to a fixed pixel format, so that comparing two
// images depends on their pixels and not on how each happened to be stored. The expected pictures
// in buttonDateStyleSwapsThePicture go through the same conversion.
QImage iconImage(const QToolButton *b)
{
    return b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How the focus leaves the field for another control.
enum class Leave { Tab, Backtab, Mouse, Program };
// How the popup is opened.
enum class Open { PopupButton, AltDown, AltSpace };
// Where the focus goes before it comes back to the field.
enum class Away { Popup, OtherWindow, OtherControl };

} // namespace

// Registering the enums lets them travel through QTest::addColumn and QFETCH, which store values
// as QVariant. The macro has to stand at global scope, so it comes after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Open)
Q_DECLARE_METATYPE(Away)

class TestDateEdit97 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and, for functions with data,
    // around each row, so no text, selection or popup carries over from one row to the next.
    void init();
    void cleanup();
    void constructionSetsTheDesignedValues();
    void namesAreCutToTheirLength();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix: the
    // first fills the table, the second runs once per row. Renaming one without the other breaks
    // the pair.
    void keysOnAFullDate_data();
    void keysOnAFullDate();
    void typingADateDigitByDigit_data();
    void typingADateDigitByDigit();
    void ctrlDeleteStaysTheEdits_data();
    void ctrlDeleteStaysTheEdits();
    void findSeparatorsKeepsTheEarlierSecondSeparator_data();
    void findSeparatorsKeepsTheEarlierSecondSeparator();
    void invertedPartRangePutsTheCaretAtItsSecondEnd();
    void mouseReleaseSelectsThePartAtTheCaret_data();
    void mouseReleaseSelectsThePartAtTheCaret();
    void clickIntoTheFieldSelectsThePartClicked();
    void leavingWithBadTextTakesFocusBack_data();
    void leavingWithBadTextTakesFocusBack();
    void leavingStoresTheDateWithoutRewritingTheText_data();
    void leavingStoresTheDateWithoutRewritingTheText();
    void losingTheWindowActivationLetsTheFocusGo();
    void openingThePopupLetsTheFocusGo();
    void selectionSurvivesTheFocusComingBack_data();
    void selectionSurvivesTheFocusComingBack();
    void popupHidesTheSelectionHighlight();
    void enteringAnnouncesThePartOnly_data();
    void enteringAnnouncesThePartOnly();
    void comingBackAnnouncesNoSelection();
    void leavingKeepsTheSelectionUnshownAndUnannounced();
    void aPickRewritesATypedText();
    void twoBadFieldsDoNotFightForTheFocus();
    void writingDateRewritesTextAndSignals();
    void clearButtonEmptiesWithoutSignal();
    void buttonsSitInsideTheRightEnd();
    void canClearDestroysAndRecreatesTheClearButton();
    void buttonDateStyleSwapsThePicture();
    void popupButtonAndAltKeysOpenThePopup_data();
    void popupButtonAndAltKeysOpenThePopup();
    void popupButtonContainsItsOwnPixelsOnly();
    void fieldNeverLoadedCreatesItsPopupOnFirstUse();
    void startOfWeekIgnoresValuesOutsideTheWeek();
    void markedDatesAreComparedExactly();
    void anyWrittenDateLeavesThePopupUsable_data();
    void anyWrittenDateLeavesThePopupUsable();

private:
    // Built in init and destroyed in cleanup. Tests about focus, keys and the mouse use its fields
    // and the other control; tests of plain settings make a TDateEdit97 of their own and leave
    // this window unshown.
    std::unique_ptr<FieldWindow> m_w;
};

void TestDateEdit97::init()
{
    // The window is not shown yet. Tests that need focus call showWithFocus themselves, mostly
    // after writing the text, because getting the focus selects a part of the text present at that
    // moment.
    m_w = std::make_unique<FieldWindow>();
}

// The window goes before the next one pins the settings, so that it restores them in order.
void TestDateEdit97::cleanup()
{
    // Leaving this to the assignment in init would not do: make_unique builds the new window
    // before the old one is destroyed.
    m_w.reset();
}

void TestDateEdit97::constructionSetsTheDesignedValues()
{
    TDateEdit97 field;
    QCOMPARE(field.ButtonDateStyle(), btsCalendar);
    QVERIFY(field.CanClear());
    QCOMPARE(field.StartOfWeek(), 1);
    QCOMPARE(field.ColorValidDate(), QColor(0, 0, 255));
    QCOMPARE(field.ColorArrow(), QColor(0, 0, 0));
    QCOMPARE(field.ColorDates(), QColor(0, 0, 0));
    QCOMPARE(field.ColorTitle(), QColor(0, 0, 128));
    // A Date of 0 stands for no date and goes with an empty text. The current part is 1, the
    // month, even while there is no text to select.
    QCOMPARE(field.Date(), 0.0);
    QVERIFY(field.text().isEmpty());
    QCOMPARE(field.Popup(), nullptr);
    QCOMPARE(field.CurrentPart(), 1);
    // Giving the field an object name afterwards must not put that name into its text.
    field.setObjectName(QStringLiteral("CycleEdit"));
    QVERIFY(field.text().isEmpty());
    QVERIFY(button(&field, "PopupButton"));
    QVERIFY(button(&field, "ClearButton"));
    QCOMPARE(button(&field, "PopupButton")->accessibleName(), QStringLiteral("Open calendar"));
    QCOMPARE(button(&field, "ClearButton")->accessibleName(), QStringLiteral("Clear date"));
    // The settings are properties under the design's names.
    QCOMPARE(field.property("ButtonDateStyle").value<TDateBtnStyle>(), btsCalendar);
    // setProperty returns false for a name that is not a declared property and adds a dynamic one
    // instead, so the check proves that the real property was written. The string is converted to
    // the enumerator on the way.
    QVERIFY(field.setProperty("ButtonDateStyle", QStringLiteral("btsDropDown")));
    QCOMPARE(field.ButtonDateStyle(), btsDropDown);
    QVERIFY(field.setProperty("CanClear", false));
    QVERIFY(!button(&field, "ClearButton"));
    // This compares pointers: the property hands out the very object the getter returns, not a
    // second set of names.
    QCOMPARE(field.property("DayNames").value<TDayName *>(), field.DayNames());
}

void TestDateEdit97::namesAreCutToTheirLength()
{
    TDateEdit97 field;
    // The initial names are checked only for being present and for their limit, 2 characters for a
    // day and 15 for a month, not for their wording. Both lists count from 1.
    for (int d = 1; d <= 7; ++d)
        QVERIFY(!field.DayNames()->name(d).isEmpty() && field.DayNames()->name(d).size() <= 2);
    for (int m = 1; m <= 12; ++m)
        QVERIFY(!field.MonthNames()->name(m).isEmpty() && field.MonthNames()->name(m).size() <= 15);
    field.DayNames()->setMonday(QStringLiteral("Montag"));
    QCOMPARE(field.DayNames()->Monday(), QStringLiteral("Mo"));
    // The limit counts characters, blanks included: 'A very long ' takes 12, which leaves room for
    // 'Sep' and makes 15.
    field.MonthNames()->setSeptember(QStringLiteral("A very long September name"));
    QCOMPARE(field.MonthNames()->September(), QStringLiteral("A very long Sep"));
    // Writing through the property applies the same cut as calling the setter: 'Sonntag' becomes
    // 'So'.
    QVERIFY(field.DayNames()->setProperty("Sunday", QStringLiteral("Sonntag")));
    QCOMPARE(field.DayNames()->Sunday(), QStringLiteral("So"));
}

void TestDateEdit97::keysOnAFullDate_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("part");

    // With no keys at all, the row shows what getting the focus does by itself: the month is
    // selected.
    QTestEventList none;
    QTest::newRow("entering selects the month") << none << "05/01/2000"
                                                << "05" << 1;
    // Each of the next lists copies the one before and adds one more separator, so the rows follow
    // the selection from month to day to year. The separator only moves the selection; the text
    // keeps its two.
    QTestEventList sep;
    sep.addKeyClick('/');
    QTest::newRow("separator selects the day") << sep << "05/01/2000"
                                               << "01" << 2;
    QTestEventList sep2 = sep;
    sep2.addKeyClick('/');
    QTest::newRow("second separator selects the year") << sep2 << "05/01/2000"
                                                       << "2000" << 3;
    QTestEventList sep3 = sep2;
    sep3.addKeyClick('/');
    QTest::newRow("separator in the year changes nothing") << sep3 << "05/01/2000"
                                                           << "2000" << 3;
    // The digit overwrites the selected '05'. Nothing is selected afterwards, but the part remains
    // the month until a separator or a click picks another.
    QTestEventList digit;
    digit.addKeyClick('1');
    QTest::newRow("digit replaces the month") << digit << "1/01/2000"
                                              << "" << 1;
    QTestEventList whole;
    // '12' overwrites the month, the separator selects '01', '25' overwrites it, the next
    // separator selects '2000' and '1999' overwrites that. The typed separators are not inserted,
    // or the text would end up with four.
    whole.addKeyClicks(QStringLiteral("12/25/1999"));
    QTest::newRow("parts typed one after another") << whole << "12/25/1999"
                                                   << "" << 3;
    QTestEventList others;
    // The month is selected while these keys arrive, so a single accepted character would replace
    // '05' and show in the text.
    others.addKeyClicks(QStringLiteral("a Z.-,+"));
    others.addKeyClick(Qt::Key_Tab, Qt::ControlModifier);
    QTest::newRow("letters, blanks and punctuation are discarded") << others << "05/01/2000"
                                                                   << "05" << 1;
    // Ctrl+A would widen the selection to the whole text, and Ctrl+5 must not count as the digit
    // 5; the unchanged '05' rules out both.
    QTestEventList control;
    control.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    control.addKeyClick(Qt::Key_Y, Qt::ControlModifier);
    control.addKeyClick(Qt::Key_5, Qt::ControlModifier);
    QTest::newRow("control characters are discarded") << control << "05/01/2000"
                                                      << "05" << 1;
    // Both paste shortcuts are tried against the word that keysOnAFullDate puts on the clipboard;
    // a paste would put it in place of the selected month.
    QTestEventList paste;
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    paste.addKeyClick(Qt::Key_Insert, Qt::ShiftModifier);
    QTest::newRow("paste keys are discarded") << paste << "05/01/2000"
                                              << "05" << 1;
    // A cut would show twice: in the text, and on the clipboard, which the test compares at the
    // end.
    QTestEventList cut;
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    cut.addKeyClick(Qt::Key_Delete, Qt::ShiftModifier);
    QTest::newRow("cut keys are discarded") << cut << "05/01/2000"
                                            << "05" << 1;
    // The 7 is typed first so that there is something to undo; a working undo would bring '05'
    // back.
    QTestEventList undo;
    undo.addKeyClick('7');
    undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("undo key is discarded") << undo << "7/01/2000"
                                           << "" << 1;
    QTestEventList backspace;
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes the selected part") << backspace << "/01/2000"
                                                         << "" << 1;
    // End drops the selection and puts the caret behind the year, where a plain edit would delete
    // a word. The part is still 1 because moving the caret with End does not choose a part.
    QTestEventList wordBack;
    wordBack.addKeyClick(Qt::Key_End);
    wordBack.addKeyClick(Qt::Key_Backspace, Qt::ControlModifier);
    QTest::newRow("Ctrl+Backspace is a control character") << wordBack << "05/01/2000"
                                                           << "" << 1;
    QTestEventList del;
    del.addKeyClick('/');
    del.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete key stays the edit's") << del << "05//2000"
                                                 << "" << 2;
}

void TestDateEdit97::keysOnAFullDate()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, part);
    TDateEdit97 *field = m_w->field;
    // The text is written before the window is shown, so that getting the focus finds '05/01/2000'
    // and selects its month. Each row's keys start from that state.
    field->setText(QStringLiteral("05/01/2000"));
    // A known clipboard text serves two purposes: the paste rows have something to insert, and the
    // last comparison shows that no key copied anything out.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QVERIFY(m_w->showWithFocus());
    keys.simulate(field);
    QCOMPARE(field->text(), text);
    QCOMPARE(field->selectedText(), selected);
    QCOMPARE(field->CurrentPart(), part);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
}

void TestDateEdit97::typingADateDigitByDigit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // No separator can be typed: with none in the text, each part is the whole text.
    QTest::newRow("eight digits") << "05012000"
                                  << "05012000";
    // With no separator in the text, '/' selects everything typed so far. '05' is therefore
    // overwritten by '01', and '01' by '2000', which is all that remains.
    QTest::newRow("separators select the whole text") << "05/01/2000"
                                                      << "2000";
    QTest::newRow("a separator in an empty field") << "/"
                                                   << "";
}

void TestDateEdit97::typingADateDigitByDigit()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QVERIFY(m_w->showWithFocus());
    for (QChar c : typed)
        QTest::keyClick(m_w->field, c.toLatin1());
    QCOMPARE(m_w->field->text(), text);
}

void TestDateEdit97::ctrlDeleteStaysTheEdits_data()
{
    QTest::addColumn<int>("caret");
    QTest::newRow("at the start") << 0;
    QTest::newRow("in the day") << 4;
    QTest::newRow("before the year") << 6;
}

void TestDateEdit97::ctrlDeleteStaysTheEdits()
{
    QFETCH(int, caret);
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // Getting the focus has selected the month; setting the caret drops that selection, so the key
    // deletes from the caret and not the selected part.
    field->setCursorPosition(caret);
    QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
    // The reference: a plain edit given the same text, caret and key.
    QLineEdit plain;
    plain.setText(QStringLiteral("05/01/2000"));
    plain.setCursorPosition(caret);
    QTest::keyClick(&plain, Qt::Key_Delete, Qt::ControlModifier);
    // Guards the comparison below: if the plain edit ignored the key, two unchanged texts would
    // match and the test would prove nothing.
    QVERIFY(plain.text() != QStringLiteral("05/01/2000"));
    QCOMPARE(field->text(), plain.text());
    QCOMPARE(field->cursorPosition(), plain.cursorPosition());
}

void TestDateEdit97::findSeparatorsKeepsTheEarlierSecondSeparator_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Positions count from 1 and 0 means not found: in '05/01/2000' the separators at offsets 2
    // and 5 give 3 and 6.
    QTest::newRow("both found") << ""
                                << "05/01/2000" << 3 << 6;
    QTest::newRow("second separator gone: the earlier stays") << "05/01/2000"
                                                              << "05/012000" << 3 << 6;
    // The two positions behave differently when nothing is found: the first goes back to 0, the
    // second keeps its last value, 6.
    QTest::newRow("no separator: the earlier second stays") << "05/01/2000"
                                                            << "05012000" << 0 << 6;
    // The only separator is at offset 6, so the first becomes 7 while the second stays 6 from the
    // earlier text. The pair is then out of order, a state that
    // invertedPartRangePutsTheCaretAtItsSecondEnd examines further.
    QTest::newRow("earlier second before the first") << "05/01/2000"
                                                     << "050120/00" << 7 << 6;
    QTest::newRow("none ever found") << ""
                                     << "05012000" << 0 << 0;
}

void TestDateEdit97::findSeparatorsKeepsTheEarlierSecondSeparator()
{
    QFETCH(QString, earlier);
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, second);
    TDateEdit97 *field = m_w->field;
    // The earlier text is in place when the field gets the focus, and the new one replaces it
    // while the field has it. This order lets the second position from the first text outlive the
    // change.
    field->setText(earlier);
    QVERIFY(m_w->showWithFocus());
    field->setText(text);
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
    QCOMPARE(field->FirstSeparator(), first);
    QCOMPARE(field->SecondSeparator(), second);
}

void TestDateEdit97::invertedPartRangePutsTheCaretAtItsSecondEnd()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // The earlier second separator (6) now lies before the first (7).
    field->setText(QStringLiteral("050120/00"));
    QTest::keyClick(field, '/');
    // One separator moves from the month to the day. The day runs from offset FirstSeparator to
    // offset SecondSeparator - 1: 3 to 5 in '05/01/2000', but 7 to 5 here.
    QCOMPARE(field->CurrentPart(), 2);
    QCOMPARE(field->FirstSeparator(), 7);
    QCOMPARE(field->SecondSeparator(), 6);
    // The range from offset 7 to offset 5: the caret goes to 5.
    QCOMPARE(field->selectedText(), QStringLiteral("0/"));
    QCOMPARE(field->cursorPosition(), 5);
}

void TestDateEdit97::mouseReleaseSelectsThePartAtTheCaret_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    const char *const parts[] = {"05", "01", "2000"};
    // '05/01/2000': separators at 3 and 6; offsets 0-3 are in the month, 4-6 in the day.
    for (int caret = 0; caret <= 10; ++caret) {
        // The caret offset is compared with positions that count from 1, both ends included.
        // Offset 3, just behind the first separator, is therefore still the month, and offset 6,
        // just behind the second, still the day.
        const int part = caret <= 3 ? 0 : caret <= 6 ? 1 : 2;
        QTest::addRow("caret %d", caret) << caret << QString::fromLatin1(parts[part]);
    }
}

void TestDateEdit97::mouseReleaseSelectsThePartAtTheCaret()
{
    QFETCH(int, caret);
    QFETCH(QString, selected);
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // The caret decides the part, not the mouse position: the release comes at the same spot near
    // the left end for each row, and without a press it does not move the caret.
    field->setCursorPosition(caret);
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
    QCOMPARE(field->selectedText(), selected);
}

void TestDateEdit97::clickIntoTheFieldSelectsThePartClicked()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // The caret is placed in the year only to learn where that is on screen, from its cursor
    // rectangle. The focus then goes elsewhere, so that the click below really enters the field.
    field->setCursorPosition(9);
    const QPoint inTheYear = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    m_w->other->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // The press gives the focus; the event loop runs before the release comes.
    QTest::mousePress(field, Qt::LeftButton, {}, inTheYear);
    QVERIFY(field->hasFocus());
    // Work queued by getting the focus runs here, between press and release. Selecting the month
    // on entry must not win over the part under the mouse.
    QCoreApplication::processEvents();
    QTest::mouseRelease(field, Qt::LeftButton, {}, inTheYear);
    QCoreApplication::processEvents();
    QCOMPARE(field->selectedText(), QStringLiteral("2000"));
    QCOMPARE(field->CurrentPart(), 3);
}

void TestDateEdit97::leavingWithBadTextTakesFocusBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Leave>("how");
    // The texts fail for different reasons: 13 is no month, the year has five digits, and a lone
    // number is not enough, whereas two numbers are accepted. Each is tried with all four ways of
    // leaving, twelve rows in all.
    for (const char *text : {"13/01/2000", "05/01/20000", "5"}) {
        QTest::addRow("Tab, '%s'", text) << text << Leave::Tab;
        QTest::addRow("Backtab, '%s'", text) << text << Leave::Backtab;
        QTest::addRow("mouse, '%s'", text) << text << Leave::Mouse;
        QTest::addRow("program, '%s'", text) << text << Leave::Program;
    }
}

void TestDateEdit97::leavingWithBadTextTakesFocusBack()
{
    QFETCH(QString, text);
    QFETCH(Leave, how);
    TDateEdit97 *field = m_w->field;
    // setDate also writes the text, so setText has to come second. Date and text now disagree on
    // purpose: Date still being 36647 at the end shows that a refused text does not touch the
    // stored date.
    field->setDate(36647);
    field->setText(text);
    QVERIFY(m_w->showWithFocus());
    switch (how) {
    case Leave::Tab:
        QTest::keyClick(field, Qt::Key_Tab);
        break;
    case Leave::Backtab:
        QTest::keyClick(field, Qt::Key_Backtab);
        break;
    case Leave::Mouse:
        QTest::mouseClick(m_w->other, Qt::LeftButton);
        break;
    case Leave::Program:
        m_w->other->setFocus(Qt::OtherFocusReason);
        break;
    }
    // It left, and comes back once the event loop runs.
    QVERIFY(!field->hasFocus());
    // The focus comes back only through the event loop, so this waits while events are processed;
    // a plain check straight after leaving would come too early.
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->text(), text);
    QCOMPARE(field->Date(), 36647.0);
}

void TestDateEdit97::leavingStoresTheDateWithoutRewritingTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateValue>("date");
    QTest::newRow("empty") << "" << 0.0;
    // 36647 is 1 May 2000: the month is read first, so '5/1/2000' is not the fifth of January.
    QTest::newRow("unpadded") << "5/1/2000" << 36647.0;
    QTest::newRow("blanks and a trailing separator") << " 5 / 1 / 2000/" << 36647.0;
    // The expected 36647 lies in 2000, so this row depends on the clock the field reads standing
    // in that year.
    QTest::newRow("two numbers take the clock's year") << "5/1" << 36647.0;
}

void TestDateEdit97::leavingStoresTheDateWithoutRewritingTheText()
{
    QFETCH(QString, text);
    QFETCH(DateValue, date);
    TDateEdit97 *field = m_w->field;
    // 1 differs from each expected date, so a field that stored nothing on leaving would fail. It
    // comes before the text, which it would overwrite, and before the spy, which would count its
    // signal.
    field->setDate(1);
    field->setText(text);
    QSignalSpy changes(field, &TDateEdit97::OnDateChange);
    QVERIFY(m_w->showWithFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(m_w->other->hasFocus());
    // A field that wants the focus back takes it once events run, so the other control is checked
    // both before and after this call.
    QCoreApplication::processEvents();
    QVERIFY(m_w->other->hasFocus());
    QCOMPARE(field->Date(), date);
    QCOMPARE(field->text(), text);
    // Storing the date on leaving is silent, unlike setDate, which signals a change.
    QCOMPARE(changes.count(), 0);
}

void TestDateEdit97::losingTheWindowActivationLetsTheFocusGo()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("13/01/2000"));
    QVERIFY(m_w->showWithFocus());
    QWidget box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Gives the field its chance to pull the focus back, as it would for this text had the focus
    // gone to a control in the same window.
    QCoreApplication::processEvents();
    QVERIFY(box.isActiveWindow());
    QVERIFY(!m_w->window->isActiveWindow());
    QVERIFY(QApplication::focusWidget() != field);
    QCOMPARE(field->text(), QStringLiteral("13/01/2000"));
}

void TestDateEdit97::openingThePopupLetsTheFocusGo()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("13/01/2000"));
    QVERIFY(m_w->showWithFocus());
    QTest::mouseClick(button(field, "PopupButton"), Qt::LeftButton);
    QVERIFY(field->Popup()->isVisible());
    // The text is not a valid date, so a field that treated the popup as leaving would take the
    // focus back in this call and close or cover the popup.
    QCoreApplication::processEvents();
    QVERIFY(field->Popup()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), field->Popup());
}

void TestDateEdit97::selectionSurvivesTheFocusComingBack_data()
{
    QTest::addColumn<Away>("away");
    QTest::addColumn<QString>("selected");
    QTest::newRow("from the popup") << Away::Popup << "2000";
    QTest::newRow("from another window") << Away::OtherWindow << "2000";
    // Entering from another control selects the month again.
    QTest::newRow("from another control") << Away::OtherControl << "05";
}

void TestDateEdit97::selectionSurvivesTheFocusComingBack()
{
    QFETCH(Away, away);
    QFETCH(QString, selected);
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // Two separators take the selection to the year. Entering would select the month, so the
    // selected text at the end tells whether the field restored its selection or chose afresh.
    QTest::keyClicks(field, QStringLiteral("//"));
    QCOMPARE(field->selectedText(), QStringLiteral("2000"));
    switch (away) {
    case Away::Popup:
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(field->Popup()->isVisible());
        QTest::keyClick(field->Popup(), Qt::Key_Escape);
        break;
    case Away::OtherWindow: {
        QVERIFY(m_w->visitAnotherWindow());
        break;
    }
    case Away::OtherControl:
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(m_w->other->hasFocus());
        QTest::keyClick(m_w->other, Qt::Key_Backtab);
        break;
    }
    QTRY_VERIFY(field->hasFocus());
    // The selection gets a wait of its own, because it may be set only after the focus has
    // arrived.
    QTRY_COMPARE(field->selectedText(), selected);
    QCOMPARE(field->text(), QStringLiteral("05/01/2000"));
}

void TestDateEdit97::popupHidesTheSelectionHighlight()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    const QPalette before = field->palette();
    // Looks for a pixel in the highlight colour of the palette saved before the popup opened. Both
    // the active and the inactive colour count, since a field without focus may be painted with
    // the inactive one.
    const auto showsHighlight = [&] {
        const QImage image = field->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                for (const auto group : {QPalette::Active, QPalette::Inactive})
                    if (image.pixel(x, y) == before.color(group, QPalette::Highlight).rgb())
                        return true;
        return false;
    };
    // Shows that the search finds the highlight when it is there; otherwise its absence under the
    // popup would mean nothing.
    QVERIFY(showsHighlight());
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(field->Popup()->isVisible());
    QVERIFY(!showsHighlight());
    // The selection itself stays for when the popup is closed.
    QCOMPARE(field->selectedText(), QStringLiteral("05"));
    QTest::keyClick(field->Popup(), Qt::Key_Escape);
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(showsHighlight());
    QCOMPARE(field->palette(), before);
    // Equal colours are not enough. The attribute would stay set if the field kept a palette of
    // its own, and such a palette no longer simply follows the inherited one.
    QVERIFY(!field->testAttribute(Qt::WA_SetPalette));
}

void TestDateEdit97::enteringAnnouncesThePartOnly_data()
{
    QTest::addColumn<Leave>("how");
    QTest::addColumn<QString>("target");
    // From the control between the two fields.
    QTest::newRow("Tab") << Leave::Tab << "TIS";
    QTest::newRow("Backtab") << Leave::Backtab << "CycleEdit";
    QTest::newRow("program") << Leave::Program << "CycleEdit";
}

void TestDateEdit97::enteringAnnouncesThePartOnly()
{
    QFETCH(Leave, how);
    QFETCH(QString, target);
    // The target is found by object name, because Tab and Backtab from the control in the middle
    // lead to different fields, and each must announce itself the same way.
    auto *field = m_w->window->findChild<TDateEdit97 *>(target);
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // The year selected when the first field was left, which entering replaces by the month.
    QTest::keyClicks(m_w->field, QStringLiteral("//"));
    m_w->other->setFocus(Qt::OtherFocusReason);
    QVERIFY(m_w->other->hasFocus());
    // Recording starts after the preparations, so the selection changes made by the two separators
    // are not counted.
    AccessibilityEvents spoken;
    if (how == Leave::Program)
        field->setFocus(Qt::OtherFocusReason);
    else
        QTest::keyClick(m_w->other, how == Leave::Tab ? Qt::Key_Tab : Qt::Key_Backtab);
    QVERIFY(field->hasFocus());
    // One selection, the month's, with the caret after it, reported after the focus; nothing
    // selected on the way.
    QTRY_COMPARE(spoken.of(QAccessible::TextSelectionChanged, field).size(), 1);
    QCOMPARE(field->selectedText(), QStringLiteral("05"));
    // Lets late events arrive before the list is built, so that a second announcement sent from
    // the event loop would still be caught.
    QCoreApplication::processEvents();
    QList<AccessibilityEvent> reports;
    for (const AccessibilityEvent &e : spoken.events)
        if (e.object == field)
            reports.append(e);
    // The focus event and at least one more must be present before the list is indexed below.
    QCOMPARE(reports.size() >= 2, true);
    for (const AccessibilityEvent &e : reports)
        qDebug("type %d sel %d-%d cursor %d", int(e.type), e.selectionStart, e.selectionEnd,
               e.cursor);
    QCOMPARE(reports.at(0).type, QAccessible::Focus);
    QCOMPARE(reports.at(0).role, QAccessible::EditableText);
    // After the focus only selection and caret events may follow, and each must already report the
    // final state: '05' covers offsets 0 to 2 with the caret at 2. An old year selection, offsets
    // 6 to 10, would fail here.
    for (qsizetype i = 1; i < reports.size(); ++i) {
        const AccessibilityEvent &e = reports.at(i);
        QVERIFY2(e.type == QAccessible::TextSelectionChanged
                     || e.type == QAccessible::TextCaretMoved,
                 qPrintable(QString::number(e.type)));
        QCOMPARE(e.cursor, 2);
        if (e.type == QAccessible::TextSelectionChanged) {
            QCOMPARE(e.selectionStart, 0);
            QCOMPARE(e.selectionEnd, 2);
        }
    }
}

void TestDateEdit97::comingBackAnnouncesNoSelection()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // Moves to the day before recording starts, so the selection that survives the popup differs
    // from the month that a fresh entry would select.
    QTest::keyClick(field, '/');
    AccessibilityEvents spoken;
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(field->Popup(), Qt::Key_Escape);
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(spoken.of(QAccessible::TextSelectionChanged, field).isEmpty());
    QCOMPARE(field->selectedText(), QStringLiteral("01"));
}

void TestDateEdit97::leavingKeepsTheSelectionUnshownAndUnannounced()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // Taken while the field has the focus and its normal palette; after leaving, the palette might
    // no longer show this colour.
    const QColor highlight = field->palette().color(QPalette::Active, QPalette::Highlight);
    AccessibilityEvents spoken;
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(m_w->other->hasFocus());
    QCoreApplication::processEvents();
    QVERIFY(spoken.of(QAccessible::TextSelectionChanged, field).isEmpty());
    QCOMPARE(field->selectedText(), QStringLiteral("05"));
    // The selection is still there, but no pixel may carry the active highlight colour, so it has
    // to be invisible as well as unannounced.
    const QImage image = field->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(image.pixel(x, y) != highlight.rgb());
    // Its own palette again when it has the focus back.
    QTest::keyClick(m_w->other, Qt::Key_Backtab);
    QVERIFY(field->hasFocus());
    QVERIFY(!field->testAttribute(Qt::WA_SetPalette));
    QCOMPARE(field->palette().color(QPalette::Active, QPalette::Highlight), highlight);
}

void TestDateEdit97::aPickRewritesATypedText()
{
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QSignalSpy changes(field, &TDateEdit97::OnDateChange);
    QVERIFY(m_w->showWithFocus());
    // Each number overwrites the selected part and each separator selects the next, so the text
    // becomes '7/4/2000', unpadded as typed.
    QTest::keyClicks(field, QStringLiteral("7/4/2000"));
    QCOMPARE(field->text(), QStringLiteral("7/4/2000"));
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(field->Popup()->isVisible());
    // Going to the popup is no leaving of the field: Date is still none.
    QCOMPARE(field->Date(), 0.0);
    // The popup opened on the date in the text, though Date was still 0, so Return picks 4 July
    // 2000. The pick writes the padded form, stores the date and signals once.
    QTest::keyClick(field->Popup(), Qt::Key_Return);
    QVERIFY(!field->Popup()->isVisible());
    QCOMPARE(field->text(), QStringLiteral("07/04/2000"));
    QCOMPARE(field->Date(), tallix::MakeDate(2000, 7, 4));
    QCOMPARE(changes.count(), 1);
}

void TestDateEdit97::twoBadFieldsDoNotFightForTheFocus()
{
    m_w->field->setText(QStringLiteral("13/01/2000"));
    // Both texts have an impossible month, so each field has a reason to hold the focus. The first
    // refuses to be left; the second, losing the focus to it, must not demand it back.
    m_w->second->setText(QStringLiteral("14/01/2000"));
    QVERIFY(m_w->showWithFocus());
    m_w->second->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_w->field->hasFocus());
    // Several rounds, because a struggle over the focus would go on from one pass of the event
    // loop to the next.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(m_w->field->hasFocus());
}

void TestDateEdit97::writingDateRewritesTextAndSignals()
{
    TDateEdit97 *field = m_w->field;
    QSignalSpy changes(field, &TDateEdit97::OnDateChange);
    // The new value differs from the initial 0, so the text is written in padded form, the field
    // counts as modified and one signal goes out with the field as its argument.
    field->setDate(36647);
    QCOMPARE(field->text(), QStringLiteral("05/01/2000"));
    QVERIFY(field->isModified());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<TDateEdit97 *>(), field);

    // Same date in another form: writing the value Date already holds changes nothing, so the
    // unpadded text stays, the modified flag stays off and the count stays 1. The comparison is
    // with the stored date, not the text.
    field->setText(QStringLiteral("5/1/2000"));
    field->setModified(false);
    field->setDate(36647);
    QCOMPARE(field->text(), QStringLiteral("5/1/2000"));
    QVERIFY(!field->isModified());
    QCOMPARE(changes.count(), 1);

    // Writing 0 counts as a change from 36647: it empties the text and brings the count to 2.
    field->setDate(0);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(changes.count(), 2);
}

void TestDateEdit97::clearButtonEmptiesWithoutSignal()
{
    TDateEdit97 *field = m_w->field;
    field->setDate(36647);
    // Set after setDate, which marks the field as modified; the flag being off at the end then
    // shows that the clear button did not set it. The spy starts after setDate for the same
    // reason.
    field->setModified(false);
    QSignalSpy changes(field, &TDateEdit97::OnDateChange);
    QVERIFY(m_w->showWithFocus());
    QTest::mouseClick(button(field, "ClearButton"), Qt::LeftButton);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->Date(), 0.0);
    // This is where the button differs from setDate(0): both leave an empty text and no date, but
    // only the latter signals.
    QCOMPARE(changes.count(), 0);
    QVERIFY(!field->isModified());
    QVERIFY(field->hasFocus());
}

void TestDateEdit97::buttonsSitInsideTheRightEnd()
{
    QVERIFY(m_w->showWithFocus());
    TDateEdit97 *field = m_w->field;
    field->resize(150, 24);
    // Read after the resize, since the expected places derive from it. The buttons are squares as
    // high as the client area: with a client of 146 by 20 starting at 0, the popup button would be
    // at 126 and the clear button at 106.
    const QRect client = field->clientRect();
    const int cw = client.width();
    const int ch = client.height();
    QCOMPARE(button(field, "PopupButton")->geometry(),
             QRect(client.x() + cw - ch, client.y(), ch, ch));
    QCOMPARE(button(field, "ClearButton")->geometry(),
             QRect(client.x() + cw - 2 * ch, client.y(), ch, ch));
    QVERIFY(button(field, "PopupButton")->isVisible());
    QVERIFY(button(field, "ClearButton")->isVisible());
    field->resize(200, 30);
    QCOMPARE(button(field, "PopupButton")->geometry().right(), field->clientRect().right());
}

void TestDateEdit97::canClearDestroysAndRecreatesTheClearButton()
{
    TDateEdit97 *field = m_w->field;
    QVERIFY(m_w->showWithFocus());
    field->setCanClear(false);
    QVERIFY(!field->CanClear());
    QVERIFY(!button(field, "ClearButton"));
    const QRect client = field->clientRect();
    // The popup button keeps its place at the right end; it does not depend on the clear button
    // being there.
    QCOMPARE(button(field, "PopupButton")->geometry(),
             QRect(client.x() + client.width() - client.height(), client.y(), client.height(),
                   client.height()));
    field->setCanClear(true);
    // The button has to be looked up again, because switching CanClear off destroyed the earlier
    // one.
    QToolButton *clear = button(field, "ClearButton");
    QVERIFY(clear);
    // Qt leaves a child widget hidden when it is created after its parent was shown, unless it is
    // shown explicitly.
    QVERIFY(clear->isVisible());
    // QRect::right is the last column inside the rectangle, so adding 1 gives the first column of
    // the neighbour: the buttons touch without gap or overlap.
    QCOMPARE(clear->geometry().right() + 1, button(field, "PopupButton")->geometry().left());
    QCOMPARE(clear->accessibleName(), QStringLiteral("Clear date"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(field->text().isEmpty());
}

void TestDateEdit97::buttonDateStyleSwapsThePicture()
{
    TDateEdit97 *field = m_w->field;
    QToolButton *popup = button(field, "PopupButton");
    const QImage calendar = Pictures::transparentPicture(QString::fromLatin1(Pictures::PopupButton))
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage arrow = Pictures::transparentPicture(QString::fromLatin1(Pictures::DropDownArrow))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // If the two pictures were equal, the comparisons below would pass without any swap.
    QVERIFY(calendar != arrow);
    QCOMPARE(iconImage(popup), calendar);
    field->setButtonDateStyle(btsDropDown);
    QCOMPARE(iconImage(popup), arrow);
    field->setButtonDateStyle(btsCalendar);
    QCOMPARE(iconImage(popup), calendar);
}

void TestDateEdit97::popupButtonAndAltKeysOpenThePopup_data()
{
    QTest::addColumn<Open>("how");
    QTest::newRow("popup button") << Open::PopupButton;
    QTest::newRow("Alt+Down") << Open::AltDown;
    QTest::newRow("Alt+Space") << Open::AltSpace;
}

void TestDateEdit97::popupButtonAndAltKeysOpenThePopup()
{
    QFETCH(Open, how);
    TDateEdit97 *field = m_w->field;
    field->setText(QStringLiteral("05/01/2000"));
    QVERIFY(m_w->showWithFocus());
    // The popup of this field exists before its first use and is only hidden, unlike that of a
    // field made on its own, where Popup() is null until the first click.
    QVERIFY(!field->Popup()->isVisible());
    if (how == Open::PopupButton)
        QTest::mouseClick(button(field, "PopupButton"), Qt::LeftButton);
    else
        QTest::keyClick(field, how == Open::AltDown ? Qt::Key_Down : Qt::Key_Space,
                        Qt::AltModifier);
    QVERIFY(field->Popup()->isVisible());
    // The popup opens on the date written in the text, 36647 for '05/01/2000', and opening it does
    // not change the text.
    QCOMPARE(field->Popup()->grid().model().currentDate(), 36647.0);
    QCOMPARE(field->text(), QStringLiteral("05/01/2000"));
}

void TestDateEdit97::popupButtonContainsItsOwnPixelsOnly()
{
    TDateEdit97 *field = m_w->field;
    QVERIFY(m_w->showWithFocus());
    const QToolButton *popup = button(field, "PopupButton");
    // popupButtonContains takes global coordinates, so the button's rectangle is mapped first. It
    // is also kept for the last check, made at the same point with the window hidden.
    const QRect r(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    QVERIFY(field->popupButtonContains(r.center()));
    QVERIFY(field->popupButtonContains(r.topLeft()));
    // QRect counts its right and bottom edges as inside, so bottomRight is still a pixel of the
    // button, and the first one outside is one row lower.
    QVERIFY(field->popupButtonContains(r.bottomRight()));
    QVERIFY(!field->popupButtonContains(r.topLeft() - QPoint(1, 0)));
    QVERIFY(!field->popupButtonContains(r.bottomRight() + QPoint(0, 1)));
    const QToolButton *clear = button(field, "ClearButton");
    QVERIFY(!field->popupButtonContains(clear->mapToGlobal(clear->rect().center())));
    m_w->window->hide();
    // The same point counts no longer once the button is invisible.
    QVERIFY(!field->popupButtonContains(r.center()));
}

void TestDateEdit97::fieldNeverLoadedCreatesItsPopupOnFirstUse()
{
    TDateEdit97 field;
    field.resize(120, 22);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // A field made directly has no popup until something asks for it; the click then creates and
    // shows it as a window of its own, so it is not confined to the small field.
    QCOMPARE(field.Popup(), nullptr);
    QTest::mouseClick(button(&field, "PopupButton"), Qt::LeftButton);
    QVERIFY(field.Popup());
    QVERIFY(field.Popup()->isVisible());
    QVERIFY(field.Popup()->isWindow());
}

void TestDateEdit97::startOfWeekIgnoresValuesOutsideTheWeek()
{
    TDateEdit97 field;
    // 7 differs from the initial 1, so a refused value that reset the setting would show. After 0
    // and 8 the field still answers 7: values outside 1 to 7 are dropped.
    field.setStartOfWeek(7);
    QCOMPARE(field.StartOfWeek(), 7);
    field.setStartOfWeek(0);
    QCOMPARE(field.StartOfWeek(), 7);
    field.setStartOfWeek(8);
    QCOMPARE(field.StartOfWeek(), 7);
}

void TestDateEdit97::markedDatesAreComparedExactly()
{
    TDateEdit97 field;
    QVERIFY(!field.IsMarkedDate(36647));
    field.addMarkedDate(36647);
    QVERIFY(field.IsMarkedDate(36647));
    // A marked date matches only the identical number: half a day later on the same day is not
    // marked, so callers have to pass whole days.
    QVERIFY(!field.IsMarkedDate(36647.5));
    field.removeMarkedDate(36647);
    QVERIFY(!field.IsMarkedDate(36647));
}

void TestDateEdit97::anyWrittenDateLeavesThePopupUsable_data()
{
    QTest::addColumn<DateValue>("date");
    QTest::newRow("before the calendar") << -693594.0;
    QTest::newRow("after the calendar") << 2958466.0;
    QTest::newRow("a fraction of a day") << 36647.75;
    // This row and those after it hold values that no integer type can represent; converting them
    // would be undefined in C++, so the range has to be checked while they are still floating
    // point.
    QTest::newRow("huge") << 1e300;
    QTest::newRow("huge negative") << -1e300;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    // A not-a-number compares false with everything, so a test for 'below the first or above the
    // last date' lets it through; it needs a check that asks for being inside the range.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestDateEdit97::anyWrittenDateLeavesThePopupUsable()
{
    QFETCH(DateValue, date);
    TDateEdit97 *field = m_w->field;
    field->setDate(date);
    QVERIFY(m_w->showWithFocus());
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    TfrmCalPop *popup = field->Popup();
    QVERIFY(popup->isVisible());
    const DateValue shown = popup->grid().model().currentDate();
    // Whatever was written, the grid must show a date inside the calendar. A not-a-number fails
    // both comparisons, so it would be caught here too.
    QVERIFY(shown >= tallix::kFirstDate && shown <= tallix::kLastDate);
    QTest::keyClick(popup, Qt::Key_PageDown);
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    // After a page down and a pick, no particular date is expected, only that text and Date agree
    // in the standard form.
    QCOMPARE(field->text(), QString::fromStdString(tallix::FormatDateText(field->Date())));
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestDateEdit97)
#include "tst_dateedit97.moc"
