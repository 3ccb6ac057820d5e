#pragma once
// TfrmCalPop: the month calendar that a date field (TDateEdit97) owns. A frameless top-level
// popup window without children that paints everything itself with the field's font, names,
// first weekday and colours. It starts on the field's date (today when the text is none),
// steps by day, week, month and year, and reports the chosen day through dateChosen, which
// the field connects to its Date.

#include "widgets/CalendarGrid.h"

#include <QColor>
#include <QWidget>

class QPainter;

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

    // The five buttons, as assistive technology offers them.
    using Button = tallix::CalendarButton;
    QRect buttonRect(Button button) const;
    // The key that does what the button does.
    static Qt::Key buttonKey(Button button);
    // What a click on the button does.
    void pressButton(Button button);
    // What a press on a day and its release do: the day is chosen and the popup hides. A cell
    // that holds no day does nothing.
    void pickCell(int cell);

    // The name of the shown month and its year ("May 2000"): the title and the accessible
    // name.
    QString titleText() const;

    void setVisible(bool visible) override;

signals:
    // A day was picked (Enter, or a press on a day and its release); the popup hides next.
    void dateChosen(tallix::DateValue date);
    // The current day moved; with monthChanged, the whole month was drawn anew (shown, or
    // another month). For assistive technology.
    void currentDayChanged(bool monthChanged);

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
    void DrawCellPlain(int cell);
    void DrawCellMarked(int cell, CalendarGrid::CellStyle style);
    // The keys' actions, shared with the step and close buttons.
    void keyAction(int key);

    // The painting steps, in the order in which paintEvent runs them.
    void DrawFrame(QPainter &painter) const;
    void DrawTitle(QPainter &painter) const;
    void DrawDayNames(QPainter &painter) const;
    void DrawDays(QPainter &painter) const;
    void DrawButtons(QPainter &painter) const;
    // Paints a day bold with a raised or sunken edge (DrawCellMarked asks for it).
    void paintMarkedCell(QPainter &painter, int cell, CalendarGrid::CellStyle style) const;
    // ColorValidDate for a marked date, else ColorDates.
    QColor dayColor(int cell) const;

    TDateEdit97 *m_owner;
    CalendarGrid m_grid;
};
