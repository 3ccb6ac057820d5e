#include "app/Accessibility.h"

#include "widgets/LineEditAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

namespace {

constexpr char DecorationProperty[] = "tallixDecoration";
// The characters that a rich-text document holds where a frame (a table, a table cell) begins
// and ends: two of Unicode's noncharacters.
constexpr char16_t FrameStart = 0xfdd0;
constexpr char16_t FrameEnd = 0xfdd1;
constexpr char SpokenWithControlProperty[] = "tallixSpokenWithControl";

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

// A plain group box whose children are read without the captions that their controls speak.
class GroupBoxAccessible : public QAccessibleWidget
{
public:
    explicit GroupBoxAccessible(QGroupBox *box)
        : QAccessibleWidget(box, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = groupBox()->title().remove(QLatin1Char('&'));
        return own;
    }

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

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        // The title labels everything read inside the box.
        if ((match & QAccessible::Labelled) && !groupBox()->title().isEmpty()) {
            for (QWidget *child : readChildren())
                related.append(
                    {QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return related;
    }

private:
    QGroupBox *groupBox() const { return static_cast<QGroupBox *>(widget()); }

    QList<QWidget *> readChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : groupBox()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !flagged(child, SpokenWithControlProperty))
                children << child;
        }
        return children;
    }
};

// A window of its own that is neither a main window nor a dialog: the toolkit presents such a
// widget as a nameless part of something else.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
};

// A read-only rich text: the help pages. The toolkit reads its text with the markers that stand
// for frames and table cells in the document ("figures:\ufdd0End of Cycle\ufdd003/31/2001");
// here each table row is a line of its own with its cells apart, and every other marker a line
// break, one character for one, so that offsets stay those of the document.
class RichTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit RichTextAccessible(QTextBrowser *browser)
        : QAccessibleWidget(browser, QAccessible::EditableText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return readingText();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = browser()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(position));
        browser()->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return readingText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(readingText().size()); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        QTextCursor cursor(browser()->document());
        cursor.setPosition(offset);
        const QRect before = browser()->cursorRect(cursor);
        cursor.setPosition(offset + 1);
        const QRect after = browser()->cursorRect(cursor);
        QRect character = before;
        if (after.top() == before.top() && after.left() > before.left())
            character.setRight(after.left() - 1);
        return character.translated(browser()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        if (!browser()->viewport()->rect().contains(local))
            return -1;
        return browser()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setSelection(0, startIndex, endIndex);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One plain run, as for the edits: a screen reader that joins runs reads it whole.
        const int count = characterCount();
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = qBound(0, offset, count);
            return QString();
        }
        *startOffset = 0;
        *endOffset = count;
        return QString();
    }

private:
    QTextBrowser *browser() const { return static_cast<QTextBrowser *>(widget()); }

    int clamped(int offset) const { return qBound(0, offset, characterCount()); }

    QString readingText() const
    {
        const QTextDocument *document = browser()->document();
        // The document's characters, its closing paragraph separator left out.
        QString text = document->toRawText().left(qMax(0, document->characterCount() - 1));
        QList<QTextFrame *> frames {document->rootFrame()};
        while (!frames.isEmpty()) {
            QTextFrame *frame = frames.takeFirst();
            frames << frame->childFrames();
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table)
                continue;
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    const int marker = cell.firstPosition() - 1;
                    if (cell.row() == row && cell.column() == column && marker >= 0
                        && marker < text.size() && text.at(marker) == QChar(FrameStart))
                        text[marker] = column == 0 ? QLatin1Char('\n') : QLatin1Char('\t');
                }
            }
        }
        for (QChar &character : text) {
            switch (character.unicode()) {
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
            case FrameStart:
            case FrameEnd:
                character = QLatin1Char('\n');
                break;
            case QChar::ObjectReplacementCharacter:
                character = QLatin1Char(' ');
                break;
            default:
                break;
            }
        }
        return text;
    }
};

// A plain edit selects its text when Tab brings the focus to it and drops the selection when
// the focus leaves, and it reports both, and a first caret position, from its focus handlers,
// before the toolkit reports the focus itself. A screen reader reads a selection in a field it
// has not been told about yet ("5 selected", then again with the field's name), says "Text
// unselected." for the field left behind, and takes a caret report before the focus for the
// presentation of the field and then says nothing at all of it (an empty field on the first
// Tab). What the edit reports while it handles the focus change is held back: the report of
// the focus that follows is read with the text and selection as they then are.
QPointer<QObject> quietEdit;
QAccessible::UpdateHandler nextHandler = nullptr;

void passOn(QAccessibleEvent *event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // No handler before this one: the toolkit's own delivery to the platform.
    QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

void holdBackFocusChangeReports(QAccessibleEvent *event)
{
    if (quietEdit && event->object() == quietEdit) {
        switch (event->type()) {
        case QAccessible::TextSelectionChanged:
        case QAccessible::TextCaretMoved:
            return;
        default:
            break;
        }
    }
    passOn(event);
}

class QuietFocusChange : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Exactly the plain edit: the date field presents its selected part on its own.
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut)
            && watched->metaObject() == &QLineEdit::staticMetaObject) {
            quietEdit = watched;
            // Until the focus change has run its course: the toolkit reports the focus after
            // the edit's handler, still in this turn of the event loop.
            QTimer::singleShot(0, this, [] { quietEdit = nullptr; });
        }
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface *programInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *control = static_cast<QWidget *>(object);
    if (flagged(control, DecorationProperty))
        return new DecorationAccessible(control);
    if (className == QLatin1String("HelpWindow"))
        return new WindowAccessible(control);
    if (className == QLatin1String(QTextBrowser::staticMetaObject.className()))
        return new RichTextAccessible(static_cast<QTextBrowser *>(control));
    if (className == QLatin1String(QGroupBox::staticMetaObject.className())) {
        auto *box = static_cast<QGroupBox *>(control);
        return box->isCheckable() ? nullptr : new GroupBoxAccessible(box);
    }
    return LineEditAccessible::create(className, object);
}

} // namespace

namespace Accessibility {

void install()
{
    // The toolkit asks the factories installed last first, so these answer before its own.
    static const bool installed = [] {
        QAccessible::installFactory(&programInterface);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(new QuietFocusChange(app));
        nextHandler = QAccessible::installUpdateHandler(&holdBackFocusChangeReports);
        return true;
    }();
    Q_UNUSED(installed);
}

void markAsDecoration(QWidget *control)
{
    control->setProperty(DecorationProperty, true);
}

void markAsSpokenWithItsControl(QWidget *caption)
{
    caption->setProperty(SpokenWithControlProperty, true);
}

} // namespace Accessibility
