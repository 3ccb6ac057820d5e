#pragma once
// Shared helpers of the engine tests: readable printing of Real48 and Extended values,
// values from raw bits, and a fixture that pins the date settings and the clock.

#include "points/dates.h"
#include "points/errors.h"
#include "points/extended.h"
#include "points/extended_host.h"
#include "points/points.h"
#include "points/real48.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace tallix {

namespace test {

// The host long double of the same value (exact on x87 and binary128 hosts).
inline long double hostValue(Extended x)
{
    return toHostLongDouble(x);
}

inline Extended fromHost(long double value)
{
    return fromHostLongDouble(value);
}

// "3FFF 8000000000000000 (1)": the 80 bits and the value.
inline std::string describe(Extended x)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04X %016llX (%.21Lg)",
                  static_cast<unsigned>(x.signAndExponent()),
                  static_cast<unsigned long long>(x.significand()), hostValue(x));
    return text;
}

// "85 00 00 00 00 48 (25)".
inline std::string describe(const Real48 &r)
{
    std::string text;
    char part[48];
    for (const std::uint8_t b : r.bytes()) {
        std::snprintf(part, sizeof part, "%02X ", static_cast<unsigned>(b));
        text += part;
    }
    std::snprintf(part, sizeof part, "(%.21Lg)", hostValue(r.load()));
    return text + part;
}

} // namespace test

inline void PrintTo(Extended x, std::ostream *os)
{
    *os << test::describe(x);
}

inline void PrintTo(const Real48 &r, std::ostream *os)
{
    *os << test::describe(r);
}

namespace test {

inline Extended bits(std::uint16_t signAndExponent, std::uint64_t significand)
{
    return Extended::fromBits(signAndExponent, significand);
}

inline Real48 real48(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                     std::uint8_t b4, std::uint8_t b5)
{
    return Real48::fromBytes({b0, b1, b2, b3, b4, b5});
}

// Bit-for-bit equality of two extended values, printed in hex when it fails.
inline ::testing::AssertionResult identical(Extended expected, Extended actual)
{
    if (expected.identical(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "expected " << describe(expected) << "\n  actual " << describe(actual);
}

// The type and whole message of what f throws: "ConversionError: ...",
// "FloatOverflowError: ...", "FloatError: ..." or "no error".
template<class F> std::string errorOf(F &&f)
{
    try {
        f();
    } catch (const ConversionError &error) {
        return "ConversionError: " + error.message();
    } catch (const FloatOverflowError &error) {
        return "FloatOverflowError: " + error.message();
    } catch (const FloatError &error) {
        return "FloatError: " + error.message();
    }
    return "no error";
}

// "5545300000": one rating digit per report row, A first; rows not given are not rated.
inline std::array<EprRating, 10> ratings(const std::string &digits)
{
    std::array<EprRating, 10> result {};
    for (std::size_t i = 0; i < digits.size() && i < result.size(); ++i)
        result[i] = static_cast<EprRating>(digits[i] - '0');
    return result;
}

// A row of texts that a conversion rejects.
struct BadText
{
    const char *label;
    std::string text;
};

inline const std::string kOverflow = "FloatOverflowError: Floating point overflow";
inline const std::string kTooLong = "ConversionError: Format result longer than 4096 characters";

// The main window's date settings and a clock fixed on 22 December 2026.
class PinnedDates : public ::testing::Test
{
protected:
    static constexpr CivilDate kToday {2026, 12, 22};
    ScopedDateSettings m_settings {DateSettings {"mm/dd/yyyy", '/'}};
    ScopedLocalClock m_clock {[] { return kToday; }};
};

} // namespace test
} // namespace tallix
