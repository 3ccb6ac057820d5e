#include "app/DesignControls.h"

#include "widgets/accessibility/Accessibility.h"


#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

Bevel::Bevel(Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    Accessibility::markAsDecoration(this);
}

void Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int w = width();
    const int h = height();
    painter.setPen(dark);
    if (m_shape == Shape::TopLine) {
        painter.drawLine(0, 0, w - 1, 0);
        painter.setPen(light);
        painter.drawLine(0, 1, w - 1, 1);
        return;
    }
    // A lowered frame: a dark rectangle with a light one one pixel right and below.
    painter.drawRect(0, 0, w - 2, h - 2);
    painter.setPen(light);
    painter.drawLine(1, 1, w - 3, 1);
    painter.drawLine(1, 1, 1, h - 3);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, 0, w - 1, h - 1);
}

FilledShape::FilledShape(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    Accessibility::markAsDecoration(this);
}

void FilledShape::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_fill);
}

WordBreakLabel::WordBreakLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

QStringList WordBreakLabel::breakLines(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    qsizetype carried = 0; // the spaces that start the line, carried over from the one before
    qsizetype i = 0;
    while (i < text.size()) {
        const bool space = text.at(i) == QLatin1Char(' ');
        qsizetype end = i;
        while (end < text.size() && (text.at(end) == QLatin1Char(' ')) == space)
            ++end;
        const QString run = text.mid(i, end - i);
        // Spaces carried over only place the text: in a wider font, or a narrower line, they
        // give way from the front before the spaces between words break the line.
        while (space && carried > 0 && metrics.horizontalAdvance(line + run) > width) {
            line.remove(0, 1);
            --carried;
        }
        if (metrics.horizontalAdvance(line + run) <= width) {
            line += run;
        } else if (space) {
            // As many spaces as fit end this line; the rest start the next one.
            qsizetype fit = 0;
            while (fit < run.size() && metrics.horizontalAdvance(line + run.left(fit + 1)) <= width)
                ++fit;
            lines << line + run.left(fit);
            line = run.mid(fit);
            carried = line.size();
        } else {
            // Leading spaces give way before a word moves on to another line.
            while (line.startsWith(QLatin1Char(' '))
                   && metrics.horizontalAdvance(line + run) > width) {
                line.remove(0, 1);
                carried = qMax<qsizetype>(0, carried - 1);
            }
            if (line.isEmpty() || metrics.horizontalAdvance(line + run) <= width) {
                line += run; // a word wider than the label stays whole and is cut on the right
            } else {
                lines << line;
                line = run;
                carried = 0;
            }
        }
        i = end;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList WordBreakLabel::lines() const
{
    return breakLines(text(), fontMetrics(), contentsRect().width());
}

void WordBreakLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const QRect area = contentsRect();
    int top = area.top();
    for (const QString &line : lines()) {
        painter.drawText(QRect(area.left(), top, area.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        top += metrics.height();
    }
}

FocusAfterClickButton::FocusAfterClickButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // Tab still reaches it; a press of the mouse leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

void FocusAfterClickButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicks
        = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    const QPointer<FocusAfterClickButton> alive(this);
    QPushButton::mouseReleaseEvent(event); // the click, and a stop box it may show
    if (clicks && alive && isEnabled() && isVisible())
        setFocus(Qt::MouseFocusReason);
}
