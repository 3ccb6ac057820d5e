#pragma once
// Conversions between extended values and the host's long double, for tests, property
// checks and printing, never for the engine's own figures.
//
// Exact wherever long double holds every extended value: the x87 format itself (the bits
// are copied) and the IEEE binary128 of AArch64 (113-bit significand, the same exponent
// range), where the value is rebuilt from sign, exponent and significand. Where long double
// is narrower (a double) the value is rounded. kHostLongDoubleIsX87 tells whether host
// arithmetic on long double gives the engine's own roundings, which is what a reference
// computed in long double needs.
//
//   toHostLongDouble(Extended::fromBits(0x3FFF, 0xC000000000000000)) == 1.5L

#include "points/extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tallix {

inline constexpr bool kHostLongDoubleIsX87
    = std::numeric_limits<long double>::digits == 64 && LDBL_MAX_EXP == 16384;

inline long double toHostLongDouble(Extended x)
{
    const std::uint64_t significand = x.significand();
    const std::uint16_t word = x.signAndExponent();
    if constexpr (kHostLongDoubleIsX87) {
        long double value = 0;
        std::memcpy(&value, &significand, 8);
        std::memcpy(reinterpret_cast<unsigned char *>(&value) + 8, &word, 2);
        return value;
    } else {
        const bool negative = (word & Extended::kSignBit) != 0;
        const int biased = word & Extended::kExponentMask;
        long double magnitude;
        if (x.isNaN())
            magnitude = std::numeric_limits<long double>::quiet_NaN();
        else if (x.isInfinite())
            magnitude = std::numeric_limits<long double>::infinity();
        else // significand * 2^(exponent - 16383 - 63), denormals at the exponent 1
            magnitude = std::ldexp(static_cast<long double>(significand),
                                   (biased == 0 ? 1 : biased) - Extended::kExponentBias - 63);
        return negative ? -magnitude : magnitude;
    }
}

// The extended value of a host long double: exact from the x87 format, rounded once to
// nearest (ties to even) from a wider one, denormals at their own precision.
inline Extended fromHostLongDouble(long double value)
{
    if constexpr (kHostLongDoubleIsX87) {
        unsigned char raw[sizeof value] = {};
        std::memcpy(raw, &value, sizeof value);
        std::uint64_t significand = 0;
        std::uint16_t word = 0;
        std::memcpy(&significand, raw, 8);
        std::memcpy(&word, raw + 8, 2);
        return Extended::fromBits(word, significand);
    } else {
        const bool negative = std::signbit(value);
        if (std::isnan(value))
            return Extended::fromBits(0xFFFF, 0xC000000000000000ull);
        if (std::isinf(value))
            return Extended::infinity(negative);
        if (value == 0)
            return negative ? -Extended() : Extended();
        const long double magnitude = std::fabs(value);
        int exponent = 0;
        const long double fraction = std::frexp(magnitude, &exponent); // [0.5, 1)
        int biased = exponent - 1 + Extended::kExponentBias;
        long double rounded; // the significand as a whole number, rounded to even
        if (biased >= 1) {
            rounded = std::nearbyint(std::ldexp(fraction, 64));
            if (rounded == 0x1p64L) {
                rounded = 0x1p63L;
                ++biased;
            }
            if (biased >= Extended::kExponentMask)
                return Extended::infinity(negative);
        } else {
            // Units of the smallest denormal, 2^-16445; 2^63 of them make the smallest normal.
            rounded = std::nearbyint(std::ldexp(magnitude, 16445));
            biased = rounded == 0x1p63L ? 1 : 0;
        }
        const auto significand = static_cast<std::uint64_t>(rounded);
        const auto word = static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) | biased);
        return Extended::fromBits(word, significand);
    }
}

} // namespace tallix
