// Boundary cases of the extended format, annotated, for every implementation built here:
// SoftwareExtended everywhere, and the x87 unit (HardwareExtended) beside it on x86-64,
// so that the table itself is checked against the hardware.

#include "points/extended.h"
#include "points/extended_host.h"
#include "points/extended_software.h"
#include "points/tests/extended_operands.h"

#if defined(__x86_64__)
#include "points/extended_hardware.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace tallix::test {
namespace {

// The top bit of the significand, which this format stores explicitly as the integer bit. On its
// own it means exactly 1 times the power of two given by the exponent. The same pattern serves as
// INT64_MIN in the integer rows.
constexpr std::uint64_t kTop = 0x8000000000000000ull;
// The largest significand, one unit in the last place short of the next power of two. As the
// operand of FromInt the same bits are -1.
constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;

// Expected outcome of operations that yield an extended value: the sign and exponent word first,
// then the significand. Both are given exactly, so the sign of a zero counts too.
constexpr Outcome bitsOf(std::uint16_t word, std::uint64_t significand)
{
    return {Fault::None, word, significand};
}
// Expected outcome of operations that yield an integer or the bits of a double, with the word left
// at 0. Negative int64 results are cast to 64 bits, but Exponent2 results only to 32, so an
// exponent of -1 is expected as 0xFFFFFFFF with the upper half clear.
constexpr Outcome plain(std::uint64_t low)
{
    return {Fault::None, 0, low};
}
// An outcome with a fault has no result bits, so its other two fields stay 0.
constexpr Outcome kOverflow {Fault::Overflow, 0, 0};
constexpr Outcome kZeroDivide {Fault::ZeroDivide, 0, 0};
constexpr Outcome kInvalid {Fault::Invalid, 0, 0};

constexpr Bits kZero {0x0000, 0};
// Bit 0x8000 of the word is the sign, and the lower 15 bits are the exponent. The two zeros differ
// only in that bit and compare equal, yet 1 / -infinity must give this one.
constexpr Bits kMinusZero {0x8000, 0};
// The exponent is stored with 0x3FFF added. A word therefore gives its power of two by
// subtraction: 0x3FBF in the rows is 0x3FFF - 64, so with kTop it stands for 2^-64.
constexpr Bits kOne {0x3FFF, kTop};
constexpr Bits kMinusOne {0xBFFF, kTop};
constexpr Bits kHalf {0x3FFE, kTop};
constexpr Bits kTwo {0x4000, kTop};
// The top two significand bits make 1.5, and the word 0x4000 doubles it to 3.
constexpr Bits kThree {0x4000, 0xC000000000000000};
// Exponent all ones with nothing but the integer bit set. With the integer bit clear as well, the
// pattern is a pseudo-infinity, which the rows expect to count as a NaN.
constexpr Bits kInfinity {0x7FFF, kTop};
constexpr Bits kMinusInfinity {0xFFFF, kTop};
// The exponent is one below that of infinity, so any rounding up from here leaves the finite
// range. Half a unit in the last place is already enough, because the tie goes to the even
// neighbour.
constexpr Bits kLargest {0x7FFE, kAllOnes};
constexpr Bits kSmallestNormal {0x0001, kTop};
// One unit of the denormal range, 2^-16445. Exponent field 0 has the same scale as field 1,
// 2^-16382, and the lowest significand bit lies 63 places further down.
constexpr Bits kSmallestDenormal {0x0000, 1};
// Exactly one unit below kSmallestNormal: adding 1 to the significand sets the integer bit, and
// the value becomes normal with exponent field 1.
constexpr Bits kLargestDenormal {0x0000, 0x7FFFFFFFFFFFFFFF};

// Comparison results as a mask of the six relations that hold.
constexpr std::uint64_t kEq = 1, kNe = 2, kLt = 4, kLe = 8, kGt = 16, kGe = 32;
// The mask goes into the second field, where bitsOf() has the word, and not into the third as with
// plain(). All six relations are tested at once, so equal values give 1 + 8 + 32 = 41.
constexpr Outcome kEqual = {Fault::None, kEq | kLe | kGe, 0};
constexpr Outcome kLess = {Fault::None, kNe | kLt | kLe, 0};
constexpr Outcome kGreater = {Fault::None, kNe | kGt | kGe, 0};
// Only "not equal" holds for a NaN. An implementation that derived >= by negating < would set a
// further bit and fail.
constexpr Outcome kUnordered = {Fault::None, kNe, 0};

// One operation with exact operand bits and the exact outcome. Operands are given as bits because
// several of them, such as pseudo-denormals and unnormals, are encodings that ordinary arithmetic
// does not produce.
struct Row
{
    const char *label;
    Op op;
    // Normally the bits of an extended value. For FromDouble and FromInt the 64 input bits stand
    // in the significand and the word is 0.
    Bits a;
    // Operations with a single operand have kZero here as a filler.
    Bits b;
    Outcome expected;
};

// clang-format off
const Row kRows[] = {
    // Rounding of sums, to nearest with ties to even.
    {"one third", Op::Divide, kOne, kThree, bitsOf(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
    {"1 + 2^-64 is a tie, kept at the even 1", Op::Add, kOne, {0x3FBF, kTop}, bitsOf(0x3FFF, kTop)},
    {"(1 + 2^-63) + 2^-64 is a tie, up to the even neighbour", Op::Add, {0x3FFF, kTop | 1},
     {0x3FBF, kTop}, bitsOf(0x3FFF, kTop | 2)},
    {"1 + 2^-64 (1 + 2^-63) lies above the tie", Op::Add, kOne, {0x3FBF, kTop | 1},
     bitsOf(0x3FFF, kTop | 1)},
    {"1 - 2^-65 is a tie below 1, rounded to 1", Op::Subtract, kOne, {0x3FBE, kTop},
     bitsOf(0x3FFF, kTop)},
    {"cancellation is exact", Op::Subtract, {0x3FFF, kTop | 1}, kOne, bitsOf(0x3FC0, kTop)},
    {"x - x is +0", Op::Subtract, kMinusOne, kMinusOne, bitsOf(0x0000, 0)},
    {"-0 + -0 is -0", Op::Add, kMinusZero, kMinusZero, bitsOf(0x8000, 0)},
    {"+0 + -0 is +0", Op::Add, kZero, kMinusZero, bitsOf(0x0000, 0)},
    {"-0 - +0 is -0", Op::Subtract, kMinusZero, kZero, bitsOf(0x8000, 0)},
    // Gradual underflow: denormal results rounded once, at the denormal precision.
    {"smallest normal minus smallest denormal is the largest denormal", Op::Subtract,
     kSmallestNormal, kSmallestDenormal, bitsOf(0x0000, 0x7FFFFFFFFFFFFFFF)},
    {"half the smallest denormal is a tie, to the even 0", Op::Multiply, kSmallestDenormal,
     kHalf, bitsOf(0x0000, 0)},
    {"-3 denormal units halved round to -2 units", Op::Multiply, {0x8000, 3}, kHalf,
     bitsOf(0x8000, 2)},
    {"a denormal rounded up becomes the smallest normal", Op::Multiply, kLargestDenormal,
     {0x3FFF, kTop | 1}, bitsOf(0x0001, kTop)},
    {"a tiny quotient underflows to a signed zero", Op::Divide, {0x8000, 1}, {0x7FFE, kTop},
     bitsOf(0x8000, 0)},
    {"a pseudo-denormal is read as the normal with exponent 1", Op::Add, {0x0000, kTop | 1},
     kZero, bitsOf(0x0001, kTop | 1)},
    {"denormal operands are normalised: 6 units / 3 units = 2", Op::Divide, {0x0000, 6},
     {0x8000, 3}, bitsOf(0xC000, kTop)},
    {"a denormal times 2^64 is normal again", Op::Multiply, {0x0000, 3}, {0x403F, kTop},
     bitsOf(0x0003, 0xC000000000000000)},
    {"a pseudo-denormal divides as its normal twin", Op::Divide, {0x0000, kTop},
     {0x0001, kTop}, bitsOf(0x3FFF, kTop)},
    // Overflow.
    {"largest times 2 overflows", Op::Multiply, kLargest, kTwo, kOverflow},
    {"largest + half its ulp is a tie that rounds up and overflows", Op::Add, kLargest,
     {0x7FBE, kTop}, kOverflow},
    {"largest + just under half its ulp stays", Op::Add, kLargest, {0x7FBD, kAllOnes},
     bitsOf(0x7FFE, kAllOnes)},
    {"a huge quotient overflows", Op::Divide, kLargest, kSmallestDenormal, kOverflow},
    // Errors and infinities.
    {"1 / 0", Op::Divide, kOne, kZero, kZeroDivide},
    {"-1 / -0", Op::Divide, kMinusOne, kMinusZero, kZeroDivide},
    {"0 / 0", Op::Divide, kZero, kMinusZero, kInvalid},
    {"infinity / -0 stays infinite", Op::Divide, kInfinity, kMinusZero,
     bitsOf(0xFFFF, kTop)},
    {"infinity / infinity", Op::Divide, kInfinity, kMinusInfinity, kInvalid},
    {"1 / -infinity is -0", Op::Divide, kOne, kMinusInfinity, bitsOf(0x8000, 0)},
    {"infinity - infinity", Op::Add, kInfinity, kMinusInfinity, kInvalid},
    {"infinity + largest stays infinite", Op::Add, kInfinity, kLargest, bitsOf(0x7FFF, kTop)},
    {"0 times infinity", Op::Multiply, kMinusZero, kInfinity, kInvalid},
    {"infinity times -2", Op::Multiply, kInfinity, {0xC000, kTop}, bitsOf(0xFFFF, kTop)},
    {"a NaN operand", Op::Add, {0x7FFF, 0xC000000000000000}, kOne, kInvalid},
    {"an unnormal operand counts as a NaN", Op::Multiply, {0x3FFF, 0x4000000000000000}, kOne,
     kInvalid},
    {"a pseudo-infinity counts as a NaN", Op::Add, {0x7FFF, 0}, kOne, kInvalid},
    // Comparisons.
    {"+0 equals -0", Op::Compare, kZero, kMinusZero, kEqual},
    {"denormal below the smallest normal", Op::Compare, kLargestDenormal, kSmallestNormal,
     kLess},
    {"a pseudo-denormal equals its normal twin", Op::Compare, {0x0000, kTop | 5},
     {0x0001, kTop | 5}, kEqual},
    {"-infinity below -largest", Op::Compare, kMinusInfinity, {0xFFFE, kAllOnes}, kLess},
    {"-1 below -0", Op::Compare, kMinusOne, kMinusZero, kLess},
    {"-0 above -1", Op::Compare, kMinusZero, kMinusOne, kGreater},
    {"the smallest normal above the largest denormal", Op::Compare, kSmallestNormal,
     kLargestDenormal, kGreater},
    {"a NaN is unordered, even with itself", Op::Compare, {0x7FFF, 0xC000000000000000},
     {0x7FFF, 0xC000000000000000}, kUnordered},
    // Whole numbers, ties to even.
    {"2.5 rounds to 2", Op::RoundToInteger, {0x4000, 0xA000000000000000}, kZero,
     bitsOf(0x4000, kTop)},
    {"3.5 rounds to 4", Op::RoundToInteger, {0x4000, 0xE000000000000000}, kZero,
     bitsOf(0x4001, kTop)},
    {"-0.5 rounds to -0", Op::RoundToInteger, {0xBFFE, kTop}, kZero, bitsOf(0x8000, 0)},
    {"2^62 + 0.5 rounds to 2^62", Op::RoundToInteger, {0x403D, kTop | 1}, kZero,
     bitsOf(0x403D, kTop)},
    {"infinity stays", Op::RoundToInteger, kMinusInfinity, kZero, bitsOf(0xFFFF, kTop)},
    {"a NaN has no whole number", Op::RoundToInteger, {0xFFFF, 0xC000000000000000}, kZero,
     kInvalid},
    {"-2.5 gives -2", Op::ToInt64, {0xC000, 0xA000000000000000}, kZero,
     plain(static_cast<std::uint64_t>(-2))},
    {"2^63 - 0.5 rounds to 2^63, outside int64", Op::ToInt64, {0x403D, kAllOnes}, kZero,
     kInvalid},
    {"-2^63 fits", Op::ToInt64, {0xC03E, kTop}, kZero, plain(kTop)},
    {"-(2^63 + 1) does not", Op::ToInt64, {0xC03E, kTop | 1}, kZero, kInvalid},
    {"infinity has no int64", Op::ToInt64, kInfinity, kZero, kInvalid},
    // Doubles.
    {"1 + 2^-53 is a tie, kept at 1", Op::ToDouble, {0x3FFF, kTop | 0x400}, kZero,
     plain(0x3FF0000000000000)},
    {"1 + 3 * 2^-53 is a tie, up to 1 + 2^-51", Op::ToDouble, {0x3FFF, kTop | 0xC00}, kZero,
     plain(0x3FF0000000000002)},
    {"largest double + half an ulp overflows", Op::ToDouble, {0x43FE, 0xFFFFFFFFFFFFFC00},
     kZero, kOverflow},
    {"2^-1075 is a tie between 0 and the smallest denormal double", Op::ToDouble,
     {0x3BCC, kTop}, kZero, plain(0)},
    {"1.5 denormal units of a double round to 2", Op::ToDouble, {0xBBCD, 0xC000000000000000},
     kZero, plain(0x8000000000000002)},
    {"a double denormal rounded up to the smallest normal double", Op::ToDouble,
     {0x3C00, kAllOnes}, kZero, plain(0x0010000000000000)},
    {"an unnormal becomes the default NaN", Op::ToDouble, {0x3FFF, 1}, kZero,
     plain(0xFFF8000000000000)},
    {"0.1 exactly", Op::FromDouble, {0, 0x3FB999999999999A}, kZero,
     bitsOf(0x3FFB, 0xCCCCCCCCCCCCD000)},
    {"the smallest denormal double is normal here", Op::FromDouble, {0, 1}, kZero,
     bitsOf(0x3BCD, kTop)},
    {"a signalling NaN is loaded quiet", Op::FromDouble, {0, 0xFFF0000000000001}, kZero,
     bitsOf(0xFFFF, 0xC000000000000800)},
    {"INT64_MIN", Op::FromInt, {0, kTop}, kZero, bitsOf(0xC03E, kTop)},
    {"-1", Op::FromInt, {0, kAllOnes}, kZero, bitsOf(0xBFFF, kTop)},
    // Base-2 exponents.
    {"exponent of 0.75", Op::Exponent2, {0x3FFE, 0xC000000000000000}, kZero,
     plain(static_cast<std::uint32_t>(-1))},
    {"exponent of the smallest denormal", Op::Exponent2, kSmallestDenormal, kZero,
     plain(static_cast<std::uint32_t>(-16445))},
    {"exponent of the largest finite", Op::Exponent2, kLargest, kZero, plain(16383)},
};
// clang-format on

template<class T> class ExtendedBoundary : public ::testing::Test
{
};

#if defined(__x86_64__)
using Implementations = ::testing::Types<SoftwareExtended, HardwareExtended>;
#else
using Implementations = ::testing::Types<SoftwareExtended>;
#endif

// Gives the typed suites readable names in the test output instead of bare type indexes.
class ImplementationNames
{
public:
    template<class T> static std::string GetName(int)
    {
        // Tests for SoftwareExtended because that type is included on every platform; naming
        // HardwareExtended here would not compile away from x86-64. A third implementation would
        // need its own branch, or it would be labelled "Hardware" too.
        return std::is_same_v<T, SoftwareExtended> ? "Software" : "Hardware";
    }
};
TYPED_TEST_SUITE(ExtendedBoundary, Implementations, ImplementationNames);

// Runs the same table once for each implementation. On x86-64 a wrong expectation shows up as a
// failure of the hardware run, while a failure of the software run alone points at the software.
TYPED_TEST(ExtendedBoundary, everyRowGivesItsBitsOrError)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.label);
        // Both outcomes are turned into text before the comparison, so a failure prints readable
        // bits or the fault.
        EXPECT_EQ(describe(apply<TypeParam>(row.op, row.a, row.b)), describe(row.expected))
            << describe(row.op) << " of " << describe(row.a) << " and " << describe(row.b);
    }
}

// Error comes first in the template list so that callers name it while Operation is deduced from
// the lambda. An exception of an unrelated type is not caught here; it leaves the helper and
// GoogleTest reports it as a failure of the test.
template<class Error, class Operation> void expectError(Operation operation, const char *message)
{
    try {
        operation();
        // Reached only when the operation returned normally. Without this line a missing exception
        // would pass unnoticed.
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), message);
    }
}

// Complements the table, which records only the kind of fault: here the operators themselves must
// throw the matching type with its exact text.
TYPED_TEST(ExtendedBoundary, errorsCarryTheirMessages)
{
    const TypeParam one = make<TypeParam>(kOne);
    const TypeParam zero = make<TypeParam>(kZero);
    const TypeParam largest = make<TypeParam>(kLargest);
    expectError<FloatOverflowError>([&] { (void)(largest * largest); }, "Floating point overflow");
    // A nonzero dividend gives the zero-divide error, whereas 0 / 0 below counts as an invalid
    // operation, so the dividend has to be examined as well as the divisor.
    expectError<FloatZeroDivideError>([&] { (void)(one / zero); },
                                      "Floating point division by zero");
    expectError<FloatInvalidOpError>([&] { (void)(zero / zero); },
                                     "Invalid floating point operation");
}

// The tests compare with values written as long double; on a binary128 host the value is
// rebuilt, and must come back bit for bit.
TEST(ExtendedHost, everyFiniteValueRoundTripsThroughTheHostLongDouble)
{
    // The round trip needs at least the 64 significand bits of the format. A long double of 53
    // bits would lose the lowest 11, and the comparison bit for bit could not hold.
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "long double is narrower than the extended format here";
    OperandSource source(11);
    for (int i = 0; i < 100000; ++i) {
        Bits a, b;
        // The source fills a pair of operands, of which only the first goes through the round
        // trip.
        source.operands(Op::Add, a, b);
        const Extended x = make<Extended>(a);
        if (!x.isFinite() && !x.isInfinite())
            continue; // NaNs keep no payload through the host
        // Bits are compared except for pseudo-denormals, which are compared by value: {0x0000,
        // kTop | 5} comes back as {0x0001, kTop | 5}, different bits for the same number.
        const Extended back = fromHostLongDouble(toHostLongDouble(x));
        // A pseudo-denormal comes back in its normal encoding, the same value.
        if (x.isFinite() && (a.signAndExponent & 0x7FFF) == 0 && (a.significand & kTop) != 0)
            EXPECT_TRUE(back == x) << describe(a);
        else
            EXPECT_EQ(describe(Bits {back.signAndExponent(), back.significand()}), describe(a));
    }
    // These two fixed values check one direction by itself. Mistakes in the two conversions that
    // cancel each other out would pass the loop above.
    EXPECT_EQ(toHostLongDouble(make<Extended>({0x3FFF, 0xC000000000000000})), 1.5L);
    EXPECT_EQ(toHostLongDouble(make<Extended>(kSmallestDenormal)), std::ldexp(1.0L, -16445));
}

// On a host with a wider long double, its values are rounded once, to nearest even.
TEST(ExtendedHost, widerHostValuesAreRoundedToNearestEven)
{
    // With 64 digits or fewer the host would already round the sums below while computing them: 1
    // + 2^-64 would be 1 before the conversion saw it.
    if (std::numeric_limits<long double>::digits <= 64)
        GTEST_SKIP() << "long double is not wider than the extended format here";
    struct Case
    {
        const char *label;
        // Computed in the host's own long double, so the bits beyond the 64th reach the conversion
        // intact.
        long double value;
        Bits expected;
    };
    // The cases sit at points where rounding changes direction or carries into the exponent. Below
    // 2 the extended values are 2^-63 apart, so 2 - 2^-66 is nearest to 2 and the word moves up to
    // 0x4000. 3 * 2^-16446 is 1.5 denormal units, a tie that goes to the even 2. Rounding first to
    // 64 bits and then again to the denormal precision could turn a value near a tie the wrong
    // way, hence a single rounding.
    const Case cases[] = {
        {"1 + 2^-64, a tie, to the even 1", 1 + std::ldexp(1.0L, -64), kOne},
        {"1 + 2^-64 + 2^-100, above the tie",
         1 + std::ldexp(1.0L, -64) + std::ldexp(1.0L, -100),
         {0x3FFF, kTop | 1}},
        {"2 - 2^-66 rounds up to 2", 2 - std::ldexp(1.0L, -66), kTwo},
        {"1.5 units of the smallest denormal round to 2", std::ldexp(3.0L, -16446), {0x0000, 2}},
        {"half the smallest denormal, a tie, to 0", std::ldexp(1.0L, -16446), kZero},
        {"just below the smallest normal rounds up to it",
         std::ldexp(1.0L, -16382) - std::ldexp(1.0L, -16447), kSmallestNormal},
        {"beyond the largest", std::ldexp(1.0L, 16383) * 2, kInfinity},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Extended x = fromHostLongDouble(c.value);
        // Compared as bits and not with ==, which would accept a zero of the wrong sign.
        EXPECT_EQ(describe(Bits {x.signAndExponent(), x.significand()}), describe(c.expected));
    }
}

} // namespace
} // namespace tallix::test
