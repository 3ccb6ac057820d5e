// The application object: the full stop rule of error texts, errors caught at the event
// dispatch and shown in a stop box, and the hints' rule and timing.

#include "app/tests/AppTest.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// An object whose handling of one event type throws, as an event handler's error does.
class Thrower : public QObject
{
public:
    // Both types lie in the range from QEvent::User up that Qt leaves to programs, and they differ
    // so that event() can tell which error to throw.
    static inline const QEvent::Type StdError = QEvent::Type(QEvent::User + 1);
    static inline const QEvent::Type OtherError = QEvent::Type(QEvent::User + 2);

    explicit Thrower(std::string message)
        : m_message(std::move(message))
    {
    }
    // Throws before the base class sees the event. Every other type goes on to QObject::event, so
    // the object otherwise behaves like a plain QObject.
    bool event(QEvent *event) override
    {
        if (event->type() == StdError)
            throw std::runtime_error(m_message);
        // An int does not derive from std::exception, so it passes a handler for standard errors
        // and needs one that catches everything.
        if (event->type() == OtherError)
            throw 42;
        return QObject::event(event);
    }

private:
    std::string m_message;
};

} // namespace

// Tests what TallixApplication does with error texts, with errors thrown by handlers and with tool
// tips. A MessageRecorder takes down the caption, text and icon of each message, so the checks can
// read them afterwards.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // The last character decides: a code above 2E, the full stop itself, gets one added. So 3
    // (33), the colon (3A) and the question mark (3F) do, while the exclamation mark (21), the
    // closing parenthesis (29) and the hyphen (2D) do not.
    void errorTextAppendsFullStopAboveCode2E_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "'E5' is not a valid integer value"
                                << "'E5' is not a valid integer value.";
        QTest::newRow("digit") << "code 3"
                               << "code 3.";
        QTest::newRow("colon") << "reason:"
                               << "reason:.";
        QTest::newRow("question mark") << "why?"
                                       << "why?.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("closing parenthesis") << "(none)"
                                             << "(none)";
        QTest::newRow("quote") << "'13/45/2000'"
                               << "'13/45/2000'";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("hyphen") << "E-"
                                << "E-";
        QTest::newRow("space") << "trailing "
                               << "trailing ";
        // The slash is 2F, the first code above the full stop, and so marks the border of the
        // rule.
        QTest::newRow("slash") << "a/"
                               << "a/.";
        // An empty text has no last character to look at and stays empty.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII letter")
            << QString::fromUtf8("Fehler \u00e4") << QString::fromUtf8("Fehler \u00e4.");
    }
    void errorTextAppendsFullStopAboveCode2E()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TallixApplication::errorText(message), shown);
    }

    void errorLeavingAHandlerIsShownInAStopBox_data()
    {
        QTest::addColumn<int>("eventType");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("standard error") << int(Thrower::StdError) << "Floating point overflow"
                                        << "Floating point overflow.";
        QTest::newRow("message ending in a full stop") << int(Thrower::StdError) << "Already ended."
                                                       << "Already ended.";
        // The thrown int carries no text, so the message column is empty and a fixed sentence is
        // expected.
        QTest::newRow("anything else") << int(Thrower::OtherError) << ""
                                       << "An unexpected error occurred.";
    }
    // The error is thrown while the event loop delivers a posted event, so it must be caught at
    // the dispatch. Then a second event shows that the loop has survived the first.
    void errorLeavingAHandlerIsShownInAStopBox()
    {
        QFETCH(int, eventType);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MessageRecorder recorder;
        Thrower thrower(message.toStdString());
        // The event must come from the heap, because postEvent takes ownership and deletes it
        // after delivery.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(eventType)));
        // Nothing is thrown until events are processed; the polling macro runs the loop until the
        // message is there.
        QTRY_COMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0].caption, QStringLiteral("Tallix Computer 3.1"));
        QCOMPARE(recorder.messages[0].text, shown);
        QCOMPARE(recorder.messages[0].icon, QMessageBox::Critical);

        // The program goes on: the next event is handled as usual.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(eventType)));
        QTRY_COMPARE(recorder.messages.size(), 2);
    }

    // An error inside runHandler() must be shown within the call itself, which is why plain
    // comparisons without polling are used here.
    void errorOfAHandlerIsShownBeforeTheHandlerCallReturns()
    {
        MessageRecorder recorder;
        TallixApplication::runHandler([] { throw std::runtime_error("'x' is not a valid date"); });
        // No event has been processed since: a box left to the event loop would not be here.
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0].text, QStringLiteral("'x' is not a valid date."));
        // A handler that returns normally adds no message: the count is still 1.
        TallixApplication::runHandler([] {});
        QCOMPARE(recorder.messages.size(), 1);
    }

    // A widget without a hint of its own takes that of the nearest parent that has one. With none
    // all the way up, no hint shows.
    void hintComesFromTheNearestContainerWithOne()
    {
        QWidget window;
        auto *group = new QGroupBox(QStringLiteral("Results"), &window);
        group->setToolTip(QStringLiteral("Study...Study...Study"));
        auto *inner = new QLabel(QStringLiteral("TIS:"), group);
        auto *edit = new QLineEdit(&window);
        edit->setToolTip(QStringLiteral("Best Guess"));
        auto *plain = new QLabel(QStringLiteral("none"), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(group);
        layout->addWidget(edit);
        layout->addWidget(plain);
        (new QVBoxLayout(group))->addWidget(inner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Sends the help event straight to the widget, so no mouse has to rest there for the
        // wake-up delay. sendEvent returns after delivery, so the visibility can be read at once.
        const auto hintOver = [](QWidget *widget) {
            QHelpEvent event(QEvent::ToolTip, widget->rect().center(),
                             widget->mapToGlobal(widget->rect().center()));
            QCoreApplication::sendEvent(widget, &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(hintOver(inner), QStringLiteral("Study...Study...Study"));
        QCOMPARE(hintOver(edit), QStringLiteral("Best Guess"));
        // Neither the label nor its window has a hint. The one left over from the edit may take a
        // moment to vanish, hence the polling.
        hintOver(plain);
        QTRY_VERIFY(!QToolTip::isVisible());

        // Taken away after two and a half seconds.
        hintOver(edit);
        QVERIFY(QToolTip::isVisible());
        // The limit of 5000 ms is twice the 2500 ms expected, which leaves room for a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }

    void hintWaitsHalfASecond()
    {
        // The delay is asked from the application's style in milliseconds, so the test need not
        // wait for it.
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    }
};

TALLIX_APP_TEST_MAIN(TestApplication)
#include "tst_application.moc"
