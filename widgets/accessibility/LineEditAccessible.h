#pragma once
// What assistive technology sees of a single-line edit: editable text named as the edit is,
// whose text, caret and selection it can read and set. It stands in for the toolkit's own
// interface, whose attribute runs cut the text short (PlainTextAnswers.h).

#include "widgets/accessibility/PlainTextAnswers.h"

#include <QAccessibleWidget>

class QLineEdit;

class LineEditAccessible : public QAccessibleWidget,
                           public PlainTextAnswers,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *edit);

    // For QAccessible::installFactory: this interface for every QLineEdit, derived classes
    // included unless a factory of their own answers first.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    // Why the text of a date field is no date ("'13/45/2000' is not a valid date"): its
    // accessible description while it holds the focus it took back for that. Empty for a
    // date, an empty text or another edit.
    static QString dateProblem(const QLineEdit *edit);

    QString text(QAccessible::Text t) const override;
    using PlainTextAnswers::text;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    // The text as assistive technology may read it: none of a password's.
    QString readingText() const override;
    std::pair<int, int> selectedRange() const override;
    void select(int startOffset, int endOffset) override;
    void clearSelection() override;

private:
    QLineEdit *lineEdit() const;
    // For a password: no text around any offset (-1, -1).
    bool hidesText(int *startOffset, int *endOffset) const;
    int resolvedOffset(int offset) const;
};
