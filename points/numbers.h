#pragma once
// Conversions between number texts and values. The decimal point is always '.', there is
// no grouping, and the user's regional settings play no part.

#include "points/extended.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

// x multiplied by 10^n (n > 0) or divided by 10^-n (n < 0): by 10^(|n| mod 32), then by
// 10^(32 * (|n| / 32 mod 16)), then by 10^(512 * (|n| / 512)), each product or quotient
// rounded; each power is the extended value nearest to the exact power. |n| >= 5120
// gives +infinity (n > 0) or zero (n < 0) whatever x is. Throws FloatOverflowError when
// a product overflows.
Extended ScaleByPowerOfTen(Extended x, std::int64_t n);

// Reads a decimal number ('-2.5e3'). Never fails on a bad text: an invalid text gives the
// digits accumulated up to the offending character as one whole number ('1.5x' gives 15).
// Throws FloatOverflowError only, when the accumulation or the scaling overflows.
Extended ParseNumberText(std::string_view text);

// Reads a 32-bit integer, decimal with optional sign or '$' and hexadecimal digits.
// Throws ConversionError "'%s' is not a valid integer value".
std::int32_t ParseIntegerText(std::string_view text);

// A score with two decimals in a field of at least three characters ('124.88', '-0.00');
// magnitudes above 10^36 in exponent form (' 1.7E+0038'). Never fails.
std::string FormatPoints(Extended x);

// Decimal digits with a leading '-' when negative ('-15', '0').
std::string FormatIntegerText(std::int32_t n);

// The ConversionError message built from a pattern with one %s and the whole text; a
// message longer than 4096 characters becomes "Format result longer than 4096 characters".
// The text is counted as UTF-8: each well-formed sequence (one code point, shortest form, no
// surrogate) is one character, and each byte outside such a sequence counts as one character
// too, so that 5,000 stray bytes are 5,000 characters ('\xE2\x82' without its third byte is
// two).
std::string FormatConversionMessage(std::string_view pattern, std::string_view text);

} // namespace tallix
