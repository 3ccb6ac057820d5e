// The review sheet on paper: the sheet of each worked example printed to a PDF file holds its
// working, line by line as the engine writes it, on one page of A4 and of US Letter, its
// figures right-aligned in columns; and Controls, Review Sheet in the window: enabled only after
// a computation that succeeded, opening a print preview of one page that Escape closes.

#include "app/ReviewSheet.h"
#include "app/Unit1.h"
#include "app/tests/AppTest.h"
#include "app/tests/FormTest.h"
#include "points/design.h"
#include "points/explain.h"
#include "points/sheet.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <map>

namespace {

using namespace FormTest;

tallix::PointsInput example(int index)
{
    struct Texts
    {
        const char *cycle, *service, *rank, *grade, *msm, *cm, *am, *cutoff, *ratings;
    };
    static const Texts examples[] = {
        {"05/01/2000", "02/01/1989", "12/01/1996", "5", "", "", "", "", "0000000000"},
        {"03/31/2001", "06/20/1985", "09/15/1998", "6", "1", "2", "3", "299.75", "5545300000"},
        {"09/30/2003", "09/16/1975", "01/15/1999", "8", "4", "2", "1", "", "5555555555"},
        {"05/01/2000", "05/01/2000", "05/01/2000", "5", "", "", "", "", "0000050400"},
        {"03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "250.01", "1100000000"},
    };
    const Texts &t = examples[index];
    tallix::PointsInput input {t.cycle, t.service, t.rank, t.grade, t.msm, t.cm, t.am, t.cutoff};
    for (std::size_t row = 0; row < input.Ratings.size(); ++row)
        input.Ratings[row] = static_cast<tallix::EprRating>(t.ratings[row] - '0');
    return input;
}

std::vector<tallix::SheetItem> sheetOf(int index)
{
    return tallix::ReviewSheet(
        tallix::ExplainPoints(example(index), tallix::designDateSettings('/')), "12/22/2026");
}

QString fromEngine(const std::string &text)
{
    return QString::fromStdString(text);
}

// A word that pdftotext found, with its box in points.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of the PDF file's pages, and the number of pages.
struct PdfText
{
    QList<QList<Word>> lines; // words of one line, left to right, lines top to bottom
    int pages = 0;
    double width = 0, height = 0; // of the first page
};

std::optional<PdfText> readPdf(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    PdfText pdf;
    pdf.pages = int(html.count(QLatin1String("<page ")));
    static const QRegularExpression page(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    if (const QRegularExpressionMatch m = page.match(html); m.hasMatch()) {
        pdf.width = m.captured(1).toDouble();
        pdf.height = m.captured(2).toDouble();
    }
    // Words on one line share their top to a fraction of a point.
    std::map<long, QList<Word>> byLine;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        Word w {m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                m.captured(3).toDouble(), m.captured(4).toDouble()};
        w.text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        byLine[std::lround(w.yMin * 2)].append(w);
    }
    for (auto &[top, words] : byLine) {
        std::sort(words.begin(), words.end(),
                  [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
        pdf.lines.append(words);
    }
    return pdf;
}

// Whether every word keeps half an inch (36 points) from each edge of the page: a word may
// reach the margin itself, which pdftotext writes to a tenth of a point.
bool withinMargins(const PdfText &pdf)
{
    constexpr double margin = 36 - 0.05;
    bool within = pdf.width > 0 && pdf.height > 0;
    for (const QList<Word> &words : pdf.lines) {
        for (const Word &w : words) {
            if (w.xMin < margin || w.yMin < margin || w.xMax > pdf.width - margin
                || w.yMax > pdf.height - margin) {
                qWarning("'%s' at %.1f, %.1f to %.1f, %.1f on a page of %.1f x %.1f",
                         qPrintable(w.text), w.xMin, w.yMin, w.xMax, w.yMax, pdf.width, pdf.height);
                within = false;
            }
        }
    }
    return within;
}

QString lineText(const QList<Word> &words)
{
    QStringList texts;
    for (const Word &w : words)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

// The words of a sheet item as they stand on one printed line: its caption, then its figures.
QString itemText(const tallix::SheetItem &item)
{
    QStringList parts {fromEngine(item.Caption)};
    for (const std::string &figure : item.Figures)
        parts << fromEngine(figure);
    return parts.join(QLatin1Char(' ')).simplified();
}

} // namespace

class TestReviewSheet : public QObject, protected FormFixture
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The sheet printed through a PDF printer on paper of that size, in the way the preview's
    // Print to File prints it.
    QString printToPdf(const ReviewSheetPage &page, QPageSize::PageSizeId size, const QString &name)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(size));
        const QString path = m_dir.filePath(name);
        printer.setOutputFileName(path);
        page.paint(&printer);
        return path;
    }

    // Ctrl+R in the window, which returns once what it opened is closed.
    std::function<void()> ctrlR()
    {
        return [this] { QTest::keyClick(m_form.get(), Qt::Key_R, Qt::ControlModifier); };
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { destroyForm(); }

    void printedSheetHoldsTheWorking_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<int>("size");
        const char *const names[] = {"defaults", "five reports, medals, cutoff", "all at 5, caps",
                                     "an exact half", "stored cutoff"};
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("%s, A4", names[i]) << i << int(QPageSize::A4);
            QTest::addRow("%s, Letter", names[i]) << i << int(QPageSize::Letter);
        }
    }
    void printedSheetHoldsTheWorking()
    {
        QFETCH(int, example);
        QFETCH(int, size);
        const std::vector<tallix::SheetItem> items = sheetOf(example);
        const QString path = printToPdf(ReviewSheetPage(items), QPageSize::PageSizeId(size),
                                        QStringLiteral("sheet%1-%2.pdf").arg(example).arg(size));
        const std::optional<PdfText> pdf = readPdf(path);
        QVERIFY2(pdf, "pdftotext could not read the file");
        QCOMPARE(pdf->pages, 1);
        QVERIFY(withinMargins(*pdf));

        // Every item but the note stands on a line of its own, in the sheet's order; the note
        // follows, wrapped.
        QStringList printed;
        for (const QList<Word> &words : pdf->lines)
            printed << lineText(words);
        qsizetype at = 0;
        QList<qsizetype> figureLines; // lines whose last word is a figure
        QList<qsizetype> reportLines; // the rows of the reports' table
        for (const tallix::SheetItem &item : items) {
            if (item.Kind == tallix::SheetItemKind::Note)
                continue;
            const QString expected = itemText(item);
            const qsizetype found = printed.indexOf(expected, at);
            QVERIFY2(found >= 0,
                     qPrintable(QStringLiteral("no line '%1' after line %2:\n%3")
                                    .arg(expected)
                                    .arg(at)
                                    .arg(printed.join(QLatin1Char('\n')))));
            at = found + 1;
            if (!item.Figures.empty() && !item.Figures.back().empty())
                figureLines << found;
            if (item.Kind == tallix::SheetItemKind::Figure && item.Figures.size() == 4)
                reportLines << found;
        }
        QCOMPARE(printed.mid(at).join(QLatin1Char(' ')),
                 fromEngine(items.back().Caption).simplified());

        // The figures are right-aligned: the last figure of every line ends at one right edge,
        // and each column of the reports' table at its own.
        const auto aligned = [](const QList<double> &edges) {
            const auto [low, high] = std::minmax_element(edges.begin(), edges.end());
            return *high - *low < 0.5; // points
        };
        QList<double> rightEdges;
        for (const qsizetype line : figureLines)
            rightEdges << pdf->lines[line].last().xMax;
        QVERIFY(rightEdges.size() > 40);
        QVERIFY2(aligned(rightEdges), "figures end at more than one right edge");
        for (int k = 2; k <= 4 && !reportLines.isEmpty(); ++k) {
            QList<double> edges;
            for (const qsizetype line : reportLines)
                edges << pdf->lines[line][pdf->lines[line].size() - k].xMax;
            QVERIFY2(aligned(edges), qPrintable(QStringLiteral("report column %1").arg(5 - k)));
        }
    }

    void longTextsWrapOnOnePage_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<bool>("whole"); // the sheet shows all of it
        QTest::newRow("200 characters, no blanks")
            << QString(194, QLatin1Char('0')) + QStringLiteral("299.75") << true;
        QTest::newRow("600 characters")
            << QString(594, QLatin1Char('0')) + QStringLiteral("299.75") << true;
        QTest::newRow("10,000 characters")
            << QString(9994, QLatin1Char('0')) + QStringLiteral("299.75") << false;
    }
    void longTextsWrapOnOnePage()
    {
        QFETCH(QString, cutoff);
        QFETCH(bool, whole);
        tallix::PointsInput input = example(1);
        input.CutoffText = cutoff.toStdString();
        const std::vector<tallix::SheetItem> items = tallix::ReviewSheet(
            tallix::ExplainPoints(input, tallix::designDateSettings('/')), "12/22/2026");
        for (const auto size : {QPageSize::A4, QPageSize::Letter}) {
            const QString path = printToPdf(ReviewSheetPage(items), size,
                                            QStringLiteral("long%1.pdf").arg(int(size)));
            const std::optional<PdfText> pdf = readPdf(path);
            QVERIFY2(pdf, "pdftotext could not read the file");
            QCOMPARE(pdf->pages, 1);
            QVERIFY(withinMargins(*pdf));
            // The text runs from its caption's line down to the next item's, whose words stay
            // on lines of their own.
            QStringList words;
            bool in = false;
            for (const QList<Word> &line : pdf->lines) {
                const QString text = lineText(line);
                if (text.startsWith(QLatin1String("EPR ratings, A")))
                    break;
                if (text.startsWith(QLatin1String("Estimated cutoff "))) {
                    in = true;
                    for (qsizetype i = 2; i < line.size(); ++i)
                        words << line[i].text;
                } else if (in) {
                    for (const Word &w : line)
                        words << w.text;
                }
            }
            const QString shown = words.join(QString());

            const QString typed = QString(cutoff).remove(QLatin1Char(' '));
            if (whole) {
                QCOMPARE(shown, typed);
            } else {
                QVERIFY2(shown.endsWith(QChar(u'\u2026')), qPrintable(shown.right(20)));
                QVERIFY(typed.startsWith(shown.chopped(1)));
                QVERIFY(shown.size() > 400);
            }
        }
    }

    void drawsBlackOnWhite()
    {
        // A Letter page's printable area at 96 dots per inch, on white paper.
        QImage paper(768, 1008, QImage::Format_RGB32);
        paper.fill(Qt::white);
        {
            QPainter painter(&paper);
            ReviewSheetPage(sheetOf(1)).paint(&painter, QRectF(paper.rect()));
        }
        int inked = 0;
        for (int y = 0; y < paper.height(); ++y) {
            for (int x = 0; x < paper.width(); ++x) {
                const QColor c = paper.pixelColor(x, y);
                QVERIFY2(c.red() == c.green() && c.green() == c.blue(),
                         qPrintable(QStringLiteral("colour at %1, %2").arg(x).arg(y)));
                inked += c.red() < 64;
            }
        }
        QVERIFY(inked > 1000);
    }

    void theSheetKeepsItsSizeOnBothPapers_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("A4") << int(QPageSize::A4);
        QTest::newRow("Letter") << int(QPageSize::Letter);
    }
    void theSheetKeepsItsSizeOnBothPapers()
    {
        // The longest sheet, all ten reports rated, fits the page at its font's size.
        QFETCH(int, size);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("size.pdf")));
        QCOMPARE(ReviewSheetPage(sheetOf(2)).scaleOn(&printer), 1.0);
    }

    void reviewSheetIsEnabledAfterAComputationThatSucceeded()
    {
        makeForm();
        MessageRecorder recorder;
        QAction *item = m_form->findChild<QAction *>(QStringLiteral("ReviewSheet1"));
        QVERIFY(item);
        QVERIFY(!item->isEnabled());
        clickCompute();
        QCOMPARE(results(), DefaultResults);
        QVERIFY(item->isEnabled());
        edit("CycleEdit")->setText(QStringLiteral("13/45/2000"));
        clickCompute();
        QTRY_COMPARE(recorder.messages.size(), 1);
        QVERIFY(!item->isEnabled());
        QCOMPARE(results(), DefaultResults); // the labels keep their figures, as before
        edit("CycleEdit")->setText(QStringLiteral("05/01/2000"));
        clickCompute();
        QVERIFY(item->isEnabled());
    }

    void thePreviewReadsTheSheetLineByLine()
    {
        makeForm();
        showActive();
        clickCompute();
        QStringList heard; // the accessible names of the lines, reached by Down
        QStringList stops; // the focus stops reached by Tab, by accessible name
        QStringList unnamed;
        QString firstFocus;
        QString description;
        const auto steps = [&](QPrintPreviewDialog *preview) {
            description = preview->accessibleDescription();
            auto *lines = preview->findChild<QListWidget *>(QStringLiteral("SheetLines"));
            [[maybe_unused]] const bool focused
                = QTest::qWaitFor([&] { return lines && preview->focusWidget() == lines; }, 20000);
            QWidget *start = preview->focusWidget();
            firstFocus = start ? start->objectName() : QString();
            if (start == lines) {
                for (int i = 0; i < lines->count(); ++i) {
                    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(lines);
                    const QModelIndex current = lines->currentIndex();
                    QAccessibleInterface *cell = list && list->tableInterface()
                        ? list->tableInterface()->cellAt(current.row(), 0)
                        : nullptr;
                    heard << (cell ? cell->text(QAccessible::Name) : QString());
                    QTest::keyClick(lines, Qt::Key_Down);
                }
            }
            // Round the whole chain of Tab stops, back to the lines.
            for (int i = 0; i < 60; ++i) {
                QWidget *focus = preview->focusWidget();
                QTest::keyClick(focus ? focus : preview, Qt::Key_Tab);
                focus = preview->focusWidget();
                if (!focus || focus == start)
                    break;
                QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(focus);
                const QString name = spoken ? spoken->text(QAccessible::Name) : QString();
                stops << name;
                if (name.isEmpty())
                    unnamed << QString::fromLatin1(focus->metaObject()->className());
            }
            QTest::keyClick(preview, Qt::Key_Escape);
        };
        QVERIFY(whileModal<QPrintPreviewDialog>(ctrlR(), steps));
        QCOMPARE(firstFocus, QStringLiteral("SheetLines"));
        // Every line of the engine's sheet, one at a time, in its order, without its indent.
        QStringList expected;
        for (const std::string &line : tallix::ReviewSheetLines(
                 tallix::ExplainPoints(example(0), tallix::dateSettings()), "x"))
            expected << fromEngine(line).trimmed();
        QCOMPARE(heard.size(), expected.size());
        for (int i = 0; i < heard.size(); ++i) {
            if (expected.at(i).startsWith(QLatin1String("Computed on:")))
                QVERIFY(heard.at(i).startsWith(QLatin1String("Computed on: ")));
            else
                QCOMPARE(heard.at(i), expected.at(i));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
        QVERIFY(stops.contains(QStringLiteral("Print")));
        // The dialog no longer reads the whole sheet in one breath as it opens.
        QVERIFY(description.size() < 200);
    }

    // A field changed without a Compute: the sheet stays the last computation's and says so,
    // naming the field; once computed again, the note is gone.
    void aFieldChangedSinceTheComputeIsNamedOnTheSheet()
    {
        makeForm();
        showActive();
        clickCompute();
        const auto sheetLines = [this] {
            // A window's shortcuts work while it is the active one, which the test platform
            // does not make it again once a box has closed.
            m_form->activateWindow();
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_form.get());
            QStringList shown;
            const bool closed
                = whileModal<QPrintPreviewDialog>(ctrlR(), [&](QPrintPreviewDialog *preview) {
                      if (auto *lines
                          = preview->findChild<QListWidget *>(QStringLiteral("SheetLines"))) {
                          for (int i = 0; i < lines->count(); ++i)
                              shown << lines->item(i)->text();
                      }
                      QTest::keyClick(preview, Qt::Key_Escape);
                  });
            return closed ? shown : QStringList {QStringLiteral("the preview did not close")};
        };
        const auto noteIn = [](const QStringList &lines) {
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1String("This is the sheet of the last computation.")))
                    return line;
            }
            return QString();
        };
        QCOMPARE(noteIn(sheetLines()), QString());
        edit("MSM")->setText(QStringLiteral("2"));
        QCOMPARE(noteIn(sheetLines()),
                 QStringLiteral("This is the sheet of the last computation. "
                                "Changed since, and not yet computed: # of "
                                "MSM."));
        radio("B4")->click();
        const QStringList stale = sheetLines();
        const QString note = noteIn(stale);
        QVERIFY2(note.contains(QLatin1String("# of MSM")), qPrintable(note));
        QVERIFY2(note.contains(QLatin1String("row B")), qPrintable(note));
        // The inputs are those computed, as typed then.
        QVERIFY(stale.contains(QStringLiteral("5-point medals (# of MSM):")));
        // Computed again, the sheet is that of the window.
        clickCompute();
        const QStringList computed = sheetLines();
        QCOMPARE(noteIn(computed), QString());
        QVERIFY(computed.contains(QStringLiteral("5-point medals (# of MSM): 2")));
    }

    void ctrlROpensAPreviewOfOnePageThatEscapeCloses()
    {
        makeForm();
        showActive();
        const QSize windowSize = m_form->size();
        clickCompute();
        QString shownTitle;
        int pages = -1;
        bool closed = false;
        bool printReached = false;
        QKeySequence printKey;
        const auto steps = [&](QPrintPreviewDialog *preview) {
            auto *pagesView = preview->findChild<QPrintPreviewWidget *>();
            [[maybe_unused]] const bool drawn = QTest::qWaitFor(
                [pagesView] { return pagesView && pagesView->pageCount() > 0; }, 20000);
            pages = pagesView ? pagesView->pageCount() : -1;
            shownTitle = preview->windowTitle();
            // Tab reaches the Print button. (The offscreen platform leaves the main window the
            // active one, so the keys go to the preview's own focus widget.)
            for (int i = 0; i < 40 && !printReached; ++i) {
                QWidget *focused = preview->focusWidget();
                QTest::keyClick(focused ? focused : preview, Qt::Key_Tab);
                auto *button = qobject_cast<QToolButton *>(preview->focusWidget());
                printReached = button && button->defaultAction()
                    && button->defaultAction()->text().remove(QLatin1Char('&'))
                        == QLatin1String("Print");
                if (printReached)
                    printKey = button->defaultAction()->shortcut();
            }
            QTest::keyClick(preview, Qt::Key_Escape);
            closed = !preview->isVisible();
        };
        QVERIFY(whileModal<QPrintPreviewDialog>(ctrlR(), steps));
        QCOMPARE(shownTitle, QStringLiteral("Review Sheet"));
        QCOMPARE(pages, 1);
        QVERIFY(printReached);
        QCOMPARE(printKey, QKeySequence(QKeySequence::Print));
        QVERIFY(closed);
        // The window is as it was.
        QCOMPARE(m_form->size(), windowSize);
        QCOMPARE(results(), DefaultResults);
    }
};

TALLIX_APP_TEST_MAIN(TestReviewSheet)
#include "tst_reviewsheet.moc"
