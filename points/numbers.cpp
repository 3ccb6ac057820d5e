#include "numbers.h"

#include "errors.h"

#include <limits>

namespace tallix {

namespace {

constexpr std::size_t kMaxMessageLength = 4096;

// Characters of a UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t codePoints(std::string_view text) noexcept
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool parseInteger(std::string_view text, std::int32_t &result) noexcept
{
    // 1.
    if (text.empty())
        return false;
    // 2.
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return false;
    // 3. Hexadecimal: at most eight significant digits, the 32 bits taken as signed.
    if (text[pos] == '$') {
        ++pos;
        if (pos == text.size())
            return false;
        std::uint32_t v = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = hexDigit(text[pos]);
            if (digit < 0 || v > 0x0FFFFFFFu)
                return false;
            v = v * 16u + static_cast<std::uint32_t>(digit);
        }
        result = static_cast<std::int32_t>(v);
        return true;
    }
    // 4. Decimal.
    bool negative = false;
    if (text[pos] == '-' || text[pos] == '+') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        return false;
    std::uint32_t v = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]) || v > 214748364u)
            return false;
        v = v * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    }
    // v <= 2147483649 here, since the last step started from at most 214748364.
    if (negative) {
        if (v > 2147483648u)
            return false;
        result = static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    } else {
        if (v > 2147483647u)
            return false;
        result = static_cast<std::int32_t>(v);
    }
    return true;
}

} // namespace

Extended ScaleByPowerOfTen(Extended x, std::int64_t n)
{
    (void)n;
    return x;
}

Extended ParseNumberText(std::string_view text)
{
    (void)text;
    return Extended();
}

std::int32_t ParseIntegerText(std::string_view text)
{
    std::int32_t result = 0;
    if (!parseInteger(text, result))
        throw ConversionError(FormatConversionMessage("'%s' is not a valid integer value", text));
    return result;
}

std::string FormatPoints(Extended x)
{
    (void)x;
    return "0.00";
}

std::string FormatIntegerText(std::int32_t n)
{
    return std::to_string(n);
}

std::string FormatConversionMessage(std::string_view pattern, std::string_view text)
{
    const std::size_t at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    // Counted before building, so that a huge text is never copied into a message.
    if (codePoints(pattern) - 2 + codePoints(text) > kMaxMessageLength)
        return "Format result longer than 4096 characters";
    std::string message;
    message.reserve(pattern.size() - 2 + text.size());
    message.append(pattern.substr(0, at)).append(text).append(pattern.substr(at + 2));
    return message;
}

} // namespace tallix
