#include "real48.h"

#include "errors.h"

namespace tallix {

namespace {

// The extended exponent bias (16383) less the Real48 bias (129).
constexpr int kExponentOffset = Extended::kExponentBias - Real48::kExponentBias; // 16254
constexpr int kDroppedBits = 64 - (Real48::kFractionBits + 1);                    // 24
constexpr std::uint64_t kFractionMask = (std::uint64_t {1} << Real48::kFractionBits) - 1;

} // namespace

Real48 Real48::store(Extended x)
{
    if (x.isNaN())
        throw FloatInvalidOpError();
    if (x.isInfinite())
        throw FloatOverflowError();
    // 1. Zero of either sign; an extended denormal (exponent field 0) lies far below 2^-128.
    const int biased = x.signAndExponent() & Extended::kExponentMask;
    if (x.isZero() || biased == 0)
        return Real48();
    // 2. Keep 40 bits; only the first dropped bit is looked at, so halves go away from zero:
    // 1 + 2^-40 (significand 8000000000800000) becomes 1 + 2^-39.
    const std::uint64_t significand = x.significand();
    std::uint64_t kept = significand >> kDroppedBits;
    int exponent = biased - kExponentOffset;
    if ((significand >> (kDroppedBits - 1)) & 1u) {
        ++kept;
        if (kept >> (Real48::kFractionBits + 1)) { // carried out of the 40 bits
            kept >>= 1;
            ++exponent;
        }
    }
    // 3.
    if (exponent <= 0)
        return Real48();
    if (exponent > 255)
        throw FloatOverflowError();
    // 4.
    const std::uint64_t fraction = kept & kFractionMask;
    Bytes bytes {};
    bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 5; ++i)
        bytes[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (x.signBit())
        bytes[5] = static_cast<std::uint8_t>(bytes[5] | kSignBit);
    return Real48(bytes);
}

Extended Real48::load() const noexcept
{
    if (m_bytes[0] == 0)
        return Extended();
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | m_bytes[static_cast<std::size_t>(i)];
    fraction &= kFractionMask;
    const auto sign = static_cast<std::uint16_t>((m_bytes[5] & kSignBit) ? Extended::kSignBit : 0);
    return Extended::fromBits(static_cast<std::uint16_t>(sign | (m_bytes[0] + kExponentOffset)),
                              Extended::kIntegerBit | (fraction << kDroppedBits));
}

} // namespace tallix
