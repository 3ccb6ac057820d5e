// ParseNumberText against the exact reading of the same text (reference_numbers.h), followed
// by the Real48 store, as every medal and cutoff text goes; the store of any extended value,
// exact halves of its last place included; and the load of the same bytes taken as a raw
// Real48.

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_numbers.h"

#include "points/errors.h"
#include "points/extended.h"
#include "points/extended_host.h"
#include "points/numbers.h"
#include "points/real48.h"

#include <cmath>
#include <string>

using namespace tallix;
using tallix::fuzz::BigInt;
using tallix::fuzz::quoted;

namespace {

Extended magnitude(Extended x)
{
    return x.signBit() ? -x : x;
}

std::string hex(const Real48 &r)
{
    std::string out;
    for (const auto b : r.bytes()) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", b);
        out += two;
    }
    return out;
}

std::string describe(Extended x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04X %016llX (%.20Lg)", x.signAndExponent(),
                  static_cast<unsigned long long>(x.significand()), toHostLongDouble(x));
    return text;
}

// A finite extended value as significand * 2^exponent.
struct Binary
{
    std::uint64_t significand;
    std::int64_t exponent;
};

Binary binaryOf(Extended x)
{
    const int biased = x.signAndExponent() & Extended::kExponentMask;
    return {x.significand(), (biased == 0 ? 1 : biased) - Extended::kExponentBias - 63};
}

// The largest Real48 magnitude rounds to (2 - 2^-39) * 2^126 from below this bound, and the
// smallest, 2^-128, from this one: (2 - 2^-40) times 2^126 and 2^-129.
const Extended kOverflowBound = Extended::fromBits(
    static_cast<std::uint16_t>(Extended::kExponentBias + 126), 0xFFFFFFFFFF800000ull);
const Extended kZeroBound = Extended::fromBits(
    static_cast<std::uint16_t>(Extended::kExponentBias - 129), 0xFFFFFFFFFF800000ull);

// The six bytes hold the 40-bit value nearest to x, a value exactly halfway rounded away from
// zero; or zero below the range, or the store fails above it.
void checkStore(Extended x, const std::string &what)
{
    Real48 stored;
    try {
        stored = Real48::store(x);
    } catch (const FloatOverflowError &) {
        FUZZ_CHECK(x.isInfinite() || magnitude(x) >= kOverflowBound, what + " overflowed");
        return;
    }
    FUZZ_CHECK(x.isFinite() && magnitude(x) < kOverflowBound, what + " stored as " + hex(stored));
    const Extended back = stored.load();
    if (magnitude(x) < kZeroBound) {
        FUZZ_CHECK(stored == Real48(), what + " stored as " + hex(stored));
        return;
    }
    FUZZ_CHECK(!back.isZero() && back.signBit() == x.signBit(), what + " stored as " + hex(stored));
    // Both as multiples of x's last place; the stored value may have one binary digit more.
    const Binary value = binaryOf(x);
    const Binary rounded = binaryOf(back);
    FUZZ_CHECK(rounded.exponent == value.exponent || rounded.exponent == value.exponent + 1,
               what + " stored as " + hex(stored));
    const auto scaled = static_cast<__int128>(rounded.significand)
        << (rounded.exponent - value.exponent);
    const __int128 off = scaled - static_cast<__int128>(value.significand);
    constexpr __int128 kHalf = __int128 {1} << 23; // half the last place of 40 bits
    FUZZ_CHECK(off <= kHalf && off >= -kHalf, what + " stored as " + hex(stored) + ": not nearest");
    FUZZ_CHECK(off != -kHalf, what + " stored as " + hex(stored) + ": a half rounded toward zero");
    FUZZ_CHECK(Real48::store(back) == stored, what + " stored as " + hex(stored));
}

// x and numerator / denominator as integers, both multiplied by the denominator and by
// 2^-exponent when x's exponent is negative; and x's last place in the same units.
struct Scaled
{
    BigInt X;
    BigInt Value;
    BigInt LastPlace;
};

Scaled scaled(const Binary &x, const BigInt &numerator, const BigInt &denominator)
{
    const std::size_t up = x.exponent > 0 ? static_cast<std::size_t>(x.exponent) : 0;
    const std::size_t down = x.exponent < 0 ? static_cast<std::size_t>(-x.exponent) : 0;
    Scaled s {BigInt(x.significand) * denominator, numerator, denominator};
    s.X.shiftLeft(up);
    s.Value.shiftLeft(down);
    s.LastPlace.shiftLeft(up);
    return s;
}

// x is the value nearest to numerator / denominator, ties to even; x normal and positive.
bool isNearest(const Binary &x, const BigInt &numerator, const BigInt &denominator)
{
    const Scaled s = scaled(x, numerator, denominator);
    BigInt twiceOff = distance(s.X, s.Value);
    twiceOff.shiftLeft(1);
    // Below a power of two the values lie twice as close.
    if (x.significand == Extended::kIntegerBit && compare(s.X, s.Value) > 0)
        twiceOff.shiftLeft(1);
    const int c = compare(twiceOff, s.LastPlace);
    return c < 0 || (c == 0 && (x.significand & 1) == 0);
}

// |x - numerator / denominator| <= numerator / denominator * bound * 2^-63; x positive.
bool isWithin(const Binary &x, const BigInt &numerator, const BigInt &denominator,
              std::uint32_t bound)
{
    Scaled s = scaled(x, numerator, denominator);
    BigInt off = distance(s.X, s.Value);
    off.shiftLeft(63);
    s.Value.multiplyAdd(bound);
    return compare(off, s.Value) <= 0;
}

// The extended range ends at 2^16384; below 2^-16382 precision is lost.
constexpr std::int64_t kTopBits = 16384;
constexpr std::int64_t kBottomBits = -16382;

// ParseNumberText gives the exact reading rounded: correctly when at most one rounding takes
// place (up to 19 digits and a power of ten from -27 to 27, the exact powers), otherwise within
// the error of two roundings for each digit accumulated and six for the scaling. It fails only
// on an overflow of the extended range.
Extended checkParse(std::string_view text)
{
    const tallix::fuzz::DecimalReading r = tallix::fuzz::readDecimal(text);
    const std::string what = quoted(text);
    // The exact value as numerator / denominator, and its binary magnitude within one.
    BigInt numerator = r.Digits;
    BigInt denominator(1);
    const bool scaledAway = r.Power >= 5120 || r.Power <= -5120;
    if (!scaledAway && r.Power > 0)
        numerator.multiplyByPowerOfTen(r.Power);
    if (!scaledAway && r.Power < 0)
        denominator.multiplyByPowerOfTen(-r.Power);
    const auto digitBits = static_cast<std::int64_t>(r.Digits.bitLength());
    const std::int64_t bits = static_cast<std::int64_t>(numerator.bitLength())
        - static_cast<std::int64_t>(denominator.bitLength());
    // The accumulated digits overflow, or their scaling does.
    const bool mustOverflow = digitBits > kTopBits || (!scaledAway && bits > kTopBits + 1);
    const bool mayOverflow
        = digitBits >= kTopBits || (!scaledAway && r.Power > 0 && bits >= kTopBits - 1);

    Extended x;
    try {
        x = ParseNumberText(text);
    } catch (const FloatOverflowError &) {
        FUZZ_CHECK(mayOverflow, what + " overflowed");
        return Extended::infinity();
    }
    FUZZ_CHECK(!mustOverflow, what + " read as " + describe(x));
    const std::string read = what + " read as " + describe(x);
    if (scaledAway || r.Digits.isZero()) {
        // Scaled by 10^5120 or more: infinity, even for no digits; by 10^-5120 or less: zero.
        const bool infinite = r.Power >= 5120;
        FUZZ_CHECK(infinite ? x.isInfinite() : x.isZero(), read);
        FUZZ_CHECK(x.signBit() == r.Negative, read);
        return x;
    }
    FUZZ_CHECK(x.isFinite() && x.signBit() == r.Negative, read);
    if (bits < kBottomBits + 2 || bits > kTopBits - 2)
        return x; // near the ends of the range
    const Binary b = binaryOf(x);
    FUZZ_CHECK(b.significand >= Extended::kIntegerBit, read);
    if (digitBits <= 64 && r.Power >= -27 && r.Power <= 27) {
        FUZZ_CHECK(isNearest(b, numerator, denominator), read + ": not the nearest value");
    } else {
        const auto bound = static_cast<std::uint32_t>(2 * r.DigitCount + 8);
        FUZZ_CHECK(isWithin(b, numerator, denominator, bound), read + ": too far off");
    }
    return x;
}

// The value of six bytes: (-1)^sign * 2^(e - 129) * (1 + f / 2^39), or zero for e = 0.
void checkLoad(const Real48 &raw)
{
    const Real48::Bytes &bytes = raw.bytes();
    std::uint64_t fraction = bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i)
        fraction = fraction << 8 | bytes[static_cast<std::size_t>(i)];
    long double expected = 0;
    if (bytes[0] != 0) {
        expected = std::ldexp(static_cast<long double>((std::uint64_t {1} << 39) + fraction),
                              bytes[0] - 129 - 39);
        if (bytes[5] & 0x80)
            expected = -expected;
    }
    const Extended loaded = raw.load();
    FUZZ_CHECK(toHostLongDouble(loaded) == expected && (bytes[0] != 0 || !loaded.signBit()),
               hex(raw) + " loaded as " + describe(loaded));
    // Every Real48 lies below the overflow bound, so storing its value back cannot fail.
    const Real48 again = Real48::store(loaded);
    FUZZ_CHECK(again == (bytes[0] == 0 ? Real48() : raw),
               hex(raw) + " stored back as " + hex(again));
}

// Ten bytes as an extended value (significand first), and a byte that most of the time puts
// it in the range of Real48 and often on an exact half of its last place, with an even or an
// odd place below it (where rounding to even and away from zero part).
Extended extendedOf(tallix::fuzz::FuzzReader &reader)
{
    std::uint64_t significand = reader.u64();
    std::uint16_t signAndExponent = reader.u16();
    const std::uint8_t mode = reader.byte();
    if (mode % 4 != 0) {
        const auto exponent = static_cast<std::uint16_t>(
            Extended::kExponentBias - Real48::kExponentBias + 1 + signAndExponent % 255);
        signAndExponent
            = static_cast<std::uint16_t>((signAndExponent & Extended::kSignBit) | exponent);
    }
    if (mode % 4 == 1 || mode % 4 == 2)
        significand = (significand & ~0x1FFFFFFull) | 0x800000 | (mode % 4 == 2 ? 0x1000000 : 0);
    if ((signAndExponent & Extended::kExponentMask) == Extended::kExponentMask)
        significand = Extended::kIntegerBit; // an infinity, not a NaN
    // The one encoding of each value: the integer bit set exactly when the exponent is not 0.
    if (signAndExponent & Extended::kExponentMask)
        significand |= Extended::kIntegerBit;
    else
        significand &= ~Extended::kIntegerBit;
    return Extended::fromBits(signAndExponent, significand);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Extended value = checkParse(text);
    checkStore(value, quoted(text) + " read as " + describe(value));

    tallix::fuzz::FuzzReader reader(data, size);
    const Extended x = extendedOf(reader);
    checkStore(x, describe(x));

    tallix::fuzz::FuzzReader bytes(data, size);
    Real48::Bytes raw;
    for (auto &b : raw)
        b = bytes.byte();
    checkLoad(Real48::fromBytes(raw));
    return 0;
}
