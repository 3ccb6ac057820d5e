// The date field and its calendar replay the key and mouse sequences of
// date-entry-sequences.json, which the page's Chromium test replays too: both editions end
// where each row says.

#include "points/design.h"
#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/tests/widget_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

namespace {

// Replays the rows of a JSON table of key and mouse steps against a date field and its calendar
// popup, and compares what they then show with the row. sequences() loads the table, the _data
// slot makes one test row of each entry, and sequencesOfTheTable() sets up the field and runs the
// entry's steps in order. The helpers turn the names in a step into Qt keys, buttons and pixels,
// while state() turns the widgets back into JSON for an "expect" step. The steps share one field,
// so each starts from what the one before it left.
QJsonArray sequences()
{
    QFile file(QStringLiteral(DATE_ENTRY_SEQUENCES));
    // A file that won't open gives an empty array, and so does text that isn't JSON or has no
    // "sequences" array. The _data slot turns that into a failure, so a missing table can't pass
    // as a run without rows.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QLatin1String("sequences"))
        .toArray();
}

Qt::KeyboardModifiers modifiersOf(const QJsonObject &step)
{
    // A flag the step leaves out reads as undefined, for which toBool() gives false, so a step
    // names just the modifiers it holds down.
    Qt::KeyboardModifiers modifiers;
    if (step.value(QLatin1String("ctrl")).toBool())
        modifiers |= Qt::ControlModifier;
    if (step.value(QLatin1String("alt")).toBool())
        modifiers |= Qt::AltModifier;
    if (step.value(QLatin1String("shift")).toBool())
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

// A key by its name in the page's events (KeyboardEvent.key), Qt::Key_unknown for none known.
Qt::Key qtKey(const QString &name, Qt::KeyboardModifiers modifiers)
{
    static const QHash<QString, Qt::Key> keys {
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Delete"), Qt::Key_Delete},
        {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("ArrowLeft"), Qt::Key_Left},
        {QStringLiteral("ArrowRight"), Qt::Key_Right},
        {QStringLiteral("ArrowUp"), Qt::Key_Up},
        {QStringLiteral("ArrowDown"), Qt::Key_Down},
        {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Insert"), Qt::Key_Insert},
        {QStringLiteral(" "), Qt::Key_Space},
    };
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier, so the page's one name
    // "Tab" maps to two codes and has to be settled before the table lookup.
    if (name == QLatin1String("Tab"))
        return modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
    if (keys.contains(name))
        return keys.value(name);
    // Qt's letter codes run on from Key_A and stand for the key whatever the case: "c" and "C"
    // both give Key_A + 2, which is Key_C.
    if (name.size() == 1 && name.at(0).isLetter())
        return Qt::Key(Qt::Key_A + (name.at(0).toUpper().unicode() - u'A'));
    if (name.size() == 1 && name.at(0).isDigit())
        return Qt::Key(Qt::Key_0 + (name.at(0).unicode() - u'0'));
    // A single punctuation character ends here too, and the caller fails the step for it. Such
    // characters belong in a "type" step, which doesn't look up a key.
    return Qt::Key_unknown;
}

// The names that "button" and "press" steps may use. Callers check contains() first, since value()
// would hand back a default-made Button for an unknown name.
const QHash<QString, TfrmCalPop::Button> &buttons()
{
    static const QHash<QString, TfrmCalPop::Button> names {
        {QStringLiteral("prevYear"), TfrmCalPop::Button::PrevYear},
        {QStringLiteral("prevMonth"), TfrmCalPop::Button::PrevMonth},
        {QStringLiteral("nextMonth"), TfrmCalPop::Button::NextMonth},
        {QStringLiteral("nextYear"), TfrmCalPop::Button::NextYear},
        {QStringLiteral("close"), TfrmCalPop::Button::Close},
    };
    return names;
}

// An edge of an area, or its middle: left and top on the area, right and bottom the edges just
// outside it.
std::optional<int> edge(const QString &name, int start, int size, const QString &before,
                        const QString &after)
{
    // For an area that starts at 40 and is 20 wide, "left" gives 40, "middle" 50 and "right" 60,
    // one past its last pixel 59. Pressing at both edges thus shows which of two neighbours owns
    // the border.
    if (name == QLatin1String("middle"))
        return start + size / 2;
    if (name == before)
        return start;
    if (name == after)
        return start + size;
    // An empty result marks a misspelt edge, so that the step fails instead of pressing somewhere
    // unintended.
    return std::nullopt;
}

} // namespace

// Qt Test calls init() and cleanup() around each row of the table, so text, selection and popup
// don't carry over from one sequence to the next. The clipboard isn't part of the window and does
// carry over, unless a row sets it.
class TestDateEntryTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sequencesOfTheTable_data();
    void sequencesOfTheTable();

private:
    // The point of the field at a caret offset: the middle of the pixels that put the caret
    // there.
    QPoint caretPoint(int offset) const;
    bool popupShown() const;
    // The pixel of the popup that a press step names; none for a name not known.
    std::optional<QPoint> pressPoint(const QJsonObject &step) const;
    // Where the keys go: the popup while it is shown, else the field.
    QWidget *keyTarget() const;
    // The parts of the state that expected names.
    QByteArray state(const QJsonObject &expected) const;

    // Owns the window with the field under test and the second control, "other", that holds the
    // focus at first. Raw pointers taken from it are good until cleanup().
    std::unique_ptr<FieldWindow> m_w;
};

void TestDateEntryTable::init()
{
    m_w = std::make_unique<FieldWindow>();
}

void TestDateEntryTable::cleanup()
{
    m_w.reset();
}

QPoint TestDateEntryTable::caretPoint(int offset) const
{
    TDateEdit97 *field = m_w->field; // cursorPositionAt is not const
    const int y = field->height() / 2;
    // Tries each pixel along the field's middle line and keeps the first and last that map to the
    // offset. If pixels 12 to 18 do, the result is x = 15, which keeps a click away from the
    // limits where the caret would go to a neighbouring offset. Measuring this way needs no
    // knowledge of font or margins.
    int first = -1;
    int last = -1;
    for (int x = 0; x < field->width(); ++x) {
        if (field->cursorPositionAt(QPoint(x, y)) == offset) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return QPoint((first + last) / 2, y);
}

bool TestDateEntryTable::popupShown() const
{
    // The null test has to come first: the field may have no popup at all, which counts as not
    // shown.
    return m_w->field->Popup() && m_w->field->Popup()->isVisible();
}

std::optional<QPoint> TestDateEntryTable::pressPoint(const QJsonObject &step) const
{
    const TfrmCalPop *popup = m_w->field->Popup();
    const QJsonValue at = step.value(QLatin1String("press"));
    QRect area;
    // A number is a day of the month and a string is a button. Day 1 lies in cell FirstCell(),
    // hence the - 1: with a first cell of 3, day 10 is cell 12.
    if (at.isDouble())
        area = popup->grid().CellRect(popup->grid().model().FirstCell() + at.toInt() - 1);
    else if (buttons().contains(at.toString()))
        area = popup->buttonRect(buttons().value(at.toString()));
    else
        return std::nullopt;
    // Either coordinate may be left out and then means the middle, so a step that tests a left or
    // right edge needs to name just "x".
    const std::optional<int> x
        = edge(step.value(QLatin1String("x")).toString(QStringLiteral("middle")), area.x(),
               area.width(), QStringLiteral("left"), QStringLiteral("right"));
    const std::optional<int> y
        = edge(step.value(QLatin1String("y")).toString(QStringLiteral("middle")), area.y(),
               area.height(), QStringLiteral("top"), QStringLiteral("bottom"));
    // One unknown edge name is enough to refuse the point; the caller then reports the step.
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

QWidget *TestDateEntryTable::keyTarget() const
{
    // Asked anew for every key, because a key may open or close the popup and the next one of the
    // same step must then go to the other widget.
    return popupShown() ? static_cast<QWidget *>(m_w->field->Popup()) : m_w->field;
}

QByteArray TestDateEntryTable::state(const QJsonObject &expected) const
{
    const TDateEdit97 *field = m_w->field;
    // Holds just the parts that expected names, so a row can check the text and stay silent about
    // the rest. A part name not handled here stays out of the result, which then can't equal the
    // expectation.
    QJsonObject shown;
    if (expected.contains(QLatin1String("text")))
        shown.insert(QLatin1String("text"), field->text());
    if (expected.contains(QLatin1String("selection"))) {
        const int start
            = field->hasSelectedText() ? int(field->selectionStart()) : field->cursorPosition();
        const int end = start + int(field->selectedText().size());
        shown.insert(QLatin1String("selection"), QJsonArray {start, end});
    }
    if (expected.contains(QLatin1String("popup"))) {
        if (!popupShown()) {
            // A hidden popup is written as null, an open one as an object. Where a row expects
            // null and the popup is open, the result is {} and the two differ.
            shown.insert(QLatin1String("popup"), QJsonValue::Null);
        } else {
            const QJsonObject parts = expected.value(QLatin1String("popup")).toObject();
            const TfrmCalPop *popup = field->Popup();
            const QString current = QString::fromStdString(
                tallix::FormatDateText(popup->grid().model().currentDate()));
            const QString today
                = QString::fromStdString(tallix::FormatDateText(tallix::TodayDate()));
            QJsonObject popupState;
            if (parts.contains(QLatin1String("title")))
                popupState.insert(QLatin1String("title"), popup->titleText());
            // A row can't hold the date of the run, so it may say "today". The word is given back
            // only if the popup really stands on today's date; otherwise the date itself is
            // returned, and the failure message shows where the popup was.
            if (parts.contains(QLatin1String("current")))
                popupState.insert(QLatin1String("current"),
                                  parts.value(QLatin1String("current")).toString()
                                              == QLatin1String("today")
                                          && current == today
                                      ? QStringLiteral("today")
                                      : current);
            shown.insert(QLatin1String("popup"), popupState);
        }
    }
    // QJsonObject keeps its keys sorted, so the compact text doesn't depend on the order of the
    // insertions and can be compared byte by byte with that of the expectation.
    return QJsonDocument(shown).toJson(QJsonDocument::Compact);
}

void TestDateEntryTable::sequencesOfTheTable_data()
{
    QTest::addColumn<QJsonObject>("sequence");
    const QJsonArray all = sequences();
    QVERIFY2(!all.isEmpty(), DATE_ENTRY_SEQUENCES " holds no sequences");
    for (const QJsonValue &sequence : all) {
        const QJsonObject row = sequence.toObject();
        QTest::newRow(qPrintable(row.value(QLatin1String("name")).toString())) << row;
    }
}

void TestDateEntryTable::sequencesOfTheTable()
{
    QFETCH(QJsonObject, sequence);
    TDateEdit97 *field = m_w->field;
    // Declared at function level so that the settings object lives until the last step has run,
    // not just to the end of the if block.
    std::optional<tallix::ScopedDateSettings> delimiter;
    if (sequence.contains(QLatin1String("delimiter"))) {
        const QString text = sequence.value(QLatin1String("delimiter")).toString();
        // Exactly one character is required before at(0) is read; an empty delimiter fails here.
        QCOMPARE(text.size(), 1);
        delimiter.emplace(tallix::designDateSettings(text.at(0).toLatin1()));
    }
    // Set after the delimiter, so that the field already receives its text under the row's date
    // settings.
    field->setText(sequence.value(QLatin1String("text")).toString());
    if (sequence.contains(QLatin1String("clipboard")))
        QApplication::clipboard()->setText(sequence.value(QLatin1String("clipboard")).toString());
    m_w->window->show();
    m_w->window->activateWindow();
    // Qt gives the keyboard focus only within the active window, so the focus steps below have to
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(m_w->window.get()));
    // The focus starts on the other control, so that the field truly gains it afterwards. A row
    // whose "enter" isn't "focus" leaves it there, and its own steps, such as a click, have to
    // enter the field.
    m_w->other->setFocus(Qt::OtherFocusReason);
    if (sequence.value(QLatin1String("enter")).toString(QStringLiteral("focus"))
        == QLatin1String("focus")) {
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field->hasFocus());
        // The field selects its part once the focus has been reported.
        QCoreApplication::processEvents();
    }

    const QJsonArray steps = sequence.value(QLatin1String("steps")).toArray();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QJsonObject step = steps.at(i).toObject();
        // Names the step in a failure message, counted from 1 and with its JSON, since one test
        // row runs many steps.
        const QByteArray where = "step " + QByteArray::number(i + 1) + ": "
            + QJsonDocument(step).toJson(QJsonDocument::Compact);
        if (step.contains(QLatin1String("type"))) {
            for (const QChar c : step.value(QLatin1String("type")).toString())
                QTest::keyClick(keyTarget(), c.toLatin1());
        } else if (step.contains(QLatin1String("key"))) {
            const Qt::KeyboardModifiers modifiers = modifiersOf(step);
            const QString name = step.value(QLatin1String("key")).toString();
            const Qt::Key key = qtKey(name, modifiers);
            QVERIFY2(key != Qt::Key_unknown, where.constData());
            const int repeat = step.value(QLatin1String("repeat")).toInt(1);
            // The target is looked up inside the loop: with a repeat of 3, a first press that
            // closes the popup sends the other two to the field.
            for (int n = 0; n < repeat; ++n) {
                // A plain character as typed, with its text; the other keys by their codes.
                if (name.size() == 1 && modifiers == Qt::NoModifier)
                    QTest::keyClick(keyTarget(), name.at(0).toLatin1());
                else
                    QTest::keyClick(keyTarget(), key, modifiers);
            }
        } else if (step.contains(QLatin1String("click")) || step.contains(QLatin1String("drag"))) {
            // A click is handled as a drag whose two ends are the same offset, so both go through
            // the same events.
            const QJsonArray ends = step.contains(QLatin1String("drag"))
                ? step.value(QLatin1String("drag")).toArray()
                : QJsonArray {step.value(QLatin1String("click")),
                              step.value(QLatin1String("click"))};
            // Both points are measured before the press, while the field is still as the last step
            // left it.
            const QPoint from = caretPoint(ends.at(0).toInt());
            const QPoint to = caretPoint(ends.at(1).toInt());
            QTest::mousePress(field, Qt::LeftButton, {}, from);
            // The pointer passes the midpoint before it reaches the end, as a real drag would:
            // from x = 10 to x = 50 it moves to 30 and then to 50.
            QTest::mouseMove(field, (from + to) / 2);
            QTest::mouseMove(field, to);
            QTest::mouseRelease(field, Qt::LeftButton, {}, to);
            QCoreApplication::processEvents();
        } else if (step.contains(QLatin1String("open"))) {
            QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
            // The steps that follow may use field->Popup() without a check of their own, so this
            // one doesn't end before the popup is visible.
            QTRY_VERIFY(popupShown());
        } else if (step.contains(QLatin1String("day"))) {
            TfrmCalPop *popup = field->Popup();
            const int cell
                = popup->grid().model().FirstCell() + step.value(QLatin1String("day")).toInt() - 1;
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->grid().CellRect(cell).center());
        } else if (step.contains(QLatin1String("dragDays"))) {
            TfrmCalPop *popup = field->Popup();
            const QJsonArray days = step.value(QLatin1String("dragDays")).toArray();
            const auto centre = [&](int i) {
                const int cell = popup->grid().model().FirstCell() + days.at(i).toInt() - 1;
                return popup->grid().CellRect(cell).center();
            };
            // Pressed on one day and released on another, with a move between, so the popup sees a
            // drag and not two clicks.
            QTest::mousePress(popup, Qt::LeftButton, {}, centre(0));
            QTest::mouseMove(popup, centre(1));
            QTest::mouseRelease(popup, Qt::LeftButton, {}, centre(1));
        } else if (step.contains(QLatin1String("button"))) {
            const QString name = step.value(QLatin1String("button")).toString();
            QVERIFY2(buttons().contains(name), where.constData());
            TfrmCalPop *popup = field->Popup();
            QTest::mouseClick(popup, Qt::LeftButton, {},
                              popup->buttonRect(buttons().value(name)).center());
        } else if (step.contains(QLatin1String("press"))) {
            const std::optional<QPoint> point = pressPoint(step);
            QVERIFY2(point, where.constData());
            QTest::mouseClick(field->Popup(), Qt::LeftButton, {}, *point);
        } else if (step.contains(QLatin1String("expect"))) {
            const QJsonObject expected = step.value(QLatin1String("expect")).toObject();
            const QByteArray wanted = QJsonDocument(expected).toJson(QJsonDocument::Compact);
            // The state once the events have run their course, within a deadline.
            QTRY_VERIFY2_WITH_TIMEOUT(
                state(expected) == wanted,
                (where + " gives " + state(expected) + ", not " + wanted).constData(), 5000);
        } else {
            // A step of an unknown kind fails, so a kind added to the table can't be skipped
            // unnoticed here.
            QFAIL(where.constData());
        }
    }
}

QTEST_MAIN(TestDateEntryTable)
#include "tst_dateentrytable.moc"
