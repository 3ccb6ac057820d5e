// ParseIntegerText against a small reference reading of the same grammar (reference_numbers.h),
// the round trip through FormatIntegerText, and the 4,096-character rule of its message on
// texts of every kind of ill-formed UTF-8 whose length in characters is known from how they are
// built.

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_numbers.h"

#include "points/errors.h"
#include "points/numbers.h"

#include <iterator>
#include <optional>
#include <random>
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

// Pieces of text with the number of characters each is known to count as: one for a
// well-formed sequence, one a byte for an ill-formed one, none of whose bytes starts a
// well-formed sequence (each is a continuation byte, or a start that the byte after it, in the
// piece, rules out, or one cut short).
struct Piece
{
    std::string_view bytes;
    bool wellFormed;
    bool cutShort; // a sequence's start without its last bytes
};

constexpr Piece kPieces[] = {
    {"A", true, false},
    {"\xC2\xA9", true, false}, // U+00A9
    {"\xDF\xBF", true, false}, // U+07FF, the last of two bytes
    {"\xE0\xA0\x80", true, false}, // U+0800, the first of three
    {"\xED\x9F\xBF", true, false}, // U+D7FF, just below the surrogates
    {"\xEE\x80\x80", true, false}, // U+E000, just above them
    {"\xEF\xBF\xBF", true, false}, // U+FFFF
    {"\xF0\x90\x80\x80", true, false}, // U+10000, the first of four
    {"\xF4\x8F\xBF\xBF", true, false}, // U+10FFFF, the last code point
    // Overlong forms of U+0000, U+007F, U+07FF and U+FFFF.
    {"\xC0\x80", false, false},
    {"\xC1\xBF", false, false},
    {"\xE0\x80\x80", false, false},
    {"\xE0\x9F\xBF", false, false},
    {"\xF0\x80\x80\x80", false, false},
    {"\xF0\x8F\xBF\xBF", false, false},
    // Surrogates: U+D800, U+DFFF, and a pair written as two sequences.
    {"\xED\xA0\x80", false, false},
    {"\xED\xBF\xBF", false, false},
    {"\xED\xA0\xBD\xED\xB8\x80", false, false},
    // Values above U+10FFFF, in four bytes and in the old five- and six-byte forms.
    {"\xF4\x90\x80\x80", false, false},
    {"\xF7\xBF\xBF\xBF", false, false},
    {"\xF8\x88\x80\x80\x80", false, false},
    {"\xFC\x84\x80\x80\x80\x80", false, false},
    {"\xFE", false, false},
    {"\xFF", false, false},
    // Continuation bytes with no start.
    {"\x80", false, false},
    {"\xBF\xBF", false, false},
    // Sequences cut short.
    {"\xC2", false, true},
    {"\xE2\x82", false, true},
    {"\xE0\xA0", false, true},
    {"\xF0\x9F\x98", false, true},
    {"\xF4\x8F\xBF", false, true},
};

// A text of exactly `characters` characters, 'x' then pieces chosen by the fuzz data and
// after it by a generator that the data seeds, filled up with 'x' where the next piece would
// overshoot. A piece cut short is never followed by a continuation byte, which would complete
// it.
std::string piecesText(tallix::fuzz::FuzzReader &reader, std::size_t characters)
{
    std::minstd_rand random(reader.u32());
    std::string text = "x";
    std::size_t count = 1;
    bool cutShort = false;
    while (count < characters) {
        const std::uint32_t choice = reader.rest().empty() ? random() : reader.byte();
        const Piece &piece = kPieces[choice % std::size(kPieces)];
        const std::size_t pieceCount = piece.wellFormed ? 1 : piece.bytes.size();
        const bool continuationFirst = (static_cast<unsigned char>(piece.bytes[0]) & 0xC0) == 0x80;
        if (count + pieceCount > characters || (cutShort && continuationFirst)) {
            text += 'x';
            ++count;
            cutShort = false;
            continue;
        }
        text += piece.bytes;
        count += pieceCount;
        cutShort = piece.cutShort;
    }
    return text;
}

// The message of a text whose characters, with the pattern's 31, come to 4,093 to 4,099: kept
// whole up to 4,096, replaced beyond.
void checkMessageLength(tallix::fuzz::FuzzReader &reader)
{
    constexpr std::string_view pattern = "'%s' is not a valid integer value";
    constexpr std::size_t patternCharacters = pattern.size() - 2; // ASCII, without the %s
    const std::size_t total = 4093 + reader.byte() % 7;
    const std::string text = piecesText(reader, total - patternCharacters);
    const std::string expected = total <= 4096
        ? "'" + text + "' is not a valid integer value"
        : "Format result longer than 4096 characters";
    try {
        const std::int32_t n = ParseIntegerText(text);
        FUZZ_CHECK(false, quoted(text) + " read as " + std::to_string(n));
    } catch (const ConversionError &e) {
        FUZZ_CHECK(e.message() == expected, std::to_string(total) + " characters: "
                                                + quoted(text) + " gave the message "
                                                + quoted(e.message()));
    }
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
    // On one input in eight, by its length: each builds a text of some 4,000 characters, which
    // would otherwise slow the reading checks above eightfold.
    if (size % 8 == 0)
        checkMessageLength(reader);
    return 0;
}
