#pragma once
// Real48: the 6-byte real in which every stored score is held.
//
//   byte 0      biased exponent e (bias 129); e = 0 means zero whatever the other bytes hold
//   bytes 1..5  39-bit fraction, least significant byte first (byte 5 bits 0-6 on top)
//   byte 5 bit 7  sign
//   value = (-1)^sign * 2^(e - 129) * (1 + f / 2^39)
//
// Examples: 1 = 81 00 00 00 00 00, 25 = 85 00 00 00 00 48, 0.1 = 7D CD CC CC CC 4C.

#include "points/extended.h"

#include <array>
#include <cstdint>

namespace tallix {

class Real48
{
public:
    using Bytes = std::array<std::uint8_t, 6>;
    static constexpr int kExponentBias = 129;
    static constexpr int kFractionBits = 39;
    static constexpr std::uint8_t kSignBit = 0x80;

    // Zero (six zero bytes).
    constexpr Real48() noexcept = default;
    static constexpr Real48 fromBytes(const Bytes &bytes) noexcept { return Real48(bytes); }
    constexpr const Bytes &bytes() const noexcept { return m_bytes; }

    // Rounds x into the 6-byte form: of the 64-bit significand the top 40 bits stay and
    // only the most significant dropped bit is looked at, so halves round away from zero
    // (1 + 2^-40 stores as 1 + 2^-39). Results below 2^-128 become zero silently; a
    // magnitude of (2 - 2^-40) * 2^126 or more (or an infinity) throws FloatOverflowError.
    static Real48 store(Extended x);
    // Exact.
    Extended load() const noexcept;

    // Equality on the six bytes.
    friend constexpr bool operator==(const Real48 &, const Real48 &) noexcept = default;

private:
    constexpr explicit Real48(const Bytes &bytes) noexcept : m_bytes(bytes) { }
    Bytes m_bytes {};
};

} // namespace tallix
