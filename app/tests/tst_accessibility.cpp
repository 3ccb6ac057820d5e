// What assistive technology reads of the main window: the texts of the edits read whole, the
// decoration left nameless, and each result read once; and of the help window: a window with
// its title, whose pages read their tables row by row. (The order of the reports that reach a
// screen reader needs a real accessibility bus: scripts/atspi-check.py.)

#include "app/HelpWindow.h"
#include "app/Unit1.h"
#include "app/tests/AppTest.h"
#include "app/tests/FormTest.h"
#include "points/dates.h"
#include "widgets/tests/accessibility_events.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMessageBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <memory>
#include <optional>

namespace {

using namespace FormTest;

// The text as a screen reader cuts it out of the attribute runs: it asks for the run at each
// offset, going on from the end of the last one, joins runs of the same attributes (here all
// are plain) and reads from the first run's start to the last run's end.
QString textFromAttributeRuns(QAccessibleTextInterface *text)
{
    // Minus one means that no run has been read yet. It has to differ from 0, because a run that
    // starts at the first character gives exactly that.
    int first = -1;
    int last = 0;
    int offset = 0;
    // A plain six-character text such as "299.75" is one run from 0 to 6: the first pass sets
    // first to 0 and last to 6, moves the offset to 6 and so ends the loop.
    while (offset < text->characterCount()) {
        int start = 0;
        int end = 0;
        text->attributes(offset, &start, &end);
        if (first < 0)
            first = qMax(start, offset);
        last = end;
        // Going on by at least one character keeps the loop finite when a run comes back empty or
        // with its end at or before the offset.
        offset = qMax(end, offset + 1);
    }
    // An empty text never enters the loop, so first is still negative and the result is a null
    // string, which compares equal to "".
    return first < 0 ? QString() : text->text(first, last);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can open the scope of the date settings and cleanup() can close it
    // around the life of the form.
    std::optional<tallix::ScopedDateSettings> m_settings;
    std::unique_ptr<TForm1> m_form;

    // Finds a control by its object name, which is the only link between the names in the data
    // rows and the window.
    template<typename T> T *child(const char *name) const { return control<T>(m_form.get(), name); }
    // The interface belongs to Qt's accessibility cache, so callers use the pointer and do not
    // delete it.
    static QAccessibleInterface *spoken(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }

private slots:
    // The form is built, shown and activated before each test. If activation fails here, Qt Test
    // skips the test function.
    void init()
    {
        // The settings come before the form, so that it is built under them and dates typed with
        // slashes do not depend on the machine's locale.
        m_settings.emplace(tallix::DateSettings {"m/d/yy", '/'});
        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup()
    {
        // The reverse order of init(): the form goes while its date settings are still in force.
        m_form.reset();
        m_settings.reset();
    }

    // Each row names an edit and gives the text to put into it; the same checks then run on plain
    // fields and on a date field.
    void editsAreReadWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("pay grade, one character") << "PG"
                                                  << "5";
        QTest::newRow("cutoff") << "CO"
                                << "299.75";
        QTest::newRow("date field") << "CycleEdit"
                                    << "05/01/2000";
        // With no characters the attribute walk returns a null string, which must still compare
        // equal to the empty text.
        QTest::newRow("empty") << "MSM"
                               << "";
    }
    // Reads one text by three routes, the text interface, the attribute runs and the Value string,
    // and wants the same from each, since a client may use any of them.
    void editsAreReadWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        auto *edit = child<QLineEdit>(qPrintable(name));
        edit->setText(text);
        QAccessibleInterface *field = spoken(edit);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QVERIFY(field->state().editable);
        // The text interface is optional in Qt and may be null, so it is checked before the calls
        // below use it.
        QAccessibleTextInterface *read = field->textInterface();
        QVERIFY(read);
        // The count is an int in the interface, hence the cast: QCOMPARE wants both sides of the
        // same type.
        QCOMPARE(read->characterCount(), int(text.size()));
        QCOMPARE(read->text(0, read->characterCount()), text);
        QCOMPARE(textFromAttributeRuns(read), text);
        QCOMPARE(field->text(QAccessible::Value), text);
        QVERIFY(!field->text(QAccessible::Name).isEmpty());
    }

    void anInvalidDateIsDescribed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("month and day out of range")
            << "CycleEdit"
            << "13/45/2000" << QStringLiteral("'13/45/2000' is not a valid date");
        QTest::newRow("a date") << "TIS"
                                << "02/29/2000" << QString();
        QTest::newRow("no year") << "TIG"
                                 << "02/30/" << QStringLiteral("'02/30/' is not a valid date");
        QTest::newRow("empty") << "CycleEdit"
                               << "" << QString();
        QTest::newRow("no date field") << "PG"
                                       << "13/45/2000" << QString();
    }
    void anInvalidDateIsDescribed()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, description);
        auto *edit = child<QLineEdit>(qPrintable(name));
        edit->setText(text);
        // Only once the field has taken the focus back for it: a field merely holding such a
        // text (the stop box of a Compute has said why) is described as any field.
        QCOMPARE(spoken(edit)->text(QAccessible::Description), QString());
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab);
        if (!description.isEmpty())
            QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(spoken(edit)->text(QAccessible::Description), description);
        // Left for good once the text is a date: described as any field again.
        if (!description.isEmpty()) {
            edit->setText(QStringLiteral("05/01/2000"));
            QTest::keyClick(edit, Qt::Key_Tab);
            QTRY_VERIFY(!edit->hasFocus());
            QCOMPARE(spoken(edit)->text(QAccessible::Description), QString());
        }
    }

    // A NUL must be spoken as U+2400, the visible symbol for it, both in a message box and in an
    // edit. Otherwise the text could be cut off at that character.
    void aNulIsSpokenAsTheBoxShowsIt()
    {
        const QString message = QStringLiteral("'5") + QChar(0)
            + QStringLiteral("E' is not a valid integer value.");
        // The box is only constructed and not shown, which is enough for its text label to exist.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tallix Computer 3.1"), message,
                        QMessageBox::Ok);
        // This is the object name that QMessageBox gives its text label; there is no public
        // accessor for it.
        auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        QCOMPARE(spoken(text)->text(QAccessible::Name),
                 QString::fromUtf16(u"'5\u2400E' is not a valid integer value."));

        auto *grade = child<QLineEdit>("PG");
        // The length 3 is given because fromUtf16 without one would stop at the NUL and leave just
        // "5".
        grade->setText(QString::fromUtf16(u"5\0E", 3));
        QAccessibleTextInterface *read = spoken(grade)->textInterface();
        // One character stands for one, so the count remains 3 and offsets into the spoken text
        // still fit the edit's own text.
        QCOMPARE(read->characterCount(), 3);
        QCOMPARE(read->text(0, 3), QString::fromUtf16(u"5\u2400E"));
        QCOMPARE(spoken(grade)->text(QAccessible::Value), QString::fromUtf16(u"5\u2400E"));
    }

    void decorationHasNoName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("line of the EPR grid") << "Shape1";
        QTest::newRow("frame around the inputs") << "Bevel1";
        QTest::newRow("line under the menu bar") << "Bevel2";
    }
    // The three lines and frames must report the role of a separator with neither name nor
    // description, so that a reader has no words to speak for them.
    void decorationHasNoName()
    {
        QFETCH(QString, name);
        QAccessibleInterface *decoration = spoken(child<QWidget>(qPrintable(name)));
        QCOMPARE(decoration->role(), QAccessible::Separator);
        QCOMPARE(decoration->text(QAccessible::Name), QString());
        QCOMPARE(decoration->text(QAccessible::Description), QString());
    }

    // Each child of the results group must carry caption and figure in one name, such as "TIS:
    // 22.67", and the caption labels must not appear as children of their own.
    void eachResultIsReadOnceWithItsCaption()
    {
        QTest::mouseClick(child<QPushButton>("Compute"), Qt::LeftButton);
        QTRY_COMPARE(resultTexts(m_form.get()), DefaultResults);
        QAccessibleInterface *group = spoken(child<QGroupBox>("GroupBox2"));
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Results"));
        QStringList read;
        // The tree has to agree in both directions: the child at index i gives back index i, and
        // its parent is the group. A reader that walks up and down would otherwise lose its place.
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface *item = group->child(i);
            QCOMPARE(group->indexOfChild(item), i);
            QCOMPARE(item->parent()->object(), group->object());
            read << item->text(QAccessible::Name);
        }
        QStringList expected;
        // The captions stand in the order of DefaultResults, because the loop below pairs them by
        // index.
        const char *const captions[]
            = {"TIS:", "TIG:", "Dec:", "EPR:", "Your Total:", "Points Needed:", "Needed/Test:"};
        for (int i = 0; i < int(std::size(captions)); ++i)
            expected << QLatin1String(captions[i]) + QLatin1Char(' ') + DefaultResults[i];
        // Both lists are sorted, so the order of the children does not matter here, while a result
        // that is missing or read twice still makes the lists differ.
        read.sort();
        expected.sort();
        QCOMPARE(read, expected);
        // The captions are still the window's labels, only not read a second time.
        QCOMPARE(child<QLabel>("Label16")->text(), QStringLiteral("Points Needed:"));
        // Minus one is Qt's answer for an object that is not a child, so the caption is out of the
        // tree though its label still exists.
        QCOMPARE(group->indexOfChild(spoken(child<QLabel>("Label16"))), -1);
    }
    // Opens the help, reads the worked example as running text and as a grid of cells, then leaves
    // the page and asks the old table and cell again.
    void helpIsAWindowWithItsTitleAndTheExampleReadsAsATable()
    {
        m_form->Contents1Click();
        HelpWindow *help = m_form->helpWindow();
        QVERIFY(help);
        QAccessibleInterface *window = spoken(help);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Tallix Computer Help: Contents"));
        // The window must hang directly below the application in the tree, where a client lists
        // the top level windows.
        QVERIFY(QAccessible::queryAccessibleInterface(qApp)->indexOfChild(window) >= 0);

        // The new page changes the title, and the name read from the same interface must follow
        // it.
        help->browser()->setSource(QUrl(QStringLiteral("example.html")));
        QCOMPARE(window->text(QAccessible::Name),
                 QStringLiteral("Tallix Computer Help: A worked example"));
        QAccessibleInterface *area = spoken(help->browser());
        QCOMPARE(area->role(), QAccessible::EditableText);
        QVERIFY(area->state().readOnly);
        QVERIFY(!area->text(QAccessible::Name).isEmpty());
        QAccessibleTextInterface *read = area->textInterface();
        QVERIFY(read);
        const QString text = read->text(0, read->characterCount());
        // Each row of the figures on a line of its own, its two cells apart.
        const QStringList rows {"End of Cycle\t03/31/2001",  "Date of Service\t06/20/1985",
                                "Date of Rank\t09/15/1998",  "Current Pay Grade: E-\t6",
                                "# of MSM, CM, AM\t1, 2, 3", "Appox Cutoff\t299.75"};
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Whole lines are compared, so a row passes only if it has nothing before or after its two
        // cells and exactly one tab between them.
        for (const QString &row : rows)
            QVERIFY2(lines.contains(row), qPrintable(row));
        // Newline and tab are control characters, which isPrint() refuses, so they are let through
        // by name. Any other character that cannot be printed fails and is reported by its
        // hexadecimal code.
        for (const QChar character : text) {
            QVERIFY2(character.isPrint() || character == QLatin1Char('\n')
                         || character == QLatin1Char('\t'),
                     qPrintable(QString::number(character.unicode(), 16)));
        }
        // Offsets are the document's: what the text says at an offset is what a selection
        // made there holds.
        const int at = int(text.indexOf(QStringLiteral("03/31/2001")));
        // The date has ten characters, so the selection runs from at to at + 10. It is made
        // through the interface and read back from the browser's own cursor.
        read->setSelection(0, at, at + 10);
        QCOMPARE(help->browser()->textCursor().selectedText(), QStringLiteral("03/31/2001"));
        QCOMPARE(textFromAttributeRuns(read), text);

        // The figures as a table of cells, for a walk by rows and columns.
        QAccessibleInterface *table = area->child(0);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(area->indexOfChild(table), 0);
        QCOMPARE(table->parent(), area);
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        // Seven rows of two cells make the 14 children counted below.
        QCOMPARE(grid->rowCount(), 7);
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(table->childCount(), 14);
        QAccessibleInterface *date = grid->cellAt(0, 1);
        QCOMPARE(date->role(), QAccessible::Cell);
        QCOMPARE(date->text(QAccessible::Name), QStringLiteral("03/31/2001"));
        QCOMPARE(grid->cellAt(6, 0)->text(QAccessible::Name), QStringLiteral("EPR ratings"));
        // Children are numbered row by row: row 0, column 1 is child 0 x 2 + 1 = 1. The pointers
        // are compared, so both ways must give the same interface.
        QCOMPARE(table->child(1), date);
        QCOMPARE(table->indexOfChild(date), 1);
        QAccessibleTableCellInterface *cell = date->tableCellInterface();
        QCOMPARE(cell->rowIndex(), 0);
        QCOMPARE(cell->columnIndex(), 1);
        QCOMPARE(cell->table(), table);
        // An accessible rectangle is in screen coordinates, so the viewport is mapped to the
        // screen before the two are compared.
        const QRect viewport(help->browser()->viewport()->mapToGlobal(QPoint(0, 0)),
                             help->browser()->viewport()->size());
        QVERIFY(viewport.intersects(date->rect()));
        QVERIFY(date->rect().left() > grid->cellAt(0, 0)->rect().left());

        // A page without a table: the table is gone from the text area and reads as nothing.
        help->browser()->setSource(QUrl(QStringLiteral("contents.html")));
        // The pointers from the old page are used again on purpose: a client may still hold them,
        // so they must answer as invalid and with an empty name.
        QVERIFY(!table->isValid());
        QVERIFY(!date->isValid());
        QCOMPARE(date->text(QAccessible::Name), QString());
        QVERIFY(area->childCount() > 0);
        QVERIFY(area->child(0)->role() != QAccessible::Table);
        help->close();
    }

    // Tab from link to link: each is a link of the text that takes the focus, not a selection
    // of text ("The fields of the window selected", then "unselected").
    void helpLinksAreLinksThatTakeTheFocus()
    {
        m_form->Contents1Click();
        HelpWindow *help = m_form->helpWindow();
        QTextBrowser *browser = help->browser();
        QVERIFY(QTest::qWaitForWindowActive(help));
        browser->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(browser->hasFocus());
        QAccessibleInterface *area = spoken(browser);
        AccessibilityEvents reports;
        const QStringList expected {"The fields of the window", "How the four scores are computed",
                                    "Your total and the points needed"};
        for (const QString &name : expected) {
            reports.events.clear();
            QTest::keyClick(browser, Qt::Key_Tab);
            QTRY_COMPARE(reports.of(QAccessible::Focus).size(), 1);
            QCOMPARE(reports.of(QAccessible::Focus).first().role, QAccessible::Link);
            QCOMPARE(reports.of(QAccessible::Focus).first().name, name);
            QVERIFY(reports.of(QAccessible::TextSelectionChanged, browser).isEmpty());
        }
        // The link focused is the one highlighted, a child of the text.
        QAccessibleInterface *link = nullptr;
        for (int i = 0; i < area->childCount(); ++i) {
            if (area->child(i)->role() == QAccessible::Link && area->child(i)->state().focused)
                link = area->child(i);
        }
        QVERIFY(link);
        QCOMPARE(link->text(QAccessible::Name), expected.last());
        QCOMPARE(link->parent(), area);
        QCOMPARE(area->child(area->indexOfChild(link)), link);
        QCOMPARE(browser->textCursor().selectedText(), expected.last());
        QVERIFY(browser->viewport()->rect().translated(browser->viewport()->mapToGlobal(QPoint()))
                    .contains(link->rect().center()));
        // Followed, it leaves the focus on the text of the new page.
        reports.events.clear();
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(help->windowTitle(), QStringLiteral("Tallix Computer Help: Total and points needed"));
        QTRY_COMPARE(reports.of(QAccessible::Focus, browser).size(), 1);
        help->close();
    }

    // Down moves by screen lines: the line read is the one the screen shows, not the paragraph.
    void helpLinesAreTheScreensLines()
    {
        m_form->Contents1Click();
        HelpWindow *help = m_form->helpWindow();
        QTextBrowser *browser = help->browser();
        browser->setSource(QUrl(QStringLiteral("checking.html")));
        QAccessibleTextInterface *read = spoken(browser)->textInterface();
        const QString text = read->text(0, read->characterCount());
        const int paragraphStart = int(text.indexOf(QStringLiteral("After a Compute")));
        const int paragraphEnd = int(text.indexOf(QLatin1Char('\n'), paragraphStart));
        QVERIFY(paragraphStart > 0 && paragraphEnd > paragraphStart);
        // Line after line through the paragraph, each on one row of the screen.
        QStringList lines;
        int start = 0;
        int end = 0;
        QString line = read->textAtOffset(paragraphStart, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, paragraphStart);
        while (start < paragraphEnd) {
            lines << line;
            const int top = read->characterRect(start).top();
            QCOMPARE(read->characterRect(end - 2).top(), top);
            if (end <= paragraphEnd)
                QVERIFY(read->characterRect(end).top() > top);
            QCOMPARE(read->textAtOffset(end - 1, QAccessible::LineBoundary, &start, &end), line);
            int nextStart = 0;
            int nextEnd = 0;
            const QString next
                = read->textAfterOffset(start, QAccessible::LineBoundary, &nextStart, &nextEnd);
            QCOMPARE(nextStart, end);
            int backStart = 0;
            int backEnd = 0;
            if (nextStart < read->characterCount())
                QCOMPARE(read->textBeforeOffset(nextStart, QAccessible::LineBoundary,
                                                &backStart, &backEnd),
                         line);
            line = next;
            start = nextStart;
            end = nextEnd;
        }
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines.join(QString()), text.mid(paragraphStart, paragraphEnd + 1 - paragraphStart));
        help->close();
    }
};

// The moc file is included below because a class with Q_OBJECT is declared in this source file and
// not in a header.
TALLIX_APP_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
