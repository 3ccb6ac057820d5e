// ParseIntegerText against a small reference reading of the same grammar, and the round trip
// through FormatIntegerText.

#include "fuzz/fuzz_support.h"

#include "points/errors.h"
#include "points/numbers.h"

#include <optional>
#include <string>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leading spaces, then '$' and hexadecimal digits worth at most 32 bits, or an optional sign
// and decimal digits worth at most 2^31 - 1 (2^31 after '-'); nothing else.
std::optional<std::int32_t> referenceParse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::uint64_t value = 0;
    if (i < text.size() && text[i] == '$') {
        if (++i == text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    for (; i < text.size(); ++i) {
        if (!tallix::fuzz::isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > limit)
            return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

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
    const std::optional<std::int32_t> expected = referenceParse(text);
    try {
        const std::int32_t n = ParseIntegerText(text);
        FUZZ_CHECK(expected.has_value(), quoted(text) + " accepted as " + std::to_string(n));
        FUZZ_CHECK(*expected == n, quoted(text) + " read as " + std::to_string(n));
        checkRoundTrip(n);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(!expected.has_value(), quoted(text) + " rejected: " + e.what());
        FUZZ_CHECK(e.what()
                       == tallix::fuzz::expectedConversionMessage(
                           "'%s' is not a valid integer value", text),
                   quoted(text) + " gave the message " + quoted(e.what()));
    }
    tallix::fuzz::FuzzReader reader(data, size);
    checkRoundTrip(static_cast<std::int32_t>(reader.u32()));
    return 0;
}
