#pragma once
// What assistive technology sees of a read-only rich text, the help pages: read-only text, each
// table row on a line of its own with its cells apart, each table as a table of cells, each link
// as a link that takes the focus as Tab highlights it, and lines as the screen shows them, so
// that a reader moving down a paragraph reads one line at a time, not the paragraph again.
//
// The toolkit reads such a text with the characters that stand for frames and table cells in
// the document ("figures:\ufdd0End of Cycle\ufdd003/31/2001"). Here every such marker becomes
// a line break or, between the cells of a row, a tab: one character for one, so that offsets
// stay the document's positions for the caret, the selection and the character places.

#include "widgets/accessibility/PlainTextAnswers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>

class QTextBrowser;
class QTextTable;

// From then on tells assistive technology which link Tab has highlighted in a text browser, as
// the toolkit does not: the focus on that link; once for each browser. Before the browser is
// first shown.
void watchRichText(QObject *object);

class RichTextAccessible : public QAccessibleWidget, public PlainTextAnswers
{
public:
    explicit RichTextAccessible(QTextBrowser *browser);
    ~RichTextAccessible() override;

    QTextBrowser *browser() const;
    // The document's tables in the order of the text.
    QList<QTextTable *> tables() const;
    // The interface of the table at an index of tables(), or of one of its cells; made once and
    // kept while this interface lives, for whatever page is shown (nullptr past the ends).
    QAccessibleInterface *tableInterface(int index) const;
    QAccessibleInterface *cellInterface(int table, int row, int column) const;

    // A link of the text: where its text starts and ends, and where it leads.
    struct Link
    {
        int start;
        int end;
        QString href;
    };
    // The links of the shown page in the order of the text.
    QList<Link> links() const;
    // The interface of the link at an index of links(), made once and kept like the tables'.
    QAccessibleInterface *linkInterface(int index) const;
    // The index of the link whose text is exactly from start to end; -1 for none.
    int linkAt(int start, int end) const;

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    using PlainTextAnswers::text;
    void *interface_cast(QAccessible::InterfaceType t) override;
    // The tables first, then the links, then the viewport and the scroll bars.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // QAccessibleTextInterface
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int characterCount() const override;
    // Lines as laid out on the screen; other boundaries as the toolkit finds them.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

protected:
    QString readingText() const override;
    std::pair<int, int> selectedRange() const override;
    void select(int startOffset, int endOffset) override;
    void clearSelection() override;

private:
    int clamped(int offset) const;
    // The screen line that holds offset: from its start to the next line's; false where the
    // layout knows no line there.
    bool lineAround(int offset, int *start, int *end) const;
    // The text of the screen line at offset (step 0), the one before it (-1) or after it (1);
    // boundaries other than lines as the toolkit finds them.
    QString lineText(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                     int *startOffset, int *endOffset) const;
    // The part kept under key, made by make the first time.
    template<typename Make> QAccessibleInterface *kept(quint64 key, Make make) const;

    mutable QHash<quint64, QAccessible::Id> m_parts;
};
