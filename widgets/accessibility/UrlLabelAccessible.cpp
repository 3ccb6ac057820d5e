/*
 * Lets a link label answer assistive technology through the toolkit's widget interface: the
 * factory at the end creates the interface when the class name fits. Name, description and actions
 * are then taken from the label at each query, so a changed caption or link needs no update here.
 */
#include "widgets/accessibility/UrlLabelAccessible.h"

#include "widgets/UrlLabel.h"

#include <QAccessibleWidget>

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
        // What the toolkit already answers, such as a name set on the widget, wins; the caption
        // and the link only fill an empty answer.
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
    // The toolkit asks again with each base class name, so subclasses get here too; nullptr leaves
    // the object to other factories.
    if (className == QLatin1String(TUrlLabel::staticMetaObject.className()))
        return new UrlLabelAccessible(static_cast<TUrlLabel *>(object));
    return nullptr;
}
