#include "app/Design.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>

namespace {

constexpr double DesignDpi = 96.0;

// Debian's fonts-wine installs the design's font as a free TrueType file outside the folders
// that fontconfig indexes; look for it in every data folder of the system, the package's own
// place last.
constexpr auto MsSansSerifFile = "wine/fonts/ms_sans_serif.ttf";
constexpr auto DebianDataFolder = "/usr/share/";
constexpr auto DesignFamily = "MS Sans Serif";
// Of the scalable fonts that the setup installs, the one whose widths come closest to the
// design's (each autosized caption within a few pixels).
constexpr auto ScalableFamily = "Liberation Sans";
constexpr int DesignPointSize = 8;
// How far a caption's font may narrow and shrink to fit its designed width.
constexpr int MinimumStretch = 75;
constexpr double MinimumPointSize = 5.0;

bool loadDesignFont()
{
    QStringList candidates
        = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, MsSansSerifFile);
    candidates << QString::fromLatin1(DebianDataFolder) + QString::fromLatin1(MsSansSerifFile);
    for (const QString &path : std::as_const(candidates)) {
        if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            return true;
    }
    return false;
}

// The design's font is a single 13-pixel bitmap strike: it keeps that size whatever size is
// asked for, so it serves only where one designed pixel is one device pixel.
bool designFontFits()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double deviceScale = screen ? designScale() * screen->devicePixelRatio() : 1.0;
    return std::abs(deviceScale - 1.0) < 0.01;
}

} // namespace

double designScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / DesignDpi : 1.0;
}

int scaled(int designPixels)
{
    return static_cast<int>(std::lround(designPixels * designScale()));
}

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
}

void placeAutoSized(QLabel *label, int left, int top)
{
    label->move(scaled(left), scaled(top));
    label->adjustSize();
}

QLabel *addLabel(const char *name, const QString &text, QWidget *parent, int left, int top,
                 int designWidth)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (designWidth > 0)
        fitToDesignedWidth(label, designWidth);
    placeAutoSized(label, left, top);
    return label;
}

void setTextColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {
bool designFontAvailable = true;
} // namespace

void setDesignFontAvailable(bool available)
{
    designFontAvailable = available;
}

QString windowFontFamily()
{
    // Chosen once: the screen does not change its resolution under a running window here.
    static const QString family = designFontAvailable && designFontFits() && loadDesignFont()
        ? QString::fromLatin1(DesignFamily)
        : QString::fromLatin1(ScalableFamily);
    return family;
}

QFont scalableWindowFont()
{
    return QFont(QString::fromLatin1(ScalableFamily), DesignPointSize);
}

bool isDesignFont()
{
    return windowFontFamily() == QLatin1String(DesignFamily);
}

void fitToDesignedWidth(QLabel *label, int designWidth)
{
    fitTextToWidth(label, label->text(), scaled(designWidth));
}

void fitTextToWidth(QLabel *label, const QString &text, int width)
{
    if (isDesignFont())
        return;
    QFont font = label->font();
    const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) <= width; };
    // A scalable font narrows evenly, which keeps a heading's figures over their columns.
    for (int stretch = 99; !fits() && stretch >= MinimumStretch; --stretch)
        font.setStretch(stretch);
    while (!fits() && font.pointSizeF() > MinimumPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != label->font())
        label->setFont(font);
}

QFont windowFont()
{
    QFont font(windowFontFamily(), DesignPointSize);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}
