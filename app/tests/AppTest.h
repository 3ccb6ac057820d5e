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
