#pragma once
// The main window: the inputs of one computation (three dates, the pay grade, the medals, the
// cutoff and the grid of ten EPR ratings), the Compute command and the seven results.

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class HelpWindow;
class RatingRow;
class TDateEdit97;
class TfrmAbout;

namespace tallix {
struct PointsInput;
struct PointsWorking;
}

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The about box that Help, About shows; the application owns it.
    void setAboutBox(TfrmAbout *about) { m_about = about; }

    void ComputeClick();
    // Controls, Review Sheet: the print preview of the last computation's working.
    void ReviewSheet1Click();
    // Controls, What If: the box of what would change the last computation's figures.
    void WhatIf1Click();
    void Exit1Click();
    void About1Click();
    void Contents1Click();

    HelpWindow *helpWindow() const { return m_help; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void connectHandler(QAction *item, void (TForm1::*handler)());
    void buildMenu();
    void buildInputs(QWidget *client);
    void buildEprGrid(QWidget *client);
    void buildCompute(QWidget *client);
    void buildResults(QWidget *client);
    void setTabOrder();
    // Enables the commands on the last computation, or the shortcuts that say why they open
    // nothing.
    void setComputed(bool computed);
    // Why a command on the last computation opens nothing: there is none yet, or the last one
    // failed.
    void explainNothingComputed(const QString &command);

    TDateEdit97 *m_cycleEdit = nullptr;
    TDateEdit97 *m_tis = nullptr;
    TDateEdit97 *m_tig = nullptr;
    QLineEdit *m_pg = nullptr;
    QLineEdit *m_msm = nullptr;
    QLineEdit *m_cm = nullptr;
    QLineEdit *m_am = nullptr;
    QLineEdit *m_co = nullptr;
    QPushButton *m_compute = nullptr;
    std::array<RatingRow *, 10> m_rows {};

    // The value labels in the order in which a computation writes them: EPR, Dec, TIS, TIG,
    // Total, Points needed, Needed per test.
    struct ResultValue
    {
        QLabel *label = nullptr;
        QLabel *captionLabel = nullptr;
        QString caption;
        QRect place; // the value label's designed place
        QRect captionPlace; // the caption's, once it fits its caption
    };
    static void showResult(const ResultValue &result, const QString &text);
    // The inputs as the window shows them now, as Compute passes them to the engine.
    tallix::PointsInput shownInput() const;
    std::array<ResultValue, 7> m_results {};

    // The working of the last computation, when it succeeded, and the day it was made; the
    // Review Sheet command is enabled while there is one.
    std::unique_ptr<tallix::PointsWorking> m_working;
    QString m_computedOn;
    bool m_computeFailed = false; // the last Compute failed
    QAction *m_reviewSheet = nullptr;
    QAction *m_whatIf = nullptr;
    // The two commands' keys while the commands are disabled.
    QShortcut *m_reviewSheetWhy = nullptr;
    QShortcut *m_whatIfWhy = nullptr;

    TfrmAbout *m_about = nullptr;
    HelpWindow *m_help = nullptr;
};
