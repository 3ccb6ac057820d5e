#include "widgets/CalPop.h"

#include "widgets/DateEd97.h"
#include "points/numbers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QToolButton>

#include <exception>

using tallix::DateValue;

namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor maroon(128, 0, 0);

// A line that includes its start and excludes its end, for horizontal and vertical lines.
void lineTo(QPainter &painter, QPoint &pen, QPoint to)
{
    const QPoint step((to.x() > pen.x()) - (to.x() < pen.x()),
                      (to.y() > pen.y()) - (to.y() < pen.y()));
    if (step != QPoint(0, 0))
        painter.drawLine(pen, to - step);
    pen = to;
}

// A 1-pixel edge: `light` on the left and top, `dark` on the right and bottom.
void drawEdge(QPainter &painter, const QRect &r, const QColor &light, const QColor &dark)
{
    const int left = r.x();
    const int top = r.y();
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    QPoint pen(left, bottom - 1);
    painter.setPen(light);
    lineTo(painter, pen, QPoint(left, top));
    lineTo(painter, pen, QPoint(right - 1, top));
    painter.setPen(dark);
    lineTo(painter, pen, QPoint(right - 1, bottom - 1));
    lineTo(painter, pen, QPoint(left, bottom - 1));
}

} // namespace

TfrmCalPop::TfrmCalPop(TDateEdit97 *owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_grid(CalendarMetrics::fromFont(owner->font()))
{
    setObjectName(QStringLiteral("frmCalPop"));
    setFont(owner->font());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FormShow();
}

void TfrmCalPop::setVisible(bool visible)
{
    // Placed and started before the window is mapped, so that it never shows elsewhere.
    if (visible && !isVisible()) {
        setAttribute(Qt::WA_NoMouseReplay, false);
        FormShow();
    }
    QWidget::setVisible(visible);
}

void TfrmCalPop::FormShow()
{
    const QSize size = m_grid.metrics().windowSize();
    setFixedSize(size);
    const QRect client = m_owner->clientRect();
    const QRect fieldClient(m_owner->mapToGlobal(client.topLeft()), client.size());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    move(placePopup(fieldClient, size, screenRect));

    DateValue date = 0;
    const QString text = m_owner->text();
    bool parsed = false;
    if (!text.isEmpty()) {
        try {
            date = tallix::ParseDateText(text.toStdString());
            parsed = true;
        } catch (const std::exception &) {
            // A text that is no date opens on today.
        }
    }
    if (!parsed)
        date = tallix::TodayDate();
    m_grid.start(date, m_owner->StartOfWeek());
    updateAccessibleText();
}

void TfrmCalPop::FormCancel()
{
    m_grid.setTracking(false);
    hide();
}

void TfrmCalPop::writeDate()
{
    const DateValue date = m_grid.currentDate();
    hide();
    m_owner->setDate(date);
}

void TfrmCalPop::updateAccessibleText()
{
    const QString month = m_owner->MonthNames()->name(m_grid.month()) + QLatin1Char(' ')
        + QString::number(m_grid.year());
    setAccessibleName(month);
    setAccessibleDescription(QString::fromStdString(tallix::FormatDateText(m_grid.currentDate())));
}

void TfrmCalPop::repaintAll()
{
    // A full repaint draws no raised cell.
    m_grid.setRaisedCell(0);
    updateAccessibleText();
    update();
}

void TfrmCalPop::drawCellPlain(int cell)
{
    if (cell <= 0)
        return;
    if (m_grid.raisedCell() == cell)
        m_grid.setRaisedCell(0);
    update(m_grid.cellRect(cell));
}

void TfrmCalPop::drawCellMarked(int cell, CalendarGrid::CellStyle style)
{
    if (!m_grid.holdsDay(cell))
        return;
    drawCellPlain(m_grid.previousCell());
    if (style == CalendarGrid::CellStyle::Raised)
        m_grid.setRaisedCell(cell);
    else if (m_grid.raisedCell() == cell)
        m_grid.setRaisedCell(0);
    updateAccessibleText();
    update(m_grid.cellRect(cell));
}

bool TfrmCalPop::keyAction(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        writeDate();
        return false;
    case Qt::Key_Escape:
        FormCancel();
        return false;
    case Qt::Key_PageUp:
        m_grid.prevMonth();
        repaintAll();
        break;
    case Qt::Key_PageDown:
        m_grid.nextMonth();
        repaintAll();
        break;
    case Qt::Key_End:
        m_grid.prevYear();
        repaintAll();
        break;
    case Qt::Key_Home:
        m_grid.nextYear();
        repaintAll();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key == Qt::Key_Left ? -1
            : key == Qt::Key_Right           ? 1
            : key == Qt::Key_Up              ? -7
                                             : 7;
        m_grid.moveDate(step);
        if (m_grid.monthChanged())
            repaintAll();
        else
            drawCellMarked(m_grid.currentCell(), CalendarGrid::CellStyle::Sunken);
        break;
    }
    default:
        break;
    }
    return true;
}

void TfrmCalPop::keyPressEvent(QKeyEvent *event)
{
    keyAction(event->key());
    event->accept();
}

bool TfrmCalPop::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        FormCancel();
    return result;
}

void TfrmCalPop::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (!rect().contains(p)) {
        // A click outside closes the popup without writing. On the field's own popup button
        // it must not reach the button too, which would open the popup again.
        const auto *button = m_owner->findChild<QToolButton *>(QStringLiteral("PopupButton"));
        if (button && button->isVisible()
            && button->rect().contains(button->mapFromGlobal(event->globalPosition().toPoint())))
            setAttribute(Qt::WA_NoMouseReplay, true);
        FormCancel();
        return;
    }
    // Each button is tested whatever the earlier ones found: a point on the column that two
    // buttons share steps twice.
    if (CalendarGrid::pointInRect(p, m_grid.prevMonthRect()))
        keyAction(Qt::Key_PageUp);
    if (CalendarGrid::pointInRect(p, m_grid.nextMonthRect()))
        keyAction(Qt::Key_PageDown);
    if (CalendarGrid::pointInRect(p, m_grid.prevYearRect()))
        keyAction(Qt::Key_End);
    if (CalendarGrid::pointInRect(p, m_grid.nextYearRect()))
        keyAction(Qt::Key_Home);
    if (CalendarGrid::pointInRect(p, m_grid.closeRect())) {
        keyAction(Qt::Key_Escape);
        return;
    }
    if (CalendarGrid::pointInRect(p, m_grid.gridRect())) {
        m_grid.setTracking(true);
        const int cell = m_grid.cellAt(p);
        if (m_grid.holdsDay(cell)) {
            m_grid.moveDate(cell - m_grid.currentCell());
            drawCellMarked(cell, CalendarGrid::CellStyle::Sunken);
        } else {
            m_grid.setTracking(false);
        }
    }
}

void TfrmCalPop::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int cell = m_grid.cellAt(p);
    if (CalendarGrid::pointInRect(p, m_grid.gridRect()) && m_grid.holdsDay(cell)
        && cell != m_grid.currentCell()) {
        if (m_grid.tracking()) {
            // The current day follows the pointer.
            m_grid.moveDate(cell - m_grid.currentCell());
            drawCellPlain(m_grid.hotCell());
            drawCellMarked(cell, CalendarGrid::CellStyle::Sunken);
        } else if (cell != m_grid.hotCell()) {
            drawCellPlain(m_grid.hotCell());
            drawCellMarked(cell, CalendarGrid::CellStyle::Raised);
            m_grid.setHotCell(cell);
        }
        return;
    }
    drawCellPlain(m_grid.hotCell());
    m_grid.setHotCell(0);
}

void TfrmCalPop::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_grid.tracking())
        return;
    m_grid.setTracking(false);
    writeDate();
}

void TfrmCalPop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const CalendarGrid &g = m_grid;
    const CalendarMetrics &m = g.metrics();
    const int w = width();
    const int h = height();

    // The frame: black outline, button face, then white left and top, shadow right and bottom.
    painter.setPen(black);
    painter.setBrush(face);
    painter.drawRect(0, 0, w - 1, h - 1);
    QPoint pen(0, h - 1);
    painter.setPen(white);
    lineTo(painter, pen, QPoint(0, 0));
    lineTo(painter, pen, QPoint(w - 1, 0));
    painter.setPen(shadow);
    lineTo(painter, pen, QPoint(w - 1, h - 1));
    lineTo(painter, pen, QPoint(0, h - 1));

    // The title and the weekday names in the field's font, bold.
    QFont bold = m_owner->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(m_owner->ColorTitle());
    painter.fillRect(g.titleRect(), face);
    const QString title = m_owner->MonthNames()->name(g.month()) + QLatin1Char(' ')
        + QString::fromStdString(tallix::FormatIntegerText(g.year()));
    painter.drawText(g.titleRect(), Qt::AlignCenter | Qt::TextSingleLine, title);
    for (int c = 1; c <= 7; ++c) {
        const QString name = m_owner->DayNames()->name(g.weekdayOfColumn(c)).left(2);
        painter.drawText(g.dayNameRect(c), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         name);
    }
    const int etch = m.FrameMargin + 2 * m.RowHeight;
    pen = QPoint(m.gridLeft(), etch - 3);
    painter.setPen(shadow);
    lineTo(painter, pen, QPoint(m.gridRight(), etch - 3));
    pen = QPoint(m.gridLeft(), etch - 2);
    painter.setPen(white);
    lineTo(painter, pen, QPoint(m.gridRight(), etch - 2));

    // The days in the field's own font.
    QFont regular = m_owner->font();
    const auto dayColor = [&](int cell) {
        const int day = cell - g.firstCell() + 1;
        const DateValue date = tallix::MakeDate(static_cast<std::uint16_t>(g.year()),
                                                static_cast<std::uint16_t>(g.month()),
                                                static_cast<std::uint16_t>(day));
        return m_owner->IsMarkedDate(date) ? m_owner->ColorValidDate() : m_owner->ColorDates();
    };
    painter.setFont(regular);
    for (int n = 1; n <= CalendarGrid::CellCount; ++n) {
        if (g.holdsDay(n))
            painter.setPen(dayColor(n));
        painter.drawText(g.cellRect(n), Qt::AlignCenter | Qt::TextSingleLine, g.dayCell(n));
    }

    // The five buttons: a raised edge, then the arrows and the cross.
    const QRect buttons[]
        = {g.prevYearRect(), g.prevMonthRect(), g.nextMonthRect(), g.nextYearRect(), g.closeRect()};
    for (const QRect &b : buttons)
        drawEdge(painter, b, white, shadow);
    const int c = m.ButtonSize / 4;
    const int h2 = m.ButtonSize / 2;
    painter.setPen(m_owner->ColorArrow());
    painter.setBrush(m_owner->ColorArrow());
    const auto triangle = [&](QPoint a, QPoint b, QPoint t) {
        painter.drawPolygon(QPolygon({a, b, t}));
    };
    {
        const QRect r = g.prevMonthRect();
        const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), Bt = r.y() + r.height();
        triangle({Rt - c - 1, T + c}, {Rt - c - 1, Bt - c - 1}, {L + c, T + h2 - 1});
    }
    {
        const QRect r = g.nextMonthRect();
        const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), Bt = r.y() + r.height();
        triangle({L + c, T + c}, {L + c, Bt - c - 1}, {Rt - c - 1, T + h2 - 1});
    }
    {
        const QRect r = g.prevYearRect();
        const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), Bt = r.y() + r.height();
        triangle({Rt - c - 1, T + c}, {Rt - c - 1, Bt - c}, {L + h2, T + h2 - 1});
        triangle({L + h2 - 1, T + c}, {L + h2 - 1, Bt - c}, {L + c, T + h2 - 1});
    }
    {
        const QRect r = g.nextYearRect();
        const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), Bt = r.y() + r.height();
        triangle({L + h2, T + c}, {L + h2, Bt - c}, {Rt - c - 1, T + h2 - 1});
        triangle({L + c, T + c}, {L + c, Bt - c}, {L + h2 - 1, T + h2 - 1});
    }
    {
        const QRect r = g.closeRect();
        const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), Bt = r.y() + r.height();
        painter.setPen(QPen(maroon, 2));
        painter.drawLine(QPoint(L + 4, Bt - 4), QPoint(Rt - 4, T + 3));
        painter.setPen(QPen(maroon, 3));
        painter.drawLine(QPoint(L + 4, T + 3), QPoint(Rt - 4, Bt - 4));
    }
    painter.setBrush(face);
    painter.setPen(black);

    // The cell under the pointer raised, the current day sunken; both bold, drawn over the
    // plain text without filling.
    const auto drawMarked = [&](int cell, bool sunken) {
        if (!g.holdsDay(cell))
            return;
        QFont marked = m_owner->font();
        marked.setBold(true);
        painter.setFont(marked);
        painter.setPen(dayColor(cell));
        painter.drawText(g.cellRect(cell), Qt::AlignCenter | Qt::TextSingleLine, g.dayCell(cell));
        if (sunken)
            drawEdge(painter, g.cellRect(cell), shadow, white);
        else
            drawEdge(painter, g.cellRect(cell), white, shadow);
    };
    if (g.raisedCell() != g.currentCell())
        drawMarked(g.raisedCell(), false);
    drawMarked(g.currentCell(), true);
}
