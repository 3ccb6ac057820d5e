#pragma once
// The help viewer: a window that shows the help pages kept in the program's resources, with
// links between topics and Back, Forward and Contents.

#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *owner);

    // The resource folder of a help file's pages; "Tallix95.hlp" has ":/help/Tallix95.hlp".
    static QString helpFolder(const QString &helpFile);

    // Shows the contents page of a help file; says so in the window when there is no such
    // help.
    void showContents(const QString &helpFile);

    QTextBrowser *browser() const { return m_browser; }

protected:
    bool event(QEvent *event) override;

private:
    // Shrinks and moves the window, frame included, into the screen's free area.
    void keepOnScreen();

    QTextBrowser *m_browser;
    QString m_contents;
    // Fitted with the frame that the window manager gave it.
    bool m_framed = false;
};
