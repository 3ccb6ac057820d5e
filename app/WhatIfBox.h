#pragma once
// The What If box: what one more medal, the next report or the next cycle would make of the
// last computation's figures, as the engine's rows (points/whatif.h) in a table under the one
// sentence that answers the question, and the months until the time caps under it. A modal box
// of one size, opened centred on its window.

#include "points/whatif.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmWhatIf : public QDialog
{
    Q_OBJECT

public:
    // The box of the answer, over the owner window, on which it opens centred.
    TfrmWhatIf(const tallix::WhatIfAnswer &answer, QWidget *owner);
    ~TfrmWhatIf() override;

    void setVisible(bool visible) override;

    // The text of a cell as a screen reader reads it: the figure with its column's caption
    // ("TIS 31.50"); the change alone, with its note when it has one.
    static QString spokenCell(const QString &caption, const QString &text);

private:
    void fillTable(const tallix::WhatIfAnswer &answer);
    void showUncomputedRows(const tallix::WhatIfAnswer &answer);
    // Fixes the table at the size of all its rows and columns, so that nothing scrolls.
    void fitTable();

    QWidget *m_owner;
    QLabel *m_lblAnswer;
    QLabel *m_lblRules;
    QTableWidget *m_rows;
    QPushButton *m_cmdOK;
    bool m_placed = false;
};
