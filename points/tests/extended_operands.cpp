#include "points/tests/extended_operands.h"

#include <cstdio>
#include <iterator>

namespace tallix::test {

namespace {

constexpr int kBias = 16383;
constexpr std::uint16_t kSign = 0x8000;
constexpr std::uint64_t kTop = 0x8000000000000000ull;

// The encodings worth a visit on every run, each one a boundary or a special case.
// clang-format off
constexpr Bits kSpecials[] = {
    {0x0000, 0},                     // +0
    {0x8000, 0},                     // -0
    {0x0000, 1},                     // smallest denormal, 2^-16445
    {0x0000, 0x7FFFFFFFFFFFFFFF},    // largest denormal
    {0x0001, kTop},                  // smallest normal, 2^-16382
    {0x0001, 0xFFFFFFFFFFFFFFFF},    // just below 2^-16381
    {0x7FFE, 0xFFFFFFFFFFFFFFFF},    // largest finite
    {0x7FFE, kTop},                  // 2^16383
    {0x3FFF, kTop},                  // 1
    {0x3FFE, kTop},                  // 0.5
    {0x3FFF, 0xC000000000000000},    // 1.5
    {0x4000, 0xA000000000000000},    // 2.5
    {0x403E, kTop},                  // 2^63
    {0x403E, 0xFFFFFFFFFFFFFFFF},    // 2^64 - 1
    {0x403D, 0xFFFFFFFFFFFFFFFF},    // 2^63 - 0.5
    {0x7FFF, kTop},                  // +infinity
    {0xFFFF, kTop},                  // -infinity
    {0x7FFF, 0xC000000000000000},    // quiet NaN
    {0xFFFF, 0xC000000000000000},    // the default NaN
    {0x7FFF, 0x8000000000000001},    // signalling NaN
    {0x3FFF, 0x4000000000000000},    // unnormal
    {0x0000, 0x8000000000000001},    // pseudo-denormal
    {0x7FFF, 0},                     // pseudo-infinity
    {0x7FFF, 0x4000000000000000},    // pseudo-NaN
    {0x43FE, kTop},                  // 2^1023, the top binade of doubles
    {0x3C01, kTop},                  // 2^-1022, the smallest normal double
    {0x3BCD, kTop},                  // 2^-1074, the smallest denormal double
    {0x43FE, 0xFFFFFFFFFFFFFC00},    // the largest double + half an ulp: overflows
    {0x43FE, 0xFFFFFFFFFFFFFBFF},    // just below: rounds to the largest double
};
// clang-format on

} // namespace

std::string describe(Op op)
{
    static const char *const names[]
        = {"Add",     "Subtract", "Multiply",   "Divide",  "Compare",   "RoundToInteger",
           "ToInt64", "ToDouble", "FromDouble", "FromInt", "Exponent2", "Classify"};
    return names[static_cast<int>(op)];
}

std::string describe(Bits x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04X %016llX", static_cast<unsigned>(x.signAndExponent),
                  static_cast<unsigned long long>(x.significand));
    return text;
}

std::string describe(const Outcome &o)
{
    static const char *const faults[] = {"", "overflow", "division by zero", "invalid"};
    if (o.fault != Fault::None)
        return faults[static_cast<int>(o.fault)];
    char text[48];
    std::snprintf(text, sizeof text, "%04llX %016llX", static_cast<unsigned long long>(o.high),
                  static_cast<unsigned long long>(o.low));
    return text;
}

// Random bits, or the patterns that stress carries and sticky bits: long runs of ones or
// zeros below the integer bit, and a few significant bits only.
std::uint64_t OperandSource::significand()
{
    switch (next() % 6) {
    case 0:
        return kTop | (~std::uint64_t {0} >> between(1, 63)); // 1.111...1
    case 1:
        return kTop | (std::uint64_t {1} << between(0, 62)); // 1.000...01
    case 2:
        return shortSignificand(between(1, 40));
    case 3:
        return ~(std::uint64_t {1} << between(0, 62)); // a single zero
    default:
        return kTop | next();
    }
}

// A significand with only its top `bits` bits free (the integer bit set, the lowest of
// them set too), so that products and sums become exact or exact ties.
std::uint64_t OperandSource::shortSignificand(int bits)
{
    if (bits <= 1)
        return kTop;
    if (bits > 64)
        bits = 64;
    const std::uint64_t free = next() >> (64 - (bits - 1)) | 1;
    return kTop | (free << (64 - bits));
}

// A finite value with the given biased exponent (0 gives a denormal), random sign.
Bits OperandSource::value(int biasedExponent)
{
    std::uint64_t s = significand();
    if (biasedExponent <= 0) {
        biasedExponent = 0;
        s = (s & ~kTop) >> between(0, 63);
    }
    const auto word = static_cast<std::uint16_t>((oneIn(2) ? kSign : 0) | biasedExponent);
    return {word, s};
}

Bits OperandSource::special()
{
    Bits x = kSpecials[next() % std::size(kSpecials)];
    if (oneIn(2))
        x.signAndExponent ^= kSign;
    return x;
}

Bits OperandSource::anyOperand()
{
    switch (next() % 10) {
    case 0:
        return special();
    case 1:
        return value(between(0, 140)); // denormals and the bottom of the normals
    case 2:
        return value(between(0x7FFE - 140, 0x7FFE)); // the top of the range
    case 3:
        return value(between(1, 0x7FFE));
    case 4:
        return {static_cast<std::uint16_t>(next()), next()}; // any 80 bits at all
    default:
        return value(kBias + between(-70, 70)); // ordinary magnitudes
    }
}

// Addends: mostly a pair whose exponents lie within 70 of each other, so that the
// smaller one's bits straddle the rounding position; often an exact tie (the smaller is
// exactly half an ulp of the larger, or half plus a sticky bit), or near cancellation.
void OperandSource::addends(Bits &a, Bits &b)
{
    a = anyOperand();
    const int ea = a.signAndExponent & 0x7FFF;
    switch (next() % 8) {
    case 0:
        b = anyOperand();
        return;
    case 1: {
        // b = half an ulp of a (or a quarter, or three quarters...), a tie or near one.
        const int eb = ea - between(63, 66);
        if (eb < 1) {
            b = value(0);
            return;
        }
        b = value(eb);
        b.significand = shortSignificand(between(1, 3));
        return;
    }
    case 2:
        // Cancellation: b is a with a few low bits changed, of either sign.
        b = a;
        b.significand ^= next() >> between(40, 63);
        if (oneIn(2))
            b.signAndExponent ^= kSign;
        return;
    case 3:
        b = a;
        b.signAndExponent ^= kSign; // x - x
        return;
    default:
        b = value(ea - between(-70, 70));
        return;
    }
}

// Factors (or dividend and divisor): exponents chosen so that the result falls in the
// ordinary range, next to the denormal boundary or deep below it, or next to overflow;
// short significands make exact results and exact ties (an odd product of 65 bits).
void OperandSource::factors(Bits &a, Bits &b, bool divide)
{
    if (oneIn(8)) {
        a = anyOperand();
        b = anyOperand();
        return;
    }
    int target; // biased exponent of the result, roughly
    switch (next() % 4) {
    case 0:
        target = between(-70, 5);
        break;
    case 1:
        target = between(0x7FFE - 3, 0x7FFE + 2);
        break;
    default:
        target = between(1, 0x7FFE);
        break;
    }
    const int ea = between(1, 0x7FFE);
    // a * b has exponent ea + eb - bias, a / b has ea - eb + bias.
    int eb = divide ? ea - target + kBias : target - ea + kBias;
    if (eb < 1 || eb > 0x7FFE) {
        eb = between(1, 0x7FFE);
    }
    a = value(ea);
    b = value(eb);
    if (oneIn(3)) {
        const int bitsA = between(1, 64);
        a.significand = shortSignificand(bitsA);
        b.significand = shortSignificand(divide ? between(1, 64) : 66 - bitsA - between(0, 1));
    }
    if (oneIn(20))
        a = value(0); // a denormal operand
    if (oneIn(20))
        b = value(0);
}

// Values whose fraction bits sit next to the integer boundary: halves, near halves, and
// magnitudes around 2^63, where the conversion to int64 stops.
Bits OperandSource::nearInteger()
{
    switch (next() % 4) {
    case 0:
        return value(kBias + between(60, 66));
    case 1: {
        Bits x = value(kBias + between(-2, 62));
        const int fractionBits = 63 - ((x.signAndExponent & 0x7FFF) - kBias);
        // Make the fraction exactly one half: the half bit set, all below it clear.
        if (fractionBits >= 1 && fractionBits <= 63) {
            x.significand &= ~std::uint64_t {0} << fractionBits;
            x.significand |= std::uint64_t {1} << (fractionBits - 1);
        }
        return x;
    }
    case 2:
        return anyOperand();
    default:
        return value(kBias + between(-3, 64));
    }
}

// Values around the double range (overflow at 2^1024, denormals from 2^-1022, nothing
// below 2^-1075) and exact ties at the 53rd bit.
Bits OperandSource::nearDoubleRange()
{
    Bits x;
    switch (next() % 5) {
    case 0:
        x = value(kBias + between(1020, 1024));
        break;
    case 1:
        x = value(kBias - between(1020, 1080));
        break;
    case 2:
        x = anyOperand();
        return x;
    default:
        x = value(kBias + between(-60, 60));
        break;
    }
    if (oneIn(2)) // half an ulp of a double exactly, or just above or below it
        x.significand = (x.significand & ~std::uint64_t {0x7FF}) | static_cast<std::uint64_t>(0x400 + between(-1, 1));
    return x;
}

void OperandSource::operands(Op op, Bits &a, Bits &b)
{
    switch (op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Compare:
        addends(a, b);
        if (op == Op::Compare && oneIn(4)) {
            b = a; // equal values, also +0 against -0 and denormals against pseudo-denormals
            if (oneIn(2))
                b.signAndExponent ^= kSign;
        }
        if (op != Op::Add && oneIn(2)) {
            const Bits t = a;
            a = b;
            b = t;
        }
        return;
    case Op::Multiply:
        factors(a, b, false);
        return;
    case Op::Divide:
        factors(a, b, true);
        if (oneIn(30))
            b = {static_cast<std::uint16_t>(oneIn(2) ? kSign : 0), 0}; // by zero
        return;
    case Op::RoundToInteger:
    case Op::ToInt64:
        a = nearInteger();
        return;
    case Op::ToDouble:
        a = nearDoubleRange();
        return;
    case Op::FromDouble: {
        // Any 64 bits are a double; bias towards denormals, infinities and NaNs.
        std::uint64_t d = next();
        if (oneIn(4))
            d &= 0x800FFFFFFFFFFFFFull;
        else if (oneIn(4))
            d |= 0x7FF0000000000000ull;
        a.significand = d;
        return;
    }
    case Op::FromInt: {
        const std::uint64_t n = next() >> between(0, 63);
        a.significand = oneIn(2) ? 0 - n : n;
        if (oneIn(50))
            a.significand = kTop; // INT64_MIN
        return;
    }
    case Op::Exponent2:
    case Op::Classify:
        a = anyOperand();
        return;
    }
}

} // namespace tallix::test
