/*
 * Checks Real48::store and load against values built from integers, doubles, text or raw extended
 * bits. Two tables drive store: one pairs a value with the exact six bytes it must give, the other
 * lists values it must refuse with the overflow error. Load is checked bit for bit, and store is
 * compared with a rounding computed on the host. The tests share only these constant tables, so
 * they may run in any order.
 */
#include "points/tests/test_support.h"

#include "points/errors.h"
#include "points/numbers.h"
#include "points/real48.h"

#include <cmath>
#include <random>

namespace tallix {
namespace {

using test::bits;
using test::real48;

struct StoreRow
{
    const char *label;
    Extended value;
    // Byte 0 is the exponent, 0x81 for 2^0; byte 5 holds the sign above the top seven fraction
    // bits, and byte 1 the lowest ones. 25 is 1.5625 * 2^4, so byte 0 is 0x81 + 4 = 0x85 and byte
    // 5 is 0.5625 * 128 = 0x48.
    Real48 stored;
};

// Values and the six bytes they store as; each row says what it probes.
const StoreRow kStoreRows[] = {
    {"1", Extended::fromInt(1), real48(0x81, 0, 0, 0, 0, 0)},
    {"-1: sign in bit 7 of byte 5", Extended::fromInt(-1), real48(0x81, 0, 0, 0, 0, 0x80)},
    {"0.5", Extended::fromDouble(0.5), real48(0x80, 0, 0, 0, 0, 0)},
    {"25", Extended::fromInt(25), real48(0x85, 0, 0, 0, 0, 0x48)},
    {"120", Extended::fromInt(120), real48(0x87, 0, 0, 0, 0, 0x70)},
    {"135", Extended::fromInt(135), real48(0x88, 0, 0, 0, 0, 0x07)},
    {"240", Extended::fromInt(240), real48(0x88, 0, 0, 0, 0, 0x70)},
    {"300", Extended::fromInt(300), real48(0x89, 0, 0, 0, 0, 0x16)},
    {"124.875", Extended::fromDouble(124.875), real48(0x87, 0, 0, 0, 0xC0, 0x79)},
    {"1/6 rounds up", Extended::fromInt(1) / Extended::fromInt(6),
     real48(0x7E, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A)},
    {"1/12 rounds up", Extended::fromInt(1) / Extended::fromInt(12),
     real48(0x7D, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A)},
    {"+0", Extended(), Real48()},
    {"-0 has no sign in six zero bytes", -Extended(), Real48()},
    {"1 + 2^-40: an exact half rounds away from zero", bits(0x3FFF, 0x8000000000800000),
     real48(0x81, 0x01, 0, 0, 0, 0)},
    {"-(1 + 2^-40): away from zero also when negative", bits(0xBFFF, 0x8000000000800000),
     real48(0x81, 0x01, 0, 0, 0, 0x80)},
    {"1 + 2^-39 + 2^-40: half of an odd last bit still rounds up, not to even",
     bits(0x3FFF, 0x8000000001800000), real48(0x81, 0x02, 0, 0, 0, 0)},
    {"1 + just under 2^-40: only the first dropped bit counts", bits(0x3FFF, 0x80000000007FFFFF),
     real48(0x81, 0, 0, 0, 0, 0)},
    {"all 64 bits set: the carry raises the exponent", bits(0x3FFF, 0xFFFFFFFFFFFFFFFF),
     real48(0x82, 0, 0, 0, 0, 0)},
    {"2^-128, the smallest value", bits(16383 - 128, Extended::kIntegerBit),
     real48(0x01, 0, 0, 0, 0, 0)},
    {"just under 2^-128 rounds up to it", bits(16383 - 129, 0xFFFFFFFFFF800000),
     real48(0x01, 0, 0, 0, 0, 0)},
    {"2^-129 goes to zero silently", bits(16383 - 129, Extended::kIntegerBit), Real48()},
    {"an extended denormal is zero", bits(0x0000, 0x0000000000000001), Real48()},
    {"(2 - 2^-39) * 2^126, the largest value", bits(16383 + 126, 0xFFFFFFFFFF000000),
     real48(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)},
    {"just under the overflow limit rounds down to the largest",
     bits(16383 + 126, 0xFFFFFFFFFF7FFFFF), real48(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)},
};

TEST(Real48Store, boundaryTable)
{
    for (const StoreRow &row : kStoreRows) {
        // Every row fails at the same source line, so the label is what tells them apart.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Real48::store(row.value), row.stored);
    }
}

TEST(Real48Store, textTenthStoresAsExample)
{
    // 0.1 is 1.6 * 2^-4, hence 0x81 - 4 = 0x7D; the repeating CC pattern ends in CD because the
    // dropped bits round up.
    EXPECT_EQ(Real48::store(ParseNumberText("0.1")), real48(0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C));
}

struct OverflowRow
{
    const char *label;
    Extended value;
};

// The first row lies half a last bit above the largest value: the carry gives 2^127, whose
// exponent 0x81 + 127 = 0x100 no longer fits a byte.
const OverflowRow kOverflowRows[] = {
    {"(2 - 2^-40) * 2^126 rounds up past the largest", bits(16383 + 126, 0xFFFFFFFFFF800000)},
    {"negative at the same limit", bits(0x8000 | (16383 + 126), 0xFFFFFFFFFF800000)},
    {"2^127", bits(16383 + 127, Extended::kIntegerBit)},
    {"1e39 read from its text", ParseNumberText("1e39")},
    {"the largest extended value", bits(0x7FFE, 0xFFFFFFFFFFFFFFFF)},
    {"+infinity", Extended::infinity()},
    {"-infinity", Extended::infinity(true)},
};

TEST(Real48Store, overflowThrows)
{
    for (const OverflowRow &row : kOverflowRows) {
        SCOPED_TRACE(row.label);
        // Compares the type and the whole message; a store that throws nothing yields "no error"
        // and fails the row.
        EXPECT_EQ(test::errorOf([&] { Real48::store(row.value); }), test::kOverflow);
    }
}

TEST(Real48Store, tinyTextStoresAsZero)
{
    EXPECT_EQ(Real48::store(ParseNumberText("1e-40")), Real48());
}

TEST(Real48Load, exactAndZeroWhateverTheOtherBytes)
{
    EXPECT_TRUE(test::identical(Extended::fromInt(25), real48(0x85, 0, 0, 0, 0, 0x48).load()));
    EXPECT_TRUE(
        test::identical(bits(0xBFFF, 0x8000000000000000), real48(0x81, 0, 0, 0, 0, 0x80).load()));
    // A zero exponent byte alone means +0, even with the sign bit set in byte 5.
    EXPECT_TRUE(test::identical(Extended(), real48(0x00, 0x12, 0x34, 0x56, 0x78, 0xFF).load()));
    EXPECT_TRUE(test::identical(bits(16383 + 126, 0xFFFFFFFFFF000000),
                                real48(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F).load()));
}

// Against an independent reference: the host long double rounded to 40 bits by frexp and
// arithmetic, half away from zero.
TEST(Real48Store, randomValuesMatchReferenceRounding)
{
    if (!kHostLongDoubleIsX87)
        GTEST_SKIP() << "the reference is host arithmetic on the x87 long double";
    std::mt19937_64 random(20001);
    for (int i = 0; i < 100000; ++i) {
        // The integer bit keeps the significand normalized, as frexp's range and the x87 format
        // expect.
        const std::uint64_t significand = random() | Extended::kIntegerBit;
        // Exponents run from -140 to 139, past both ends of the Real48 range, so zeros and
        // overflows occur too.
        const auto exponent
            = static_cast<std::uint16_t>(16383 - 140 + static_cast<int>(random() % 280));
        const auto sign = static_cast<std::uint16_t>((random() & 1) ? 0x8000 : 0);
        const Extended x = bits(static_cast<std::uint16_t>(sign | exponent), significand);
        const long double host = test::hostValue(x);
        int e = 0;
        const long double fraction = std::frexp(std::fabs(host), &e); // [0.5, 1)
        // Taking fabs first makes floor round negative halves away from zero as well. For 1 +
        // 2^-40 the scaled fraction is 2^39 + 0.5, which becomes 2^39 + 1, that is 1 + 2^-39.
        long double rounded = std::floor(std::ldexp(fraction, 40) + 0.5L); // away from zero
        rounded = std::ldexp(rounded, e - 40);
        SCOPED_TRACE(test::describe(x));
        // Both limits are tested after rounding, since a value just below 2^127 or 2^-128 can
        // round up to it.
        if (rounded >= 0x1p127L) {
            EXPECT_THROW(Real48::store(x), FloatOverflowError);
            continue;
        }
        const long double expected = rounded < 0x1p-128L ? 0.0L : (sign ? -rounded : rounded);
        EXPECT_EQ(test::hostValue(Real48::store(x).load()), expected);
    }
}

} // namespace
} // namespace tallix
