#include "app/HelpWindow.h"

#include "app/Design.h"
#include "app/WindowStates.h"
#include "widgets/accessibility/Accessibility.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

HelpWindow::HelpWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_browser(new QTextBrowser)
{
    setObjectName(QStringLiteral("HelpWindow"));
    Accessibility::markAsWindow(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(tr("Help text"));
    // The pages link only to each other; nothing outside the program is ever opened.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    // The arrow keys move a reading point through the text, as in any document, so that a
    // screen reader reads the line it comes to; Tab still goes from link to link.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);

    auto *contents = new QPushButton(tr("&Contents"));
    auto *back = new QPushButton(tr("&Back"));
    auto *forward = new QPushButton(tr("&Forward"));
    contents->setObjectName(QStringLiteral("HelpContents"));
    back->setObjectName(QStringLiteral("HelpBack"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this,
            [this] { m_browser->setSource(QUrl(m_contents)); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Help") : title);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(scaled(560), scaled(520));
    // It may be maximized and minimized as any window of text; full screen, it would hide the
    // main window with no way back.
    WindowStates::keep(this, WindowStates::Refuse::FullScreen);
}

QString HelpWindow::helpFolder(const QString &helpFile)
{
    return QStringLiteral(":/help/") + helpFile;
}

void HelpWindow::showContents(const QString &helpFile)
{
    const QString page = helpFolder(helpFile) + QStringLiteral("/contents.html");
    if (QFile::exists(page)) {
        m_contents = QStringLiteral("qrc") + page;
        m_browser->setSource(QUrl(m_contents));
    } else {
        m_browser->setPlainText(tr("The help file %1 cannot be found.").arg(helpFile));
        setWindowTitle(tr("Help"));
    }
    // A shown window may lie minimized (on Wayland without the program's knowing) or under
    // other windows: it comes back on top with the focus.
    if (isVisible())
        WindowStates::bringBack(this);
    // Fitted before it is shown, so that the window manager maps it at a size that fits, and
    // again once shown, when its own frame may be known.
    keepOnScreen();
    show();
    keepOnScreen();
    raise();
    activateWindow();
}

bool HelpWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The manager's frame, known once it has framed the window, may be larger than the main
    // window's that stood for it (a resizable window's bottom edge): fitted again then.
    const QEvent::Type type = event->type();
    if (!m_framed && isVisible()
        && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)
        && frameGeometry().size() != size()) {
        m_framed = true;
        keepOnScreen();
    }
    return handled;
}

void HelpWindow::keepOnScreen()
{
    // On a small screen (a laptop at a scale of 150 % offers about 910 x 512) the usual size
    // would put the bottom of the text and its scroll bar off the screen.
    const QScreen *where = screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    // Until the window manager has framed the window (its first showing) the frame is not
    // known: the main window's, framed by the same manager, stands for it.
    QSize frame = frameGeometry().size() - size();
    const QWidget *owner = parentWidget();
    if (frame.isNull() && owner && owner->isVisible())
        frame = owner->frameGeometry().size() - owner->size();
    resize(size().boundedTo(area.size() - frame));
    // Its smallest size may still be larger than the area: then it keeps the top left corner.
    const QRect outer(frameGeometry().topLeft(), size() + frame);
    move(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
         std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
}
