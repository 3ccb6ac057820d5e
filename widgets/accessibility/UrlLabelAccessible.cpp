/*
 * Gives a link label and its popup menu to assistive technology as one small tree: the label is a
 * link, its menu the link's only child, and the menu's actions are the menu's children. The
 * toolkit enters through the factory at the end, which picks the interface from the class name
 * and, for a menu, from its parent widget. The menu makes its items when they are first asked for
 * and keeps their ids until it is destroyed. Actions asked for from outside end in the label's own
 * click and menu calls or in triggering the menu's action.
 */
#include "widgets/accessibility/UrlLabelAccessible.h"

#include "widgets/UrlLabel.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// The items of a link label's menu, by their places among the menu's actions, as the menu
// reports their focus.
class LinkMenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LinkMenuItem(QMenu *menu, QAction *action)
        : m_menu(menu)
        , m_action(action)
    {
    }

    bool isValid() const override
    {
        // An action taken out of the menu makes its item invalid even while the action itself
        // lives on; text, place, state and actions all ask this first.
        return m_menu && m_action && m_menu->actions().contains(m_action);
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        // The mnemonic mark is not read out: "&Copy" is named "Copy".
        if (t == QAccessible::Name)
            return m_action->text().remove(QLatin1Char('&'));
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().toString(QKeySequence::NativeText);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // The menu gives the place in its own coordinates, but a reader expects the screen's: an
        // item at (2, 20) in a menu whose corner is at (300, 400) is reported at (302, 420), its
        // size unchanged.
        const QRect place = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        s.disabled = !m_action->isEnabled();
        s.focusable = !m_action->isSeparator();
        // An item of a hidden menu is not reported as focused, even if the menu still holds it as
        // its active action.
        s.focused = !s.invisible && m_menu->activeAction() == m_action;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the action interface is the second base, so its address differs from
        // that of this object, and the caller takes the void pointer as it is.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && m_action->isEnabled() ? QStringList {pressAction()} : QStringList();
    }
    void doAction(const QString &actionName) override
    {
        // Tests again what actionNames() tested, as the action may have been disabled or removed
        // since the names were read.
        if (actionName != pressAction() || !isValid() || !m_action->isEnabled())
            return;
        // The menu is closed before the action runs, as with a choice made by hand.
        m_menu->hide();
        m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Both become null when their object is destroyed, as a reader may hold the item for longer.
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A link label's own menu, inside the label: the toolkit makes every menu a window of the
// application, so that a screen reader, back on the label after Copy, takes it for coming from
// another window and reads the whole box around the label before it. A part of the label, the
// label is all that it reads.
class LinkMenuAccessible : public QAccessibleWidget
{
public:
    explicit LinkMenuAccessible(QMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }
    ~LinkMenuAccessible() override
    {
        // The items have no object whose end would remove them from the toolkit's cache, so they
        // are deleted here with their menu.
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(menu()->parentWidget());
    }
    // Counts separators and hidden actions too, so that an index here is the place in actions().
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions.at(index);
        // The same action gives the same interface each time; indexOfChild() compares pointers and
        // relies on this.
        if (const auto at = m_items.constFind(action); at != m_items.constEnd())
            return QAccessible::accessibleInterface(*at);
        auto *item = new LinkMenuItem(menu(), action);
        // Registering hands the item to the toolkit's cache; only its id is kept here.
        m_items.insert(action, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates; where no action lies under it, there is no child.
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? child(int(menu()->actions().indexOf(action))) : nullptr;
    }

private:
    QMenu *menu() const { return static_cast<QMenu *>(widget()); }

    mutable QHash<const QAction *, QAccessible::Id> m_items;
};

} // namespace

// What assistive technology sees of a link label: a link, named by its caption, whose
// description is the link it opens, with the actions of a click and of the menu.
class UrlLabelAccessible : public QAccessibleWidget
{
public:
    explicit UrlLabelAccessible(TUrlLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A name or description set on the widget itself goes before the caption and the link.
        const QString own = QAccessibleWidget::text(t);
        if (!own.isEmpty())
            return own;
        if (t == QAccessible::Name)
            return label()->text();
        if (t == QAccessible::Description)
            return label()->link();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    // Its menu, the one child.
    int childCount() const override { return label()->popupMenu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && label()->popupMenu()
            ? QAccessible::queryAccessibleInterface(label()->popupMenu())
            : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Without a menu child(0) is null, so a null child would otherwise be found at index 0.
        return child && child == this->child(0) ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList {pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            label()->click();
        else if (actionName == showMenuAction())
            label()->showPopupMenu(label()->mapToGlobal(label()->rect().bottomLeft()),
                                   TUrlLabel::MenuOpenedBy::Keyboard);
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TUrlLabel *label() const { return static_cast<TUrlLabel *>(widget()); }
};

QAccessibleInterface *urlLabelInterface(const QString &className, QObject *object)
{
    // The toolkit asks for an object's own class first and then for each base class, so a class
    // derived from the label arrives here under this name too, and the cast holds.
    if (className == QLatin1String(TUrlLabel::staticMetaObject.className()))
        return new UrlLabelAccessible(static_cast<TUrlLabel *>(object));
    if (className == QLatin1String(QMenu::staticMetaObject.className())) {
        // Asked for as soon as the label makes it, maybe before the label holds it.
        auto *menu = static_cast<QMenu *>(object);
        // The parent widget is asked, not the label's popupMenu(), which may not return the menu
        // yet. Other menus fall through to null and get the toolkit's own interface.
        if (qobject_cast<TUrlLabel *>(menu->parentWidget()))
            return new LinkMenuAccessible(menu);
    }
    return nullptr;
}
