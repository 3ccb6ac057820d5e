#include "widgets/UrlLabel.h"

#include "widgets/Pictures.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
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
    m_popup->popup(event->globalPos());
    event->accept();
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
