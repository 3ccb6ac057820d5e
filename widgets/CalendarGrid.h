#pragma once
// The calendar popup's metrics from the field's font, its placement, and the engine's geometry
// and month model (points/dateentry.h) in Qt's terms, apart from any window, so that painting,
// the mouse and the keys share one mapping between dates, cells and pixels.
//
// Rectangles are QRects whose x() + width() and y() + height() are the right and bottom
// edges that lie just outside them (the fill and text convention); a press counts those
// edges as inside (tallix::CalendarGeometry::PointInRect).

#include "points/dateentry.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The character size of a font: the advance of 'x' (the metrics' average width is not usable
// for every font: a bitmap font can report one far too large) and the height.
QSize calendarCharacterSize(const QFont &font);
tallix::CalendarMetrics calendarMetrics(const QFont &font);

// Where the popup goes: below the field's client rectangle (in screen coordinates), or above
// it when it would leave the bottom of the screen; moved left when it would leave the right.
QPoint placePopup(const QRect &fieldClient, QSize popupSize, const QRect &screen);

class CalendarGrid
{
public:
    static constexpr int CellCount = tallix::MonthModel::CellCount;

    enum class CellStyle { Raised, Sunken };

    explicit CalendarGrid(const tallix::CalendarMetrics &metrics
                          = tallix::CalendarMetrics::fromCharacterSize(
                              tallix::kDesignCharacterWidth, tallix::kDesignCharacterHeight));

    const tallix::CalendarMetrics &metrics() const { return m_geometry.metrics(); }
    QSize windowSize() const;

    QRect titleRect() const;
    QRect buttonRect(tallix::CalendarButton button) const;
    // column 1..7
    QRect dayNameRect(int column) const;
    QRect gridRect() const;
    // cell 1..42, row by row
    QRect CellRect(int cell) const;
    // The cell under a point strictly inside the grid, else -1.
    int CellAt(QPoint point) const;
    // The buttons and the cell that a press at the point acts on.
    tallix::CalendarPress press(QPoint point) const;

    // Starts the month model on a date with the weekday of the first column; nothing tracked
    // or raised.
    void start(tallix::DateValue date, int startOfWeek);
    const tallix::MonthModel &model() const { return m_model; }
    tallix::MonthModel &model() { return m_model; }

    // '1' .. '31', or two blanks.
    QString dayCell(int cell) const;

    bool tracking() const { return m_tracking; }
    void setTracking(bool tracking) { m_tracking = tracking; }
    // The cell drawn raised on screen (0 = none); it can differ from the model's hot cell,
    // which a move sets to the cell left behind without drawing it raised.
    int raisedCell() const { return m_raisedCell; }
    void setRaisedCell(int cell) { m_raisedCell = cell; }

private:
    tallix::CalendarGeometry m_geometry;
    tallix::MonthModel m_model;
    int m_raisedCell = 0;
    bool m_tracking = false;
};
