#pragma once
// The errors of the engine. Every one carries the message that the user is shown.

#include <stdexcept>
#include <string>

namespace tallix {

// A failed integer or date conversion; the message already holds the offending text.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Base of the extended-precision arithmetic errors.
class FloatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value too large to store as a Real48, or an extended-precision overflow.
class FloatOverflowError : public FloatError
{
public:
    FloatOverflowError() : FloatError("Floating point overflow") { }
};

// A finite non-zero value divided by zero.
class FloatZeroDivideError : public FloatError
{
public:
    FloatZeroDivideError() : FloatError("Floating point division by zero") { }
};

// An operation without a meaningful result (0/0, infinity minus infinity, a NaN operand...).
class FloatInvalidOpError : public FloatError
{
public:
    FloatInvalidOpError() : FloatError("Invalid floating point operation") { }
};

} // namespace tallix
