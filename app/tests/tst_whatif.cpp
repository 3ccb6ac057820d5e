// Controls, What If in the window: enabled only after a computation that succeeded, by Ctrl+I
// too; before that, Ctrl+I and Ctrl+R say why they open nothing. The box shows the engine's
// rows, each figure that of ComputePoints on the changed input, under the sentence; it has one
// size, opens centred on the window, stays normal whatever the window system asks, and the
// keyboard reaches every row.

#include "app/Unit1.h"
#include "app/WhatIfBox.h"
#include "app/tests/AppTest.h"
#include "app/tests/FormTest.h"
#include "points/points.h"
#include "points/rules.h"
#include "points/whatif.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QWindow>

namespace {

using namespace FormTest;

// The second worked example: five reports, medals and a cutoff.
struct Case
{
    const char *cycle, *service, *rank, *grade, *msm, *cm, *am, *cutoff;
    // Character i is the rating of row A + i, so the string needs ten characters: enter and
    // inputOf index it without a length check.
    const char *ratings; // rows A to J, 0 for none
};
constexpr Case SecondExample {"03/31/2001", "06/20/1985", "09/15/1998", "6",         "1",
                              "2",          "3",          "299.75",     "5545300000"};

tallix::PointsInput inputOf(const Case &c)
{
    // Aggregate initialisation goes by position, so the eight texts must stand in the order in
    // which PointsInput declares its members; a swapped pair would still compile.
    tallix::PointsInput input {c.cycle, c.service, c.rank, c.grade, c.msm, c.cm, c.am, c.cutoff};
    for (std::size_t row = 0; row < input.Ratings.size(); ++row)
        input.Ratings[row] = static_cast<tallix::EprRating>(c.ratings[row] - '0');
    return input;
}

// The seven texts of ComputePoints, in the table's order, without their padding.
QStringList figuresOf(const tallix::PointsInput &input)
{
    const tallix::PointsResult r = tallix::ComputePoints(input);
    QStringList texts;
    for (const std::string *text : {&r.TisText, &r.TigText, &r.DecText, &r.EprText, &r.TotalText,
                                    &r.PointsNeededText, &r.NeededPerTestText})
        texts << QString::fromStdString(*text).trimmed();
    return texts;
}

// What the box's table shows and reads, cell by cell.
struct Table
{
    QStringList captions;
    QList<QStringList> rows;
    QList<QStringList> spoken;
};

// Copies the texts out of the live widget, so that they can be compared after the box has closed.
// Column headers must all have items; body cells need not.
Table tableOf(QTableWidget *table)
{
    Table t;
    for (int c = 0; c < table->columnCount(); ++c)
        t.captions << table->horizontalHeaderItem(c)->text();
    // The accessible interface is what a screen reader is given, so the spoken texts are read
    // through it and not taken from the items.
    QAccessibleTableInterface *read
        = QAccessible::queryAccessibleInterface(table)->tableInterface();
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList shown;
        QStringList spoken;
        for (int c = 0; c < table->columnCount(); ++c) {
            // A cell without an item counts as empty text, which keeps each row as long as the
            // header and the column indexes valid.
            shown << (table->item(r, c) ? table->item(r, c)->text() : QString());
            QAccessibleInterface *cell = read ? read->cellAt(r, c) : nullptr;
            spoken << (cell ? cell->text(QAccessible::Name) : QString());
        }
        t.rows << shown;
        t.spoken << spoken;
    }
    return t;
}

} // namespace

// Each test makes its own window in m_form, computes, and then opens the box by its shortcut. What
// the steps see in the box is mostly copied to locals and checked after it closes, because a
// failed QVERIFY inside a lambda returns from that lambda only.
class TestWhatIf : public QObject, protected FormFixture
{
    Q_OBJECT

private:
    QAction *whatIf() const { return m_form->findChild<QAction *>(QStringLiteral("WhatIf1")); }

    // Meant for a newly made form: a row rated 0 is skipped and not cleared, so a rating already
    // chosen there would stay.
    void enter(const Case &c)
    {
        edit("CycleEdit")->setText(QLatin1String(c.cycle));
        edit("TIS")->setText(QLatin1String(c.service));
        edit("TIG")->setText(QLatin1String(c.rank));
        edit("PG")->setText(QLatin1String(c.grade));
        edit("MSM")->setText(QLatin1String(c.msm));
        edit("CM")->setText(QLatin1String(c.cm));
        edit("AM")->setText(QLatin1String(c.am));
        edit("CO")->setText(QLatin1String(c.cutoff));
        for (int row = 0; row < 10; ++row) {
            if (c.ratings[row] != '0')
                radio(qPrintable(QStringLiteral("%1%2").arg(QChar(u'A' + row)).arg(c.ratings[row])))
                    ->click();
        }
    }

    // A new window with the case entered and computed, and Ctrl+I in it; the steps run on the
    // box, which is then closed. Whether it opened and closed.
    bool openBox(const Case &c, const std::function<void(TfrmWhatIf *)> &steps)
    {
        makeForm();
        showActive();
        enter(c);
        clickCompute();
        return whileModal<TfrmWhatIf>(ctrlI(), [&](TfrmWhatIf *box) {
            steps(box);
            // Steps may close the box themselves, as the tests of Space and Enter on OK do; accept
            // is for those that leave it open, since the modal call returns only when the box is
            // closed.
            if (box->isVisible())
                box->accept();
        });
    }

    // Returns the key press as a function and does not press it, because whileModal has to be
    // ready for the box before the press that opens it. The form is looked up when the function
    // runs.
    std::function<void()> ctrlI()
    {
        return [this] { QTest::keyClick(m_form.get(), Qt::Key_I, Qt::ControlModifier); };
    }

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // no form is carried into the next.
    void cleanup() { destroyForm(); }

    void whatIfIsEnabledAfterAComputationThatSucceeded()
    {
        makeForm();
        MessageRecorder recorder;
        QAction *item = whatIf();
        QVERIFY(item);
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        // After Review Sheet, in the Controls menu.
        const QList<QAction *> controls = child<QMenu>("Controls1")->actions();
        const auto sheet = m_form->findChild<QAction *>(QStringLiteral("ReviewSheet1"));
        QCOMPARE(controls.indexOf(item), controls.indexOf(sheet) + 1);
        QVERIFY(!item->isEnabled());
        // The form is computed just as it opens: its initial entries are enough for a Compute that
        // succeeds.
        clickCompute();
        QVERIFY(item->isEnabled());
        edit("PG")->setText(QStringLiteral("E5"));
        clickCompute();
        // "E5" is refused with one message. Waiting for it makes sure that the failed Compute is
        // over before the item's state is read.
        QTRY_COMPARE(recorder.messages.size(), 1);
        QVERIFY(!item->isEnabled());
        QCOMPARE(item->isEnabled(), sheet->isEnabled());
        // A corrected entry and a new Compute enable the item again, so a failure does not disable
        // it for good.
        edit("PG")->setText(QStringLiteral("5"));
        clickCompute();
        QVERIFY(item->isEnabled());
    }

    // No shortcut of the menus is taken twice, and none is a key that the fields use.
    void theShortcutsClashWithNothing()
    {
        makeForm();
        QList<QKeySequence> keys;
        QStringList letters;
        for (QAction *title : m_form->menuBar()->actions()) {
            for (QAction *command : title->menu()->actions()) {
                if (!command->shortcut().isEmpty())
                    keys << command->shortcut();
                const qsizetype amp = command->text().indexOf(QLatin1Char('&'));
                // The letter is kept with its menu's title, as the same letter may serve in two
                // menus. It is lowercased because mnemonics ignore case: "&Save" and "Re&set" in
                // one menu would both give "s" and fail the test.
                if (amp >= 0)
                    letters << title->text() + command->text().mid(amp + 1, 1).toLower();
            }
        }
        // A set drops duplicates, so it is smaller than the list exactly when a shortcut occurs
        // twice.
        QCOMPARE(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size());
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        for (const QKeySequence::StandardKey used :
             {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
              QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Close, QKeySequence::Print,
              QKeySequence::DeleteEndOfLine, QKeySequence::MoveToEndOfLine,
              QKeySequence::MoveToStartOfLine, QKeySequence::HelpContents}) {
            // Qt gives the bindings of the platform that the test runs on, and a standard key can
            // have several or none, so the keys checked here differ between platforms.
            for (const QKeySequence &bound : QKeySequence::keyBindings(used))
                QVERIFY2(!keys.contains(bound), qPrintable(bound.toString()));
        }
    }

    void shortcutsSayWhyNothingOpens_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("failedFirst");
        QTest::addColumn<QString>("says");
        QTest::newRow("Ctrl+I before a Compute")
            << int(Qt::Key_I) << false
            << QStringLiteral("What If shows the last computation, "
                              "and there is none yet: press Compute first.");
        QTest::newRow("Ctrl+R before a Compute")
            << int(Qt::Key_R) << false
            << QStringLiteral("Review Sheet shows the last computation, and there is none yet: "
                              "press Compute first.");
        QTest::newRow("Ctrl+R after one that failed")
            << int(Qt::Key_R) << true
            << QStringLiteral("Review Sheet shows the last computation, and the last Compute "
                              "failed: correct the entry that its message named and press "
                              "Compute again.");
        QTest::newRow("Ctrl+I after one that failed")
            << int(Qt::Key_I) << true
            << QStringLiteral("What If shows the last computation, and the last Compute failed: "
                              "correct the entry that its message named and press Compute again.");
    }
    void shortcutsSayWhyNothingOpens()
    {
        QFETCH(int, key);
        QFETCH(bool, failedFirst);
        QFETCH(QString, says);
        makeForm();
        showActive();
        MessageRecorder recorder;
        if (failedFirst) {
            // One Compute succeeds before the one that fails, so the rows with failedFirst also
            // show that an earlier success does not count: the message speaks of the last Compute.
            clickCompute();
            // There is no month 13 and no day 45, so the date is refused.
            edit("CycleEdit")->setText(QStringLiteral("13/45/2000"));
            clickCompute();
            QTRY_COMPARE(recorder.messages.size(), 1);
            // Without this the message of the failed Compute would still be in the list, and the
            // count of 1 below would be met before the shortcut had said anything.
            recorder.messages.clear();
        }
        // Counted just before the key press; the same count afterwards shows that no box was
        // opened beside the message.
        const int windows = int(QApplication::topLevelWidgets().size());
        QTest::keyClick(m_form.get(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages.front().text, says);
        QCOMPARE(recorder.messages.front().caption, QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(recorder.messages.front().icon, QMessageBox::Information);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
    }

    void theBoxShowsTheEnginesRowsUnderItsSentence()
    {
        Table table;
        QString sentence;
        // Starts as true, so that steps which never ran could not pass for a hidden line.
        bool rulesShown = true;
        QStringList caps;
        const bool closed = openBox(SecondExample, [&](TfrmWhatIf *box) {
            table = tableOf(box->findChild<QTableWidget *>(QStringLiteral("WhatIfRows")));
            sentence = box->findChild<QLabel *>(QStringLiteral("lblAnswer"))->text();
            rulesShown = box->findChild<QLabel *>(QStringLiteral("lblRules"))->isVisibleTo(box);
            for (const char *name : {"lblTisCap", "lblTigCap"})
                caps << box->findChild<QLabel *>(QLatin1String(name))->text();
            // The box is closed here by the keyboard, with Space on the OK button, and openBox
            // then finds it no longer visible.
            QTest::keyClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::Key_Space);
        });
        QVERIFY(closed);

        const tallix::PointsInput asEntered = inputOf(SecondExample);
        const tallix::WhatIfAnswer answer = tallix::WhatIfPoints(asEntered);
        QCOMPARE(sentence, QString::fromStdString(answer.Sentence));
        // The sentence is compared with the engine's and also with fixed words: the first shows
        // that the box passes it on unchanged, the second that the engine's answer for this case
        // stays the same.
        QCOMPARE(sentence,
                 QStringLiteral("None of these changes reaches the cutoff: with the "
                                "best of them, the next cycle (03/31/2002), 109.25 "
                                "points are still needed."));
        QVERIFY(!rulesShown); // a cycle of 2001
        // From 06/20/1985 to 03/31/2001 is 189 months and 11 days, and 240 - 189 = 51. From
        // 09/15/1998 it is 30 months and 16 days, and the 89 expected is 120 - 31, so here the odd
        // 16 days count as a month while the 11 do not.
        QCOMPARE(caps,
                 (QStringList {"Months until the TIS cap of 240 months: 51",
                               "Months until the TIG cap of 120 months: 89"}));
        QStringList captions;
        for (const char *caption : tallix::kWhatIfColumns)
            captions << QString::fromLatin1(caption);
        QCOMPARE(table.captions, captions);

        // Each row's figures are those of ComputePoints on the input changed by hand here.
        QList<tallix::PointsInput> changed;
        // The case has 1, 2 and 3 medals as MSM, CM and AM; each triple adds one to a single
        // count, in the order of the table's rows.
        for (const char *medals : {"2,2,3", "1,3,3", "1,2,4"}) {
            tallix::PointsInput input = asEntered;
            const QStringList counts = QString::fromLatin1(medals).split(QLatin1Char(','));
            input.MsmText = counts[0].toStdString();
            input.CmText = counts[1].toStdString();
            input.AmText = counts[2].toStdString();
            changed << input;
        }
        // A new report goes into row A and pushes the others down one: 5, 5, 4, 5, 3 becomes the
        // new rating followed by 5, 5, 4, 5, 3. Ratings 5 down to 1 give five rows.
        for (int rating = 5; rating >= 1; --rating) {
            tallix::PointsInput input = asEntered;
            input.Ratings = {tallix::EprRating(rating), tallix::EprRating(5), tallix::EprRating(5),
                             tallix::EprRating(4),      tallix::EprRating(5), tallix::EprRating(3),
                             tallix::EprRating(0),      tallix::EprRating(0), tallix::EprRating(0),
                             tallix::EprRating(0)};
            changed << input;
        }
        // The same day a year later, with all else as entered. It comes last, making 3 + 5 + 1 = 9
        // rows.
        tallix::PointsInput nextCycle = asEntered;
        nextCycle.CycleText = "03/31/2002";
        changed << nextCycle;
        QCOMPARE(table.rows.size(), changed.size());
        // The total is read back from its text, so it is already rounded. The difference of two
        // rounded totals can be a cent away from the rounded difference: 10.004 and 20.006 show as
        // 10.00 and 20.01, which is 10.01 apart and not 10.00. Hence the tolerance below of one
        // cent and a little for binary fractions.
        const double total
            = QString::fromStdString(tallix::ComputePoints(asEntered).TotalText).toDouble();
        for (int r = 0; r < changed.size(); ++r) {
            const QStringList expected = figuresOf(changed[r]);
            // Column 0 is the label and column 8 the change of the total; the seven between them
            // are the engine's figures.
            QCOMPARE(table.rows[r].mid(1, 7), expected);
            QCOMPARE(table.rows[r][0], QString::fromStdString(answer.Rows[r].Label));
            // The total's change against the case as entered, to the cent.
            QVERIFY(qAbs(table.rows[r][8].toDouble() - (expected[4].toDouble() - total)) < 0.0101);
            QCOMPARE(table.rows[r][8], QString::fromStdString(answer.Rows[r].TotalChangeText));
            // Read with the column captions.
            for (int c = 1; c < captions.size(); ++c)
                QCOMPARE(table.spoken[r][c], captions[c] + QLatin1Char(' ') + table.rows[r][c]);
            // The label is read alone, without its column's caption before it.
            QCOMPARE(table.spoken[r][0], table.rows[r][0]);
        }
        QCOMPARE(table.rows[0][0], QStringLiteral("One more MSM"));
        QCOMPARE(table.rows[8][0], QStringLiteral("Next cycle, 03/31/2002"));
    }

    void aCycleUnderTheLaterRulesSaysSo()
    {
        Case later = SecondExample;
        later.cycle = "03/31/2016";
        QString rules;
        QVERIFY(openBox(later, [&](TfrmWhatIf *box) {
            auto *line = box->findChild<QLabel *>(QStringLiteral("lblRules"));
            // A hidden line is recorded as empty text, so the comparison below fails if the line
            // has the right words but is not shown.
            rules = line->isVisibleTo(box) ? line->text() : QString();
        }));
        QCOMPARE(rules, QString::fromLatin1(tallix::kLaterRulesLine));
    }

    // A next cycle beyond the date range has no figures: the row says why across them.
    void aNextCycleOutOfTheRangeSaysWhy()
    {
        Case last = SecondExample;
        // One year on would be 10000, which four digits for the year cannot hold.
        last.cycle = "03/31/9999";
        Table table;
        QVERIFY(openBox(last, [&](TfrmWhatIf *box) {
            table = tableOf(box->findChild<QTableWidget *>(QStringLiteral("WhatIfRows")));
        }));
        const tallix::WhatIfAnswer answer = tallix::WhatIfPoints(inputOf(last));
        const QString note = QString::fromStdString(answer.Rows.back().Note);
        QVERIFY(!note.isEmpty());
        // The note stands in column 1, where the first figure would be, and is spoken without that
        // column's caption.
        QCOMPARE(table.rows.back()[1], note);
        QCOMPARE(table.spoken.back()[1], note);
    }

    void theBoxHasOneSizeAndOpensCentredOnTheWindow()
    {
        makeForm();
        showActive();
        // Moved off the screen's centre, with room around it for the wider box.
        const QPoint moved = m_form->pos() + QPoint(scaled(40), scaled(30));
        m_form->move(moved);
        // A window system may carry out a move later, so the test waits for the new position; the
        // box opened too soon could be centred on the old one.
        QTRY_COMPARE(m_form->pos(), moved);
        enter(SecondExample);
        clickCompute();
        QSize minimum, maximum, size;
        QPoint centre;
        QWindow *parent = nullptr;
        bool tableWhole = false;
        // This calls whileModal directly and not openBox, which would make a new form and lose the
        // move.
        QVERIFY(whileModal<TfrmWhatIf>(ctrlI(), [&](TfrmWhatIf *box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            minimum = box->minimumSize();
            maximum = box->maximumSize();
            size = box->size();
            centre = box->geometry().center();
            parent = box->windowHandle()->transientParent();
            // Every row and column in sight, with nothing to scroll.
            auto *table = box->findChild<QTableWidget *>(QStringLiteral("WhatIfRows"));
            const QRect last = table->visualRect(
                table->model()->index(table->rowCount() - 1, table->columnCount() - 1));
            tableWhole = table->viewport()->rect().contains(last);
            box->accept();
        }));
        // Equal minimum and maximum sizes are what leaves the user no way to resize the box.
        QCOMPARE(minimum, maximum);
        QCOMPARE(size, minimum);
        QVERIFY(tableWhole);
        // The transient parent is what tells the window system to keep the box with, and above,
        // the main window.
        QCOMPARE(parent, m_form->windowHandle());
        const QString off = offCentre(centre, m_form.get());
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    void staysOpenAndNormalWhateverTheWindowSystemAsks_data() { addAskedWindowStates(); }
    void staysOpenAndNormalWhateverTheWindowSystemAsks()
    {
        QFETCH(Qt::WindowStates, asked);
        makeForm();
        showActive();
        clickCompute();
        bool normal = false;
        bool open = false;
        QSize designed, size;
        QVERIFY(whileModal<TfrmWhatIf>(ctrlI(), [&](TfrmWhatIf *box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            designed = box->size();
            // Set on the QWindow and not on the widget, to stand for a change that comes from the
            // window system's side.
            box->windowHandle()->setWindowStates(asked);
            normal = QTest::qWaitFor(
                [box] { return (box->windowState() & ~Qt::WindowActive) == Qt::WindowNoState; });
            open = box->isVisible() && QApplication::activeModalWidget() == box;
            size = box->size();
            box->accept();
        }));
        QVERIFY(normal);
        QVERIFY(open);
        // The state alone is not enough: the box must also have its first size again after the
        // request.
        QCOMPARE(size, designed);
    }

    // The table has the focus as the box opens, on the first row; Down reaches every row in
    // turn, Tab goes on to OK, and Enter there closes the box.
    void theKeyboardReachesEveryRow()
    {
        QList<int> reached;
        QString afterTab;
        bool closedByEnter = false;
        QVERIFY(openBox(SecondExample, [&](TfrmWhatIf *box) {
            auto *table = box->findChild<QTableWidget *>(QStringLiteral("WhatIfRows"));
            // Focus arrives only once the window is active. If it never does, the steps end here,
            // the list stays empty and the comparison of the rows fails.
            if (!QTest::qWaitFor([&] { return box->focusWidget() == table; }))
                return;
            reached << table->currentRow();
            for (int i = 1; i < table->rowCount(); ++i) {
                QTest::keyClick(table, Qt::Key_Down);
                reached << table->currentRow();
            }
            QTest::keyClick(table, Qt::Key_Tab);
            afterTab = box->focusWidget() ? box->focusWidget()->objectName() : QString();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            // Read inside the steps, before openBox would close a box still open, so only Enter
            // can have closed it.
            closedByEnter = !box->isVisible();
        }));
        QCOMPARE(reached, (QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(afterTab, QStringLiteral("cmdOK"));
        QVERIFY(closedByEnter);
    }
};

TALLIX_APP_TEST_MAIN(TestWhatIf)
#include "tst_whatif.moc"
