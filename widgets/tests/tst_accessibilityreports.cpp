// The program's filters of what goes to assistive technology: the reports that each holds back,
// the handler that was in place before the program's getting every other report, and the
// program's own handler back in place after each report; and the announcement of why a date
// field took the focus back, made then and only then.
//
// Built twice: with a handler in place before the program's, which then sees what passes, and
// (TALLIX_NO_HANDLER_BEFORE) without one, as the program runs, where the program's handler
// steps aside for the toolkit's own delivery of each report and must be back after it.

#include "widgets/CalPop.h"
#include "widgets/DateEd97.h"
#include "widgets/accessibility/Accessibility.h"
#include "widgets/tests/widget_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <functional>
#include <memory>

namespace {

struct Passed
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;
};

// Every report that the program's handler passes on, as the handler before it receives it.
QList<Passed> passed;

void handlerBefore(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    passed.append({event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
                   iface ? iface->text(QAccessible::Name) : QString()});
}

// The update handler in place now.
QAccessible::UpdateHandler handlerInPlace()
{
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(current);
    return current;
}

QStringList announcements()
{
    QStringList said;
    for (const Passed &report : std::as_const(passed))
        if (report.role == QAccessible::Notification && report.type == QAccessible::ObjectShow)
            said << report.name;
    return said;
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(FieldWindow &)>)

class TestAccessibilityReports : public QObject
{
    Q_OBJECT

private:
    QAccessible::UpdateHandler m_program = nullptr;
    std::unique_ptr<FieldWindow> m_w;

    // Runs, and lets the program finish what it queued.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    qsizetype count(QAccessible::Event type, const QObject *object) const
    {
        return std::count_if(passed.cbegin(), passed.cend(), [&](const Passed &report) {
            return report.type == type && report.object == object;
        });
    }

private slots:
    void initTestCase()
    {
        // The toolkit reports only while the platform's accessibility is on, which a screen
        // reader's presence switches on; the offscreen platform has none.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
#ifndef TALLIX_NO_HANDLER_BEFORE
        QAccessible::installUpdateHandler(&handlerBefore);
#endif
        Accessibility::install();
        m_program = handlerInPlace();
        QVERIFY(m_program);
        QVERIFY(m_program != &handlerBefore);
    }
    void cleanupTestCase()
    {
        QAccessible::installUpdateHandler(nullptr);
    }
    void init()
    {
        m_w = std::make_unique<FieldWindow>();
        QVERIFY(m_w->showWithFocus());
        settle();
        passed.clear();
    }
    void cleanup()
    {
        m_w.reset();
    }

    void eachReportLeavesTheProgramsHandlerInPlace_data()
    {
        using Step = std::function<void(FieldWindow &)>;
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("focusReports");
        QTest::addColumn<int>("caretReports"); // caret moves and selections passed on
        QTest::addColumn<int>("activations"); // of the field's window

        // A plain edit that Tab reaches reports its focus; its caret and selection, reported
        // while it handles the focus, are held back.
        QTest::newRow("Tab into a plain edit") << Step([](FieldWindow &w) {
            w.other->setText(QStringLiteral("12"));
            QCoreApplication::processEvents();
            passed.clear();
            QTest::keyClick(w.field, Qt::Key_Tab);
        }) << "Other" << 1 << 0 << 0;
        // A caret moved afterwards is news.
        QTest::newRow("a key in the plain edit") << Step([](FieldWindow &w) {
            w.other->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            passed.clear();
            QTest::keyClicks(w.other, QStringLiteral("7"));
        }) << "Other" << 0 << 1 << 0;
        // Opening the calendar makes the toolkit report its field's window activated anew.
        QTest::newRow("the calendar opened") << Step([](FieldWindow &w) {
            QTest::keyClick(w.field, Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(w.field->Popup()->isVisible());
        }) << "window" << 0 << 0 << 0;
    }

    void eachReportLeavesTheProgramsHandlerInPlace()
    {
        using Step = std::function<void(FieldWindow &)>;
        QFETCH(Step, step);
        QFETCH(QString, object);
        QFETCH(int, focusReports);
        QFETCH(int, caretReports);
        QFETCH(int, activations);
        step(*m_w);
        settle();
        QVERIFY(handlerInPlace() == m_program);
#ifdef TALLIX_NO_HANDLER_BEFORE
        // What the toolkit delivered is the platform's; the next report is the program's again.
        QAccessibleEvent next(m_w->other, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&next);
        QVERIFY(handlerInPlace() == m_program);
        Q_UNUSED(object);
        Q_UNUSED(focusReports);
        Q_UNUSED(caretReports);
        Q_UNUSED(activations);
        return;
#endif
        const QObject *reported = object == QLatin1String("window")
            ? static_cast<QObject *>(m_w->window.get())
            : m_w->window->findChild<QObject *>(object);
        QVERIFY(reported);
        QCOMPARE(count(QAccessible::Focus, reported), focusReports);
        QCOMPARE(count(QAccessible::TextCaretMoved, reported)
                     + count(QAccessible::TextSelectionChanged, reported),
                 caretReports);
        qsizetype activated = 0;
        for (const Passed &report : std::as_const(passed))
            activated += report.type == QAccessible::StateChanged && report.object == reported;
        QCOMPARE(activated, activations);
        // And the next report goes the same way.
        QAccessibleEvent named(m_w->other, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QCOMPARE(count(QAccessible::NameChanged, m_w->other), 1);
        QVERIFY(handlerInPlace() == m_program);
    }

    void aDateFieldSaysWhyOnlyWhenItTakesTheFocusBack()
    {
#ifdef TALLIX_NO_HANDLER_BEFORE
        QSKIP("what is said reaches the platform only");
#endif
        TDateEdit97 *field = m_w->field;
        field->setText(QStringLiteral("13/45/2000"));
        const QString why = QStringLiteral("'13/45/2000' is not a valid date");
        // Left with Tab: the focus comes back, and the reason is said once.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(field->hasFocus());
        settle();
        QCOMPARE(announcements(), QStringList {why});
        // The focus back from the calendar, and from another window: nothing more.
        passed.clear();
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(field->Popup()->isVisible());
        QTest::keyClick(field->Popup(), Qt::Key_Escape);
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(m_w->visitAnotherWindow());
        QTRY_VERIFY(field->hasFocus());
        settle();
        QCOMPARE(announcements(), QStringList());
        // Left again: said again.
        QTest::keyClick(field, Qt::Key_Backtab);
        QTRY_VERIFY(field->hasFocus());
        settle();
        QCOMPARE(announcements(), QStringList {why});
    }
};

QTEST_MAIN(TestAccessibilityReports)
#include "tst_accessibilityreports.moc"
