/*
 * Turns a font's character size into pixel measures, and those into the rectangles of the calendar
 * popup and the spot where it opens. The rectangle methods work from the metrics given to the
 * constructor, so painting and hit testing agree as long as both ask the same grid. Dates and day
 * numbers come from the month model; the grid adds to it the raised cell and the tracking flag,
 * which start() resets.
 */
#include "widgets/CalendarGrid.h"

#include "points/numbers.h"

#include <QFontMetrics>

#include <algorithm>

using tallix::DateValue;

CalendarMetrics CalendarMetrics::fromCharacterSize(int averageWidth, int height)
{
    CalendarMetrics m;
    // Integer forms of the rounding, so that 1.6 x 5 is exactly 8: round(16 aw / 10) and
    // round(4 h / 3); neither can fall on a half for whole aw and h.
    m.CellUnit = (16 * averageWidth + 5) / 10;
    m.RowHeight = (8 * height + 3) / 6;
    // For (5, 13), 3 x 8 div 2 is 12, so the minimum of 16 applies. That minimum also keeps both
    // margins at 2 or more.
    m.ButtonSize = std::max(16, (3 * m.CellUnit) / 2);
    m.FrameMargin = m.ButtonSize / 8;
    m.SideMargin = m.ButtonSize / 8;
    return m;
}

QSize CalendarMetrics::characterSize(const QFont &font)
{
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(QLatin1Char('x')), fm.height());
}

CalendarMetrics CalendarMetrics::fromFont(const QFont &font)
{
    const QSize size = characterSize(font);
    return fromCharacterSize(size.width(), size.height());
}

QSize CalendarMetrics::windowSize() const
{
    // Seven columns of 3U make the 21U; the eight rows are the title, the weekday names and six
    // weeks.
    return QSize(21 * CellUnit + 2 * FrameMargin + 2 * SideMargin, 8 * RowHeight + 2 * FrameMargin);
}

QPoint placePopup(const QRect &fieldClient, QSize popupSize, const QRect &screen)
{
    // The bottom-right corner is the one just outside the client area.
    const int x1 = fieldClient.x();
    const int y1 = fieldClient.y();
    const int y2 = fieldClient.y() + fieldClient.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    int left = x1 + 1;
    // With a screen 1024 wide, a field at x = 900 and a popup 176 wide, 901 + 176 passes the edge,
    // so left becomes 847. A popup that ends exactly at the edge is not moved.
    if (left + popupSize.width() > screenRight)
        left = screenRight - popupSize.width() - 1;
    int top = y2 + 1;
    if (top + popupSize.height() > screenBottom)
        top = y1 - popupSize.height();
    return QPoint(left, top);
}

namespace {

// Takes edges, while QRect takes a size; read the far edges back as x() + width() and y() +
// height(), because QRect::right() and bottom() give one less.
QRect box(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CalendarGrid::CalendarGrid(const CalendarMetrics &metrics)
    : m_metrics(metrics)
{
}

QRect CalendarGrid::titleRect() const
{
    const auto &m = m_metrics;
    // It ends at R, not at m1 + R.
    return box(m.gridLeft() + 2 * m.ButtonSize, m.FrameMargin, m.gridRight() - 2 * m.ButtonSize,
               m.RowHeight);
}

QRect CalendarGrid::prevYearRect() const
{
    const auto &m = m_metrics;
    return box(m.gridLeft(), m.FrameMargin, m.gridLeft() + m.ButtonSize,
               m.FrameMargin + m.ButtonSize);
}

QRect CalendarGrid::prevMonthRect() const
{
    const auto &m = m_metrics;
    return box(m.gridLeft() + m.ButtonSize, m.FrameMargin, m.gridLeft() + 2 * m.ButtonSize,
               m.FrameMargin + m.ButtonSize);
}

QRect CalendarGrid::nextMonthRect() const
{
    const auto &m = m_metrics;
    return box(m.gridRight() - 2 * m.ButtonSize, m.FrameMargin, m.gridRight() - m.ButtonSize,
               m.FrameMargin + m.ButtonSize);
}

QRect CalendarGrid::nextYearRect() const
{
    const auto &m = m_metrics;
    return box(m.gridRight() - m.ButtonSize, m.FrameMargin, m.gridRight(),
               m.FrameMargin + m.ButtonSize);
}

QRect CalendarGrid::closeRect() const
{
    const auto &m = m_metrics;
    const int bottom = m.FrameMargin + 8 * m.RowHeight;
    // This lies over cell 42, for which CellAt still answers. No day is hidden: day 1 is in cell 7
    // at the latest, so day 31 reaches cell 37 at most.
    return box(m.gridRight() - m.ButtonSize, bottom - m.ButtonSize, m.gridRight(), bottom);
}

QRect CalendarGrid::dayNameRect(int column) const
{
    const auto &m = m_metrics;
    return box(m.gridLeft() + 3 * m.CellUnit * (column - 1), m.FrameMargin + m.RowHeight,
               m.gridLeft() + 3 * m.CellUnit * column, m.FrameMargin + 2 * m.RowHeight);
}

QRect CalendarGrid::gridRect() const
{
    const auto &m = m_metrics;
    return box(m.gridLeft(), m.FrameMargin + 2 * m.RowHeight, m.gridRight(),
               m.FrameMargin + 8 * m.RowHeight);
}

QRect CalendarGrid::CellRect(int cell) const
{
    const auto &m = m_metrics;
    // Cell 10 gives row 2, column 3; with the default metrics its left edge is 52 and its top 53.
    // The cell number is not checked here.
    const int row = (cell - 1) / 7 + 1;
    const int column = (cell - 1) % 7 + 1;
    return box(m.gridLeft() + 3 * m.CellUnit * (column - 1),
               m.FrameMargin + (row + 1) * m.RowHeight, m.gridLeft() + 3 * m.CellUnit * column,
               m.FrameMargin + (row + 2) * m.RowHeight);
}

bool CalendarGrid::PointInRect(QPoint point, const QRect &rect)
{
    // Neighbouring buttons share an edge, so a point on it is in both and the caller's order of
    // tests decides.
    return rect.x() <= point.x() && point.x() <= rect.x() + rect.width() && rect.y() <= point.y()
        && point.y() <= rect.y() + rect.height();
}

int CalendarGrid::CellAt(QPoint point) const
{
    const auto &m = m_metrics;
    const int x = point.x();
    const int y = point.y();
    if (!(m.gridLeft() < x && x < m.gridRight() && m.FrameMargin + 2 * m.RowHeight < y
          && y < m.FrameMargin + 8 * m.RowHeight))
        return -1;
    // Division puts a border point in the lower row, while the <= below keeps it in the left
    // column: by the default metrics (52, 53), the corner of cell 10, gives row 2, column 2, so
    // cell 9.
    const int row = (y - m.FrameMargin) / m.RowHeight - 1;
    int column = 1;
    while (column < 7 && !(x <= m.gridLeft() + 3 * m.CellUnit * column))
        ++column;
    return (row - 1) * 7 + column;
}

void CalendarGrid::start(DateValue date, int startOfWeek)
{
    m_model.start(date, startOfWeek);
    // Cell numbers kept from an earlier showing would point at other days in the new month.
    m_raisedCell = 0;
    m_tracking = false;
}

QString CalendarGrid::dayCell(int cell) const
{
    const int day = m_model.dayOfCell(cell);
    return day == 0 ? QStringLiteral("  ") : QString::fromStdString(tallix::FormatIntegerText(day));
}
