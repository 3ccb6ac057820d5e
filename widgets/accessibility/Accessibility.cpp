#include "widgets/accessibility/Accessibility.h"

#include "widgets/accessibility/CalPopAccessible.h"
#include "widgets/accessibility/LineEditAccessible.h"
#include "widgets/accessibility/Reports.h"
#include "widgets/accessibility/RichTextAccessible.h"
#include "widgets/accessibility/SpokenText.h"
#include "widgets/accessibility/UrlLabelAccessible.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>

#include <mutex>

namespace {

constexpr char DecorationProperty[] = "tallixDecoration";
constexpr char SpokenWithControlProperty[] = "tallixSpokenWithControl";
constexpr char WindowProperty[] = "tallixWindow";

bool flagged(const QObject *object, const char *property)
{
    return object->property(property).toBool();
}

class DecorationAccessible : public QAccessibleWidget
{
public:
    explicit DecorationAccessible(QWidget *control)
        : QAccessibleWidget(control, QAccessible::Separator)
    {
    }

    // The toolkit names a nameless control after its group box's title; a line has no name.
    QString text(QAccessible::Text) const override { return QString(); }
};

// A container whose children are read without the captions that their controls speak.
class ContainerAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(readChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = readChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(readChildren().indexOf(child->object()));
    }

    // Whether the widget has a caption that its control speaks among its children.
    static bool leavesOutCaptions(const QWidget *container)
    {
        for (const QObject *object : container->children()) {
            if (object->isWidgetType() && flagged(object, SpokenWithControlProperty))
                return true;
        }
        return false;
    }

protected:
    QList<QWidget *> readChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !flagged(child, SpokenWithControlProperty))
                children << child;
        }
        return children;
    }
};

// A plain group box: named by its title, which labels everything read inside it.
class GroupBoxAccessible : public ContainerAccessible
{
public:
    explicit GroupBoxAccessible(QGroupBox *box)
        : ContainerAccessible(box, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = groupBox()->title().remove(QLatin1Char('&'));
        return own;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && !groupBox()->title().isEmpty()) {
            for (QWidget *child : readChildren())
                related.append(
                    {QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return related;
    }

private:
    QGroupBox *groupBox() const { return static_cast<QGroupBox *>(widget()); }
};

// A dialog whose figures speak their captions, as the About box's do.
class DialogAccessible : public ContainerAccessible
{
public:
    explicit DialogAccessible(QWidget *dialog)
        : ContainerAccessible(dialog, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = widget()->windowTitle();
        return own;
    }
};

// The text of a message box, whole (SpokenText.h).
class MessageTextAccessible : public QAccessibleWidget
{
public:
    explicit MessageTextAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = static_cast<QLabel *>(widget())->text();
        return spokenText(own);
    }
};

// A window of its own that is neither a main window nor a dialog: the toolkit gives such a
// widget the role of a client area, which a screen reader takes as a nameless part of
// something else.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
};

QAccessibleInterface *programInterface(const QString &className, QObject *object)
{
    if (QAccessibleInterface *application = applicationInterface(className, object))
        return application;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *control = static_cast<QWidget *>(object);
    if (flagged(control, DecorationProperty))
        return new DecorationAccessible(control);
    // The message box names its message label so.
    if (className == QLatin1String(QLabel::staticMetaObject.className())
        && control->objectName() == QLatin1String("qt_msgbox_label"))
        return new MessageTextAccessible(static_cast<QLabel *>(control));
    if (flagged(control, WindowProperty))
        return new WindowAccessible(control);
    if (className == QLatin1String(QTextBrowser::staticMetaObject.className()))
        return new RichTextAccessible(static_cast<QTextBrowser *>(control));
    if (className == QLatin1String(QGroupBox::staticMetaObject.className())) {
        auto *box = static_cast<QGroupBox *>(control);
        return box->isCheckable() ? nullptr : new GroupBoxAccessible(box);
    }
    if (className == QLatin1String(QDialog::staticMetaObject.className())
        && ContainerAccessible::leavesOutCaptions(control))
        return new DialogAccessible(control);
    if (QAccessibleInterface *link = urlLabelInterface(className, object))
        return link;
    if (QAccessibleInterface *popup = calendarPopupInterface(className, object))
        return popup;
    return LineEditAccessible::create(className, object);
}

} // namespace

namespace Accessibility {

void install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The toolkit asks the factories installed last first, so this one answers before its
        // own.
        QAccessible::installFactory(&programInterface);
        if (QCoreApplication *app = QCoreApplication::instance())
            installReports(app, WindowProperty);
    });
}

void markAsDecoration(QWidget *control)
{
    control->setProperty(DecorationProperty, true);
}

void markAsSpokenWithItsControl(QWidget *caption)
{
    caption->setProperty(SpokenWithControlProperty, true);
}

void markAsWindow(QWidget *window)
{
    window->setProperty(WindowProperty, true);
}

} // namespace Accessibility
