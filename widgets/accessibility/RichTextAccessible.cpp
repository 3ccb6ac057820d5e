/*
 * Presents a text browser's page to assistive technology as one text whose tables, cells and links
 * are children, although none of them has a widget. The browser's interface works out tables and
 * links afresh from the document at each request, makes a part when it is first asked for, and
 * keeps it under a numeric key until it is itself destroyed. Parts hold indexes into those lists,
 * so after a change of page they describe whatever now stands at that index, or turn invalid. Text
 * offsets are document positions throughout, shared by the caret, selection, line and rectangle
 * methods. Apart from this, an event filter on the browser turns keyboard moves between links into
 * focus reports.
 */
#include "widgets/accessibility/RichTextAccessible.h"

#include "widgets/accessibility/Helper.h"
#include "widgets/accessibility/RowlessTableInterface.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

// The characters that a rich-text document holds where a frame (a table, a table cell) begins
// and ends: two of Unicode's noncharacters.
constexpr char16_t FrameStart = 0xfdd0;
constexpr char16_t FrameEnd = 0xfdd1;

// Walks depth first, so a table comes before the tables nested in its cells. The place in this
// list is the table's index in keys and parts, so a change of the order would make kept parts
// describe other tables.
void collectTables(QTextFrame *frame, QList<QTextTable *> &tables)
{
    if (auto *table = qobject_cast<QTextTable *>(frame))
        tables << table;
    for (QTextFrame *child : frame->childFrames())
        collectTables(child, tables);
}

// A rectangle of the document on the screen.
QRect onScreen(const QTextBrowser *browser, const QRectF &inDocument)
{
    // Layout rectangles count from the document's top left corner, so the scrolled distance comes
    // off first. With the page scrolled down by 300, a block at y = 340 lies at y = 40 in the
    // viewport.
    const QPoint scrolled(browser->horizontalScrollBar()->value(),
                          browser->verticalScrollBar()->value());
    // Rounding goes outwards, so that a fractional edge still lies inside the whole-number
    // rectangle.
    const QRect inViewport = inDocument.toAlignedRect().translated(-scrolled);
    return inViewport.translated(browser->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The document's text from one position to another, paragraphs on lines of their own.
QString documentText(const QTextDocument *document, int from, int to)
{
    // A cursor wants a document it could edit, hence the cast. It only selects here, so the
    // document stays unchanged.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // Selected text separates paragraphs with U+2029, not with a line feed.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Keys of the kept parts: a table, or one of its cells.
quint64 tableKey(int table)
{
    // The table's index fills the upper 32 bits and leaves the lower ones zero, which is the key
    // of the table itself.
    return quint64(quint32(table)) << 32;
}
quint64 cellKey(int table, int row, int column)
{
    // The row is stored plus one, or the cell at row 0, column 0 would share its table's key. For
    // table 1, row 0, column 2 the key is 0x100010002. Keys stay distinct while columns are below
    // 65536 and rows below 65535.
    return tableKey(table) | quint64(row + 1) << 16 | quint64(column);
}
// A link's key lies above every table's.
quint64 linkKey(int link)
{
    // Table indexes are not negative, so shifted by 32 they never reach bit 63, and link 0 cannot
    // collide with table 0.
    return quint64(1) << 63 | quint64(quint32(link));
}

// Part of a rich text that has no widget of its own; valid while its page shows it.
class PagePart : public QAccessibleInterface
{
public:
    // Takes an index, not a QTextTable pointer, which would dangle once the browser loads another
    // page.
    PagePart(const RichTextAccessible *text, int table)
        : m_text(text)
        , m_table(table)
    {
    }

    // With no object behind it, a part can't be found through the toolkit's lookup by object. It
    // is registered by itself in kept(), and events about it are built from the interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_text->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Parts of a page that is gone stay registered and may still be asked, so they report
        // themselves invisible.
        s.invisible = !isValid() || !m_text->browser()->isVisible();
        s.readOnly = true;
        return s;
    }

protected:
    // Gives null when the page now has too few tables, which callers must check. Each call walks
    // the frames again.
    QTextTable *textTable() const { return m_text->tables().value(m_table); }

    // Not owned. The text's destructor deletes the parts it kept, so this pointer holds for as
    // long as they live.
    const RichTextAccessible *m_text;
    int m_table;
};

class PageCell : public PagePart, public QAccessibleTableCellInterface
{
public:
    PageCell(const RichTextAccessible *text, int table, int row, int column)
        : PagePart(text, table)
        , m_row(row)
        , m_column(column)
    {
    }

    bool isValid() const override
    {
        const QTextTable *t = textTable();
        // The table at this index may belong to a newer page and be smaller, so row and column are
        // checked against its present size.
        return t && m_row < t->rows() && m_column < t->columns();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        // In a merged cell, each grid position it covers leads to the same cell, so those
        // positions all give the same text.
        const QTextTableCell cell = textTable()->cellAt(m_row, m_column);
        return documentText(m_text->browser()->document(), cell.firstPosition(),
                            cell.lastPosition());
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QTextTableCell cell = textTable()->cellAt(m_row, m_column);
        const QTextDocument *document = m_text->browser()->document();
        // The layout gives rectangles by block, so the cell's area is the union of its paragraphs.
        // An empty cell still has one block and therefore a place on the screen. Padding around
        // the paragraphs is not included.
        QRectF area;
        for (QTextBlock block = document->findBlock(cell.firstPosition());
             block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
            area |= document->documentLayout()->blockBoundingRect(block);
        return onScreen(m_text->browser(), area);
    }
    QAccessibleInterface *parent() const override { return m_text->tableInterface(m_table); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
            ? static_cast<QAccessibleTableCellInterface *>(this)
            : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override
    {
        // An invalid cell answers 1, as a span of 0 would make it cover no column at all.
        return isValid() ? textTable()->cellAt(m_row, m_column).columnSpan() : 1;
    }
    int rowExtent() const override
    {
        return isValid() ? textTable()->cellAt(m_row, m_column).rowSpan() : 1;
    }
    QAccessibleInterface *table() const override { return m_text->tableInterface(m_table); }

private:
    int m_row;
    int m_column;
};

class PageTable : public PagePart, public RowlessTableInterface
{
public:
    using PagePart::PagePart;

    bool isValid() const override { return textTable() != nullptr; }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override
    {
        QTextTable *t = textTable();
        if (!t)
            return QRect();
        return onScreen(m_text->browser(),
                        m_text->browser()->document()->documentLayout()->frameBoundingRect(t));
    }
    QAccessibleInterface *parent() const override
    {
        return const_cast<RichTextAccessible *>(m_text);
    }
    // Counts grid positions, not distinct cells: a table of 3 rows and 2 columns has 6 children
    // even if some are merged.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        // Children run row by row: with 3 columns, index 4 is row 1, column 1. The test for
        // columns keeps a vanished table from causing a division by zero, and cellAt() turns down
        // an index past the last row.
        return columns > 0 && index >= 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Comparing pointers works because kept() returns the same interface for a key each time.
        // The search makes and registers the cells that it passes, if they were not there yet.
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return m_text->cellInterface(m_table, row, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    int columnCount() const override
    {
        const QTextTable *t = textTable();
        return t ? t->columns() : 0;
    }
    int rowCount() const override
    {
        const QTextTable *t = textTable();
        return t ? t->rows() : 0;
    }
};

// A link of the page: named by its text, it takes the focus as Tab highlights it and follows
// its target when pressed.
class PageLink : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageLink(const RichTextAccessible *text, int index)
        : m_text(text)
        , m_index(index)
    {
    }

    // The index is not tied to a page: after a change of page this part stands for the new page's
    // link at the same place, if there is one.
    bool isValid() const override { return m_index < m_text->links().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_text->window(); }
    QAccessibleInterface *parent() const override
    {
        return const_cast<RichTextAccessible *>(m_text);
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        const RichTextAccessible::Link link = m_text->links().at(m_index);
        // A line break or a run of spaces within the link becomes a single space, so that the name
        // reads as one phrase.
        return documentText(m_text->browser()->document(), link.start, link.end).simplified();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const RichTextAccessible::Link link = m_text->links().at(m_index);
        // Joins the rectangles of the characters, since a link may wrap. For one that spans two
        // lines the result encloses both pieces, along with other text that lies between them.
        QRect area;
        for (int offset = link.start; offset < link.end; ++offset)
            area |= m_text->characterRect(offset);
        return area;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Must come before the lookup below, as at() requires an index within the list.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QTextBrowser *browser = m_text->browser();
        const RichTextAccessible::Link link = m_text->links().at(m_index);
        const QTextCursor cursor = browser->textCursor();
        s.invisible = !browser->isVisible();
        s.readOnly = true;
        s.linked = true;
        s.focusable = true;
        // Tab highlights a link by selecting exactly its text, so this compares both ends. For a
        // link from 10 to 14, a selection from 10 to 14 counts as focus, while one from 10 to 12
        // is an ordinary selection.
        s.focused = browser->hasFocus() && cursor.selectionStart() == link.start
            && cursor.selectionEnd() == link.end;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isValid())
            return;
        QTextBrowser *browser = m_text->browser();
        // A relative target is resolved against the page shown now, so "b.html" on "help/a.html"
        // leads to "help/b.html". Once the source is set, this part may stand for a link of the
        // new page or be invalid, so nothing is read from it afterwards.
        browser->setSource(browser->source().resolved(QUrl(m_text->links().at(m_index).href)));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const RichTextAccessible *m_text;
    int m_index;
};

// Reports the link that the keyboard highlights as focused, which it is to the user: Tab
// selects the next link's text, and the toolkit reports nothing of it (nor signals it). As a
// selection of text, a screen reader would say the link's text "selected", and "unselected"
// for the one before.
class LinkReporter : public QObject
{
public:
    static constexpr char Name[] = "tallixLinkReporter";

    // The browser is the parent, so the filter is destroyed with it and needs no other owner.
    explicit LinkReporter(QTextBrowser *browser)
        : QObject(browser)
    {
        browser->installEventFilter(this);
        // A link followed leaves the focus on a link of a page that is gone: it is back on the
        // text, at the new page's top, where the keys read on.
        connect(browser, &QTextBrowser::sourceChanged, this, [this, browser] {
            // Queued, so that the report goes out after the change of source has returned to the
            // event loop. The reporter is the context and the browser's child: if the browser is
            // destroyed first, the call is dropped and the plain pointer is not used.
            QMetaObject::invokeMethod(
                this,
                [browser] {
                    // Tested when the queued call runs, since the focus may have moved in the
                    // meantime.
                    if (browser->hasFocus() && QAccessible::isActive()) {
                        QAccessibleEvent focus(browser, QAccessible::Focus);
                        QAccessible::updateAccessibility(&focus);
                    }
                },
                Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the key before the browser does, so the selection is still the old one
        // here. The event is passed on unhandled, or Tab would no longer move between links.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                QPointer<QTextBrowser> browser(static_cast<QTextBrowser *>(watched));
                // Once the browser has moved on to the link.
                QMetaObject::invokeMethod(
                    this,
                    [browser] {
                        if (browser)
                            reportSelection(browser);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void reportSelection(QTextBrowser *browser)
    {
        const QTextCursor cursor = browser->textCursor();
        // Tab may also have carried the focus out of the page or left nothing selected, and then
        // there is no link to report.
        if (!browser->hasFocus() || !cursor.hasSelection() || !QAccessible::isActive())
            return;
        // The cast gives null both for no interface and for one of another class, so one test
        // covers the two.
        auto *text
            = dynamic_cast<RichTextAccessible *>(QAccessible::queryAccessibleInterface(browser));
        if (!text)
            return;
        // A selection that is not exactly a link gives -1, for which linkInterface() returns null,
        // so ordinary selected text is not reported as focus.
        const int link = text->linkAt(cursor.selectionStart(), cursor.selectionEnd());
        if (QAccessibleInterface *focused = text->linkInterface(link)) {
            QAccessibleEvent focus(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
};

} // namespace

void watchRichText(QObject *object)
{
    // Objects of other classes are passed over, so the caller need not sort them first.
    if (auto *browser = qobject_cast<QTextBrowser *>(object))
        helperOf<LinkReporter>(browser);
}

RichTextAccessible::RichTextAccessible(QTextBrowser *browser)
    : QAccessibleWidget(browser, QAccessible::EditableText)
{
}

RichTextAccessible::~RichTextAccessible()
{
    // The parts were registered by hand and point back to this interface, so they have to go with
    // it. Left registered, they would be asked later through a dangling pointer.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

QTextBrowser *RichTextAccessible::browser() const
{
    return static_cast<QTextBrowser *>(widget());
}

QList<QTextTable *> RichTextAccessible::tables() const
{
    QList<QTextTable *> found;
    collectTables(browser()->document()->rootFrame(), found);
    return found;
}

// Makes and registers a part at the first request for its key, and finds it again by its id
// afterwards. A screen reader thus meets one identity for a link or cell however often it asks.
// Callers check ranges before calling, as nothing here tests whether the part exists in the page.
// The map grows with the parts asked for and is not emptied on a change of page.
template<typename Make> QAccessibleInterface *RichTextAccessible::kept(quint64 key, Make make) const
{
    if (const auto at = m_parts.constFind(key); at != m_parts.constEnd())
        return QAccessible::accessibleInterface(*at);
    QAccessibleInterface *part = make();
    m_parts.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

QAccessibleInterface *RichTextAccessible::tableInterface(int index) const
{
    // Without this check a part would be registered for a table that the page doesn't have.
    if (index < 0 || index >= tables().size())
        return nullptr;
    return kept(tableKey(index), [this, index] { return new PageTable(this, index); });
}

QList<RichTextAccessible::Link> RichTextAccessible::links() const
{
    QList<Link> found;
    const QTextDocument *document = browser()->document();
    // Blocks come in document order, those inside table cells included, so a link's index follows
    // the order of reading.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat format = part.charFormat();
            // An anchor without a target is a named place to jump to, not a link to follow.
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = part.position();
            // The end is exclusive, so touching fragments share a number: 10 to 14 and 14 to 18
            // with one target become 10 to 18. A paragraph break takes up a position of its own,
            // so a link carried over into the next paragraph is counted as two.
            const int end = start + part.length();
            // A link's words in several formats (one of them bold) are one link.
            if (!found.isEmpty() && found.last().end == start
                && found.last().href == format.anchorHref())
                found.last().end = end;
            else
                found.append({start, end, format.anchorHref()});
        }
    }
    return found;
}

QAccessibleInterface *RichTextAccessible::linkInterface(int index) const
{
    if (index < 0 || index >= links().size())
        return nullptr;
    return kept(linkKey(index), [this, index] { return new PageLink(this, index); });
}

int RichTextAccessible::linkAt(int start, int end) const
{
    // Both ends must match. The list is taken once, as each call of links() walks the whole
    // document.
    const QList<Link> all = links();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).start == start && all.at(i).end == end)
            return i;
    }
    return -1;
}

QAccessibleInterface *RichTextAccessible::cellInterface(int table, int row, int column) const
{
    // value() gives null for an index outside the list, so the table's index needs no check of its
    // own.
    const QTextTable *t = tables().value(table);
    if (!t || row < 0 || row >= t->rows() || column < 0 || column >= t->columns())
        return nullptr;
    return kept(cellKey(table, row, column),
                [this, table, row, column] { return new PageCell(this, table, row, column); });
}

QAccessible::State RichTextAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Set here because the role is that of editable text, which alone would suggest that the user
    // can type into the page.
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString RichTextAccessible::text(QAccessible::Text t) const
{
    // The value is the whole page with its tables laid out by tabs and line breaks. Other kinds of
    // text, such as the name, stay with the widget's interface.
    if (t == QAccessible::Value)
        return readingText();
    return QAccessibleWidget::text(t);
}

void *RichTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

int RichTextAccessible::childCount() const
{
    return int(tables().size() + links().size()) + QAccessibleWidget::childCount();
}

// Tables come first, then links, then the widget's own children. With 2 tables and 3 links,
// indexes 0 and 1 are tables, 2 to 4 are links, and 5 is the widget's child 0. indexOfChild() must
// keep the same order. A negative index goes to tableInterface(), which returns null.
QAccessibleInterface *RichTextAccessible::child(int index) const
{
    const int tableCount = int(tables().size());
    if (index < tableCount)
        return tableInterface(index);
    const int linkCount = int(links().size());
    if (index < tableCount + linkCount)
        return linkInterface(index - tableCount);
    return QAccessibleWidget::child(index - tableCount - linkCount);
}

int RichTextAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int tableCount = int(tables().size());
    for (int i = 0; i < tableCount; ++i) {
        if (tableInterface(i) == child)
            return i;
    }
    const int linkCount = int(links().size());
    for (int i = 0; i < linkCount; ++i) {
        if (linkInterface(i) == child)
            return tableCount + i;
    }
    // Offset only when found, or the -1 of a stranger would turn into the index of a link or
    // table. Cells end up here too, since their parent is the table.
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : tableCount + linkCount + widgetIndex;
}

std::pair<int, int> RichTextAccessible::selectedRange() const
{
    const QTextCursor cursor = browser()->textCursor();
    if (!cursor.hasSelection())
        return {0, 0};
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

// The start becomes the anchor and the end the caret, so a start beyond the end selects backwards.
// Setting the cursor on the browser is what makes the change visible, as the local cursor is only
// a copy.
void RichTextAccessible::select(int startOffset, int endOffset)
{
    QTextCursor cursor(browser()->document());
    cursor.setPosition(clamped(startOffset));
    cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
    browser()->setTextCursor(cursor);
}

void RichTextAccessible::clearSelection()
{
    QTextCursor cursor = browser()->textCursor();
    cursor.clearSelection();
    browser()->setTextCursor(cursor);
}

int RichTextAccessible::cursorPosition() const
{
    return browser()->textCursor().position();
}

void RichTextAccessible::setCursorPosition(int position)
{
    QTextCursor cursor(browser()->document());
    cursor.setPosition(clamped(position));
    browser()->setTextCursor(cursor);
}

int RichTextAccessible::characterCount() const
{
    // The document also counts the break that closes its last paragraph, which is not text to
    // read. An empty document counts 1 and gives 0 here.
    return qMax(0, browser()->document()->characterCount() - 1);
}

bool RichTextAccessible::lineAround(int offset, int *start, int *end) const
{
    const int count = characterCount();
    // The offset just past the last character is allowed, since the caret can stand there.
    if (offset < 0 || offset > count)
        return false;
    const QTextBlock block = browser()->document()->findBlock(offset);
    // A paragraph that has not been laid out has no lines. The caller then falls back on the
    // toolkit's own search for boundaries.
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0 || offset < block.position()
        || offset > block.position() + block.length() - 1)
        return false;
    // The layout counts from the paragraph's start. For a paragraph at 100 of length 21, its break
    // included, with lines of 12 and 8 characters, offset 105 gives 100 to 112 and offset 115
    // gives 112 to 121, or less where the text ends sooner.
    const QTextLine line = layout->lineForTextPosition(offset - block.position());
    if (!line.isValid())
        return false;
    *start = block.position() + line.textStart();
    // The last line of a paragraph runs to the next paragraph's start, its break included.
    const bool last = line.lineNumber() == layout->lineCount() - 1;
    *end = last ? std::min(count, block.position() + block.length())
                : block.position() + line.textStart() + line.textLength();
    return *start <= offset && offset <= *end;
}

QString RichTextAccessible::lineText(int offset, int step,
                                     QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                     int *endOffset) const
{
    // An offset of -2 stands for the caret and is resolved first, so that the line search and the
    // fallbacks both get a real position.
    if (offset == -2)
        offset = cursorPosition();
    int start = 0;
    int end = 0;
    if (boundaryType != QAccessible::LineBoundary || !lineAround(offset, &start, &end)) {
        if (step < 0)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                              endOffset);
        if (step > 0)
            return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                             endOffset);
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    // No line before the first one, nor after the last one.
    if ((step < 0 && start == 0) || (step > 0 && end >= characterCount())) {
        *startOffset = *endOffset = step < 0 ? 0 : characterCount();
        return QString();
    }
    if (step != 0)
        return lineText(step < 0 ? start - 1 : end, 0, boundaryType, startOffset, endOffset);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString RichTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return lineText(offset, 0, boundaryType, startOffset, endOffset);
}

QString RichTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return lineText(offset, -1, boundaryType, startOffset, endOffset);
}

QString RichTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return lineText(offset, 1, boundaryType, startOffset, endOffset);
}

QRect RichTextAccessible::characterRect(int offset) const
{
    // The offset after the last character is refused here, as the width comes from the caret's
    // place one position further on.
    if (offset < 0 || offset >= characterCount())
        return QRect();
    QTextCursor cursor(browser()->document());
    cursor.setPosition(offset);
    const QRect before = browser()->cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect after = browser()->cursorRect(cursor);
    // The character spans from one caret place to the next: with left edges at 40 and 48 it runs
    // from 40 to 47, as a QRect's right edge is inclusive. If the next place is on another line or
    // further left, the caret's own narrow rectangle stands in.
    QRect character = before;
    if (after.top() == before.top() && after.left() > before.left())
        character.setRight(after.left() - 1);
    return character.translated(browser()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int RichTextAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = browser()->viewport()->mapFromGlobal(point);
    // cursorForPosition() gives the nearest position even for a point outside, so such points are
    // turned away first.
    if (!browser()->viewport()->rect().contains(local))
        return -1;
    return browser()->cursorForPosition(local).position();
}

void RichTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling replaces the user's selection. The caret ends up at endIndex, and that end is the
    // one brought into view.
    select(startIndex, endIndex);
    browser()->ensureCursorVisible();
}

int RichTextAccessible::clamped(int offset) const
{
    // A cursor refuses a position outside the document and stays where it was, so offsets from
    // outside are brought into range first: -5 becomes 0.
    return qBound(0, offset, characterCount());
}

QString RichTextAccessible::readingText() const
{
    const QTextDocument *document = browser()->document();
    // The raw text has one character for each document position, frame marks included. The changes
    // below swap one character for one, so offsets into the result still match the caret and the
    // links.
    QString text = document->toRawText().left(characterCount());
    for (const QTextTable *table : tables()) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A cell's opening mark stands just before its first position. A merged cell turns
                // up at several grid positions and is handled at the one where it begins. A table
                // of two rows with A, B and C, D reads as a line "A, tab, B" and a line "C, tab,
                // D".
                const int marker = cell.firstPosition() - 1;
                if (cell.row() == row && cell.column() == column && marker >= 0
                    && marker < text.size() && text.at(marker) == QChar(FrameStart))
                    text[marker] = column == 0 ? QLatin1Char('\n') : QLatin1Char('\t');
            }
        }
    }
    // Runs after the tables, whose cell marks are tabs or line breaks by then. Done first, it
    // would turn those marks into line breaks and the columns would be lost.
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
