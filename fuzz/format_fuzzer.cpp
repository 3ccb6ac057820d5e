// FormatPoints of any finite 80-bit value, denormals and the largest exponents included: the
// text has one of the two forms, carries the sign bit, and says the value it was given.
//
// Data: ten bytes, the significand (least significant byte first) and the sign-and-exponent.

#include "fuzz/fuzz_support.h"

#include "points/extended.h"
#include "points/extended_host.h"
#include "points/numbers.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

long double hostValue(Extended x)
{
    return toHostLongDouble(x); // exact on x87 and binary128 hosts
}

std::string describe(Extended x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04X %016llX (%.20Lg)", x.signAndExponent(),
                  static_cast<unsigned long long>(x.significand()), hostValue(x));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tallix::fuzz::FuzzReader reader(data, size);
    std::uint64_t significand = reader.u64();
    const std::uint16_t signAndExponent = reader.u16();
    if ((signAndExponent & Extended::kExponentMask) == Extended::kExponentMask)
        return 0; // infinities and NaNs never reach FormatPoints
    // The one encoding of each value: the integer bit is set exactly when the exponent is not
    // zero (unnormals and pseudo-denormals are not values the arithmetic produces).
    if (signAndExponent & Extended::kExponentMask)
        significand |= Extended::kIntegerBit;
    else
        significand &= ~Extended::kIntegerBit;
    const Extended x = Extended::fromBits(signAndExponent, significand);

    const std::string text = FormatPoints(x);
    const std::string what = describe(x) + " written as " + quoted(text);
    const long double value = hostValue(x);
    const long double magnitude = std::fabs(value);

    if (tallix::fuzz::isFixedPointsText(text)) {
        FUZZ_CHECK(magnitude < 1e37L, what);
        FUZZ_CHECK((text[0] == '-') == x.signBit(), what);
        // Two decimals, rounded from at least 18 significant digits of the value.
        const long double shown = std::strtold(text.c_str() + x.signBit(), nullptr);
        FUZZ_CHECK(std::fabs(shown - magnitude) <= 0.005L * (1 + 1e-12L) + magnitude * 1e-16L,
                   what);
    } else {
        FUZZ_CHECK(tallix::fuzz::isExponentPointsText(text), what);
        FUZZ_CHECK(magnitude >= 1e35L, what);
        FUZZ_CHECK((text[0] == '-') == x.signBit(), what);
        // Two significant digits; after a lead digit of 1 the second is cut rather than
        // rounded, so the text may lie up to a tenth away from the value.
        const long double shown = std::strtold(text.c_str() + 1, nullptr);
        FUZZ_CHECK(std::fabs(shown - magnitude) <= magnitude * 0.1L, what);
    }
    return 0;
}
