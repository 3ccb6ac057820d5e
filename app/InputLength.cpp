#include "app/InputLength.h"

#include "points/design.h"
#include "points/numbers.h"

#include <QLineEdit>

namespace {

// The UTF-16 units of the character that ends at end (end > 0): two for a surrogate pair.
int unitsBefore(const QString &text, int end)
{
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? 2
                                                                                               : 1;
}

// Takes off up to count characters that end at end; returns how many units went.
int removeBefore(QString &text, int end, std::size_t &count)
{
    int start = end;
    while (count > 0 && start > 0) {
        start -= unitsBefore(text, start);
        --count;
    }
    text.remove(start, end - start);
    return end - start;
}

} // namespace

InputLengthValidator::InputLengthValidator(std::size_t limit, QObject *parent)
    : QValidator(parent)
    , m_limit(limit)
{
}

std::size_t InputLengthValidator::engineLength(const QString &text)
{
    // Converted as the window converts what it hands to the engine.
    const std::string utf8 = text.toStdString();
    return tallix::CountCharacters(utf8, utf8.size());
}

QValidator::State InputLengthValidator::validate(QString &input, int &pos) const
{
    const std::size_t length = engineLength(input);
    if (length <= m_limit)
        return Acceptable;
    std::size_t excess = length - m_limit;
    // The inserted text ends at the caret: its tail goes, as an edit's length limit cuts a paste.
    pos -= removeBefore(input, qBound(0, pos, int(input.size())), excess);
    if (excess > 0)
        removeBefore(input, int(input.size()), excess);
    pos = qBound(0, pos, int(input.size()));
    return Acceptable;
}

void limitToEngineLength(QLineEdit *edit)
{
    const std::size_t held = tallix::kMaxInputTextLength + 1;
    edit->setValidator(new InputLengthValidator(held, edit));
    // The edit's own limit counts UTF-16 units: room for as many characters of two each, so
    // that a huge paste is cut early and stays cheap to count.
    edit->setMaxLength(static_cast<int>(2 * held));
}
