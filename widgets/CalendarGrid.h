#pragma once
// The calendar popup's metrics and geometry, with the month model of points/dateentry.h, apart
// from any window, so that painting, the mouse and the keys share one mapping between dates,
// cells and pixels.
//
// Rectangles are QRects whose x() + width() and y() + height() are the right and bottom
// edges that lie just outside them (the fill and text convention); hit tests count those
// edges as inside (PointInRect).

#include "points/dateentry.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

struct CalendarMetrics
{
    int CellUnit = 0; // U: a third of a column's width
    int RowHeight = 0; // R
    int ButtonSize = 0; // B: side of the square step and close buttons
    int FrameMargin = 0; // m1: above the title, below the grid, first part of the side margin
    int SideMargin = 0; // m2: second part of the side margin

    // From the average character width and the character height: U = 1.6 aw and R = 4/3 h,
    // both rounded to nearest; B = 3U div 2, at least 16; m1 = m2 = B div 8.
    // (5, 13) gives U 8, R 17, B 16, m1 = m2 = 2 and a window of 176 x 140.
    static CalendarMetrics fromCharacterSize(int averageWidth, int height);
    // The character size of a font: the advance of 'x' (the metrics' average width is not
    // usable for every font: a bitmap font can report one far too large) and the height.
    static QSize characterSize(const QFont &font);
    static CalendarMetrics fromFont(const QFont &font);

    int gridLeft() const { return FrameMargin + SideMargin; } // gl
    int gridRight() const { return FrameMargin + SideMargin + 21 * CellUnit; } // gr
    QSize windowSize() const;
};

// Where the popup goes: below the field's client rectangle (in screen coordinates), or above
// it when it would leave the bottom of the screen; moved left when it would leave the right.
QPoint placePopup(const QRect &fieldClient, QSize popupSize, const QRect &screen);

class CalendarGrid
{
public:
    static constexpr int CellCount = tallix::MonthModel::CellCount;
    static constexpr tallix::DateValue FirstDate = tallix::kFirstDate;
    static constexpr tallix::DateValue LastDate = tallix::kLastDate;

    enum class CellStyle { Raised, Sunken };

    explicit CalendarGrid(const CalendarMetrics &metrics
                          = CalendarMetrics::fromCharacterSize(5, 13));

    const CalendarMetrics &metrics() const { return m_metrics; }

    QRect titleRect() const;
    QRect prevYearRect() const;
    QRect prevMonthRect() const;
    QRect nextMonthRect() const;
    QRect nextYearRect() const;
    QRect closeRect() const;
    // column 1..7
    QRect dayNameRect(int column) const;
    QRect gridRect() const;
    // cell 1..42, row by row
    QRect CellRect(int cell) const;

    // Both the right and the bottom edge belong to the rectangle.
    static bool PointInRect(QPoint point, const QRect &rect);
    // The cell under a point strictly inside the grid, else -1. A point on the border of two
    // columns belongs to the left one, on the border of two rows to the lower one.
    int CellAt(QPoint point) const;

    // Starts on a date (clamped to 1 January 0001 .. 31 December 9999) with the weekday of the
    // first column (1 = Monday; values outside 1..7 count as 1).
    void start(tallix::DateValue date, int startOfWeek);

    const tallix::MonthModel &model() const { return m_model; }
    tallix::DateValue currentDate() const { return m_model.currentDate(); }
    int year() const { return m_model.year(); }
    int month() const { return m_model.month(); }
    int day() const { return m_model.day(); }
    int oldYear() const { return m_model.oldYear(); }
    int oldMonth() const { return m_model.oldMonth(); }
    int startOfWeek() const { return m_model.startOfWeek(); }
    // True when the last move left the month that was shown before it.
    bool monthChanged() const { return m_model.monthChanged(); }

    // Month length, February by the shown year.
    int DaysInMonth(int month) const { return m_model.DaysInMonth(month); }
    // The cell (1..7) of day 1 of the shown month.
    int FirstCell() const { return m_model.FirstCell(); }
    bool holdsDay(int cell) const { return m_model.holdsDay(cell); }
    // '1' .. '31', or two blanks.
    QString dayCell(int cell) const;
    // The weekday (1 = Monday) named above column 1..7.
    int weekdayOfColumn(int column) const { return m_model.weekdayOfColumn(column); }

    int currentCell() const { return m_model.currentCell(); }
    int hotCell() const { return m_model.hotCell(); }
    void setHotCell(int cell) { m_model.setHotCell(cell); }
    int previousCell() const { return m_model.previousCell(); }
    bool tracking() const { return m_tracking; }
    void setTracking(bool tracking) { m_tracking = tracking; }
    // The cell drawn raised on screen (0 = none); it can differ from hotCell, which a move
    // sets to the cell left behind without drawing it raised.
    int raisedCell() const { return m_raisedCell; }
    void setRaisedCell(int cell) { m_raisedCell = cell; }

    // Moves the current day by k days, clamped to the valid dates.
    void MoveDate(int k) { m_model.MoveDate(k); }
    void PrevMonth() { m_model.PrevMonth(); }
    void NextMonth() { m_model.NextMonth(); }
    // To the same month and day of the next / previous year; 29 February goes to 1 March.
    void NextYear() { m_model.NextYear(); }
    void PrevYear() { m_model.PrevYear(); }
    void step(tallix::CalendarStep step) { m_model.step(step); }

private:
    CalendarMetrics m_metrics;
    tallix::MonthModel m_model;
    int m_raisedCell = 0;
    bool m_tracking = false;
};
