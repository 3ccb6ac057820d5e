// The about box: its texts with the machine's figures injected, the memory text rule, the
// path for a figure that cannot be read, its keys, and its two links.

#include "app/AppConfig.h"
#include "app/Design.h"
#include "app/tests/AppTest.h"
#include "app/Unit1.h"
#include "widgets/UrlLabel.h"
#include "app/about95.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace {

// Typed qint64, so that the products built on it below are worked out in 64 bits: 3072 * MiB is
// 3,221,225,472, past the largest signed 32-bit number.
constexpr qint64 MiB = 1024 * 1024;

} // namespace

// Drives a new TfrmAbout for each test through the box's public calls and its children's object
// names. The box's figures come from functions that init() injects; they read and count in this
// object's members, so a test steers the next showing by changing a member first. Links are caught
// by the URL handlers set for the whole run and end up in opened. Tests that go through TForm1
// open the box modally, so what they check while it is open is gathered by a timer set beforehand.
class TestAbout : public QObject
{
    Q_OBJECT

public:
    // The URLs handed to openUrl() in the order they came; emptied by init(), so that a test can
    // compare the whole list.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it must stay a
    // slot named openUrl that takes a QUrl.
    void openUrl(const QUrl &url) { opened << url; }

private:
    // Owned here. Tests lend the bare pointer to a local TForm1, which is gone by the time
    // cleanup() destroys the box.
    std::unique_ptr<TfrmAbout> m_about;
    // Raised at each call of the injected functions, so that a test can tell how often the box
    // asked for its figures.
    int m_memoryQueries = 0;
    int m_percentQueries = 0;
    // What the injected percentage function returns; empty stands for a figure that cannot be
    // read.
    std::optional<int> m_percent;

    // The name must be the object name of a QLabel in the box, as the pointer found is used
    // directly.
    QString text(const char *name) const
    {
        return m_about->findChild<QLabel *>(QLatin1String(name))->text();
    }

    // Waits until the window is exposed, not until it is active: a test that relies on the active
    // window waits for that as well.
    void showBox()
    {
        m_about->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    }

private slots:
    // Handlers go by URL scheme, and without them a click would start the desktop's browser or
    // mail program. A link target of a further scheme would need its own handler here.
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
    }
    // QDesktopServices keeps a pointer to this object, so the handlers must go before it does.
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    // Runs before each test function and each data row, so no showing, count or opened link
    // carries over from one to the next.
    void init()
    {
        m_about = std::make_unique<TfrmAbout>();
        m_memoryQueries = 0;
        m_percentQueries = 0;
        m_percent = 42;
        // The functions capture this and not a value: m_percent is read at the time of the call,
        // and a change made between two showings counts at the second.
        m_about->setMachineFigures({[this] {
                                        ++m_memoryQueries;
                                        return 128 * MiB;
                                    },
                                    [this] {
                                        ++m_percentQueries;
                                        return m_percent;
                                    }});
        opened.clear();
    }
    // Runs after a failed test too, so a box left open does not stay for the next one.
    void cleanup() { m_about.reset(); }

    // Checks the box before any showing: the caption is still the designed one, which
    // showingFillsInTitleAndFigures() finds replaced.
    void createdHiddenWithItsDesign()
    {
        QVERIFY(!m_about->isVisible());
        QCOMPARE(m_about->windowTitle(), QStringLiteral("About Application"));
        QCOMPARE(m_memoryQueries, 0);
        QCOMPARE(text("lblWindows"), QStringLiteral("Windows 95"));
        QVERIFY(text("lblCopyright").contains(QStringLiteral("Copyright")));
        // Two line breaks make the three lines that the design has room for.
        QCOMPARE(text("lblLicence").count(QLatin1Char('\n')), 2);
        QVERIFY(text("lblLicence").contains(QStringLiteral("MIT License")));
        QVERIFY(!(m_about->windowFlags() & Qt::WindowMinimizeButtonHint));
    }

    void licenceNoticeNamesWhereTheInstalledSystemKeepsTheLicence()
    {
        // The Debian package keeps its copyright file, the licence's terms, under the
        // package's own documentation folder.
        QFile control(QStringLiteral(TALLIX_DEBIAN_CONTROL));
        QVERIFY(control.open(QIODevice::ReadOnly | QIODevice::Text));
        const QRegularExpression package(QStringLiteral("^Package: (\\S+)$"),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch first = package.match(QString::fromUtf8(control.readAll()));
        QVERIFY(first.hasMatch());
        const QString installed
            = QStringLiteral("/usr/share/doc/%1/copyright").arg(first.captured(1));
        QCOMPARE(QStringLiteral(TALLIX_LICENCE_FILE), installed);
        // Within the notice's three designed lines, the place on a line of its own.
        const QStringList lines = text("lblLicence").split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), installed + QLatin1Char('.'));
        QVERIFY(!text("lblLicence").contains(QStringLiteral("LICENSE file")));
    }

    void showingFillsInTitleAndFigures()
    {
        showBox();
        QCOMPARE(m_about->windowTitle(), QStringLiteral("About Tallix Computer 3.1"));
        QCOMPARE(text("lblApp"), QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(text("lblPhysical"), QStringLiteral("131,072 KB"));
        QCOMPARE(text("lblResFree"), QStringLiteral("42% Free"));
        const QLabel *icon = m_about->findChild<QLabel *>(QStringLiteral("imgIcon"));
        QVERIFY(!icon->pixmap().isNull());
        // The OK button has the focus from the start, which the keyboard tests build on.
        QCOMPARE(QApplication::focusWidget(),
                 m_about->findChild<QPushButton *>(QStringLiteral("cmdOK")));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // No owner window is set here, so the box is centred on the screen. The two offsets are
        // added: 3 across and 5 down make 8, which still passes.
        QVERIFY((m_about->frameGeometry().center() - screen.center()).manhattanLength() <= 8);
    }

    // The rows lengthen the memory text: 64 GiB is '67108,864 KB' and 512 GiB '536870,912 KB'.
    void everyTextFitsInTheBox_data()
    {
        QTest::addColumn<qint64>("memory");
        QTest::newRow("128 MiB") << 128 * MiB;
        QTest::newRow("64 GiB") << 65536 * MiB;
        QTest::newRow("512 GiB") << 512 * 1024 * MiB;
    }
    void everyTextFitsInTheBox()
    {
        QFETCH(qint64, memory);
        // 100 gives the percentage its greatest number of digits.
        m_about->setMachineFigures({[memory] { return memory; }, [] { return 100; }});
        showBox();
        const QRect box = m_about->rect();
        QList<QLabel *> labels = m_about->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            const QRect area = label->geometry();
            QVERIFY2(box.contains(area), qPrintable(label->objectName()));
            // With no flags set, line breaks in the text count, so a label of several lines needs
            // the width of its longest line only.
            const QSize needed = label->fontMetrics().size(0, label->text());
            QVERIFY2(area.width() >= needed.width(), qPrintable(label->objectName()));
            for (QLabel *other : labels) {
                // A label without text shows nothing, so its area may overlap another's.
                if (other != label && !label->text().isEmpty() && !other->text().isEmpty())
                    QVERIFY2(!area.intersects(other->geometry()),
                             qPrintable(label->objectName() + " / " + other->objectName()));
            }
        }
    }

    void everyShowingGathersTheFiguresAgain()
    {
        showBox();
        m_about->hide();
        // Moved while hidden: the next showing must keep this place and not centre the box again.
        const QPoint movedTo = m_about->pos() + QPoint(30, 20);
        m_about->move(movedTo);
        m_percent = 7;
        showBox();
        QCOMPARE(m_memoryQueries, 2);
        QCOMPARE(m_percentQueries, 2);
        QCOMPARE(text("lblResFree"), QStringLiteral("7% Free"));
        QCOMPARE(m_about->pos(), movedTo);
    }

    void memoryTextHasOneCommaBeforeTheLastThreeDigits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("128 MiB") << 128 * MiB << "131,072 KB";
        QTest::newRow("1 GiB, still one comma") << 1024 * MiB << "1048,576 KB";
        QTest::newRow("3 GiB, beyond a signed 32-bit count") << 3072 * MiB << "3145,728 KB";
        QTest::newRow("16 GiB") << 16384 * MiB << "16777,216 KB";
        // The cast matters: the column is of type qint64, and test data must be streamed in as
        // exactly that type, while 512 * 1024 alone is an int.
        QTest::newRow("three digits") << qint64(512 * 1024) << ",512 KB";
        QTest::newRow("two digits") << qint64(64 * 1024) << ",64 KB";
        // 1023 bytes are less than one kilobyte, and the division drops the rest; in the next row
        // 1,025,023 bytes give 1000 for the same reason.
        QTest::newRow("part of a kilobyte dropped") << qint64(1023) << ",0 KB";
        QTest::newRow("four digits") << qint64(1000 * 1024 + 1023) << "1,000 KB";
    }
    void memoryTextHasOneCommaBeforeTheLastThreeDigits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(TfrmAbout::memoryText(bytes), text);
    }

    void unreadableResourcesAreReportedBeforeTheBoxShows()
    {
        m_percent.reset();
        // Starts as true, so that the check below also fails if no message came at all.
        bool visibleAtMessage = true;
        TallixApplication::instance()->setMessageSink(
            [&](const QString &caption, const QString &message, QMessageBox::Icon icon) {
                visibleAtMessage = m_about->isVisible();
                QCOMPARE(caption, QStringLiteral("Tallix Computer 3.1"));
                QCOMPARE(message, QStringLiteral("GetProcAddress16 failure"));
                QCOMPARE(icon, QMessageBox::NoIcon);
            });
        showBox();
        QVERIFY(!visibleAtMessage);
        // This box has not yet read a percentage, so there is no earlier figure to keep; the
        // memory figure is filled in all the same.
        QCOMPARE(text("lblResFree"), QString());
        QCOMPARE(text("lblPhysical"), QStringLiteral("131,072 KB"));

        // A later failure keeps the figure of the last success.
        m_about->hide();
        m_percent = 55;
        showBox();
        m_about->hide();
        m_percent.reset();
        showBox();
        QCOMPARE(text("lblResFree"), QStringLiteral("55% Free"));
        // The sink refers to this function's locals, so it is removed before they go.
        TallixApplication::instance()->setMessageSink({});
    }

    void errorWhileShowingIsReportedAndTheBoxOpens()
    {
        MessageRecorder recorder;
        // The return type is spelled out because a lambda that only throws would be taken to
        // return void, which does not fit a function giving a qint64.
        m_about->setMachineFigures(
            {[]() -> qint64 { throw std::runtime_error("No memory status"); },
             [] { return std::optional<int>(3); }});
        showBox();
        QVERIFY(m_about->isVisible());
        QCOMPARE(recorder.messages.size(), 1);
        // The reported text ends in a full stop that the exception's own text lacks.
        QCOMPARE(recorder.messages[0].text, QStringLiteral("No memory status."));
        QCOMPARE(recorder.messages[0].icon, QMessageBox::Critical);
    }

    void enterClosesEscapeDoesNot()
    {
        showBox();
        QTest::keyClick(m_about.get(), Qt::Key_Escape);
        QVERIFY(m_about->isVisible());
        // Sent to the focused widget, as a real key press would be; the closing is then waited
        // for, since it need not happen within the key click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!m_about->isVisible());
        QCOMPARE(m_about->result(), int(QDialog::Accepted));

        // Shown again to tell the two ways of closing apart: close() must replace the earlier
        // Accepted with Rejected.
        showBox();
        m_about->close();
        QVERIFY(!m_about->isVisible());
        QCOMPARE(m_about->result(), int(QDialog::Rejected));
    }

    void helpAboutShowsTheBoxModally()
    {
        TForm1 form;
        form.setAboutBox(m_about.get());
        bool modalAndVisible = false;
        // Set before trigger(), which does not return while the modal box is open: the timer fires
        // in the box's own event loop, and accept() ends that loop.
        QTimer::singleShot(0, this, [&] {
            modalAndVisible = m_about->isVisible() && m_about->isModal();
            m_about->accept();
        });
        form.findChild<QAction *>(QStringLiteral("About1"))->trigger();
        QVERIFY(modalAndVisible);
        QVERIFY(!m_about->isVisible());
    }

    // Shown by Help, About, the box belongs to the main window: it opens centred on it,
    // wherever it was moved, and has it as its transient parent, which keeps it above.
    void belongsToTheMainWindowAndOpensCentredOnIt()
    {
        TForm1 form;
        form.setAboutBox(m_about.get());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = form.screen()->availableGeometry();
        // Near the screen's corner, a box centred on the window cannot be mistaken for one centred
        // on the screen.
        form.move(screen.topLeft() + QPoint(scaled(5), scaled(7)));
        // A window manager may carry out a move later, so the place is waited for before the box
        // opens.
        QTRY_COMPARE(form.pos(), screen.topLeft() + QPoint(scaled(5), scaled(7)));
        QWindow *parent = nullptr;
        QPoint centre;
        // The values are only recorded here and compared after trigger() returns, so that accept()
        // is reached whatever they are.
        QTimer::singleShot(0, this, [&] {
            parent = m_about->windowHandle()->transientParent();
            centre = m_about->geometry().center();
            m_about->accept();
        });
        form.findChild<QAction *>(QStringLiteral("About1"))->trigger();
        QCOMPARE(parent, form.windowHandle());
        const QString off = offCentre(centre, &form);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // Whatever state the window system asks of the open box (a title bar that the toolkit draws
    // itself offers maximize and minimize whatever the flags; a window manager's keys offer
    // full screen), the box stays open and modal, in its normal state and size, the focus where
    // it was; a minimized box would leave the program with no window that answers.
    void staysOpenAndNormalWhateverTheWindowSystemAsks_data() { addAskedWindowStates(); }
    void staysOpenAndNormalWhateverTheWindowSystemAsks()
    {
        QFETCH(Qt::WindowStates, asked);
        TForm1 form;
        form.setAboutBox(m_about.get());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool open = false;
        bool modal = false;
        Qt::WindowStates state;
        QSize size;
        QSize designed;
        QString focus;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
            designed = m_about->size();
            auto *link = m_about->findChild<QWidget *>(QStringLiteral("UrlLabel1"));
            // Moves the focus off the OK button, where a showing puts it; otherwise a box that was
            // hidden and shown again would look as if it had kept its focus.
            link->setFocus(Qt::TabFocusReason);
            // Asked of the QWindow beneath the widget, which is where a request from the window
            // system arrives too.
            m_about->windowHandle()->setWindowStates(asked);
            // Gives the change of state and the box's answer to it time to be delivered before
            // anything is read.
            QTest::qWait(50);
            open = m_about->isVisible();
            modal = QApplication::activeModalWidget() == m_about.get();
            state = m_about->windowState();
            size = m_about->size();
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QString();
            m_about->accept();
        });
        form.findChild<QAction *>(QStringLiteral("About1"))->trigger();
        QVERIFY(open);
        QVERIFY(modal);
        // Whether the window is active is no part of this check, so that flag is masked out.
        QCOMPARE(state & ~Qt::WindowActive, Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(size, designed);
        QCOMPARE(focus, QStringLiteral("UrlLabel1"));
        QVERIFY(!m_about->isVisible());
    }

    void linksAreBlueAndOpenTheirTargets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        QTest::newRow("home page") << "UrlLabel1"
                                   << "Home Page" << TALLIX_HOME_PAGE;
        QTest::newRow("e-mail") << "UrlLabel2"
                                << "E-Mail" << TALLIX_EMAIL;
    }
    void linksAreBlueAndOpenTheirTargets()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, target);
        showBox();
        auto *link = m_about->findChild<TUrlLabel *>(name);
        QCOMPARE(link->text(), caption);
        QCOMPARE(link->URL(), target);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(!link->font().underline());
        QCOMPARE(link->cursor().hotSpot(), TUrlLabel::HandHotSpot);
        QTest::mouseClick(link, Qt::LeftButton);
        // Comparing the whole list also proves that one click opens the target once.
        QCOMPARE(opened, QList<QUrl> {QUrl(target)});
    }

    void tabReachesBothLinksAndEnterOpensTheFocusedOne()
    {
        showBox();
        // Tab moves the focus only within the active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(m_about.get()));
        auto *home = m_about->findChild<TUrlLabel *>(QStringLiteral("UrlLabel1"));
        auto *mail = m_about->findChild<TUrlLabel *>(QStringLiteral("UrlLabel2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), home);
        QTest::keyClick(home, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mail);
        // Enter opens the focused link instead of pressing the box's default button.
        QTest::keyClick(mail, Qt::Key_Return);
        QCOMPARE(opened, QList<QUrl> {QUrl(QStringLiteral(TALLIX_EMAIL))});
        QVERIFY(m_about->isVisible());

        // A screen reader is told the link's caption as its name and the target as its
        // description.
        for (TUrlLabel *link : {home, mail}) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(link);
            QCOMPARE(spoken->role(), QAccessible::Link);
            QCOMPARE(spoken->text(QAccessible::Name), link->text());
            QCOMPARE(spoken->text(QAccessible::Description), link->URL());
        }
    }

    // Uses the real functions in place of the injected ones. The values differ from machine to
    // machine, so only their ranges are checked.
    void thisMachinesFiguresCanBeRead()
    {
        const MachineFigures figures = systemMachineFigures();
        QVERIFY(figures.totalPhysicalMemory() > 0);
        const std::optional<int> percent = figures.availableMemoryPercent();
        QVERIFY(percent.has_value());
        QVERIFY(*percent >= 0 && *percent <= 100);
    }

    void defaultLinkTargetsAreNeutral()
    {
        // The prefix lets both http and https pass.
        QVERIFY(QUrl(QStringLiteral(TALLIX_HOME_PAGE)).scheme().startsWith(QLatin1String("http")));
        QCOMPARE(QUrl(QStringLiteral(TALLIX_EMAIL)).scheme(), QStringLiteral("mailto"));
    }
};

// The generated main() starts the application before it makes the TestAbout object, so the tests
// find TallixApplication::instance() ready, and the object is destroyed before the application.
TALLIX_APP_TEST_MAIN(TestAbout)
#include "tst_about.moc"
