/*
 * Answers assistive technology about a QLineEdit and carries out its edits, asking the widget anew
 * each time and keeping no copy of text, caret or selection. Reads go through readingText and
 * selectedRange, from which the inherited PlainTextAnswers builds its counts, substrings and runs.
 * Edits meet in setText with the Value role: deleteText and insertText are special cases of
 * replaceText, which builds the whole new text and passes it there, so the read-only, validator
 * and length checks sit in one place. The queries around an offset turn a hidden text away first,
 * then resolve the caret offset, then leave the search for boundaries to Qt.
 */
#include "widgets/accessibility/LineEditAccessible.h"

#include "points/dates.h"
#include "points/errors.h"
#include "widgets/DateEd97.h"
#include "widgets/accessibility/SpokenText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

LineEditAccessible::LineEditAccessible(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
    // Qt reports objects connected to these signals as controlled by the edit.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QAccessibleInterface *LineEditAccessible::create(const QString &className, QObject *object)
{
    // Qt asks again for each base class up the meta-object chain, so a derived edit arrives here
    // under the name QLineEdit. The match is also what makes the downcast valid.
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new LineEditAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

QLineEdit *LineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit *>(object());
}

QString LineEditAccessible::readingText() const
{
    // With any other echo mode the text reads as empty, so characterCount gives 0 and each
    // substring is empty too.
    return lineEdit()->echoMode() == QLineEdit::Normal ? spokenText(lineEdit()->text())
                                                       : QString();
}

QString LineEditAccessible::dateProblem(const QLineEdit *edit)
{
    if (!qobject_cast<const TDateEdit97 *>(edit) || edit->text().isEmpty())
        return QString();
    // The parsed date is dropped; only whether parsing throws matters, and the exception's message
    // becomes the reason.
    try {
        tallix::ParseDateText(edit->text().toStdString());
    } catch (const tallix::ConversionError &error) {
        return spokenText(QString::fromStdString(error.message()));
    }
    return QString();
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    // Answered before the base class is asked, so that the Value role follows the same echo mode
    // rule as the text interface.
    if (t == QAccessible::Value)
        return readingText();
    QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        own = lineEdit()->placeholderText();
    // The field shows no message when it takes the focus back from a text that is no date;
    // its description says why while it holds that focus. Given the focus again otherwise
    // (after the stop box that said why, or the calendar), it is just the field.
    if (t == QAccessible::Description && own.isEmpty()) {
        const auto *field = qobject_cast<const TDateEdit97 *>(lineEdit());
        if (field && field->holdsFocusTakenBack())
            own = dateProblem(lineEdit());
    }
    return own;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (lineEdit()->isReadOnly())
        return;
    // As if typed: the validator and the length limit apply.
    QString fixed = text;
    // QLineEdit::setText does not run the validator, so it is asked here. It takes text and
    // position by reference and may rewrite the text, which is why the copy is what gets set. An
    // Intermediate result passes, as it does during typing.
    int position = 0;
    if (const QValidator *validator = lineEdit()->validator()) {
        if (validator->validate(fixed, position) == QValidator::Invalid)
            return;
    }
    lineEdit()->setText(fixed.left(lineEdit()->maxLength()));
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (lineEdit()->isReadOnly())
        s.readOnly = true;
    else
        s.editable = true;
    // The same test as in readingText, so a field whose text reads as empty is also marked as a
    // password.
    if (lineEdit()->echoMode() != QLineEdit::Normal)
        s.passwordEdit = true;
    s.selectableText = true;
    return s;
}

void *LineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The two text interfaces are separate bases at different addresses, so each pointer must be
    // cast to its own base before it becomes a void pointer.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

std::pair<int, int> LineEditAccessible::selectedRange() const
{
    // Without a selection QLineEdit gives -1 as the start; equal offsets are what PlainTextAnswers
    // counts as no selection.
    if (!lineEdit()->hasSelectedText())
        return {0, 0};
    return {lineEdit()->selectionStart(), lineEdit()->selectionEnd()};
}

void LineEditAccessible::select(int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length: offsets 2 to 5 become start 2, length 3.
    lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

void LineEditAccessible::clearSelection()
{
    lineEdit()->deselect();
}

int LineEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

bool LineEditAccessible::hidesText(int *startOffset, int *endOffset) const
{
    if (lineEdit()->echoMode() == QLineEdit::Normal)
        return false;
    *startOffset = *endOffset = -1;
    return true;
}

int LineEditAccessible::resolvedOffset(int offset) const
{
    // -2 stands for the caret's place.
    return offset == -2 ? cursorPosition() : offset;
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    if (hidesText(startOffset, endOffset))
        return QString();
    return QAccessibleTextInterface::textBeforeOffset(resolvedOffset(offset), boundaryType,
                                                      startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    if (hidesText(startOffset, endOffset))
        return QString();
    return QAccessibleTextInterface::textAfterOffset(resolvedOffset(offset), boundaryType,
                                                     startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    if (hidesText(startOffset, endOffset))
        return QString();
    return QAccessibleTextInterface::textAtOffset(resolvedOffset(offset), boundaryType, startOffset,
                                                  endOffset);
}

QRect LineEditAccessible::characterRect(int offset) const
{
    // Measured from the caret, whose place already allows for the frame, the margins, the
    // alignment and any scrolling of a long text.
    const QString shown = lineEdit()->displayText();
    // The place after the last character is a valid caret position but has no character, so it
    // gets an empty rectangle.
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetrics metrics = lineEdit()->fontMetrics();
    const QRect caret = lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The edit widens the caret's rectangle on both sides for repainting; the caret is its
    // middle.
    const int caretX = caret.left() + caret.width() / 2;
    const int caretAt = lineEdit()->cursorPosition();
    // With the caret after 3 characters at x 40 and each character 8 wide, offset 5 lies at 40 +
    // 40 - 24 = 56 and offset 1 at 40 + 8 - 24 = 24.
    const int left = caretX + metrics.horizontalAdvance(shown.left(offset))
        - metrics.horizontalAdvance(shown.left(caretAt));
    const QRect character(left, caret.top(), metrics.horizontalAdvance(shown.at(offset)),
                          caret.height());
    // Accessibility clients expect screen coordinates; the caret's rectangle is in the widget's
    // own.
    return character.translated(lineEdit()->mapToGlobal(QPoint(0, 0)));
}

int LineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = lineEdit()->mapFromGlobal(point);
    if (!lineEdit()->rect().contains(local))
        return -1;
    return lineEdit()->cursorPositionAt(local);
}

void LineEditAccessible::scrollToSubstring(int, int endIndex)
{
    // The edit scrolls to keep its caret visible, so bringing a substring into view moves the real
    // caret to its end.
    lineEdit()->setCursorPosition(endIndex);
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    const QString current = lineEdit()->text();
    // Equal offsets are allowed and insert without removing; both at the text's size append. In
    // "05/01/2000", replacing 3 to 5 with "12" gives "05/12/2000".
    if (startOffset < 0 || startOffset > endOffset || endOffset > current.size())
        return;
    setText(QAccessible::Value,
            QString(current).replace(startOffset, endOffset - startOffset, text));
}
