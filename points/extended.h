#pragma once
// Extended: the engine's one real type, the 80-bit x87 extended format
// (sign, 15-bit exponent with bias 16383, 64-bit significand with an explicit integer bit).
//
// Every operation rounds to nearest with ties to even, as the x87 unit does in its
// default mode (64-bit precision). Underflow quietly gives a denormal or zero. Overflow,
// division by zero and invalid operations throw instead of producing an infinity or a
// NaN; an operand that already is infinite (only the power-of-ten scaling makes one)
// passes through as the x87 unit passes it. All error rules live here, so that another
// implementation of the same format can stand in on processors without it.
//
//   Extended::fromInt(1) / Extended::fromInt(3)  ->  bits 3FFD AAAAAAAAAAAAAAAB
//   Extended::fromBits(0x7FFE, ~0ull) * 2        ->  throws FloatOverflowError

#include "errors.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "long double is not the 80-bit x87 extended format on this compiler and processor: the engine cannot compute its figures here."
#endif

namespace tallix {

class Extended
{
public:
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000ull;

    // +0.
    constexpr Extended() noexcept = default;

    // The value whose 80 bits are the given sign-and-exponent word and significand.
    static Extended fromBits(std::uint16_t signAndExponent, std::uint64_t significand) noexcept
    {
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &significand, 8);
        std::memcpy(raw + 8, &signAndExponent, 2);
        Extended e;
        std::memcpy(&e.m_value, raw, sizeof raw);
        return e;
    }
    std::uint16_t signAndExponent() const noexcept
    {
        std::uint16_t word;
        std::memcpy(&word, reinterpret_cast<const unsigned char *>(&m_value) + 8, 2);
        return word;
    }
    std::uint64_t significand() const noexcept
    {
        std::uint64_t bits;
        std::memcpy(&bits, &m_value, 8);
        return bits;
    }
    bool signBit() const noexcept { return (signAndExponent() & kSignBit) != 0; }
    // Two values are identical when all 80 bits agree (+0 and -0 differ).
    bool identical(Extended other) const noexcept
    {
        return signAndExponent() == other.signAndExponent() && significand() == other.significand();
    }

    // Exact.
    static Extended fromInt(std::int64_t n) noexcept { return Extended(static_cast<long double>(n)); }
    // Exact: every double is an extended value.
    static Extended fromDouble(double d) noexcept { return Extended(static_cast<long double>(d)); }
    static Extended infinity(bool negative = false) noexcept
    {
        return fromBits(static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kIntegerBit);
    }

    bool isZero() const noexcept { return m_value == 0.0L; }
    bool isFinite() const noexcept { return std::isfinite(m_value); }
    bool isInfinite() const noexcept { return std::isinf(m_value); }
    bool isNaN() const noexcept { return std::isnan(m_value); }

    // Flips the sign bit; never fails.
    Extended operator-() const noexcept { return Extended(-m_value); }

    friend Extended operator+(Extended a, Extended b) { return checked(a.m_value + b.m_value, a, b); }
    friend Extended operator-(Extended a, Extended b) { return checked(a.m_value - b.m_value, a, b); }
    friend Extended operator*(Extended a, Extended b) { return checked(a.m_value * b.m_value, a, b); }
    friend Extended operator/(Extended a, Extended b)
    {
        if (b.m_value == 0.0L && !a.isNaN()) {
            if (a.m_value == 0.0L)
                throw FloatInvalidOpError();
            if (a.isFinite())
                throw FloatZeroDivideError();
        }
        return checked(a.m_value / b.m_value, a, b);
    }
    Extended &operator+=(Extended b) { return *this = *this + b; }
    Extended &operator-=(Extended b) { return *this = *this - b; }
    Extended &operator*=(Extended b) { return *this = *this * b; }
    Extended &operator/=(Extended b) { return *this = *this / b; }

    // Numeric comparison: +0 equals -0; a NaN is unordered.
    friend bool operator==(Extended a, Extended b) noexcept { return a.m_value == b.m_value; }
    friend bool operator!=(Extended a, Extended b) noexcept { return a.m_value != b.m_value; }
    friend bool operator<(Extended a, Extended b) noexcept { return a.m_value < b.m_value; }
    friend bool operator<=(Extended a, Extended b) noexcept { return a.m_value <= b.m_value; }
    friend bool operator>(Extended a, Extended b) noexcept { return a.m_value > b.m_value; }
    friend bool operator>=(Extended a, Extended b) noexcept { return a.m_value >= b.m_value; }

    // The nearest whole number, ties to even (FRNDINT in the default mode). Infinities stay.
    Extended roundToInteger() const
    {
        if (isNaN())
            throw FloatInvalidOpError();
        return Extended(__builtin_rintl(m_value));
    }
    // The nearest whole number, ties to even, as a 64-bit integer (FISTP). A NaN, an
    // infinity or a value outside the int64 range is an invalid operation.
    std::int64_t toInt64() const
    {
        const long double r = __builtin_rintl(m_value);
        if (!(r >= -0x1p63L && r < 0x1p63L))
            throw FloatInvalidOpError();
        return static_cast<std::int64_t>(r);
    }
    // Nearest double, ties to even; a finite value beyond the double range overflows.
    double toDouble() const
    {
        const double d = static_cast<double>(m_value);
        if (std::isinf(d) && isFinite())
            throw FloatOverflowError();
        return d;
    }
    // e with 2^e <= |x| < 2^(e+1), for a finite non-zero x (denormals included).
    int exponent2() const noexcept { return std::ilogb(m_value); }

private:
    constexpr explicit Extended(long double v) noexcept : m_value(v) { }

    // The x87 unit traps on an overflow or an invalid result only when no operand was
    // already infinite or NaN; mirrors that.
    static Extended checked(long double r, Extended a, Extended b)
    {
        if (std::isinf(r) && a.isFinite() && b.isFinite())
            throw FloatOverflowError();
        if (std::isnan(r))
            throw FloatInvalidOpError();
        return Extended(r);
    }

    long double m_value = 0.0L;
};

} // namespace tallix
