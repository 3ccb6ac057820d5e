#pragma once
// The length that a plain edit of the main window holds: one character more than the engine
// reads (kMaxInputTextLength), counted as the engine counts, so that a longer paste is cut there
// and Compute refuses it with the engine's own message, as the command line does.

#include <QValidator>

#include <cstddef>

class QLineEdit;

// Counts the text's characters as the engine counts its UTF-8 (one for each code point; a lone
// surrogate, which becomes one replacement character, one too) and, past the limit, takes off
// whole characters from the end of what was just inserted (the caret's place), so that a
// character is never cut in two. It refuses nothing: the text is always kept, cut.
class InputLengthValidator : public QValidator
{
    Q_OBJECT

public:
    InputLengthValidator(std::size_t limit, QObject *parent);

    State validate(QString &input, int &pos) const override;

    // The characters of a text as the engine counts them once the window hands it over.
    static std::size_t engineLength(const QString &text);

private:
    std::size_t m_limit;
};

// Gives an edit the engine's limit and one character more, and the UTF-16 room that so many
// characters may need.
void limitToEngineLength(QLineEdit *edit);
