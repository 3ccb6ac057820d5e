#include "app/WindowStates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef TALLIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace WindowStates {

namespace {

// The modal box shown anew last, until the window system has activated it: meanwhile the
// compositor may still activate the box's parent, shown anew just before it.
QPointer<QWidget> awaitingActivation;

bool isModal(const QWidget *window)
{
    return window->windowModality() != Qt::NonModal || window->isModal();
}

// Watches one window's state, as the window manager sets it (an event to the widget) and, on
// Wayland, as the toolkit's title bar asks for it (only the window handle hears of a minimize
// there: the protocol never reports it, so the toolkit drops it at once).
class StateKeeper : public QObject
{
public:
    StateKeeper(QWidget *window, Refused refused)
        : QObject(window)
        , m_window(window)
        , m_refused(refused)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show)
            watchHandle();
        else if (event->type() == QEvent::WindowStateChange)
            takeBack();
        else if (event->type() == QEvent::Resize)
            takeBackSize();
        return false;
    }

private:
    Qt::WindowStates unwanted() const
    {
        Qt::WindowStates states;
        if (m_refused & Refuse::Maximized)
            states |= Qt::WindowMaximized;
        if (m_refused & Refuse::FullScreen)
            states |= Qt::WindowFullScreen;
        if (m_refused & Refuse::Minimized)
            states |= Qt::WindowMinimized;
        return states;
    }

    void watchHandle()
    {
        QWindow *handle = m_window->windowHandle();
        if (!handle || handle == m_watched)
            return;
        m_watched = handle;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            // The compositor has hidden the window and will not tell when it shows it again;
            // a modal box must stay on the screen, so it is shown anew once the request is out.
            if (state == Qt::WindowMinimized && (m_refused & Refuse::Minimized) && onWayland())
                QTimer::singleShot(0, m_window, [window = m_window] {
                    if (window->isVisible())
                        showAnew(window);
                });
        });
    }

    void takeBack()
    {
        const Qt::WindowStates state = m_window->windowState();
        const Qt::WindowStates refused = state & unwanted();
        if (!refused || m_takingBack)
            return;
        m_takingBack = true;
        m_window->setWindowState(state & ~refused);
        // A compositor that has configured the window maximized ends the program at its next
        // frame if that is not of the maximized size, and may not answer the request to leave
        // the state; one that has made it full screen keeps the screen black around it. Shown
        // anew, the window starts afresh as a normal one, where the compositor places it.
        if (onWayland() && m_window->isVisible())
            showAnew(m_window);
        m_takingBack = false;
    }

    // A window manager or a tool (xdotool windowsize, wmctrl -e) may resize a window whatever
    // its size hints say; a window of one size takes that size back once the resize is done.
    void takeBackSize()
    {
        if (!m_window->isVisible() || !hasOneSize() || m_window->size() == m_window->minimumSize())
            return;
        // A manager that insists (a tiling one) would answer every take-back with its own size:
        // after a few in a row the window leaves it that size.
        if (!m_sizeClock.isValid() || m_sizeClock.hasExpired(1000)) {
            m_sizeClock.start();
            m_sizeTakeBacks = 0;
        }
        if (++m_sizeTakeBacks > 3)
            return;
        QTimer::singleShot(0, m_window, [window = m_window, this] {
            if (window->isVisible() && hasOneSize() && window->size() != window->minimumSize())
                window->resize(window->minimumSize());
        });
    }

    bool hasOneSize() const { return m_window->minimumSize() == m_window->maximumSize(); }

    QWidget *m_window;
    Refused m_refused;
    QPointer<QWindow> m_watched;
    bool m_takingBack = false;
    QElapsedTimer m_sizeClock;
    int m_sizeTakeBacks = 0;
};

// Watches which window of the program the window system activates while a modal box is open.
class ModalKeeper : public QObject
{
public:
    explicit ModalKeeper(QObject *parent)
        : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalKeeper::activated);
    }

private:
    // Whether the window is the box's own: the box, a popup or a box of its own above it.
    static bool belongsTo(const QWindow *window, const QWidget *box)
    {
        if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return true;
        for (const QWindow *w = window; w; w = w->transientParent()) {
            if (w == box->windowHandle())
                return true;
        }
        return false;
    }

    static QWidget *openBox()
    {
        QWidget *box = QApplication::activeModalWidget();
        return box && box->isVisible() ? box : nullptr;
    }

    void activated(QWindow *window)
    {
        QWidget *box = openBox();
        if (!window || !box)
            return;
        if (window == box->windowHandle()) {
            awaitingActivation.clear();
            return;
        }
        if (belongsTo(window, box) || awaitingActivation == box)
            return;
        // Once the activation is handled; the window system may have moved on by then.
        QTimer::singleShot(0, box, [box] {
            const QWindow *focus = QGuiApplication::focusWindow();
            if (openBox() == box && focus && !belongsTo(focus, box) && awaitingActivation != box)
                bringBack(box);
        });
    }
};


// Gives the focus back to the control that had it once the compositor has activated the window
// anew. Hiding takes the focus away and forgets that it came by the keyboard (which shows it
// framed); and the toolkit may take the new surface's activation for the old one's, and then
// gives the focus to no control.
class FocusKeeper : public QObject
{
public:
    FocusKeeper(QWidget *window, QWidget *focus, bool byKeyboard)
        : QObject(window)
        , m_window(window)
        , m_focus(focus)
        , m_byKeyboard(byKeyboard)
    {
        window->installEventFilter(this);
        restore();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Hide) {
            deleteLater();
        } else if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Paint) {
            // After the toolkit's own handling of the event.
            QTimer::singleShot(0, this, [this] {
                if (m_window->isActiveWindow()) {
                    restore();
                    deleteLater();
                }
            });
        }
        return false;
    }

private:
    void restore()
    {
        if (m_byKeyboard)
            m_window->setAttribute(Qt::WA_KeyboardFocusChange, true);
        if (m_focus && QApplication::focusWidget() != m_focus)
            m_focus->setFocus(Qt::OtherFocusReason);
        if (m_focus)
            m_focus->update();
    }

    QWidget *m_window;
    QPointer<QWidget> m_focus;
    bool m_byKeyboard;
};

// Hides and shows the window as a widget, not as a dialog, whose hiding would end its loop.
void reshow(QWidget *window)
{
    const QPointer<QWidget> focus = window->focusWidget();
    // Whether the focus came by the keyboard, which shows it framed.
    const bool byKeyboard = window->testAttribute(Qt::WA_KeyboardFocusChange);
    window->QWidget::setVisible(false);
    window->QWidget::setVisible(true);
    if (isModal(window))
        awaitingActivation = window;
    if (focus)
        new FocusKeeper(window, focus, byKeyboard);
}

} // namespace

void keep(QWidget *window, Refused refused)
{
    new StateKeeper(window, refused);
}

void keepModalBoxesInFront()
{
    new ModalKeeper(qApp);
}

void bringBack(QWidget *window)
{
    // Shown minimized, it would stay so.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (onWayland()) {
        showAnew(window);
        return;
    }
    window->raise();
    window->activateWindow();
}

QPoint clientPlace(const QWidget *window)
{
#ifdef TALLIX_HAVE_XCB
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && window->windowHandle() && window->windowHandle()->handle()) {
        xcb_connection_t *connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0),
            nullptr);
        if (reply) {
            // In the toolkit's device-independent pixels.
            const qreal ratio = window->devicePixelRatioF();
            const QPoint place(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
            std::free(reply);
            return place;
        }
    }
#endif
    return window->geometry().topLeft();
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void setTransientParent(QWidget *window, QWidget *parent)
{
    // The window handles exist once the widgets have native windows.
    window->winId();
    parent->window()->winId();
    window->windowHandle()->setTransientParent(parent->window()->windowHandle());
}

void showAnew(QWidget *window)
{
    // An open popup belongs to the surface that goes away.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    const QWindow *handle = window->windowHandle();
    QList<QWidget *> transients;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows) {
        if (other != window && handle && other->isVisible() && other->windowHandle()
            && other->windowHandle()->transientParent() == handle
            && other->windowType() != Qt::Popup)
            transients.append(other);
    }
    std::stable_partition(transients.begin(), transients.end(),
                          [](const QWidget *other) { return !isModal(other); });
    reshow(window);
    for (QWidget *other : std::as_const(transients))
        showAnew(other);
}

} // namespace WindowStates
