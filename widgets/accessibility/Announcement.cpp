/*
 * Gives a window a small accessible tree, a status bar holding one notification, and speaks a
 * sentence by renaming that notification and reporting it as shown. A call to announce() goes
 * through helperOf to the window's Announcer, which sets the text first and then raises the events
 * that lead a listener back to it. The two parts point at each other with raw pointers but hold
 * the window weakly, so they turn invalid once it is gone.
 */
#include "widgets/accessibility/Announcement.h"

#include "widgets/accessibility/Helper.h"

#include <QAccessible>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// A part of a window's accessible tree that has no widget; valid while the window exists.
class AnnouncementPart : public QAccessibleInterface
{
public:
    AnnouncementPart(QWidget *window, QAccessible::Role role)
        : m_window(window)
        , m_role(role)
    {
    }

    bool isValid() const override { return !m_window.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    // The status bar stands on its own among the application's windows: inside a dialog, a
    // screen reader would speak the dialog's name and role before each announcement.
    QAccessibleInterface *parent() const override
    {
        // Only the notification is given a parent; the status bar's stays null, so it is the one
        // that falls through to the application.
        return m_parent ? m_parent : QAccessible::queryAccessibleInterface(qApp);
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? m_child : nullptr;
    }
    int childCount() const override { return m_child ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == m_child ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_text : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_window || !m_window->isVisible();
        return s;
    }

    void setParent(QAccessibleInterface *parent) { m_parent = parent; }
    void setChild(QAccessibleInterface *child) { m_child = child; }
    void setName(const QString &text) { m_text = text; }

private:
    QPointer<QWidget> m_window;
    QAccessible::Role m_role;
    QAccessibleInterface *m_parent = nullptr;
    QAccessibleInterface *m_child = nullptr;
    QString m_text;
};

// The status bar and its notification of one window, owned by the window.
class Announcer : public QObject
{
public:
    static constexpr char Name[] = "tallixAnnouncer";

    explicit Announcer(QWidget *window)
        : QObject(window)
        , m_bar(new AnnouncementPart(window, QAccessible::StatusBar))
        , m_notification(new AnnouncementPart(window, QAccessible::Notification))
    {
        // Both links are set before either part is registered, so whoever reaches one part can
        // already walk to the other.
        m_bar->setChild(m_notification);
        m_notification->setParent(m_bar);
        m_ids[0] = QAccessible::registerAccessibleInterface(m_bar);
        m_ids[1] = QAccessible::registerAccessibleInterface(m_notification);
    }
    ~Announcer() override
    {
        // Registering handed the parts to the toolkit's cache, which deletes them by id; a plain
        // delete would leave a dangling entry there.
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    void announce(const QString &sentence)
    {
        // The name comes first: a listener handling either event may ask for the text at once and
        // must get the new sentence.
        m_notification->setName(sentence);
        QAccessibleEvent named(m_notification, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    AnnouncementPart *m_bar;
    AnnouncementPart *m_notification;
    QAccessible::Id m_ids[2] {};
};

} // namespace

namespace Accessibility {

void announce(QWidget *window, const QString &sentence)
{
    // With nothing listening, the return comes before any helper is asked for.
    if (!window || !QAccessible::isActive())
        return;
    helperOf<Announcer>(window)->announce(sentence);
}

} // namespace Accessibility
