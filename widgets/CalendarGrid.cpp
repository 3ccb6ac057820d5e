/*
 * Sizes the calendar popup from a font, places it beside its field, and presents the geometry and
 * month model in Qt types. Points are converted on the way into the geometry and rectangles on the
 * way out, so the layout and hit rules stay there. The raised cell and the tracking flag are kept
 * here, beside the model, and start resets them with it.
 */
#include "widgets/CalendarGrid.h"

#include "points/numbers.h"

#include <QFontMetrics>

QSize calendarCharacterSize(const QFont &font)
{
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(QLatin1Char('x')), fm.height());
}

tallix::CalendarMetrics calendarMetrics(const QFont &font)
{
    const QSize size = calendarCharacterSize(font);
    return tallix::CalendarMetrics::fromCharacterSize(size.width(), size.height());
}

// Opens below the field, or above it where the bottom would pass the screen's. With a client area
// at (100, 700) of 80 x 20, a popup of 150 x 160 and a 1024 x 768 screen at the origin, top 721
// would end at 881, so the result is (101, 540).
QPoint placePopup(const QRect &fieldClient, QSize popupSize, const QRect &screen)
{
    // The bottom-right corner is the one just outside the client area.
    const int x1 = fieldClient.x();
    const int y1 = fieldClient.y();
    const int y2 = fieldClient.y() + fieldClient.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    int left = x1 + 1;
    if (left + popupSize.width() > screenRight)
        left = screenRight - popupSize.width() - 1;
    int top = y2 + 1;
    if (top + popupSize.height() > screenBottom)
        top = y1 - popupSize.height();
    return QPoint(left, top);
}

namespace {

// Right and bottom are taken as exclusive: left 10 and right 30 give width 20, for which
// QRect::right() returns 29.
QRect toQRect(const tallix::PixelRect &r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

tallix::PixelPoint toPixel(QPoint point)
{
    return {point.x(), point.y()};
}

} // namespace

CalendarGrid::CalendarGrid(const tallix::CalendarMetrics &metrics)
    : m_geometry(metrics)
{
}

QSize CalendarGrid::windowSize() const
{
    return QSize(metrics().windowWidth(), metrics().windowHeight());
}

QRect CalendarGrid::titleRect() const
{
    return toQRect(m_geometry.titleRect());
}

QRect CalendarGrid::buttonRect(tallix::CalendarButton button) const
{
    return toQRect(m_geometry.buttonRect(button));
}

QRect CalendarGrid::dayNameRect(int column) const
{
    return toQRect(m_geometry.dayNameRect(column));
}

QRect CalendarGrid::gridRect() const
{
    return toQRect(m_geometry.gridRect());
}

QRect CalendarGrid::CellRect(int cell) const
{
    return toQRect(m_geometry.CellRect(cell));
}

int CalendarGrid::CellAt(QPoint point) const
{
    return m_geometry.CellAt(toPixel(point));
}

tallix::CalendarPress CalendarGrid::press(QPoint point) const
{
    return m_geometry.press(toPixel(point));
}

void CalendarGrid::start(tallix::DateValue date, int startOfWeek)
{
    m_model.start(date, startOfWeek);
    // Cleared so that a reopened popup inherits neither a highlight nor a drag from its last
    // showing.
    m_raisedCell = 0;
    m_tracking = false;
}

QString CalendarGrid::dayCell(int cell) const
{
    const int day = m_model.dayOfCell(cell);
    // Day 0 marks a cell outside the month, which gets two spaces as its text.
    return day == 0 ? QStringLiteral("  ") : QString::fromStdString(tallix::FormatIntegerText(day));
}
