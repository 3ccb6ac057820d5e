// ParseIntegerText against a small reference reading of the same grammar (reference_numbers.h),
// and the round trip through FormatIntegerText.

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_numbers.h"

#include "points/errors.h"
#include "points/numbers.h"

#include <optional>
#include <string>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

void checkRoundTrip(std::int32_t n)
{
    const std::string text = FormatIntegerText(n);
    const std::string digits = n < 0 ? text.substr(1) : text;
    FUZZ_CHECK(!digits.empty() && (digits == "0" || digits[0] != '0'), quoted(text));
    FUZZ_CHECK((n < 0) == (text[0] == '-'), quoted(text));
    std::int32_t back = 0;
    try {
        back = ParseIntegerText(text);
    } catch (const ConversionError &) {
        FUZZ_CHECK(false, "FormatIntegerText(" + std::to_string(n) + ") = " + quoted(text));
    }
    FUZZ_CHECK(back == n, std::to_string(n) + " came back as " + std::to_string(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> expected = tallix::fuzz::referenceReadInteger(text);
    try {
        const std::int32_t n = ParseIntegerText(text);
        FUZZ_CHECK(expected.has_value(), quoted(text) + " accepted as " + std::to_string(n));
        FUZZ_CHECK(*expected == n, quoted(text) + " read as " + std::to_string(n));
        checkRoundTrip(n);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(!expected.has_value(), quoted(text) + " rejected: " + quoted(e.message()));
        FUZZ_CHECK(e.message()
                       == tallix::fuzz::expectedConversionMessage(
                           "'%s' is not a valid integer value", text),
                   quoted(text) + " gave the message " + quoted(e.message()));
    }
    tallix::fuzz::FuzzReader reader(data, size);
    checkRoundTrip(static_cast<std::int32_t>(reader.u32()));
    return 0;
}
