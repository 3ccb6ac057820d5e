#pragma once
// What the window tests share: a main() that runs a test class under the program's own
// application object, started as the program starts it, and a recorder of the message boxes it
// would show.

#include "app/Application.h"
#include "app/Design.h"
#include "app/Startup.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QWidget>

struct ShownMessage
{
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// Collects the boxes instead of showing them, for as long as it lives.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        TallixApplication::instance()->setMessageSink(
            [this](const QString &caption, const QString &text, QMessageBox::Icon icon) {
                messages.append({caption, text, icon});
            });
    }
    ~MessageRecorder() { TallixApplication::instance()->setMessageSink({}); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<ShownMessage> messages;
};

// How far a box that opened centred on the window stands off its centre, as a message; empty
// when it is centred: the client areas' centres, but for the difference of the two title bars'
// heights.
inline QString offCentre(const QPoint &boxCentre, const QWidget *window)
{
    const QPoint off = boxCentre - window->geometry().center();
    if (qAbs(off.x()) <= 2 && qAbs(off.y()) <= scaled(30))
        return QString();
    return QStringLiteral("%1, %2 from the window's centre").arg(off.x()).arg(off.y());
}

// The rows of a _data function: the states that a window system may ask of a modal box, which
// it takes back, as the column "asked".
inline void addAskedWindowStates()
{
    QTest::addColumn<Qt::WindowStates>("asked");
    QTest::addRow("maximized") << Qt::WindowStates(Qt::WindowMaximized);
    QTest::addRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
    QTest::addRow("minimized") << Qt::WindowStates(Qt::WindowMinimized);
    QTest::addRow("minimized and maximized") << (Qt::WindowMinimized | Qt::WindowMaximized);
}

#define TALLIX_APP_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TallixApplication app(argc, argv);                                                         \
        /* A machine without the design's font, as a build from source may be. */                 \
        if (qEnvironmentVariableIsSet("TALLIX_TEST_WITHOUT_DESIGN_FONT"))                          \
            setDesignFontAvailable(false);                                                         \
        startApplication(app);                                                                     \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
