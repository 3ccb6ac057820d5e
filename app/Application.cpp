#include "app/Application.h"

#include "app/RadioIndicatorCache.h"
#include "app/WindowStates.h"
#include "points/errors.h"
#include "widgets/accessibility/Accessibility.h"

#include <QIcon>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include <exception>

// The resources live in this static library; registering them here keeps them linked in.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {

// The hints' timing: shown once the pointer has rested half a second, taken away after two
// and a half.
constexpr int HintShowDelayMs = 500;
constexpr int HintShowTimeMs = 2500;

// The design's look is the classic one of raised buttons and sunken edits, with plain group
// box titles; its sizes fit the design's pixels.
constexpr auto DesignStyle = "Windows";

// The design's hint delay, and the radio indicators copied from the cache of drawn looks.
class DesignProxyStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return HintShowDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorRadioButton
            || !drawCachedRadioIndicator(baseStyle(), option, painter, widget))
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Gives every widget the design's showing time for its hint as the hint is set or changed, so
// that each hint is taken away after the same time, whatever its length.
class HintTiming : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange && watched->isWidgetType())
            static_cast<QWidget *>(watched)->setToolTipDuration(HintShowTimeMs);
        return false;
    }
};

} // namespace

TallixApplication::TallixApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    initAppResources();
    // The icon at its designed size as a bitmap: the scalable one is drawn anew at every start
    // (a few ms) for a picture that is never shown larger than designed.
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.xpm")));
    // Lets the desktop match the windows with their desktop entry.
    setDesktopFileName(QStringLiteral("org.example.TallixComputer"));
    if (QStyle *base = QStyleFactory::create(QString::fromLatin1(DesignStyle)))
        setStyle(new DesignProxyStyle(base));
    else
        setStyle(new DesignProxyStyle);
    installEventFilter(new HintTiming(this));
    Accessibility::install();
}

TallixApplication::~TallixApplication() = default;

TallixApplication *TallixApplication::instance()
{
    return qobject_cast<TallixApplication *>(QCoreApplication::instance());
}

void TallixApplication::showMessage(QMessageBox::Icon icon, const QString &text)
{
    if (m_sink) {
        m_sink(m_title, text, icon);
        return;
    }
    const QPointer<QWidget> before = activeWindow();
    QMessageBox box(icon, m_title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (m_mainWindow)
        WindowStates::setTransientParent(&box, m_mainWindow);
    WindowStates::keep(&box, WindowStates::Refuse::Maximized | WindowStates::Refuse::FullScreen
                             | WindowStates::Refuse::Minimized);
    box.exec();
    // The window that was active before is active again, where no window manager sees to it.
    if (before && before->isVisible() && !before->isActiveWindow() && !activeWindow())
        before->activateWindow();
}

void TallixApplication::showError(const QString &message)
{
    showMessage(QMessageBox::Critical, errorText(message));
}

QString TallixApplication::errorText(const QString &message)
{
    // The rule reads UTF-8; a character beyond ASCII, a lone surrogate included, ends in a byte
    // above the full stop as its code is above it.
    if (tallix::TakesFullStop(QStringView(message).right(1).toUtf8().toStdString()))
        return message + QLatin1Char('.');
    return message;
}

void TallixApplication::reportCurrentException()
{
    try {
        throw;
    } catch (const tallix::Error &error) {
        showError(QString::fromStdString(error.message()));
    } catch (const std::exception &error) {
        showError(QString::fromStdString(error.what()));
    } catch (...) {
        showError(tr("An unexpected error occurred"));
    }
}

void TallixApplication::runHandler(const std::function<void()> &handler)
{
    TallixApplication *app = instance();
    if (!app) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        app->reportCurrentException();
    }
}

bool TallixApplication::notify(QObject *receiver, QEvent *event)
{
    // Every error that leaves an event handler ends here and is shown; the program then goes
    // on waiting for input.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
    }
    return false;
}
