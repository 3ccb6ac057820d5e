#pragma once
// HardwareExtended: the extended type on the x87 unit itself, through x86 long double.
// The contract of every operation is the one written in extended.h; this class is chosen
// there on x86-64 and serves as the reference that SoftwareExtended is tested against.

#include "points/bit_cast.h"
#include "points/errors.h"
#include "points/extended_format.h"

#include <cfloat>
#include <cmath>
#include <compare>
#include <cstdint>

#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error                                                                                             \
    "long double is not the 80-bit x87 extended format here: build with the software extended type (TALLIX_SOFT_EXTENDED)."
#endif

namespace tallix {

class HardwareExtended : public ExtendedFormat
{
public:
    constexpr HardwareExtended() noexcept = default;

    static HardwareExtended fromBits(std::uint16_t signAndExponent,
                                     std::uint64_t significand) noexcept
    {
        return HardwareExtended(bit_cast<long double>(Layout {significand, signAndExponent, {}}));
    }
    std::uint16_t signAndExponent() const noexcept
    {
        return bit_cast<Layout>(m_value).signAndExponent;
    }
    std::uint64_t significand() const noexcept { return bit_cast<Layout>(m_value).significand; }
    bool signBit() const noexcept { return (signAndExponent() & kSignBit) != 0; }
    bool identical(HardwareExtended other) const noexcept
    {
        return signAndExponent() == other.signAndExponent() && significand() == other.significand();
    }

    static HardwareExtended fromInt(std::int64_t n) noexcept
    {
        return HardwareExtended(static_cast<long double>(n));
    }
    static HardwareExtended fromDouble(double d) noexcept
    {
        return HardwareExtended(static_cast<long double>(d));
    }
    static HardwareExtended infinity(bool negative = false) noexcept
    {
        return fromBits(static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kIntegerBit);
    }

    bool isZero() const noexcept { return m_value == 0.0L; }
    bool isFinite() const noexcept { return std::isfinite(m_value); }
    bool isInfinite() const noexcept { return std::isinf(m_value); }
    bool isNaN() const noexcept { return std::isnan(m_value); }

    HardwareExtended operator-() const noexcept { return HardwareExtended(-m_value); }

    friend HardwareExtended operator+(HardwareExtended a, HardwareExtended b)
    {
        return checked(a.m_value + b.m_value, a, b);
    }
    friend HardwareExtended operator-(HardwareExtended a, HardwareExtended b)
    {
        return checked(a.m_value - b.m_value, a, b);
    }
    friend HardwareExtended operator*(HardwareExtended a, HardwareExtended b)
    {
        return checked(a.m_value * b.m_value, a, b);
    }
    friend HardwareExtended operator/(HardwareExtended a, HardwareExtended b)
    {
        if (b.m_value == 0.0L && !a.isNaN()) {
            if (a.m_value == 0.0L)
                throw FloatInvalidOpError();
            if (a.isFinite())
                throw FloatZeroDivideError();
        }
        return checked(a.m_value / b.m_value, a, b);
    }
    HardwareExtended &operator+=(HardwareExtended b) { return *this = *this + b; }
    HardwareExtended &operator-=(HardwareExtended b) { return *this = *this - b; }
    HardwareExtended &operator*=(HardwareExtended b) { return *this = *this * b; }
    HardwareExtended &operator/=(HardwareExtended b) { return *this = *this / b; }

    // Numeric: +0 equals -0, a NaN is unordered (every comparison with it is false but !=).
    friend std::partial_ordering operator<=>(HardwareExtended a, HardwareExtended b) noexcept
    {
        return a.m_value <=> b.m_value;
    }
    friend bool operator==(HardwareExtended a, HardwareExtended b) noexcept
    {
        return a.m_value == b.m_value;
    }

    // FRNDINT in the default mode.
    HardwareExtended roundToInteger() const
    {
        if (isNaN())
            throw FloatInvalidOpError();
        return HardwareExtended(__builtin_rintl(m_value));
    }
    // FISTP in the default mode.
    std::int64_t toInt64() const
    {
        const long double r = __builtin_rintl(m_value);
        if (!(r >= -0x1p63L && r < 0x1p63L))
            throw FloatInvalidOpError();
        return static_cast<std::int64_t>(r);
    }
    double toDouble() const
    {
        const double d = static_cast<double>(m_value);
        if (std::isinf(d) && isFinite())
            throw FloatOverflowError();
        return d;
    }
    int exponent2() const noexcept { return std::ilogb(m_value); }

private:
    // The 80 bits as they lie in a long double, little-endian, with the padding up to its
    // size (bytes, since their value is unspecified).
    struct Layout
    {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
        unsigned char padding[sizeof(long double) - 10];
    };
    static_assert(sizeof(Layout) == sizeof(long double));

    constexpr explicit HardwareExtended(long double v) noexcept
        : m_value(v)
    {
    }

    // The x87 unit traps on an overflow or an invalid result only when no operand was
    // already infinite or NaN; mirrors that.
    static HardwareExtended checked(long double r, HardwareExtended a, HardwareExtended b)
    {
        if (std::isinf(r) && a.isFinite() && b.isFinite())
            throw FloatOverflowError();
        if (std::isnan(r))
            throw FloatInvalidOpError();
        return HardwareExtended(r);
    }

    long double m_value = 0.0L;
};

} // namespace tallix
