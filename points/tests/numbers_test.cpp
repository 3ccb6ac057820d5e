/*
 * Checks the conversions between text and the extended number format: scaling by powers of ten,
 * reading numbers and integers from text, writing points and integers, and building conversion
 * error messages. Fixed tables pin the edge cases, while seeded random loops compare against
 * references derived another way, from the host's long double arithmetic or the C library's
 * printing and parsing. The scaling is tested first because reading a text with a fraction or an
 * exponent depends on it. Where the sign of a zero or the last bit matters the results are
 * compared bit for bit, elsewhere by value or as text. The tests share only constant tables and
 * helper functions, so they can run alone or in any order.
 */
#include "points/tests/test_support.h"

#include "points/errors.h"
#include "points/numbers.h"
#include "points/real48.h"
#include "points/tests/exact_powers.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

namespace tallix {
namespace {

using test::bits;
using test::identical;

// In this program n is never negative: a negative scaling divides by the positive power, because
// 10^-n is not exact in binary and would bring in a second rounding.
long double hostPower(std::int64_t n)
{
    return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr); // correctly rounded
}

// Every power of ten that the scaling holds, re-derived from the exact integer: 10^0..10^31,
// 10^(32k) for k = 1..15 and 10^(512k) for k = 1..9. Scaling 1 by such an n multiplies by
// that one constant (the others are 1), so the result is the constant itself.
TEST(ScaleByPowerOfTen, everyConstantIsTheNearestToTheExactPower)
{
    std::vector<int> exponents;
    // The three groups follow the way the scaling splits n, so each listed n needs a single
    // constant: 31 stays in the first group, 32 begins the second, and 512 the third.
    for (int n = 0; n < 32; ++n)
        exponents.push_back(n);
    for (int k = 1; k < 16; ++k)
        exponents.push_back(32 * k);
    for (int k = 1; k < 10; ++k)
        exponents.push_back(512 * k);
    for (const int n : exponents) {
        SCOPED_TRACE("10^" + std::to_string(n));
        const Extended exact = test::nearestPowerOfTen(n);
        EXPECT_TRUE(identical(exact, ScaleByPowerOfTen(Extended::fromInt(1), n)));
        // A second, independent derivation (on a wider long double, rounded once more).
        EXPECT_TRUE(identical(exact, test::fromHost(hostPower(n))));
    }
}

TEST(ScaleByPowerOfTen, powersUpToTwentySevenAreExact)
{
    // 10^27 is 5^27 * 2^27, and 5^27 (about 7.5e18) still fits in a 64-bit significand, while 5^28
    // (about 3.7e19) does not. The running product is therefore exact for each value compared; the
    // multiplication after the last pass gives an inexact 10^28 that is not used.
    long double exact = 1;
    for (int n = 0; n <= 27; ++n, exact *= 10) {
        SCOPED_TRACE(n);
        EXPECT_EQ(test::hostValue(ScaleByPowerOfTen(Extended::fromInt(1), n)), exact);
        EXPECT_EQ(test::hostValue(test::nearestPowerOfTen(n)), exact);
    }
}

// One scaling with its result, compared bit for bit, so a row can tell a negative zero from a
// positive one.
struct ScaleRow
{
    const char *label;
    Extended x;
    std::int64_t n;
    Extended expected;
};

// The outright answers begin at 5120 because 31 + 32*15 + 512*9 = 5119 is the largest exponent
// that the three groups of constants can form. In the last row 0.1 is 1.6 * 2^-4, which gives the
// biased exponent 16383 - 4 = 0x3FFB; the repeating C digits of the significand end in D because
// the part cut off is more than half a unit.
const ScaleRow kScaleRows[] = {
    {"n = 0 leaves x alone", Extended::fromDouble(2.5), 0, Extended::fromDouble(2.5)},
    {"n = 0 keeps a negative zero", -Extended(), 0, -Extended()},
    {"5120 gives infinity whatever x is", Extended(), 5120, Extended::infinity()},
    {"also for a negative x", Extended::fromInt(-3), 5120, Extended::infinity()},
    {"-5120 gives zero", Extended::fromInt(7), -5120, Extended()},
    {"the largest int64", Extended::fromInt(1), INT64_MAX, Extended::infinity()},
    {"the smallest int64, no overflow in |n|", Extended::fromInt(1), INT64_MIN, Extended()},
    {"5119 does not give infinity outright: 0 stays 0", Extended(), 5119, Extended()},
    {"far below the denormals: zero, quietly", Extended::fromInt(1), -5119, Extended()},
    {"dividing 1 by 10^1 rounds once", Extended::fromInt(1), -1, bits(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
};

TEST(ScaleByPowerOfTen, edgeTable)
{
    for (const ScaleRow &row : kScaleRows) {
        SCOPED_TRACE(row.label);
        EXPECT_TRUE(identical(row.expected, ScaleByPowerOfTen(row.x, row.n)));
    }
}

TEST(ScaleByPowerOfTen, productBeyondTheRangeThrowsOverflow)
{
    // The largest finite value is about 1.19e4932. So 10^4932 fits and 10^4933 does not, and -20 *
    // 10^4931 = -2e4932 is too large although its power alone fits. Unlike an exponent of 5120 or
    // more, which quietly gives infinity, these products must throw.
    EXPECT_THROW(ScaleByPowerOfTen(Extended::fromInt(1), 4933), FloatOverflowError);
    EXPECT_THROW(ScaleByPowerOfTen(Extended::fromInt(-20), 4931), FloatOverflowError);
    EXPECT_NO_THROW(ScaleByPowerOfTen(Extended::fromInt(1), 4932));
}

// Against the host: the same decomposition with powers from the C library's correctly
// rounded conversion and the host's own rounding of each product or quotient.
TEST(ScaleByPowerOfTen, randomScalingsMatchTheHost)
{
    if (!kHostLongDoubleIsX87)
        GTEST_SKIP() << "the reference is host arithmetic on the x87 long double";
    // The fixed seed makes each run draw the same operands, so a failure can be repeated.
    std::mt19937_64 random(5120);
    for (int i = 0; i < 20000; ++i) {
        // Setting the low bit keeps the 64-bit integer from being zero, and the x87 long double
        // holds it exactly. Scaled by 2^-63, the magnitude lies between 2^-63 and just under 2.
        const long double x
            = std::ldexp(static_cast<long double>(random() | 1u), -63) * ((random() & 1) ? -1 : 1);
        // The remainder is 0 to 10238, so n runs from -5119 to 5119. It stays inside the range
        // where the scaling really computes, short of the outright infinity or zero at 5120 and
        // -5120.
        const auto n = static_cast<std::int64_t>(random() % 10239) - 5119;
        const std::int64_t m = n < 0 ? -n : n;
        long double expected = x;
        // The parts add up to m: 1000 splits into 8, 480 and 512. Their order, smallest group
        // first, has to match the scaling under test, since each product or quotient is rounded
        // and another order can change the last bit.
        for (const std::int64_t part : {m % 32, 32 * (m / 32 % 16), 512 * (m / 512)}) {
            if (part == 0 && m != 0)
                continue;
            // For n = 0 this divides by 10^0 = 1, which leaves x as it is.
            expected = n > 0 ? expected * hostPower(part) : expected / hostPower(part);
        }
        SCOPED_TRACE("x = " + test::describe(test::fromHost(x)) + ", n = " + std::to_string(n));
        // The host turns an overflow into infinity and carries on, where the scaling has to throw,
        // so an infinite reference means that an exception is expected.
        if (std::isinf(expected)) {
            EXPECT_THROW(ScaleByPowerOfTen(test::fromHost(x), n), FloatOverflowError);
            continue;
        }
        EXPECT_TRUE(identical(test::fromHost(expected), ScaleByPowerOfTen(test::fromHost(x), n)));
    }
}

// One text and the value it must read as. The comparison is by value, where -0 equals 0, so the
// sign of a zero needs its own test further down.
struct ParseRow
{
    const char *label;
    std::string text;
    long double expected;
};

// A text that stops being a number gives the digits gathered so far, without point, exponent or
// sign: "1.5x" is 15 and "-5x" is 5. In a valid text the fraction digits are subtracted from the
// exponent before scaling, as the long rows show: 5001 fraction digits with e5001 scale by 10^0
// and give 3, while 10000 fraction digits scale by 10^-10000 and give zero.
const ParseRow kParseRows[] = {
    {"empty", "", 0},
    {"blanks only: invalid, nothing accumulated", "   ", 0},
    {"digit", "3", 3},
    {"leading blank", " 2.5", 2.5L},
    {"no integer digits", ".5", 0.5L},
    {"a lone point", ".", 0},
    {"trailing point", "5.", 5},
    {"exponent", "1e2", 100},
    {"capital exponent with sign", "25E-1", 2.5L},
    {"exponent only", "E5", 0},
    {"negative", "-3", -3},
    {"explicit plus", "+4", 4},
    {"trailing blank: the digits as accumulated", "12 ", 12},
    {"letter after a fraction: all digits as one number", "1.5x", 15},
    {"invalid text loses its sign", "-5x", 5},
    {"comma", "1,000", 1},
    {"letters", "abc", 0},
    {"sign alone", "-", 0},
    {"no hexadecimal form", "$10", 0},
    {"exponent without digits", "1e", 1},
    {"exponent sign without digits", "2.5e+", 25},
    {"letter after the exponent: no exponent, no point", "1.25e5x", 125},
    {"second point", "1.2.3", 12},
    {"a blank between sign and digits", "- 5", 0},
    {"a hundred-digit exponent gives zero", "1e-" + std::string(100, '9'), 0},
    {"a huge negative exponent with zeros in front", "5e-" + std::string(100, '0') + "1", 0.5L},
    {"leading zeros of an exponent", "7e" + std::string(5000, '0') + "2", 700},
    {"ten thousand fraction digits, scaled away", "0." + std::string(9999, '0') + "1", 0},
    {"long fraction balanced by the exponent", "0." + std::string(5000, '0') + "3e5001", 3},
    {"zero with a huge exponent below", "0e-99999999999999999999999", 0},
};

TEST(ParseNumberText, table)
{
    for (const ParseRow &row : kParseRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(test::hostValue(ParseNumberText(row.text)), row.expected);
    }
}

// Whether the whole text is read as a number, or only its digits up to where it stops being
// one (the sheet says why for the latter).
TEST(IsNumberText, tellsAWholeNumberTextFromOneReadInPart)
{
    // Being a number does not require a digit: the empty text, a lone point and "E5" count, but
    // blanks alone and a lone sign do not. A huge exponent also leaves the text a number. The last
    // row is built with an explicit length because the literal "\0" would become an empty string,
    // which is accepted.
    const std::pair<std::string, bool> rows[] = {
        {"", true},        {"3", true},        {" 2.5", true},   {".5", true},
        {".", true},       {"5.", true},       {"25E-1", true},  {"E5", true},
        {"+4", true},      {"-0", true},       {"1e" + std::string(5000, '9'), true},
        {"   ", false},    {"12 ", false},     {"1.5x", false},  {"1,000", false},
        {"-", false},      {"$10", false},     {"1e", false},    {"2.5e+", false},
        {"1.2.3", false},  {"- 5", false},     {"1\tx", false}, {std::string(1, '\0'), false},
    };
    for (const auto &[text, number] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsNumberText(text), number);
    }
}

TEST(ParseNumberText, negativeZeroKeepsItsSign)
{
    // The bitwise comparison is needed here because -0 == 0 holds. The second text has no digits
    // at all, yet its sign must survive.
    EXPECT_TRUE(identical(-Extended(), ParseNumberText("-0")));
    EXPECT_TRUE(identical(-Extended(), ParseNumberText("-.")));
}

TEST(ParseNumberText, hugeExponentGivesInfinityEvenForZero)
{
    EXPECT_TRUE(ParseNumberText("1e5120").isInfinite());
    EXPECT_TRUE(ParseNumberText("0e" + std::string(100, '9')).isInfinite());
    // Scaling by 5120 or more gives positive infinity even for a negative operand, so the minus
    // sign has to take effect on the scaled result.
    EXPECT_TRUE(identical(Extended::infinity(true), ParseNumberText("-1e9999")));
    // Reading the text does not throw; the overflow appears only when the infinity is stored in
    // the narrower format.
    EXPECT_THROW(Real48::store(ParseNumberText("0e9999")), FloatOverflowError);
}

TEST(ParseNumberText, overflowOfTheAccumulationOrScalingThrows)
{
    // Captures the error as text, so that one comparison covers both that something was thrown and
    // which error it was.
    const auto expectOverflow = [](const std::string &label, const std::string &text) {
        SCOPED_TRACE(label);
        EXPECT_EQ(test::errorOf([&] { ParseNumberText(text); }), test::kOverflow);
    };
    expectOverflow("ten thousand digits", std::string(10000, '9'));
    // The digits overflow before the invalid character is reached, so the error wins over
    // returning a partly read number.
    expectOverflow("also after an invalid character later", std::string(5000, '9') + "x");
    expectOverflow("scaling", "1e4933");
    // Neither part overflows alone: 4000 ones are about 1.1e3999 and 10^1000 is in range, but the
    // product is about 1.1e4999.
    expectOverflow("scaling of a long integer", std::string(4000, '1') + "e1000");
}

TEST(ParseNumberText, aMillionCharactersEndQuickly)
{
    // No time limit is asserted; work that grew with the square of the length would show as a run
    // that hardly ends. The zeros also check that length alone causes no overflow, since a leading
    // zero adds nothing to the accumulated value.
    EXPECT_EQ(test::hostValue(ParseNumberText(std::string(1000000, ' '))), 0);
    EXPECT_EQ(test::hostValue(ParseNumberText("1" + std::string(1000000, 'x'))), 1);
    EXPECT_EQ(test::hostValue(ParseNumberText(std::string(1000000, '0') + "7")), 7);
    EXPECT_EQ(test::hostValue(ParseNumberText("." + std::string(1000000, '0'))), 0);
}

// Texts of at most 19 digits accumulate exactly, and a power of at most 27 is exact, so the
// result is rounded once: it must be the correctly rounded value of the C library.
TEST(ParseNumberText, randomShortTextsAreCorrectlyRounded)
{
    if (!kHostLongDoubleIsX87)
        GTEST_SKIP() << "the reference is host arithmetic on the x87 long double";
    std::mt19937_64 random(1989);
    for (int i = 0; i < 50000; ++i) {
        // At most 19 digits, because 10^19 - 1 is below 2^64 and so fits the significand exactly.
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string text = (random() & 1) ? "-" : "";
        // The position may equal the number of digits; the loop then never reaches it and the text
        // has no point.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        const int fraction = point < digits ? digits - point : 0;
        // Adding the fraction length back makes the final scaling, exponent minus fraction, lie
        // between -27 and 27. For "12.345" the fraction is 3; a drawn scaling of 3 gives the
        // exponent 6, and 12.345e6 is 12345 * 10^3.
        const int exponent = static_cast<int>(random() % 55) - 27 + fraction;
        if (exponent - fraction > 27 || exponent - fraction < -27)
            continue;
        text += "e" + std::to_string(exponent);
        SCOPED_TRACE(text);
        EXPECT_TRUE(
            identical(test::fromHost(std::strtold(text.c_str(), nullptr)), ParseNumberText(text)));
    }
}

struct FormatRow
{
    const char *label;
    Extended value;
    const char *text;
};

Extended stored(const char *text)
{
    return Real48::store(ParseNumberText(text)).load();
}

// Fixed form ends at 2^120, about 1.33e36, and not at a power of ten. Exponent form keeps a place
// for the sign, so positive values start with a blank. The row just below 0.125 shows two
// roundings: at 17 decimals it becomes 0.125 exactly, which then rounds up to 0.13. Many rows call
// the parser while the table is being initialized, so an exception there ends the program instead
// of failing one test.
const FormatRow kFormatRows[] = {
    {"an exact half rounds up", Extended::fromDouble(124.875), "124.88"},
    {"0.125", Extended::fromDouble(0.125), "0.13"},
    {"zero", Extended(), "0.00"},
    {"half", Extended::fromDouble(0.5), "0.50"},
    {"negative", Extended::fromDouble(-2.5), "-2.50"},
    {"carry into a new digit", ParseNumberText("9.999"), "10.00"},
    {"carry into a third digit", ParseNumberText("99.999"), "100.00"},
    {"135", Extended::fromInt(135), "135.00"},
    {"1000", Extended::fromInt(1000), "1000.00"},
    {"a negative value rounding to zero keeps its sign", ParseNumberText("-0.004"), "-0.00"},
    {"-0.005 rounds away", ParseNumberText("-0.005"), "-0.01"},
    {"negative zero", -Extended(), "-0.00"},
    {"1/6 stored", Real48::store(Extended::fromInt(1) / Extended::fromInt(6)).load(), "0.17"},
    {"2.675 stored lies below", stored("2.675"), "2.67"},
    {"1.005 stored", stored("1.005"), "1.00"},
    {"0.005 stored lies above", stored("0.005"), "0.01"},
    {"100.005 stored", stored("100.005"), "100.01"},
    {"exponent form above 10^36", ParseNumberText("1.7e38"), " 1.7E+0038"},
    {"exponent form of a negative value", ParseNumberText("-1.7e38"), "-1.7E+0038"},
    {"2e36", ParseNumberText("2e36"), " 2.0E+0036"},
    {"rounding carries into the exponent", ParseNumberText("9.96e37"), " 1.0E+0038"},
    {"rounding carries through the lead digit", ParseNumberText("9.96e36"), " 1.0E+0037"},
    {"1.2e36 still in fixed form, 18 digits then zeros", ParseNumberText("1.2e36"),
     "1200000000000000000000000000000000000.00"},
    {"just below 2^120, the last in fixed form, 19 digits then zeros",
     bits(16383 + 119, 0xFFFFFFFFFFFFFFFF), "1329227995784915873000000000000000000.00"},
    {"2^120, the first in exponent form", bits(16383 + 120, Extended::kIntegerBit), " 1.3E+0036"},
    {"-2^120", bits(0x8000 | (16383 + 120), Extended::kIntegerBit), "-1.3E+0036"},
    {"just below 0.125 rounds up, held to 17 decimals", bits(16383 - 4, 0xFFFFFFFFFFFFFFFF),
     "0.13"},
    // With a lead digit '1' (m from 10 to 16) the digits are rounded at the third significant
    // digit and the second is written as it then stands: 1.1897e4932 and 1.06e37 lose it.
    {"lead digit 1: the largest extended value", bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), " 1.1E+4932"},
    {"lead digit 1 within the scores' range", ParseNumberText("1.06e37"), " 1.0E+0037"},
    {"lead digit 1 carrying", ParseNumberText("1.096e37"), " 1.1E+0037"},
    {"the smallest denormal", bits(0x0000, 1), "0.00"},
    {"10^18 exactly", Extended::fromInt(1000000000000000000), "1000000000000000000.00"},
    {"19 digits: the 19th is rounded into the 18 kept", Extended::fromInt(1234567890123456789),
     "1234567890123456790.00"},
    {"20 digits: further integer positions are 0", Extended::fromInt(9223372036854775807),
     "9223372036854775810.00"},
    {"at 2^63 the lead digit stays 0 below 16", bits(16383 + 63, Extended::kIntegerBit),
     "9223372036854775810.00"},
};

TEST(FormatPoints, table)
{
    for (const FormatRow &row : kFormatRows) {
        SCOPED_TRACE(std::string(row.label) + ": " + test::describe(row.value));
        EXPECT_EQ(FormatPoints(row.value), row.text);
    }
}

TEST(FormatPoints, nonFiniteValuesAreWrittenPlainly)
{
    EXPECT_EQ(FormatPoints(Extended::infinity()), "INF");
    EXPECT_EQ(FormatPoints(Extended::infinity(true)), "-INF");
    EXPECT_EQ(FormatPoints(bits(0x7FFF, 0xC000000000000000)), "NAN");
}

// The exact decimal expansion of the value (the C library prints it exactly), rounded to two
// decimals half away from zero: what the numbered algorithm gives while the value has at most
// 15 integer digits, barring a tie in the 18th digit that random values do not hit.
std::string referenceFixed(long double value)
{
    char exact[128];
    // The sign is dropped here and put back at the end from the sign bit, so a negative value that
    // rounds to zero still reads "-0.00".
    std::snprintf(exact, sizeof exact, "%.40Lf", std::fabs(value));
    std::string digits(exact);
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, 2);
    // The digits are held without their point, and the third decimal alone decides, since a 5
    // there means at least half. For 9.996 the kept digits are 999: the carry turns each 9 into 0,
    // runs off the front and inserts a 1, giving 1000, which is written as 10.00.
    if (digits[point + 3] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(0, "1");
        else
            ++kept[i - 1];
    }
    while (kept.size() < 3)
        kept.insert(0, "0");
    while (kept.size() > 3 && kept[0] == '0')
        kept.erase(0, 1);
    return std::string(std::signbit(value) ? "-" : "") + kept.substr(0, kept.size() - 2) + "."
        + kept.substr(kept.size() - 2);
}

TEST(FormatPoints, randomStoredScoresMatchTheExactDecimalExpansion)
{
    if (!kHostLongDoubleIsX87)
        GTEST_SKIP() << "the reference is host arithmetic on the x87 long double";
    std::mt19937_64 random(2000);
    for (int i = 0; i < 50000; ++i) {
        // Forcing the integer bit on makes the significand that of a normal number.
        const std::uint64_t significand = random() | Extended::kIntegerBit;
        const int exponent = static_cast<int>(random() % 60) - 12; // about 2^-12 to 2^47
        const auto sign = static_cast<std::uint16_t>((random() & 1) ? 0x8000 : 0);
        // Storing and loading first limits the test to values that a stored score can have.
        const Extended x = Real48::store(bits(static_cast<std::uint16_t>(sign | (16383 + exponent)),
                                              significand))
                               .load();
        SCOPED_TRACE(test::describe(x));
        EXPECT_EQ(FormatPoints(x), referenceFixed(test::hostValue(x)));
    }
}

// The exact leading digits (the C library prints them exactly) rounded to two significant
// digits; where the leading decimal digit is 1 the algorithm may instead have rounded at the
// third digit and written the second as it stands (lead digit '1', see the table above).
TEST(FormatPoints, randomLargeValuesMatchTwoSignificantDigits)
{
    // Builds the expected text for a positive value: a blank in the sign's place, two digits and
    // an exponent of at least four digits. The digits 1 and 7 with exponent 38 give " 1.7E+0038".
    const auto exponentForm = [](const std::string &mantissa, int exponent) {
        char text[32];
        std::snprintf(text, sizeof text, " %s%c%c%cE+%04d", "", mantissa[0], '.', mantissa[1],
                      exponent);
        return std::string(text);
    };
    std::mt19937_64 random(36);
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from 123 to 16382, so the values start above 2^120, where exponent
        // form begins, and stay finite.
        const int exponent = 123 + static_cast<int>(random() % (16383 - 123));
        const Extended x
            = bits(static_cast<std::uint16_t>(16383 + exponent), random() | Extended::kIntegerBit);
        char two[32], three[32];
        std::snprintf(two, sizeof two, "%.1LE", test::hostValue(x)); // "1.7E+38"
        std::snprintf(three, sizeof three, "%.2LE", test::hostValue(x)); // "1.69E+38"
        // Index 1 is the decimal point, so the two digits are at 0 and 2.
        const std::string rounded = {two[0], two[2]};
        const std::string cut = {three[0], three[2]};
        const std::string text = FormatPoints(x);
        SCOPED_TRACE(test::describe(x) + " " + text);
        // The offsets 4 and 5 point at the sign of the exponent, just behind the E, and atoi
        // accepts the plus sign.
        const bool plain = text == exponentForm(rounded, std::atoi(two + 4));
        // For 1.06e37 the three-digit text is 1.06E+37, which cut to two digits gives 1.0, while
        // direct rounding gives 1.1. Either is accepted, but the cut form only with a leading 1.
        const bool leadOne = three[0] == '1' && text == exponentForm(cut, std::atoi(three + 5));
        EXPECT_TRUE(plain || leadOne);
    }
}

struct IntegerRow
{
    const char *label;
    std::string text;
    std::int32_t value;
};

// Hexadecimal digits give the 32-bit pattern, so $80000000 is the smallest integer, while a
// decimal text must lie within the signed range. Leading zeros do not count towards the length in
// either form.
const IntegerRow kIntegerRows[] = {
    {"digit", "5", 5},
    {"leading blank", " 7", 7},
    {"plus", "+8", 8},
    {"minus", "-3", -3},
    {"hexadecimal", "$1F", 31},
    {"lower-case hexadecimal", "$ff", 255},
    {"eight hexadecimal digits are the signed 32 bits", "$FFFFFFFF", -1},
    {"0x80000000", "$80000000", INT32_MIN},
    {"leading hexadecimal zeros", "$000000000001", 1},
    {"leading zeros before eight hexadecimal digits", "$0000000080000000", INT32_MIN},
    {"smallest", "-2147483648", INT32_MIN},
    {"largest", "2147483647", INT32_MAX},
    {"leading zeros", "0000000000000000000042", 42},
    {"leading zeros before the smallest", "-0000000000002147483648", INT32_MIN},
    {"minus zero", "-0", 0},
};

TEST(ParseIntegerText, table)
{
    for (const IntegerRow &row : kIntegerRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ParseIntegerText(row.text), row.value);
    }
}

// A blank is accepted in front of a number but not behind it or after a sign or dollar. The C
// prefixes are listed because the strtol family can accept them. The last row passes its length
// explicitly, since a string built from the bare literal would end at the NUL.
const test::BadText kBadIntegerRows[] = {
    {"empty", ""},
    {"blanks only", "   "},
    {"beyond the largest", "2147483648"},
    {"beyond the smallest", "-2147483649"},
    {"trailing blank", "7 "},
    {"decimal point", "1.0"},
    {"sign alone", "-"},
    {"two signs", "+-1"},
    {"dollar alone", "$"},
    {"sign before the dollar", "-$1"},
    {"sign after the dollar", "$-1"},
    {"nine hexadecimal digits", "$100000000"},
    {"not a hexadecimal digit", "$1G"},
    {"plus after the dollar", "$+1"},
    {"a blank after the dollar", "$ 1"},
    {"a blank after the sign", "- 1"},
    {"a C prefix after the dollar", "$0x1"},
    {"a C hexadecimal prefix", "0x10"},
    {"beyond 32 bits", "4294967296"},
    {"letters", "abc"},
    {"a hundred digits", std::string(100, '9')},
    {"a NUL inside: the message holds the whole text", std::string("5\0E", 3)},
};

TEST(ParseIntegerText, badTextsThrowWithTheTextInTheMessage)
{
    for (const test::BadText &row : kBadIntegerRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(test::errorOf([&] { ParseIntegerText(row.text); }),
                  "ConversionError: '" + row.text + "' is not a valid integer value");
    }
}

TEST(ParseIntegerText, aMessageBeyond4096CharactersIsReplaced)
{
    // "'%s' is not a valid integer value" is 31 characters besides the text.
    const auto messageOf
        = [](const std::string &text) { return test::errorOf([&] { ParseIntegerText(text); }); };
    // The error name in front is not counted: 4065 characters and the 31 fixed ones make exactly
    // 4096, and one more replaces the whole message.
    EXPECT_EQ(messageOf(std::string(4065, 'x')),
              "ConversionError: '" + std::string(4065, 'x') + "' is not a valid integer value");
    EXPECT_EQ(messageOf(std::string(4066, 'x')), test::kTooLong);
    EXPECT_EQ(messageOf(std::string(1000000, '1')), test::kTooLong);
}

TEST(FormatConversionMessage, countsCharactersNotBytes)
{
    const std::string pattern = "'%s' is not a valid date"; // 22 characters besides %s
    std::string euros;
    for (int i = 0; i < 4074; ++i)
        euros += "\u20AC"; // three bytes each
    // The accepted message is 4074 * 3 + 22 = 12244 bytes long but only 4096 characters, so a
    // limit on bytes would reject it. The message that is too long comes back as the returned
    // text, not as an exception.
    EXPECT_EQ(FormatConversionMessage(pattern, euros), "'" + euros + "' is not a valid date");
    EXPECT_EQ(FormatConversionMessage(pattern, euros + "a"),
              "Format result longer than 4096 characters");
    EXPECT_EQ(FormatConversionMessage(pattern, ""), "'' is not a valid date");
}

struct CountRow
{
    const char *label;
    std::string piece;
    std::size_t characters; // what the 4096-character rule counts for the piece
};

// A broken sequence counts once for each of its bytes, so the first two bytes of a three-byte
// sequence count as 2. The lead byte before ASCII is written as two adjacent literals because a
// hexadecimal escape would otherwise take the following a as another digit.
const CountRow kCountRows[] = {
    {"ASCII", "a", 1},
    {"a two-byte sequence", "\xC3\xA9", 1},
    {"a three-byte sequence", "\xE2\x82\xAC", 1},
    {"a four-byte sequence", "\xF0\x9F\x98\x80", 1},
    {"the last code point", "\xF4\x8F\xBF\xBF", 1},
    {"a stray continuation byte", "\x80", 1},
    {"4074 stray continuation bytes", std::string(4074, '\xBF'), 4074},
    {"5000 stray continuation bytes", std::string(5000, '\x80'), 5000},
    {"a lead byte alone", "\xC3", 1},
    {"a lead byte before ASCII",
     "\xC3"
     "a",
     2},
    {"a three-byte sequence without its last byte", "\xE2\x82", 2},
    {"a four-byte sequence without its last byte", "\xF0\x9F\x98", 3},
    {"two continuation bytes after a complete sequence", "\xC3\xA9\xA9\xA9", 3},
    {"an overlong slash", "\xC0\xAF", 2},
    {"an overlong three-byte form", "\xE0\x80\xAF", 3},
    {"an overlong four-byte form", "\xF0\x80\x80\xAF", 4},
    {"a surrogate", "\xED\xA0\x80", 3},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
    {"a lead byte F5", "\xF5\x80\x80\x80", 4},
    {"the byte FF", "\xFF", 1},
    {"a NUL", std::string(1, '\0'), 1},
};

// The piece padded with 'x' to 4074 characters gives the whole message, 4096 characters; one
// more 'x' is one too many.
TEST(FormatConversionMessage, countsEachByteOutsideAWellFormedSequenceAsOneCharacter)
{
    const std::string pattern = "'%s' is not a valid date"; // 22 characters besides %s
    const std::string tooLong = "Format result longer than 4096 characters";
    for (const CountRow &row : kCountRows) {
        SCOPED_TRACE(row.label);
        // This piece is already too long by itself, and the unsigned subtraction below would wrap
        // round to an enormous padding length.
        if (row.characters > 4074) {
            EXPECT_EQ(FormatConversionMessage(pattern, row.piece), tooLong);
            continue;
        }
        const std::string fits = std::string(4074 - row.characters, 'x') + row.piece;
        EXPECT_EQ(FormatConversionMessage(pattern, fits), "'" + fits + "' is not a valid date");
        // The extra character goes once in front and once behind; behind, it also directly follows
        // a piece that may end in an unfinished sequence, which must not absorb it.
        EXPECT_EQ(FormatConversionMessage(pattern, "x" + fits), tooLong);
        EXPECT_EQ(FormatConversionMessage(pattern, fits + "x"), tooLong);
    }
}

TEST(FormatIntegerText, table)
{
    EXPECT_EQ(FormatIntegerText(0), "0");
    EXPECT_EQ(FormatIntegerText(-15), "-15");
    EXPECT_EQ(FormatIntegerText(2000), "2000");
    // The magnitude 2147483648 does not fit in 32 signed bits, so writing the digits of the
    // negated value would fail here.
    EXPECT_EQ(FormatIntegerText(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatIntegerText(INT32_MAX), "2147483647");
}

} // namespace
} // namespace tallix
