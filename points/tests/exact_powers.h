#pragma once
// A slow, obviously correct reference for the powers of ten: 10^n as an exact big integer,
// rounded once to the 64-bit significand of the extended format (nearest, ties to even).

#include "points/extended.h"

#include <cstdint>
#include <vector>

namespace tallix::test {

// A non-negative integer in 32-bit limbs, least significant first.
class BigNatural
{
public:
    explicit BigNatural(std::uint32_t value)
        : m_limbs {value}
    {
    }

    void multiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : m_limbs) {
            const std::uint64_t product = std::uint64_t {limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    // Number of significant bits (the value is never zero here).
    std::int64_t bitLength() const
    {
        std::uint32_t top = m_limbs.back();
        std::int64_t bits = static_cast<std::int64_t>(m_limbs.size() - 1) * 32;
        while (top != 0) {
            ++bits;
            top >>= 1;
        }
        return bits;
    }
    bool bit(std::int64_t index) const
    {
        if (index < 0)
            return false;
        return (m_limbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u;
    }

private:
    std::vector<std::uint32_t> m_limbs;
};

// The extended value nearest to 10^n (n >= 0), from the exact integer.
inline Extended nearestPowerOfTen(int n)
{
    BigNatural power(1);
    for (int i = 0; i < n; ++i)
        power.multiplyBy(10);
    const std::int64_t length = power.bitLength();
    std::uint64_t significand = 0;
    for (std::int64_t i = 0; i < 64; ++i)
        significand = (significand << 1) | (power.bit(length - 1 - i) ? 1u : 0u);
    // The bits below the 64 kept: the first decides, the others break a tie.
    const bool half = power.bit(length - 65);
    bool sticky = false;
    for (std::int64_t i = length - 66; i >= 0 && !sticky; --i)
        sticky = power.bit(i);
    std::int64_t exponent = length - 1;
    if (half && (sticky || (significand & 1u))) {
        if (++significand == 0) {
            significand = Extended::kIntegerBit;
            ++exponent;
        }
    }
    return Extended::fromBits(static_cast<std::uint16_t>(exponent + Extended::kExponentBias),
                              significand);
}

} // namespace tallix::test
