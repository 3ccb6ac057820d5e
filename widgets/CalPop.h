#pragma once
// TfrmCalPop: the month calendar that a date field (TDateEdit97) owns. A frameless top-level
// popup window without children that paints everything itself with the field's font, names,
// first weekday and colours. It starts on the field's date (today when the text is none),
// steps by day, week, month and year, and writes the chosen day back into the field's Date.

#include "widgets/CalendarGrid.h"

#include <QWidget>

class TDateEdit97;

class TfrmCalPop : public QWidget
{
    Q_OBJECT

public:
    // Owned by the field, yet a window of its own. Takes its sizes once from the field's font.
    explicit TfrmCalPop(TDateEdit97 *owner);

    TDateEdit97 *owner() const { return m_owner; }
    const CalendarGrid &grid() const { return m_grid; }

    // Hides without writing anything to the field.
    void FormCancel();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormShow();
    void writeDate();
    void repaintAll();
    void drawCellPlain(int cell);
    void drawCellMarked(int cell, CalendarGrid::CellStyle style);
    // The keys' actions, shared with the step and close buttons; false when the popup hid.
    bool keyAction(int key);
    void updateAccessibleText();

    TDateEdit97 *m_owner;
    CalendarGrid m_grid;
};
