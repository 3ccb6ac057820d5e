#include "points/extended_software.h"

#include "points/bit_cast.h"
#include "points/errors.h"

#include <bit>
#include <climits>
#include <compare>
#include <optional>
#include <utility>

#if !defined(__SIZEOF_INT128__)
#error "the software extended type needs unsigned __int128 (a 64-bit target of GCC or Clang)"
#endif

namespace tallix {

namespace {

// Wide enough for a full 64 x 64-bit product and for a quotient with its guard bits.
using Wide = unsigned __int128;

constexpr int kBias = SoftwareExtended::kExponentBias;
constexpr int kMaxBiased = SoftwareExtended::kExponentMask;
constexpr std::uint64_t kIntegerBit = SoftwareExtended::kIntegerBit;
// Biased exponent of a value whose significand, read as an integer, is its value: 2^63
// has the biased exponent 16383 + 63.
constexpr int kIntegerExponent = kBias + 63;

// A finite operand taken apart: value = (-1)^negative * significand * 2^(exponent - 16446).
// Denormals and pseudo-denormals carry the exponent 1, the scale of the denormals.
struct Parts
{
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Parts unpack(SoftwareExtended x) noexcept
{
    const int biased = x.signAndExponent() & SoftwareExtended::kExponentMask;
    return {x.signBit(), biased == 0 ? 1 : biased, x.significand()};
}

// Brings a non-zero significand's top bit up to the integer bit; the exponent may then go
// below 1, which only the rounding brings back into the format.
Parts normalized(Parts p) noexcept
{
    const int shift = std::countl_zero(p.significand);
    p.significand <<= shift;
    p.exponent -= shift;
    return p;
}

SoftwareExtended pack(bool negative, int biased, std::uint64_t significand) noexcept
{
    return SoftwareExtended::fromBits(
        static_cast<std::uint16_t>((negative ? SoftwareExtended::kSignBit : 0) | biased),
        significand);
}

SoftwareExtended zero(bool negative) noexcept
{
    return pack(negative, 0, 0);
}

int countLeadingZeros(Wide x) noexcept
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// x / 2^n with every bit shifted out folded into bit 0 (the sticky bit), so that a later
// rounding still sees that the value was not exact.
Wide shiftRightSticky(Wide x, int n) noexcept
{
    if (n == 0)
        return x;
    if (n >= 128)
        return x != 0 ? 1 : 0;
    return (x >> n) | ((x << (128 - n)) != 0 ? 1 : 0);
}

// x / 2^n rounded to nearest, ties to even (n >= 0). Example: 6 / 4 -> 2, 10 / 4 -> 2.
std::uint64_t roundShift(std::uint64_t x, int n) noexcept
{
    if (n == 0)
        return x;
    if (n > 64)
        return 0;
    if (n == 64)
        return x > kIntegerBit ? 1 : 0;
    const std::uint64_t kept = x >> n;
    const std::uint64_t rest = x & ((std::uint64_t {1} << n) - 1);
    const std::uint64_t half = std::uint64_t {1} << (n - 1);
    return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

// The one rounding of every arithmetic result. value = (-1)^negative * m * 2^(exponent -
// 16383 - 127) with m != 0: m carries the exact result, or the result truncated at least
// one bit below its 64th with bit 0 (the sticky bit) set when anything was cut off, which
// is all that rounding to nearest needs. Keeps the top 64 bits
// of m and rounds on the rest, to nearest with ties to even; a result below the normal
// range is first shifted to the denormal scale, so that it too is rounded only once.
// Example: m = 2^127 + 2^63 (exactly half way above 1) rounds to even, to 1.
SoftwareExtended roundAndPack(bool negative, int exponent, Wide m)
{
    const int shift = countLeadingZeros(m);
    m <<= shift;
    exponent -= shift;
    if (exponent < 1) {
        m = shiftRightSticky(m, 1 - exponent);
        exponent = 0;
    }
    auto kept = static_cast<std::uint64_t>(m >> 64);
    const auto rest = static_cast<std::uint64_t>(m);
    if (rest > kIntegerBit || (rest == kIntegerBit && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
            kept = kIntegerBit;
            ++exponent;
        } else if (exponent == 0 && kept == kIntegerBit) {
            exponent = 1; // a denormal rounded up to the smallest normal
        }
    }
    if (exponent >= kMaxBiased)
        throw FloatOverflowError();
    return pack(negative, exponent, kept);
}

// An exact whole number of at most 64 bits, with its sign.
SoftwareExtended fromMagnitude(bool negative, std::uint64_t magnitude) noexcept
{
    if (magnitude == 0)
        return zero(negative);
    const int shift = std::countl_zero(magnitude);
    return pack(negative, kIntegerExponent - shift, magnitude << shift);
}

// The magnitude of a finite value rounded to a whole number, ties to even, or nothing when
// that whole number is 2^64 or more.
std::optional<std::uint64_t> roundedMagnitude(SoftwareExtended x) noexcept
{
    const Parts p = unpack(x);
    if (p.significand == 0)
        return 0;
    if (p.exponent > kIntegerExponent)
        return std::nullopt;
    return roundShift(p.significand, kIntegerExponent - p.exponent);
}

} // namespace

SoftwareExtended SoftwareExtended::fromInt(std::int64_t n) noexcept
{
    const bool negative = n < 0;
    const auto bits = static_cast<std::uint64_t>(n);
    return n == 0 ? SoftwareExtended() : fromMagnitude(negative, negative ? 0 - bits : bits);
}

SoftwareExtended SoftwareExtended::fromDouble(double d) noexcept
{
    const auto bits = bit_cast<std::uint64_t>(d);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    if (biased == 0x7FF) {
        if (fraction == 0)
            return infinity(negative);
        // Loading a signalling NaN makes it quiet, as the load of the x87 unit does.
        return pack(negative, kMaxBiased, kIntegerBit | (kIntegerBit >> 1) | (fraction << 11));
    }
    if (biased == 0) {
        if (fraction == 0)
            return zero(negative);
        // A denormal double is fraction * 2^-1074, a normal extended value.
        const int shift = std::countl_zero(fraction);
        return pack(negative, kIntegerExponent - 1074 - shift, fraction << shift);
    }
    return pack(negative, biased - 1023 + kBias, kIntegerBit | (fraction << 11));
}

SoftwareExtended SoftwareExtended::add(SoftwareExtended a, SoftwareExtended b, bool subtract)
{
    if (a.isNaN() || b.isNaN())
        throw FloatInvalidOpError();
    const bool bNegative = b.signBit() != subtract;
    if (a.isInfinite() || b.isInfinite()) {
        if (!b.isInfinite())
            return a;
        if (a.isInfinite() && a.signBit() != bNegative)
            throw FloatInvalidOpError(); // infinity minus infinity
        return infinity(bNegative);
    }
    if (a.isZero() && b.isZero())
        return zero(a.signBit() && bNegative);

    Parts large = unpack(a);
    Parts small = unpack(b);
    small.negative = bNegative;
    if (large.exponent < small.exponent
        || (large.exponent == small.exponent && large.significand < small.significand))
        std::swap(large, small);
    // Both significands sit with 62 bits below them and two above (room for the carry);
    // the smaller is shifted to the larger's scale, what falls off kept as the sticky bit.
    const Wide m1 = static_cast<Wide>(large.significand) << 62;
    const Wide m2 = shiftRightSticky(static_cast<Wide>(small.significand) << 62,
                                     large.exponent - small.exponent);
    const Wide m = large.negative == small.negative ? m1 + m2 : m1 - m2;
    if (m == 0)
        return SoftwareExtended(); // x - x is +0 when rounding to nearest
    return roundAndPack(large.negative, large.exponent + 2, m);
}

SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b)
{
    if (a.isNaN() || b.isNaN())
        throw FloatInvalidOpError();
    const bool negative = a.signBit() != b.signBit();
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isZero() || b.isZero())
            throw FloatInvalidOpError(); // zero times infinity
        return SoftwareExtended::infinity(negative);
    }
    if (a.isZero() || b.isZero())
        return zero(negative);
    const Parts pa = unpack(a);
    const Parts pb = unpack(b);
    // The exact 128-bit product; value = product * 2^(ea + eb - 2 * 16446).
    const Wide product = static_cast<Wide>(pa.significand) * pb.significand;
    return roundAndPack(negative, pa.exponent + pb.exponent - kBias + 1, product);
}

SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b)
{
    if (a.isNaN() || b.isNaN())
        throw FloatInvalidOpError();
    const bool negative = a.signBit() != b.signBit();
    if (b.isZero()) {
        if (a.isZero())
            throw FloatInvalidOpError(); // zero by zero
        if (a.isFinite())
            throw FloatZeroDivideError();
        return SoftwareExtended::infinity(negative);
    }
    if (a.isInfinite()) {
        if (b.isInfinite())
            throw FloatInvalidOpError(); // infinity by infinity
        return SoftwareExtended::infinity(negative);
    }
    if (b.isInfinite() || a.isZero())
        return zero(negative);

    const Parts pa = normalized(unpack(a));
    const Parts pb = normalized(unpack(b));
    // Both significands lie in [2^63, 2^64), so the quotient q = a * 2^64 / b lies in
    // (2^63, 2^65): 64 or 65 bits. The remainder r then tells the rest: a guard bit (the
    // fraction r / b is a half or more) and a sticky bit (it is neither 0 nor a half).
    const auto divisor = pb.significand;
    const Wide numerator = static_cast<Wide>(pa.significand) << 64;
    const Wide q = numerator / divisor;
    const auto r = static_cast<std::uint64_t>(numerator % divisor);
    const bool guard = r >= divisor - r;
    const bool sticky = r != 0 && r != divisor - r;
    const Wide m = (q << 2) | (guard ? 2 : 0) | (sticky ? 1 : 0);
    // value = (a / b) * 2^(ea - eb) = m * 2^(ea - eb - 66).
    return roundAndPack(negative, pa.exponent - pb.exponent + kBias + 61, m);
}

std::partial_ordering operator<=>(SoftwareExtended a, SoftwareExtended b) noexcept
{
    if (a.isNaN() || b.isNaN())
        return std::partial_ordering::unordered;
    if (a.isZero() && b.isZero())
        return std::partial_ordering::equivalent; // +0 equals -0
    if (a.signBit() != b.signBit())
        return a.signBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: the magnitudes order as (exponent, significand), the denormals and
    // pseudo-denormals at exponent 1 below the normals there (their integer bit is clear
    // or, for pseudo-denormals, they equal the normal of the same significand).
    const Parts pa = unpack(a);
    const Parts pb = unpack(b);
    const Wide ka = (static_cast<Wide>(pa.exponent) << 64) | pa.significand;
    const Wide kb = (static_cast<Wide>(pb.exponent) << 64) | pb.significand;
    return a.signBit() ? kb <=> ka : ka <=> kb;
}

SoftwareExtended SoftwareExtended::roundToInteger() const
{
    if (isNaN())
        throw FloatInvalidOpError();
    if (isInfinite())
        return *this;
    if (biasedExponent() >= kIntegerExponent)
        return *this; // no fraction bits left
    // Below 2^63 here, so it always fits.
    return fromMagnitude(signBit(), *roundedMagnitude(*this));
}

std::int64_t SoftwareExtended::toInt64() const
{
    const std::optional<std::uint64_t> magnitude
        = isFinite() ? roundedMagnitude(*this) : std::nullopt;
    if (!magnitude || *magnitude > (signBit() ? kIntegerBit : kIntegerBit - 1))
        throw FloatInvalidOpError();
    return signBit() ? static_cast<std::int64_t>(0 - *magnitude)
                     : static_cast<std::int64_t>(*magnitude);
}

double SoftwareExtended::toDouble() const
{
    const std::uint64_t sign = signBit() ? 0x8000000000000000ull : 0;
    std::uint64_t bits;
    if (isNaN()) {
        // A NaN keeps its sign and top fraction bits and becomes quiet; the encodings that
        // the x87 unit rejects as operands give its default NaN, negative and quiet.
        if (biasedExponent() != kMaxBiased || (m_significand & kIntegerBit) == 0)
            bits = 0xFFF8000000000000ull;
        else
            bits = sign | 0x7FF8000000000000ull | ((m_significand >> 11) & 0x000FFFFFFFFFFFFFull);
    } else if (isInfinite()) {
        bits = sign | 0x7FF0000000000000ull;
    } else if (isZero()) {
        bits = sign;
    } else {
        const Parts p = normalized(unpack(*this));
        const int exponent = p.exponent - kBias; // 2^exponent <= |x| < 2^(exponent + 1)
        if (exponent > 1023)
            throw FloatOverflowError();
        if (exponent >= -1022) {
            // 53 of the 64 bits stay, rounded to nearest even; a carry to 2^53 adds one to
            // the exponent field through the sum below.
            const std::uint64_t kept = roundShift(p.significand, 11);
            bits = (static_cast<std::uint64_t>(exponent + 1022) << 52) + kept;
            if (bits >= 0x7FF0000000000000ull)
                throw FloatOverflowError();
            bits |= sign;
        } else {
            // A denormal double counts units of 2^-1074; rounding up to 2^52 units gives the
            // smallest normal double, whose bits are just that count.
            bits = sign | roundShift(p.significand, 11 + (-1022 - exponent));
        }
    }
    return bit_cast<double>(bits);
}

int SoftwareExtended::exponent2() const noexcept
{
    if (isInfinite())
        return INT_MAX;
    if (isNaN() || isZero())
        return INT_MIN;
    return normalized(unpack(*this)).exponent - kBias;
}

} // namespace tallix
