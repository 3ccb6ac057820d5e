#pragma once
// What the fuzz targets share: a property check that stops the run with the offending input
// described, a reader that cuts the fuzz data into fields, and the shapes of the texts the
// engine promises.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace tallix::fuzz {

[[noreturn]] inline void propertyBroken(const char *property, const std::string &detail,
                                        const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, property,
                 detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// Aborts (which libFuzzer and the replay test both report as a failure) when cond is false.
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::tallix::fuzz::propertyBroken(#cond, (detail), __FILE__, __LINE__);                   \
    } while (0)

// A text shown quoted, with control and non-ASCII bytes escaped, cut at 200 bytes.
inline std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() > 200)
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

// Takes fixed-size fields off the front of the fuzz data; missing bytes read as zero, so
// every input, however short, is a complete case.
class FuzzReader
{
public:
    FuzzReader(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }
    std::uint64_t u64()
    {
        const std::uint64_t low = u32();
        return low | (static_cast<std::uint64_t>(u32()) << 32);
    }
    // Everything not read yet, as text.
    std::string_view rest() const
    {
        if (m_pos >= m_size)
            return {};
        return {reinterpret_cast<const char *>(m_data + m_pos), m_size - m_pos};
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// '-'? digits '.' two digits, the form of every score below 10^36.
inline bool isFixedPointsText(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t firstDigit = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == firstDigit || i + 3 != text.size() || text[i] != '.')
        return false;
    return isDigit(text[i + 1]) && isDigit(text[i + 2]);
}

// (' ' or '-') digit '.' digit 'E' sign four digits, as in ' 1.7E+0038'.
inline bool isExponentPointsText(std::string_view text)
{
    if (text.size() != 10)
        return false;
    return (text[0] == ' ' || text[0] == '-') && isDigit(text[1]) && text[2] == '.'
        && isDigit(text[3]) && text[4] == 'E' && (text[5] == '+' || text[5] == '-')
        && isDigit(text[6]) && isDigit(text[7]) && isDigit(text[8]) && isDigit(text[9]);
}

inline bool isPointsText(std::string_view text)
{
    return isFixedPointsText(text) || isExponentPointsText(text);
}

// The bytes of the UTF-8 sequence that starts text if it is well formed (it decodes to a code
// point that needs that many bytes, no surrogate, at most U+10FFFF), else 1: a byte that
// belongs to no sequence is a character of its own.
inline std::size_t characterBytes(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1
        : lead >> 5 == 6                   ? 2
        : lead >> 4 == 14                  ? 3
        : lead >> 3 == 30                  ? 4
                                           : 0;
    if (length <= 1 || text.size() < length)
        return 1;
    std::uint32_t codePoint = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (next >> 6 != 2)
            return 1;
        codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = codePoint >= smallest[length] && codePoint <= 0x10FFFF
        && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return wellFormed ? length : 1;
}

// The ConversionError message a conversion must give for text, whole (NUL bytes included),
// under the length rule: at most 4096 characters, each well-formed UTF-8 sequence and each
// byte outside one counting as one.
inline std::string expectedConversionMessage(std::string_view pattern, std::string_view text)
{
    const std::size_t percent = pattern.find("%s");
    std::string message = std::string(pattern.substr(0, percent)) + std::string(text)
        + std::string(pattern.substr(percent + 2));
    std::size_t characters = 0;
    for (std::string_view rest = message; !rest.empty(); ++characters)
        rest.remove_prefix(characterBytes(rest));
    if (characters > 4096)
        return "Format result longer than 4096 characters";
    return message;
}

} // namespace tallix::fuzz
