#pragma once
// SoftwareExtended: the 80-bit x87 extended format computed with integer arithmetic only,
// giving on every processor the bits that the x87 unit gives in its default mode (64-bit
// precision, round to nearest with ties to even, every exception masked except that
// overflow, division by zero and invalid operations throw). The contract of every
// operation is the one written in extended.h.
//
// Encodings that the engine never makes are read the way the x87 unit (387 and later)
// reads them, so the two implementations agree on every 80-bit pattern:
// - unnormals (exponent 1..7FFE with the integer bit clear), pseudo-infinities and
//   pseudo-NaNs (exponent 7FFF, integer bit clear) count as NaNs: arithmetic on them is
//   an invalid operation, they compare unordered and become the default NaN as doubles;
// - pseudo-denormals (exponent 0, integer bit set) are read as the denormal exponent
//   (2^-16382) times the significand, which is the normal value with exponent 1; no
//   result is ever a pseudo-denormal.
//
// Every result is rounded once, from the exact value: a result below 2^-16382 is
// rounded at the precision of the denormals (so it may round up to the smallest normal).
//
//   SoftwareExtended::fromInt(1) / SoftwareExtended::fromInt(3)  ->  3FFD AAAAAAAAAAAAAAAB

#include "points/extended_format.h"

#include <compare>
#include <cstdint>

namespace tallix {

class SoftwareExtended : public ExtendedFormat
{
public:
    constexpr SoftwareExtended() noexcept = default;

    static constexpr SoftwareExtended fromBits(std::uint16_t signAndExponent,
                                               std::uint64_t significand) noexcept
    {
        return SoftwareExtended(signAndExponent, significand);
    }
    constexpr std::uint16_t signAndExponent() const noexcept { return m_signAndExponent; }
    constexpr std::uint64_t significand() const noexcept { return m_significand; }
    constexpr bool signBit() const noexcept { return (m_signAndExponent & kSignBit) != 0; }
    constexpr bool identical(SoftwareExtended other) const noexcept
    {
        return m_signAndExponent == other.m_signAndExponent && m_significand == other.m_significand;
    }

    static SoftwareExtended fromInt(std::int64_t n) noexcept;
    static SoftwareExtended fromDouble(double d) noexcept;
    static constexpr SoftwareExtended infinity(bool negative = false) noexcept
    {
        return fromBits(static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kIntegerBit);
    }

    constexpr bool isZero() const noexcept { return biasedExponent() == 0 && m_significand == 0; }
    constexpr bool isFinite() const noexcept
    {
        return biasedExponent() == 0
            || (biasedExponent() != kExponentMask && (m_significand & kIntegerBit) != 0);
    }
    constexpr bool isInfinite() const noexcept
    {
        return biasedExponent() == kExponentMask && m_significand == kIntegerBit;
    }
    constexpr bool isNaN() const noexcept { return !isFinite() && !isInfinite(); }

    constexpr SoftwareExtended operator-() const noexcept
    {
        return SoftwareExtended(static_cast<std::uint16_t>(m_signAndExponent ^ kSignBit),
                                m_significand);
    }

    friend SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b)
    {
        return add(a, b, false);
    }
    friend SoftwareExtended operator-(SoftwareExtended a, SoftwareExtended b)
    {
        return add(a, b, true);
    }
    friend SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b);
    friend SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b);
    SoftwareExtended &operator+=(SoftwareExtended b) { return *this = *this + b; }
    SoftwareExtended &operator-=(SoftwareExtended b) { return *this = *this - b; }
    SoftwareExtended &operator*=(SoftwareExtended b) { return *this = *this * b; }
    SoftwareExtended &operator/=(SoftwareExtended b) { return *this = *this / b; }

    // Numeric: +0 equals -0, a NaN is unordered (every comparison with it is false but !=).
    friend std::partial_ordering operator<=>(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend bool operator==(SoftwareExtended a, SoftwareExtended b) noexcept
    {
        return (a <=> b) == 0;
    }

    SoftwareExtended roundToInteger() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    // As the x86 C library gives it: INT_MIN for a zero or a NaN, INT_MAX for an infinity.
    int exponent2() const noexcept;

private:
    constexpr SoftwareExtended(std::uint16_t signAndExponent, std::uint64_t significand) noexcept
        : m_significand(significand)
        , m_signAndExponent(signAndExponent)
    {
    }
    constexpr int biasedExponent() const noexcept { return m_signAndExponent & kExponentMask; }

    static SoftwareExtended add(SoftwareExtended a, SoftwareExtended b, bool subtract);

    std::uint64_t m_significand = 0;
    std::uint16_t m_signAndExponent = 0;
};

} // namespace tallix
