#pragma once
// The about box: the program's icon, title, copyright, licence and two links, and two live
// figures of the machine gathered anew on every showing.

#include "app/MachineFigures.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TUrlLabel;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // Replaces the machine's figures (tests).
    void setMachineFigures(MachineFigures figures) { m_figures = std::move(figures); }

    // The memory text: kilobytes with one comma before the last three digits, whatever the
    // locale ('131,072 KB', '1048,576 KB', ',512 KB').
    static QString memoryText(qint64 bytes);

    // The window that the box belongs to: it stays above it, and opens centred on it.
    void setOwnerWindow(QWidget *owner) { m_owner = owner; }

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Fills in the icon, caption, title and the two figures before each showing.
    void FormShow();
    void fitFigure(QLabel *figure, const QLabel *caption);

    MachineFigures m_figures;
    QLabel *m_imgIcon;
    QLabel *m_lblApp;
    QLabel *m_lblPhys;
    QLabel *m_lblPhysical;
    QLabel *m_lblSysRes;
    QLabel *m_lblResFree;
    QPushButton *m_cmdOK;
    QWidget *m_owner = nullptr;
    bool m_placed = false;
    // The client area's place when the box was last hidden, and the frame's as reported then.
    QPoint m_lastPlace;
    QPoint m_reportedPlace;
};
