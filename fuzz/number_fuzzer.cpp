// ParseNumberText followed by the Real48 store, as every medal and cutoff text goes; and the
// load/store round trip of the same bytes taken as a raw Real48.

#include "fuzz/fuzz_support.h"

#include "points/errors.h"
#include "points/extended.h"
#include "points/numbers.h"
#include "points/real48.h"

#include <string>

using namespace tallix;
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

// 2^e for a normal extended exponent.
Extended powerOfTwo(int e)
{
    return Extended::fromBits(static_cast<std::uint16_t>(Extended::kExponentBias + e),
                              Extended::kIntegerBit);
}

void checkStoreOfText(std::string_view text)
{
    Extended value;
    try {
        value = ParseNumberText(text);
    } catch (const FloatOverflowError &e) {
        FUZZ_CHECK(std::string(e.what()) == "Floating point overflow", quoted(text));
        return;
    }
    FUZZ_CHECK(!value.isNaN(), quoted(text));

    // (2 - 2^-40) * 2^126: the first magnitude that rounds beyond the largest Real48.
    const Extended overflowBound = Extended::fromBits(
        static_cast<std::uint16_t>(Extended::kExponentBias + 126), 0xFFFFFFFFFF800000ull);
    Real48 stored;
    try {
        stored = Real48::store(value);
    } catch (const FloatOverflowError &) {
        FUZZ_CHECK(value.isInfinite() || magnitude(value) >= overflowBound, quoted(text));
        return;
    }
    FUZZ_CHECK(value.isFinite() && magnitude(value) < overflowBound, quoted(text));

    const Extended back = stored.load();
    if (back.isZero()) {
        FUZZ_CHECK(stored == Real48(), quoted(text) + " stored as " + hex(stored));
        FUZZ_CHECK(magnitude(value) < powerOfTwo(-128), quoted(text));
    } else {
        FUZZ_CHECK(magnitude(value) >= powerOfTwo(-129), quoted(text));
        FUZZ_CHECK(back.signBit() == value.signBit(), quoted(text) + " stored as " + hex(stored));
        // Rounded to nearest at 40 significant bits: off by at most half a unit there.
        FUZZ_CHECK(magnitude(back - value) <= magnitude(value) * powerOfTwo(-40),
                   quoted(text) + " stored as " + hex(stored));
    }
    FUZZ_CHECK(Real48::store(back) == stored, quoted(text) + " stored as " + hex(stored));
    FUZZ_CHECK(tallix::fuzz::isPointsText(FormatPoints(back)), quoted(text));
}

void checkRawRoundTrip(const std::uint8_t *data, std::size_t size)
{
    tallix::fuzz::FuzzReader reader(data, size);
    Real48::Bytes bytes;
    for (auto &b : bytes)
        b = reader.byte();
    const Real48 raw = Real48::fromBytes(bytes);
    const Extended loaded = raw.load();
    // Every Real48 lies below the overflow bound, so storing its value back cannot fail.
    const Real48 again = Real48::store(loaded);
    if (bytes[0] == 0) {
        // A zero exponent means zero whatever the other bytes hold, and zero has one form.
        FUZZ_CHECK(loaded.isZero() && !loaded.signBit(), hex(raw));
        FUZZ_CHECK(again == Real48(), hex(raw) + " stored back as " + hex(again));
    } else {
        FUZZ_CHECK(again == raw, hex(raw) + " stored back as " + hex(again));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkStoreOfText(std::string_view(reinterpret_cast<const char *>(data), size));
    checkRawRoundTrip(data, size);
    return 0;
}
