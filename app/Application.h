#pragma once
// The application object: its title and help file, the one place where errors that leave an
// event handler are caught and shown, the message boxes captioned with the title, and the
// timing of the hints.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class TallixApplication : public QApplication
{
    Q_OBJECT

public:
    TallixApplication(int &argc, char **argv);
    ~TallixApplication() override;

    // The running application; nullptr when the process made a plain QApplication.
    static TallixApplication *instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString helpFile() const { return m_helpFile; }
    // The window that the message boxes belong to: they stay above it.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    void setHelpFile(const QString &helpFile) { m_helpFile = helpFile; }

    // Shows a modal box captioned with the title, with one OK button.
    void showMessage(QMessageBox::Icon icon, const QString &text);
    // Shows an error's message in a stop box, by the full stop rule of errorText().
    void showError(const QString &message);

    // An error's message with a full stop appended unless it is empty or its last character's
    // code is not above the full stop's (0x2E): 'is not a valid date' gains one, 'Oops!',
    // 'Done.' and 'file)' do not.
    static QString errorText(const QString &message);

    // Receives every box that showMessage() would show, instead of showing it (tests).
    using MessageSink
        = std::function<void(const QString &caption, const QString &text, QMessageBox::Icon icon)>;
    void setMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the error being handled in a stop box: the one place where errors that leave an
    // event handler are shown. Called only from a catch clause.
    void reportCurrentException();

    // Runs an event handler and shows an error leaving it at once, before it could unwind
    // through the toolkit's own code that called the handler (a button's click, a menu's
    // trigger). Without the program's application object the error simply propagates.
    static void runHandler(const std::function<void()> &handler);

private:
    QString m_title;
    QString m_helpFile;
    MessageSink m_sink;
    QPointer<QWidget> m_mainWindow;
};
