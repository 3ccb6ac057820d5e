#pragma once
// The errors of the engine. Every one carries the message that the user is shown.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tallix {

// The error box's rule: a message gains a full stop unless it is empty or the code of its last
// character is not above the full stop's (0x2E): 'is not a valid date' gains one, 'Oops!',
// 'Done.' and 'file)' do not. Read on UTF-8 bytes: the last byte of a character beyond ASCII
// is above 0x7F, so the last byte decides as the last character does.
inline bool TakesFullStop(std::string_view message) noexcept
{
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

inline std::string ErrorBoxText(std::string message)
{
    if (TakesFullStop(message))
        message += '.';
    return message;
}

// Base of the engine's errors. The message is held whole, NUL bytes included: message() gives
// all of it, what() the same characters for the standard interface (read as a C string, that
// one ends at the first NUL). Shown and written messages use message().
class Error : public std::exception
{
public:
    explicit Error(std::string message)
        : m_message(std::make_shared<const std::string>(std::move(message)))
    {
    }
    const std::string &message() const noexcept { return *m_message; }
    const char *what() const noexcept override { return m_message->c_str(); }

private:
    // Shared, so that copying an error, as throwing may, never allocates or throws.
    std::shared_ptr<const std::string> m_message;
};

// A failed integer or date conversion; the message already holds the offending text.
class ConversionError : public Error
{
public:
    using Error::Error;
};

// Base of the extended-precision arithmetic errors.
class FloatError : public Error
{
public:
    using Error::Error;
};

// A value too large to store as a Real48, or an extended-precision overflow.
class FloatOverflowError : public FloatError
{
public:
    FloatOverflowError()
        : FloatError("Floating point overflow")
    {
    }
};

// A finite non-zero value divided by zero.
class FloatZeroDivideError : public FloatError
{
public:
    FloatZeroDivideError()
        : FloatError("Floating point division by zero")
    {
    }
};

// An operation without a meaningful result (0/0, infinity minus infinity, a NaN operand...).
class FloatInvalidOpError : public FloatError
{
public:
    FloatInvalidOpError()
        : FloatError("Invalid floating point operation")
    {
    }
};

} // namespace tallix
