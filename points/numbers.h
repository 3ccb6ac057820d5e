#pragma once
// Conversions between number texts and values. The decimal point is always '.', there is
// no grouping, and the user's regional settings play no part.

#include "points/extended.h"

#include <cstddef>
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

// True when ParseNumberText reads the whole text as a number (the empty text too), false for a
// text that it reads only in part ('1.5x', '-', '2e').
bool IsNumberText(std::string_view text) noexcept;

// Reads a 32-bit integer, decimal with optional sign or '$' and hexadecimal digits.
// Throws ConversionError "'%s' is not a valid integer value".
std::int32_t ParseIntegerText(std::string_view text);

// A score as text. Never fails.
// - Below 2^120 in magnitude (1.329227995784915872...e36): fixed form, '-' where the sign bit
//   is set, the integer digits, '.', two decimals ('124.88', '-0.00', and 1.2e36 as
//   '1200000000000000000000000000000000000.00').
// - From 2^120 on: exponent form, ' ' or '-', two significant digits, four exponent digits
//   (' 1.3E+0036' for 2^120, ' 1.7E+0038').
// - INF, -INF and NAN for the values that are not finite.
// The digits are those of m * 10^17 rounded to a whole number (ties to even): m is |x| itself
// below 10, so that the value is held to 17 decimals, and from 10 on |x| divided by rounded
// powers of ten into 1 <= m < 16, which holds 18 significant digits, 19 where they start with
// 10 to 15; integer positions beyond them are 0 (2^120 - 2^56 gives
// '1329227995784915873000000000000000000.00'). Those digits are then rounded half up, which on
// a magnitude is half away from zero: on the third decimal in fixed form (124.875 gives
// '124.88', -0.005 '-0.01', 99.995 '100.00', and 2.675, which the 48-bit store keeps just
// below, '2.67'); on the third significant digit in exponent form (9.96e37 gives ' 1.0E+0038'),
// but where the digits start with 10 to 15 on the fourth, the third then dropped (1.06e37 gives
// ' 1.0E+0037', 1.096e37 ' 1.1E+0037'). So a value with at most 15 integer digits comes out as
// its exact decimal value rounded half away from zero, unless it lies nearer to a half-way
// value than the digits hold (0.125 - 2^-67 gives '0.13').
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

// The characters of a text as the message rule above counts them, counted up to limit + 1 at
// most, so that a huge text costs no more than the limit.
std::size_t CountCharacters(std::string_view text, std::size_t limit) noexcept;

} // namespace tallix
