#pragma once
// Records the accessibility events that a screen reader would be sent, while it lives.
//
// The toolkit sends them only while the platform's accessibility is active, which a screen
// reader's presence switches on; the offscreen platform has no screen reader, so the recorder
// switches it on itself, through the platform interface as the toolkit's own tests do.

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

struct AccessibilityEvent
{
    QAccessible::Event type;
    QPointer<QObject> object; // the widget, or the widget of a part without one
    QAccessible::Role role;
    QString name; // of the interface when the event was sent
    int selectionStart = -1; // selection events
    int selectionEnd = -1;
    int cursor = -1; // selection and caret events
};

class AccessibilityEvents
{
public:
    AccessibilityEvents()
    {
        current() = this;
        m_before = QAccessible::installUpdateHandler(&record);
        platform()->setActive(true);
    }
    // The handler in place before, the program's own or none, is back.
    ~AccessibilityEvents()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_before);
        current() = nullptr;
    }
    AccessibilityEvents(const AccessibilityEvents &) = delete;
    AccessibilityEvents &operator=(const AccessibilityEvents &) = delete;

    QList<AccessibilityEvent> events;

    // The events of one type, in the order sent; for one object only when given.
    QList<AccessibilityEvent> of(QAccessible::Event type, const QObject *object = nullptr) const
    {
        QList<AccessibilityEvent> found;
        for (const AccessibilityEvent &e : events)
            if (e.type == type && (!object || e.object == object))
                found.append(e);
        return found;
    }

private:
    QAccessible::UpdateHandler m_before = nullptr;

    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static AccessibilityEvents *&current()
    {
        static AccessibilityEvents *recorder = nullptr;
        return recorder;
    }
    static void record(QAccessibleEvent *event)
    {
        AccessibilityEvent e {event->type(), event->object(), QAccessible::NoRole, {}};
        if (QAccessibleInterface *iface = event->accessibleInterface()) {
            e.role = iface->role();
            e.name = iface->text(QAccessible::Name);
            if (!e.object) {
                for (QAccessibleInterface *up = iface->parent(); up && !e.object; up = up->parent())
                    e.object = up->object();
            }
        }
        if (event->type() == QAccessible::TextSelectionChanged) {
            const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
            e.selectionStart = selection->selectionStart();
            e.selectionEnd = selection->selectionEnd();
            e.cursor = selection->cursorPosition();
        } else if (event->type() == QAccessible::TextCaretMoved) {
            e.cursor = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        }
        if (current())
            current()->events.append(e);
    }
};
