#include "app/Application.h"

#include "points/errors.h"

#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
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

class HintStyle : public QProxyStyle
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

    // The base style draws every radio indicator as antialiased paths, which made the sixty
    // buttons of the EPR grid the larger part of the window's first paint. Each look is drawn
    // once onto the plain window colour under it and then copied: the very same pixels.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorRadioButton || !option || option->rect.isEmpty()
            || !drawsOnPlainWindowColour(option, painter, widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        const QString key = QStringLiteral("tallix-radio-%1-%2x%3-%4-%5")
                                .arg(uint(option->state))
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(option->palette.cacheKey())
                                .arg(ratio);
        QPixmap look;
        if (!QPixmapCache::find(key, &look)) {
            look = QPixmap(option->rect.size() * ratio);
            look.setDevicePixelRatio(ratio);
            look.fill(option->palette.window().color());
            QStyleOption atOrigin(*option);
            atOrigin.rect.moveTo(0, 0);
            QPainter lookPainter(&look);
            QProxyStyle::drawPrimitive(element, &atOrigin, &lookPainter, widget);
            lookPainter.end();
            QPixmapCache::insert(key, look);
        }
        painter->drawPixmap(option->rect.topLeft(), look);
    }

private:
    // True where the indicator lands on the window colour as a plain, untransformed copy: the
    // widget and all its containers show the palette's solid window colour, no style sheet
    // paints them, and the painter neither scales nor blends.
    static bool drawsOnPlainWindowColour(const QStyleOption *option, const QPainter *painter,
                                         const QWidget *widget)
    {
        const QBrush window = option->palette.window();
        if (!widget || !painter->device() || window.style() != Qt::SolidPattern
            || painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1.0
            || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (!w->styleSheet().isEmpty())
                return false;
            if ((w->autoFillBackground() || w->isWindow())
                && w->palette().brush(w->backgroundRole()) != window)
                return false;
        }
        return true;
    }
};

// Shows the hint of the nearest widget, from the one under the pointer outwards through its
// containers, that has one, for the hint time.
class HintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        for (auto *widget = static_cast<QWidget *>(watched); widget;
             widget = widget->parentWidget()) {
            if (!widget->toolTip().isEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(),
                                   widget, {}, HintShowTimeMs);
                return true;
            }
            if (widget->isWindow())
                break;
        }
        QToolTip::hideText();
        return true;
    }
};

// Carries an error from a handler to the event dispatch, where it is thrown again.
class ErrorEvent : public QEvent
{
public:
    static inline const Type Kind = Type(registerEventType());
    explicit ErrorEvent(std::exception_ptr error)
        : QEvent(Kind)
        , m_error(std::move(error))
    {
    }
    std::exception_ptr error() const { return m_error; }

private:
    std::exception_ptr m_error;
};

class ErrorRelay : public QObject
{
public:
    using QObject::QObject;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == ErrorEvent::Kind)
            std::rethrow_exception(static_cast<ErrorEvent *>(event)->error());
        return QObject::event(event);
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
        setStyle(new HintStyle(base));
    else
        setStyle(new HintStyle);
    installEventFilter(new HintFilter(this));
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
    QMessageBox box(icon, m_title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void TallixApplication::showError(const QString &message)
{
    showMessage(QMessageBox::Critical, errorText(message));
}

QString TallixApplication::errorText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void TallixApplication::runHandler(const std::function<void()> &handler)
{
    TallixApplication *app = instance();
    if (!app) {
        handler();
        return;
    }
    std::exception_ptr error;
    try {
        handler();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        ErrorRelay relay;
        ErrorEvent event(error);
        QCoreApplication::sendEvent(&relay, &event);
    }
}

bool TallixApplication::notify(QObject *receiver, QEvent *event)
{
    // Every error that leaves an event handler ends here and is shown; the program then goes
    // on waiting for input.
    try {
        return QApplication::notify(receiver, event);
    } catch (const tallix::Error &error) {
        showError(QString::fromStdString(error.message()));
    } catch (const std::exception &error) {
        showError(QString::fromStdString(error.what()));
    } catch (...) {
        showError(tr("An unexpected error occurred"));
    }
    return false;
}
