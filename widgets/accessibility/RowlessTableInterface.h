#pragma once
// The part of an accessible table interface that a table of cells without row or column
// selection, summary, row descriptions or model of its own answers the same way every time.

#include <QAccessibleTableInterface>

class RowlessTableInterface : public QAccessibleTableInterface
{
public:
    QAccessibleInterface *summary() const override { return nullptr; }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }
};
