#include "app/Startup.h"

#include "app/AppConfig.h"
#include "app/Design.h"
#include "widgets/RegionalSettings.h"

#include <QByteArray>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string_view>

namespace {

constexpr auto ProgramName = "tallix-computer";

constexpr std::string_view HelpOption = "--help";
constexpr std::string_view VersionOption = "--version";

void writeHelp(std::ostream &out)
{
    out << "Usage: " << ProgramName << " [--help | --version]\n"
        << "\n"
        << "Tallix Computer " TALLIX_VERSION " estimates enlisted promotion points and the\n"
        << "test points still needed, in a window: from the end of the promotion cycle, the\n"
        << "dates of service and of rank, the pay grade, the decorations and the ratings of\n"
        << "up to ten performance reports.\n"
        << "\n"
        << "It takes no other options and reads no files. The display comes from the\n"
        << "environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM). The command-line front\n"
        << "end tallix-points computes the same figures without a window.\n"
        << "\n"
        << "  --help     show this text and exit\n"
        << "  --version  show the version and exit\n";
}

// The toolkit's platform for this environment, as it chooses one: QT_QPA_PLATFORM (its
// first entry), else Wayland in a Wayland session other than GNOME's, else X.
QByteArray platformName()
{
    QByteArray name = qgetenv("QT_QPA_PLATFORM");
    for (const char end : {';', ':'}) {
        if (const qsizetype at = name.indexOf(end); at >= 0)
            name.truncate(at);
    }
    if (!name.isEmpty())
        return name;
    const QByteArray desktops
        = (qgetenv("XDG_CURRENT_DESKTOP") + ':' + qgetenv("XDG_SESSION_DESKTOP")).toLower();
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" && !desktops.contains("gnome"))
        return "wayland";
    return "xcb";
}

QByteArray displayFailure()
{
    const QByteArray platform = platformName();
    if (platform.startsWith("wayland")) {
        QByteArray display = qgetenv("WAYLAND_DISPLAY");
        if (display.isEmpty())
            display = "wayland-0";
        return "cannot open the Wayland display '" + display + "'";
    }
    if (platform == "xcb") {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty())
            return "cannot open a display: DISPLAY is not set";
        return "cannot open the display '" + display + "'";
    }
    return "cannot start the display platform '" + platform + "'";
}

// The toolkit's messages while it opens the display: held back, and shown only when it
// succeeds, since a display that cannot be opened has its own one-line report.
QStringList *heldMessages = nullptr;

// Whether the toolkit reported that it reached no display (X, then Wayland), rather than
// failing to load its platform at all, as a broken installation does.
bool displayUnreachable(const QStringList &messages)
{
    return std::any_of(messages.cbegin(), messages.cend(), [](const QString &message) {
        return message.contains(QLatin1String("could not connect to display"))
            || message.contains(QLatin1String("Failed to create wl_display"));
    });
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // The toolkit ends the process after a fatal message; this ends it first, cleanly.
        if (displayUnreachable(*heldMessages)) {
            std::fprintf(stderr, "%s: %s\n", ProgramName, displayFailure().constData());
        } else {
            // Not the display: the toolkit's own reasons, then what could not start.
            for (const QString &held : std::as_const(*heldMessages))
                std::fprintf(stderr, "%s\n", qPrintable(held));
            std::fprintf(stderr, "%s: cannot start the display platform '%s'\n", ProgramName,
                         platformName().constData());
        }
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages->append(qFormatLogMessage(type, context, message));
}

} // namespace

std::optional<int> handleCommandLine(int argc, char **argv, std::ostream &out, std::ostream &err)
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == HelpOption) {
            help = true;
        } else if (argument == VersionOption) {
            version = true;
        } else {
            err << ProgramName << ": unknown argument '" << argument
                << "': the program takes no options but --help and --version\n";
            return 2;
        }
    }
    if (!help && !version)
        return std::nullopt;
    errno = 0;
    if (help)
        writeHelp(out);
    else
        out << ProgramName << ' ' << TALLIX_VERSION << '\n';
    out.flush();
    if (!out) {
        const int cause = errno;
        err << ProgramName << ": cannot write the " << (help ? "help" : "version")
            << (cause ? std::string(": ") + std::strerror(cause) : std::string()) << '\n';
        return 1;
    }
    return 0;
}

std::unique_ptr<TallixApplication> openApplication(int &argc, char **argv)
{
    QStringList held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<TallixApplication>(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const QString &message : std::as_const(held))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return app;
}

QString fontWarning()
{
    // Without a single font file the toolkit still hands out a font, of no family, whose
    // glyphs are boxes.
    const QFont font = windowFont();
    const QRawFont raw = QRawFont::fromFont(font);
    if (!QFontInfo(font).family().isEmpty() && raw.isValid()
        && raw.supportsCharacter(QLatin1Char('0')) && raw.supportsCharacter(QLatin1Char('E')))
        return QString();
    return QStringLiteral("%1: no usable font found: every text of the window would show as empty "
                          "boxes; install fonts-liberation or fonts-wine")
        .arg(QLatin1String(ProgramName));
}

void startApplication(TallixApplication &app)
{
    // Read once, before any window exists; the main window then fixes the date order.
    readRegionalDateSettings();
    app.setTitle(QStringLiteral("Tallix Computer 3.1"));
    app.setHelpFile(QStringLiteral("Tallix95.hlp"));
    if (const QString warning = fontWarning(); !warning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(warning));
}

TallixWindows createWindows()
{
    TallixWindows windows;
    windows.form1 = std::make_unique<TForm1>();
    windows.frmAbout = std::make_unique<TfrmAbout>();
    windows.form1->setAboutBox(windows.frmAbout.get());
    if (TallixApplication *app = TallixApplication::instance())
        app->setMainWindow(windows.form1.get());
    windows.form1->show();
    return windows;
}

TallixWindows startUp(TallixApplication &app)
{
    startApplication(app);
    return createWindows();
}
