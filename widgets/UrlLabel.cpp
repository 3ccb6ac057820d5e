#include "widgets/UrlLabel.h"

#include "widgets/Pictures.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace {

// The pointing hand, white with a black outline, index finger up (pictures/HAND.xpm).
constexpr char HandCursorPicture[] = ":/pictures/HAND.xpm";

// The characters that a blank link consists of: codes 0 to 32.
QString trimmedLink(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

} // namespace

TUrlLabel::TUrlLabel(QWidget *parent)
    : QLabel(parent)
    , m_activeColor(128, 0, 128)
{
    Pictures::initResources();
    // The keyboard reaches the link; a click opens it and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(
        QCursor(QPixmap(QString::fromLatin1(HandCursorPicture)), HandHotSpot.x(), HandHotSpot.y()));

    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setTextColor(QColor(0, 0, 255));

    m_popup = new QMenu(this);
    QAction *copy = m_popup->addAction(tr("Copy"));
    copy->setObjectName(QStringLiteral("CopyItem"));
    connect(copy, &QAction::triggered, this, &TUrlLabel::CopyClick);
}

TUrlLabel::~TUrlLabel() = default;

QString TUrlLabel::link() const
{
    return trimmedLink(m_url).isEmpty() ? text() : m_url;
}

void TUrlLabel::CopyClick()
{
    QGuiApplication::clipboard()->setText(text());
}

void TUrlLabel::click()
{
    emit clicked();
    const QString target = link();
    if (trimmedLink(target).isEmpty())
        return;
    // The desktop's own opener, with the link as one argument: no shell ever sees it, and a
    // link that nothing can open is ignored as the label promises.
    QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode));
}

void TUrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        m_savedColor = textColor();
        setTextColor(m_activeColor);
    }
    QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The press grabbed the mouse, so this release comes wherever the pointer is; the link
    // opens only over the label, still in the active colour.
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        if (rect().contains(event->position().toPoint()))
            click();
        setTextColor(m_savedColor);
    }
    QLabel::mouseReleaseEvent(event);
}

void TUrlLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu opens at the label, wherever the pointer is.
    if (event->reason() == QContextMenuEvent::Keyboard)
        showPopupMenu(mapToGlobal(rect().bottomLeft()), MenuOpenedBy::Keyboard);
    else
        showPopupMenu(event->globalPos(), MenuOpenedBy::Mouse);
    event->accept();
}

void TUrlLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    // The menu key arrives as a context-menu event of its own; Shift+F10 does not.
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        showPopupMenu(mapToGlobal(rect().bottomLeft()), MenuOpenedBy::Keyboard);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TUrlLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus shows as the dotted frame around the caption that every focused control has.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TUrlLabel::showPopupMenu(QPoint globalPos, MenuOpenedBy openedBy)
{
    m_popup->popup(globalPos);
    // Opened from the keyboard, the menu starts on its first item, so that Enter alone copies.
    if (openedBy == MenuOpenedBy::Keyboard)
        m_popup->setActiveAction(m_popup->actions().value(0));
}

QColor TUrlLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TUrlLabel::setTextColor(QColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
