#pragma once
// Seeded operands for the extended-format tests, aimed where the rounding, the denormal
// and overflow boundaries and the special encodings are, and the operations that both
// extended implementations share, applied to raw bit patterns with every outcome (result
// bits or error) captured, so that two implementations compare as plain data.

#include "points/errors.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace tallix::test {

struct Bits
{
    std::uint16_t signAndExponent = 0;
    std::uint64_t significand = 0;
};

enum class Op {
    Add,
    Subtract,
    Multiply,
    Divide,
    Compare,
    RoundToInteger,
    ToInt64,
    ToDouble,
    FromDouble,
    FromInt,
    Exponent2,
    Classify,
};

enum class Fault { None, Overflow, ZeroDivide, Invalid };

// What an operation gave: its error, or the result's bits (the 80 bits of an extended
// result as high = sign and exponent, low = significand; other results in low).
struct Outcome
{
    Fault fault = Fault::None;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

std::string describe(Op op);
std::string describe(Bits x);
std::string describe(const Outcome &o);

// Operands for one operation: both operands of a binary operation are made together, so
// that ties, cancellations and results next to the boundaries come up often.
class OperandSource
{
public:
    explicit OperandSource(std::uint64_t seed)
        : m_random(seed)
    {
    }
    void operands(Op op, Bits &a, Bits &b);

private:
    std::uint64_t next() { return m_random(); }
    // Uniform in [low, high].
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool oneIn(int n) { return next() % static_cast<std::uint64_t>(n) == 0; }
    std::uint64_t significand();
    std::uint64_t shortSignificand(int bits);
    Bits value(int biasedExponent);
    Bits special();
    Bits anyOperand();
    void addends(Bits &a, Bits &b);
    void factors(Bits &a, Bits &b, bool divide);
    Bits nearInteger();
    Bits nearDoubleRange();

    std::mt19937_64 m_random;
};

template<class T> T make(Bits x)
{
    return T::fromBits(x.signAndExponent, x.significand);
}

template<class T> Outcome outcomeOf(T x)
{
    return {Fault::None, x.signAndExponent(), x.significand()};
}

// Applies op to a and b (b only where the operation takes two operands; FromDouble and
// FromInt read a's significand as a double or an int64).
template<class T> Outcome apply(Op op, Bits a, Bits b)
{
    const T x = make<T>(a);
    const T y = make<T>(b);
    try {
        switch (op) {
        case Op::Add:
            return outcomeOf(x + y);
        case Op::Subtract:
            return outcomeOf(x - y);
        case Op::Multiply:
            return outcomeOf(x * y);
        case Op::Divide:
            return outcomeOf(x / y);
        case Op::Compare: {
            const unsigned mask = (x == y ? 1u : 0u) | (x != y ? 2u : 0u) | (x < y ? 4u : 0u)
                | (x <= y ? 8u : 0u) | (x > y ? 16u : 0u) | (x >= y ? 32u : 0u);
            return {Fault::None, mask, 0};
        }
        case Op::RoundToInteger:
            return outcomeOf(x.roundToInteger());
        case Op::ToInt64:
            return {Fault::None, 0, static_cast<std::uint64_t>(x.toInt64())};
        case Op::ToDouble: {
            const double d = x.toDouble();
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            return {Fault::None, 0, bits};
        }
        case Op::FromDouble: {
            double d;
            std::memcpy(&d, &a.significand, sizeof d);
            return outcomeOf(T::fromDouble(d));
        }
        case Op::FromInt:
            return outcomeOf(T::fromInt(static_cast<std::int64_t>(a.significand)));
        case Op::Exponent2:
            return {Fault::None, 0, static_cast<std::uint32_t>(x.exponent2())};
        case Op::Classify: {
            const unsigned mask = (x.isZero() ? 1u : 0u) | (x.isFinite() ? 2u : 0u)
                | (x.isInfinite() ? 4u : 0u) | (x.isNaN() ? 8u : 0u) | (x.signBit() ? 16u : 0u);
            const T negated = -x;
            return {Fault::None, (std::uint64_t {negated.signAndExponent()} << 8) | mask,
                    negated.significand()};
        }
        }
    } catch (const FloatOverflowError &) {
        return {Fault::Overflow, 0, 0};
    } catch (const FloatZeroDivideError &) {
        return {Fault::ZeroDivide, 0, 0};
    } catch (const FloatInvalidOpError &) {
        return {Fault::Invalid, 0, 0};
    }
    return {};
}

} // namespace tallix::test
