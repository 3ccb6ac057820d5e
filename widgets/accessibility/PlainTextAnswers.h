#pragma once
// The answers of a text interface that every text of the program gives alike: one selection at
// most, and the whole text one run without attributes.
//
// The toolkit's own text interfaces report every attribute run as empty (start and end at the
// asked offset). A screen reader that joins those runs to cut the text it speaks then drops the
// last character: '05/01/2000' is read as '05/01/200' and a one-character text as nothing.

#include <QAccessibleTextInterface>
#include <QString>

#include <utility>

class PlainTextAnswers : public QAccessibleTextInterface
{
public:
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const auto [start, end] = selectedRange();
        if (selectionIndex != 0 || start == end)
            return;
        *startOffset = start;
        *endOffset = end;
    }
    int selectionCount() const override
    {
        const auto [start, end] = selectedRange();
        return start == end ? 0 : 1;
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            clearSelection();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            select(startOffset, endOffset);
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return readingText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(readingText().size()); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run over the whole text, without attributes; past the end, an empty run there.
        const int count = characterCount();
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = qBound(0, offset, count);
            return QString();
        }
        *startOffset = 0;
        *endOffset = count;
        return QString();
    }

protected:
    // The text as assistive technology reads it.
    virtual QString readingText() const = 0;
    // The selected offsets, start before end; equal when nothing is selected.
    virtual std::pair<int, int> selectedRange() const = 0;
    virtual void select(int startOffset, int endOffset) = 0;
    virtual void clearSelection() = 0;
};
