// Start-up of the program: the order of its steps as the window tests see them, and the real
// program's command line, its report of a display that cannot be opened and of a missing font.

#include "app/tests/AppTest.h"
#include "points/dates.h"
#include "widgets/DateEd97.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The environment without any display, so that only what the test adds can open one.
QProcessEnvironment withoutDisplay()
{
    // Works on a copy of the test's own environment, so the removals never reach the test process
    // or the later tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The scale factor and the font configuration go too, although they open no display: a value
    // inherited from the developer's desktop would otherwise decide what the font test sees.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "QT_SCALE_FACTOR", "FONTCONFIG_FILE"})
        environment.remove(QLatin1String(name));
    return environment;
}

// What a finished run left behind. An exit code of -1 with empty texts means the run gave no
// usable result; no test expects -1, so such a run fails at the comparison of the exit code.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program to its end and collects both output streams. It suits only runs that end
// by themselves; a program that stays open would use up the whole 30 seconds and come back as the
// default Outcome.
Outcome runProgram(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALLIX_COMPUTER_PROGRAM), arguments);
    // False on a time-out, but also when the program could not be started. The second wait lets
    // the killed process be collected before the QProcess is destroyed.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // After a crash the exit code has no meaning, so it is not passed on.
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startUpReadsTheSettingsFirstAndThenMakesTheWindows()
    {
        // This test runs under a German locale: short dates "dd.MM.yy".
        const tallix::ScopedDateSettings before({"yyyy/mm/dd", '-'});
        // Title and help file are emptied first because the application object exists before this
        // test: the values compared below can then only come from startUp.
        TallixApplication *app = TallixApplication::instance();
        app->setTitle(QString());
        app->setHelpFile(QString());

        const TallixWindows windows = startUp(*app);
        QCOMPARE(app->title(), QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(app->helpFile(), QStringLiteral("Tallix95.hlp"));
        // The regional separator, read before the window, which then fixed the order.
        QCOMPARE(tallix::dateSettings().DateDelimiter, '.');
        // Both settings began with other values, '-' and "yyyy/mm/dd", so each comparison proves a
        // change made by startUp. Together they give the text checked below: the pattern
        // mm/dd/yyyy written with '.' makes May 1, 2000 "05.01.2000".
        QCOMPARE(tallix::dateSettings().DatePattern, std::string("mm/dd/yyyy"));
        QVERIFY(windows.form1);
        QVERIFY(windows.form1->isVisible());
        const auto *cycle = windows.form1->findChild<TDateEdit97 *>(QStringLiteral("CycleEdit"));
        QVERIFY(cycle);
        QCOMPARE(cycle->text(), QStringLiteral("05.01.2000"));
        // The title was there before the window: its task-bar entry reads it.
        QCOMPARE(windows.form1->windowIconText(), QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.TallixComputer"));

        QVERIFY(windows.frmAbout);
        QVERIFY(!windows.frmAbout->isVisible());
        bool shownModal = false;
        // Must be queued before the action is triggered. A modal About box keeps trigger() from
        // returning, and this timer fires inside the box's own event loop, notes its state and
        // closes it. Were the box not modal, trigger() would return before the timer ran and
        // shownModal would stay false.
        QTimer::singleShot(0, windows.frmAbout.get(), [&] {
            shownModal = windows.frmAbout->isVisible() && windows.frmAbout->isModal();
            windows.frmAbout->accept();
        });
        windows.form1->findChild<QAction *>(QStringLiteral("About1"))->trigger();
        QVERIFY(shownModal);
    }

    void aUsableFontIsNoWarning() { QCOMPARE(fontWarning(), QString()); }

    // One row for each run: the arguments, "NAME=value" settings added to the environment without
    // a display, and what must come back. Exit code 2 stands for a refused argument, 1 for a
    // display that cannot be opened. Both texts are patterns; one without a closing "$" checks
    // only how the stream begins.
    void programAnswersItsCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a regular expression
        QTest::addColumn<QString>("err");

        QTest::newRow("version, without a display")
            << QStringList {"--version"} << QStringList() << 0 << "^tallix-computer 3\\.1\\n$"
            << "^$";
        // "(.|\\n)*" is needed to run across lines, as "." alone does not match a line break.
        QTest::newRow("help, without a display")
            << QStringList {"--help"} << QStringList() << 0
            << "^Usage: tallix-computer \\[--help \\| --version\\]\\n(.|\\n)*promotion points"
               "(.|\\n)*no other options"
            << "^$";
        // Help is given second here, so the answer cannot simply follow the first argument.
        QTest::newRow("help wins over version")
            << QStringList {"--version", "--help"} << QStringList() << 0 << "^Usage:"
            << "^$";
        QTest::newRow("an option of its own that does not exist")
            << QStringList {"--verbose"} << QStringList() << 2 << "^$"
            << "^tallix-computer: unknown argument '--verbose': the program takes no options but "
               "--help and --version\\n$";
        // The message must quote the argument whole, not cut at the '='.
        QTest::newRow("an option with a value")
            << QStringList {"--help=x"} << QStringList() << 2 << "^$"
            << "^tallix-computer: unknown argument '--help=x'";
        QTest::newRow("the toolkit's options too")
            << QStringList {"-platform", "offscreen"} << QStringList() << 2 << "^$"
            << "^tallix-computer: unknown argument '-platform'";
        QTest::newRow("an X display that cannot be opened")
            << QStringList() << QStringList {"DISPLAY=:999"} << 1 << "^$"
            << "^tallix-computer: cannot open the display ':999'\\n$";
        QTest::newRow("no display at all")
            << QStringList() << QStringList() << 1 << "^$"
            << "^tallix-computer: cannot open a display: DISPLAY is not set\\n$";
        QTest::newRow("a Wayland display that cannot be opened")
            << QStringList()
            << QStringList {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tallix-test-none"} << 1
            << "^$"
            << "^tallix-computer: cannot open the Wayland display 'tallix-test-none'\\n$";
    }
    void programAnswersItsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment env = withoutDisplay();
        // A runtime folder of its own, so that no real compositor's socket is found.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Only the first '=' divides a setting, so a value may contain more of them:
        // "DISPLAY=:999" gives the name "DISPLAY" and the value ":999".
        for (const QString &setting : std::as_const(environment))
            env.insert(setting.section(QLatin1Char('='), 0, 0),
                       setting.section(QLatin1Char('='), 1));
        const Outcome outcome = runProgram(arguments, env);
        // Compared first, so that a run that hung or crashed shows as -1 rather than as a text
        // that does not match.
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(QRegularExpression(out).match(outcome.out).hasMatch(), qPrintable(outcome.out));
        QVERIFY2(QRegularExpression(err).match(outcome.err).hasMatch(), qPrintable(outcome.err));
    }

    void aPlatformThatCannotBeLoadedIsNoDisplayFailure()
    {
        // The X platform's own library made unloadable: the toolkit cannot start its platform
        // before any display is tried, and says so; the report must not blame the display.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // arg() replaces both "%1" at once: under Qt 6 the name is "libQt6XcbQpa.so.6".
        QFile broken(folder.filePath(QStringLiteral("libQt%1XcbQpa.so.%1").arg(QT_VERSION_MAJOR)));
        // Opening for writing creates the file and nothing is written: an empty file is no valid
        // shared library. LD_LIBRARY_PATH below makes the loader meet it ahead of the system's
        // copy.
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.close();
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":999"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
        const Outcome outcome = runProgram({}, env);
        QCOMPARE(outcome.exitCode, 1);
        // The toolkit's own reason, then the program's line.
        QVERIFY2(
            outcome.err.contains(QStringLiteral("Could not load the Qt platform plugin \"xcb\"")),
            qPrintable(outcome.err));
        // The leading line break and endsWith together require the program's report to be a line
        // of its own and the last one.
        QVERIFY2(outcome.err.endsWith(QStringLiteral(
                     "\ntallix-computer: cannot start the display platform 'xcb'\n")),
                 qPrintable(outcome.err));
    }

    void helpThatCannotBeWrittenIsAnError()
    {
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        // On Linux every write to /dev/full fails with "no space left on device". Output may sit
        // in a buffer until it is flushed, so the program passes only if it notices a failure that
        // late as well.
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(TALLIX_COMPUTER_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(
            QString::fromLocal8Bit(program.readAllStandardError()),
            QStringLiteral("tallix-computer: cannot write the help: No space left on device\n"));
    }

    void noFontAtAllIsReportedAtStart()
    {
        // A font configuration without a single folder; at a scale factor of 2 the program
        // looks for a scalable font, and the design's bitmap file is not loaded either.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile config(folder.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The cache folder lies inside the temporary one, so the run leaves the user's font cache
        // alone.
        config.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                     + folder.filePath(QStringLiteral("cache")).toUtf8()
                     + "</cachedir></fontconfig>\n");
        // Closing writes the buffered text out; the program started below must find the file
        // complete.
        config.close();
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());

        // runProgram does not fit here: the program is expected to go on running after its
        // warning.
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TALLIX_COMPUTER_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        QByteArray err;
        const QByteArray expected = "tallix-computer: no usable font found: every text of the "
                                    "window would show as empty boxes";
        // The macro evaluates its condition repeatedly, and each reading takes away what has
        // arrived. Appending to err keeps earlier pieces, so a message that comes in two parts is
        // still found and a match stays a match.
        QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains(expected), 20000);
        // The window runs all the same.
        QCOMPARE(program.state(), QProcess::Running);
        // Nothing else ends the program. Waiting for it keeps the temporary folder in place until
        // the process is gone.
        program.kill();
        program.waitForFinished();
    }
};

TALLIX_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
