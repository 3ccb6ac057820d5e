#include "widgets/CalPop.h"

#include "points/errors.h"
#include "points/numbers.h"
#include "widgets/DateEd97.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

using tallix::DateValue;
using Button = tallix::CalendarButton;

namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor maroon(128, 0, 0);

// A line that includes its start and excludes its end, for horizontal and vertical lines.
void lineTo(QPainter &painter, QPoint &pen, QPoint to)
{
    // Each comparison pair gives -1, 0 or 1. From (10,5) to (4,5) the step is (-1,0), so the line
    // ends at (5,5) and leaves out column 4.
    const QPoint step((to.x() > pen.x()) - (to.x() < pen.x()),
                      (to.y() > pen.y()) - (to.y() < pen.y()));
    // With no distance to cover, drawLine would still set the one pixel at the pen, which is the
    // excluded end.
    if (step != QPoint(0, 0))
        painter.drawLine(pen, to - step);
    // The pen moves on even when nothing was drawn; the next segment starts here and paints the
    // corner this one left out.
    pen = to;
}

// A 1-pixel edge: `light` on the left and top, `dark` on the right and bottom.
void drawEdge(QPainter &painter, const QRect &r, const QColor &light, const QColor &dark)
{
    const int left = r.x();
    const int top = r.y();
    // One past the last column, unlike QRect::right(): x 10 and width 4 give 14, and the last
    // column is 13.
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    // Starting on the bottom left pixel makes that corner light. The top right corner is dark,
    // because the second light line stops before it and the first dark line starts on it.
    QPoint pen(left, bottom - 1);
    painter.setPen(light);
    lineTo(painter, pen, QPoint(left, top));
    lineTo(painter, pen, QPoint(right - 1, top));
    painter.setPen(dark);
    lineTo(painter, pen, QPoint(right - 1, bottom - 1));
    lineTo(painter, pen, QPoint(left, bottom - 1));
}

// Bold as the window system draws a face that has no bold strike: the regular glyphs twice,
// the second one pixel to the right. The text keeps the regular widths, from which the
// popup's sizes are computed.
void drawBoldText(QPainter &painter, const QRect &r, int flags, const QString &text)
{
    painter.drawText(r, flags, text);
    painter.drawText(r.translated(1, 0), flags, text);
}

// The popup's keys as Qt names them; Enter also as the keypad's.
const std::pair<int, tallix::CalendarKey> calendarKeys[] = {
    {Qt::Key_Return, tallix::CalendarKey::Enter},
    {Qt::Key_Enter, tallix::CalendarKey::Enter},
    {Qt::Key_Escape, tallix::CalendarKey::Escape},
    {Qt::Key_PageUp, tallix::CalendarKey::PageUp},
    {Qt::Key_PageDown, tallix::CalendarKey::PageDown},
    {Qt::Key_End, tallix::CalendarKey::End},
    {Qt::Key_Home, tallix::CalendarKey::Home},
    {Qt::Key_Left, tallix::CalendarKey::Left},
    {Qt::Key_Right, tallix::CalendarKey::Right},
    {Qt::Key_Up, tallix::CalendarKey::Up},
    {Qt::Key_Down, tallix::CalendarKey::Down},
};

tallix::CalendarKey calendarKey(int key)
{
    for (const auto &[qt, calendar] : calendarKeys) {
        if (qt == key)
            return calendar;
    }
    return tallix::CalendarKey::Other;
}

Qt::Key qtKey(tallix::CalendarKey key)
{
    for (const auto &[qt, calendar] : calendarKeys) {
        if (calendar == key)
            return Qt::Key(qt);
    }
    return Qt::Key_unknown;
}

} // namespace

TfrmCalPop::TfrmCalPop(TDateEdit97 *owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_grid(calendarMetrics(owner->font()))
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
        // Drops what an earlier press on the field's popup button may have set, so that it affects
        // only the closing it was meant for.
        setAttribute(Qt::WA_NoMouseReplay, false);
        FormShow();
        // The window's focus widget takes the keyboard focus from the field when the popup
        // opens; without one, the field would keep it until the first click in the popup.
        setFocus(Qt::PopupFocusReason);
    }
    QWidget::setVisible(visible);
}

void TfrmCalPop::FormShow()
{
    const QSize size = m_grid.windowSize();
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
        } catch (const tallix::ConversionError &) {
            // A text that is no date opens on today.
        }
    }
    if (!parsed)
        date = tallix::TodayDate();
    m_grid.start(date, m_owner->StartOfWeek());
}

// Tracking ends before the window hides, so a button release that still arrives finds nothing to
// write.
void TfrmCalPop::FormCancel()
{
    m_grid.setTracking(false);
    hide();
}

void TfrmCalPop::writeDate()
{
    // Written while the popup still has the focus, so that the field, given the focus back
    // as the popup hides, is presented with its new text once, not again as that text comes.
    emit dateChosen(m_grid.model().currentDate());
    hide();
}

QRect TfrmCalPop::buttonRect(Button button) const
{
    return m_grid.buttonRect(button);
}

Qt::Key TfrmCalPop::buttonKey(Button button)
{
    return qtKey(tallix::buttonKey(button));
}

void TfrmCalPop::pressButton(Button button)
{
    keyAction(buttonKey(button));
}

void TfrmCalPop::pickCell(int cell)
{
    if (!isVisible() || !m_grid.model().holdsDay(cell))
        return;
    m_grid.model().MoveDate(cell - m_grid.model().currentCell());
    writeDate();
}

void TfrmCalPop::repaintAll()
{
    // A full repaint draws no raised cell.
    m_grid.setRaisedCell(0);
    emit currentDayChanged(true);
    update();
}

// Drops the raised mark if it sits on this cell and schedules the cell's rectangle; the drawing
// itself waits for paintEvent. Cell 0 stands for no cell.
void TfrmCalPop::DrawCellPlain(int cell)
{
    if (cell <= 0)
        return;
    if (m_grid.raisedCell() == cell)
        m_grid.setRaisedCell(0);
    update(m_grid.CellRect(cell));
}

void TfrmCalPop::DrawCellMarked(int cell, CalendarGrid::CellStyle style)
{
    if (!m_grid.model().holdsDay(cell))
        return;
    DrawCellPlain(m_grid.model().previousCell());
    if (style == CalendarGrid::CellStyle::Raised)
        m_grid.setRaisedCell(cell);
    else if (m_grid.raisedCell() == cell)
        m_grid.setRaisedCell(0);
    if (style == CalendarGrid::CellStyle::Sunken)
        emit currentDayChanged(false);
    update(m_grid.CellRect(cell));
}

void TfrmCalPop::keyAction(int key)
{
    using Kind = tallix::CalendarCommand::Kind;
    using tallix::CalendarStep;
    const tallix::CalendarCommand command = tallix::calendarCommand(calendarKey(key));
    switch (command.kind) {
    case Kind::Choose:
        writeDate();
        return;
    case Kind::Cancel:
        FormCancel();
        return;
    case Kind::None:
        return;
    case Kind::Step:
        break;
    }
    m_grid.model().step(command.step);
    switch (command.step) {
    case CalendarStep::DayBack:
    case CalendarStep::DayForward:
    case CalendarStep::WeekBack:
    case CalendarStep::WeekForward:
        // A move inside the shown month redraws only the two cells concerned.
        if (m_grid.model().monthChanged())
            repaintAll();
        else
            DrawCellMarked(m_grid.model().currentCell(), CalendarGrid::CellStyle::Sunken);
        break;
    default:
        repaintAll();
        break;
    }
}

// The base handler is not called: it would close a popup on Escape by itself, whereas here closing
// is left to keyAction. Keys without an action count as handled too.
void TfrmCalPop::keyPressEvent(QKeyEvent *event)
{
    keyAction(event->key());
    event->accept();
}

bool TfrmCalPop::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    // Hiding can itself deactivate the window; the visibility test keeps a popup that has already
    // hidden from being cancelled again.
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
        if (m_owner->popupButtonContains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay, true);
        FormCancel();
        return;
    }
    // The engine's hit rules: the buttons under the point in their order, then the day.
    switch (tallix::applyPress(m_grid.model(), m_grid.press(p))) {
    case tallix::PressOutcome::None:
        break;
    case tallix::PressOutcome::Stepped:
        repaintAll();
        break;
    case tallix::PressOutcome::Cancel:
        FormCancel();
        break;
    case tallix::PressOutcome::Day:
        m_grid.setTracking(true);
        DrawCellMarked(m_grid.model().currentCell(), CalendarGrid::CellStyle::Sunken);
        break;
    }
}

void TfrmCalPop::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const tallix::MonthModel &model = m_grid.model();
    const int cell = m_grid.CellAt(p);
    if (model.holdsDay(cell) && cell != model.currentCell()) {
        if (m_grid.tracking()) {
            // The current day follows the pointer.
            m_grid.model().MoveDate(cell - m_grid.model().currentCell());
            DrawCellPlain(m_grid.model().hotCell());
            DrawCellMarked(cell, CalendarGrid::CellStyle::Sunken);
        } else if (cell != m_grid.model().hotCell()) {
            DrawCellPlain(m_grid.model().hotCell());
            DrawCellMarked(cell, CalendarGrid::CellStyle::Raised);
            m_grid.model().setHotCell(cell);
        }
        return;
    }
    DrawCellPlain(m_grid.model().hotCell());
    m_grid.model().setHotCell(0);
}

// Writes the current day wherever the pointer is, provided the press began on a day.
void TfrmCalPop::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_grid.tracking())
        return;
    m_grid.setTracking(false);
    writeDate();
}

QString TfrmCalPop::titleText() const
{
    return m_owner->MonthNames()->name(m_grid.model().month()) + QLatin1Char(' ')
        + QString::fromStdString(tallix::FormatIntegerText(m_grid.model().year()));
}

QColor TfrmCalPop::dayColor(int cell) const
{
    const DateValue date
        = tallix::MakeDate(static_cast<std::uint16_t>(m_grid.model().year()),
                           static_cast<std::uint16_t>(m_grid.model().month()),
                           static_cast<std::uint16_t>(cell - m_grid.model().FirstCell() + 1));
    return m_owner->IsMarkedDate(date) ? m_owner->ColorValidDate() : m_owner->ColorDates();
}

void TfrmCalPop::DrawFrame(QPainter &painter) const
{
    // A black outline on button face, then white left and top, shadow right and bottom.
    painter.setPen(black);
    painter.setBrush(palette().color(QPalette::Button));
    // A one pixel outline reaches one pixel further than the size given: for a width of 200,
    // passing 199 covers columns 0 to 199.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    drawEdge(painter, rect(), white, palette().color(QPalette::Dark));
}

void TfrmCalPop::DrawTitle(QPainter &painter) const
{
    painter.setFont(m_owner->font());
    painter.setPen(m_owner->ColorTitle());
    painter.fillRect(m_grid.titleRect(), palette().color(QPalette::Button));
    drawBoldText(painter, m_grid.titleRect(), Qt::AlignCenter | Qt::TextSingleLine, titleText());
}

void TfrmCalPop::DrawDayNames(QPainter &painter) const
{
    for (int c = 1; c <= 7; ++c) {
        const QString name = m_owner->DayNames()->name(m_grid.model().weekdayOfColumn(c)).left(2);
        drawBoldText(painter, m_grid.dayNameRect(c),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, name);
    }
    const tallix::CalendarMetrics &m = m_grid.metrics();
    const int etch = m.FrameMargin + 2 * m.RowHeight;
    QPoint pen(m.gridLeft(), etch - 3);
    painter.setPen(palette().color(QPalette::Dark));
    lineTo(painter, pen, QPoint(m.gridRight(), etch - 3));
    pen = QPoint(m.gridLeft(), etch - 2);
    painter.setPen(white);
    lineTo(painter, pen, QPoint(m.gridRight(), etch - 2));
}

void TfrmCalPop::DrawDays(QPainter &painter) const
{
    painter.setFont(m_owner->font());
    for (int n = 1; n <= CalendarGrid::CellCount; ++n) {
        // A blank cell keeps the colour of the one before it.
        if (m_grid.model().holdsDay(n))
            painter.setPen(dayColor(n));
        painter.drawText(m_grid.CellRect(n), Qt::AlignCenter | Qt::TextSingleLine,
                         m_grid.dayCell(n));
    }
}

void TfrmCalPop::DrawButtons(QPainter &painter) const
{
    const QColor shadow = palette().color(QPalette::Dark);
    const CalendarGrid &g = m_grid;
    for (const QRect &b : {g.buttonRect(Button::PrevYear), g.buttonRect(Button::PrevMonth),
                           g.buttonRect(Button::NextMonth), g.buttonRect(Button::NextYear),
                           g.buttonRect(Button::Close)})
        drawEdge(painter, b, white, shadow);
    const int c = g.metrics().ButtonSize / 4;
    const int h2 = g.metrics().ButtonSize / 2;
    painter.setPen(m_owner->ColorArrow());
    painter.setBrush(m_owner->ColorArrow());
    const auto triangle = [&](QPoint a, QPoint b, QPoint t) {
        painter.drawPolygon(QPolygon({a, b, t}));
    };
    // L, T, Rt, Bt: left, top, and the right and bottom just outside.
    struct Edges
    {
        int L, T, Rt, Bt;
        explicit Edges(const QRect &r)
            : L(r.x())
            , T(r.y())
            , Rt(r.x() + r.width())
            , Bt(r.y() + r.height())
        {
        }
    };
    {
        const Edges e(g.buttonRect(Button::PrevMonth));
        triangle({e.Rt - c - 1, e.T + c}, {e.Rt - c - 1, e.Bt - c - 1}, {e.L + c, e.T + h2 - 1});
    }
    {
        const Edges e(g.buttonRect(Button::NextMonth));
        triangle({e.L + c, e.T + c}, {e.L + c, e.Bt - c - 1}, {e.Rt - c - 1, e.T + h2 - 1});
    }
    {
        const Edges e(g.buttonRect(Button::PrevYear));
        triangle({e.Rt - c - 1, e.T + c}, {e.Rt - c - 1, e.Bt - c}, {e.L + h2, e.T + h2 - 1});
        triangle({e.L + h2 - 1, e.T + c}, {e.L + h2 - 1, e.Bt - c}, {e.L + c, e.T + h2 - 1});
    }
    {
        const Edges e(g.buttonRect(Button::NextYear));
        triangle({e.L + h2, e.T + c}, {e.L + h2, e.Bt - c}, {e.Rt - c - 1, e.T + h2 - 1});
        triangle({e.L + c, e.T + c}, {e.L + c, e.Bt - c}, {e.L + h2 - 1, e.T + h2 - 1});
    }
    {
        const Edges e(g.buttonRect(Button::Close));
        painter.setPen(QPen(maroon, 2));
        painter.drawLine(QPoint(e.L + 4, e.Bt - 4), QPoint(e.Rt - 4, e.T + 3));
        painter.setPen(QPen(maroon, 3));
        painter.drawLine(QPoint(e.L + 4, e.T + 3), QPoint(e.Rt - 4, e.Bt - 4));
    }
    painter.setBrush(palette().color(QPalette::Button));
    painter.setPen(black);
}

void TfrmCalPop::paintMarkedCell(QPainter &painter, int cell, CalendarGrid::CellStyle style) const
{
    if (!m_grid.model().holdsDay(cell))
        return;
    // Bold, over the plain text without filling.
    painter.setFont(m_owner->font());
    painter.setPen(dayColor(cell));
    drawBoldText(painter, m_grid.CellRect(cell), Qt::AlignCenter | Qt::TextSingleLine,
                 m_grid.dayCell(cell));
    const QColor shadow = palette().color(QPalette::Dark);
    if (style == CalendarGrid::CellStyle::Sunken)
        drawEdge(painter, m_grid.CellRect(cell), shadow, white);
    else
        drawEdge(painter, m_grid.CellRect(cell), white, shadow);
}

void TfrmCalPop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawFrame(painter);
    DrawTitle(painter);
    DrawDayNames(painter);
    DrawDays(painter);
    DrawButtons(painter);
    // The cell under the pointer raised, the current day sunken.
    if (m_grid.raisedCell() != m_grid.model().currentCell())
        paintMarkedCell(painter, m_grid.raisedCell(), CalendarGrid::CellStyle::Raised);
    paintMarkedCell(painter, m_grid.model().currentCell(), CalendarGrid::CellStyle::Sunken);
}
