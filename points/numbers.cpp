#include "points/numbers.h"

#include "points/errors.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tallix {

namespace {

constexpr std::size_t kMaxMessageLength = 4096;

// The powers of ten of the scaling, as (sign-and-exponent, significand) bit patterns: each is
// 10^n computed as an exact big integer, rounded once to 64 significant bits, to nearest with
// ties to even (10^0 to 10^27 fit exactly; no higher power lies on a tie, since 5^n is odd).
// The unit tests re-derive every pattern with a small big-integer routine.
struct PowerBits
{
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

// 10^0 .. 10^31.
constexpr PowerBits kSmallPowers[32] = {
    {0x3FFF, 0x8000000000000000ull}, // 10^0
    {0x4002, 0xA000000000000000ull}, // 10^1
    {0x4005, 0xC800000000000000ull}, // 10^2
    {0x4008, 0xFA00000000000000ull}, // 10^3
    {0x400C, 0x9C40000000000000ull}, // 10^4
    {0x400F, 0xC350000000000000ull}, // 10^5
    {0x4012, 0xF424000000000000ull}, // 10^6
    {0x4016, 0x9896800000000000ull}, // 10^7
    {0x4019, 0xBEBC200000000000ull}, // 10^8
    {0x401C, 0xEE6B280000000000ull}, // 10^9
    {0x4020, 0x9502F90000000000ull}, // 10^10
    {0x4023, 0xBA43B74000000000ull}, // 10^11
    {0x4026, 0xE8D4A51000000000ull}, // 10^12
    {0x402A, 0x9184E72A00000000ull}, // 10^13
    {0x402D, 0xB5E620F480000000ull}, // 10^14
    {0x4030, 0xE35FA931A0000000ull}, // 10^15
    {0x4034, 0x8E1BC9BF04000000ull}, // 10^16
    {0x4037, 0xB1A2BC2EC5000000ull}, // 10^17
    {0x403A, 0xDE0B6B3A76400000ull}, // 10^18
    {0x403E, 0x8AC7230489E80000ull}, // 10^19
    {0x4041, 0xAD78EBC5AC620000ull}, // 10^20
    {0x4044, 0xD8D726B7177A8000ull}, // 10^21
    {0x4048, 0x878678326EAC9000ull}, // 10^22
    {0x404B, 0xA968163F0A57B400ull}, // 10^23
    {0x404E, 0xD3C21BCECCEDA100ull}, // 10^24
    {0x4052, 0x84595161401484A0ull}, // 10^25
    {0x4055, 0xA56FA5B99019A5C8ull}, // 10^26
    {0x4058, 0xCECB8F27F4200F3Aull}, // 10^27
    {0x405C, 0x813F3978F8940984ull}, // 10^28
    {0x405F, 0xA18F07D736B90BE5ull}, // 10^29
    {0x4062, 0xC9F2C9CD04674EDFull}, // 10^30
    {0x4065, 0xFC6F7C4045812296ull}, // 10^31
};
// 10^(32 k), k = 0 .. 15.
constexpr PowerBits kMediumPowers[16] = {
    {0x3FFF, 0x8000000000000000ull}, // 10^0
    {0x4069, 0x9DC5ADA82B70B59Eull}, // 10^32
    {0x40D3, 0xC2781F49FFCFA6D5ull}, // 10^64
    {0x413D, 0xEFB3AB16C59B14A3ull}, // 10^96
    {0x41A8, 0x93BA47C980E98CE0ull}, // 10^128
    {0x4212, 0xB616A12B7FE617AAull}, // 10^160
    {0x427C, 0xE070F78D3927556Bull}, // 10^192
    {0x42E7, 0x8A5296FFE33CC930ull}, // 10^224
    {0x4351, 0xAA7EEBFB9DF9DE8Eull}, // 10^256
    {0x43BB, 0xD226FC195C6A2F8Cull}, // 10^288
    {0x4426, 0x81842F29F2CCE376ull}, // 10^320
    {0x4490, 0x9FA42700DB900AD2ull}, // 10^352
    {0x44FA, 0xC4C5E310AEF8AA17ull}, // 10^384
    {0x4564, 0xF28A9C07E9B09C59ull}, // 10^416
    {0x45CF, 0x957A4AE1EBF7F3D4ull}, // 10^448
    {0x4639, 0xB83ED8DC0795A262ull}, // 10^480
};
// 10^(512 k), k = 0 .. 9.
constexpr PowerBits kLargePowers[10] = {
    {0x3FFF, 0x8000000000000000ull}, // 10^0
    {0x46A3, 0xE319A0AEA60E91C7ull}, // 10^512
    {0x4D48, 0xC976758681750C17ull}, // 10^1024
    {0x53ED, 0xB2B8353B3993A7E4ull}, // 10^1536
    {0x5A92, 0x9E8B3B5DC53D5DE5ull}, // 10^2048
    {0x6137, 0x8CA554C020A1F0A6ull}, // 10^2560
    {0x67DB, 0xF9895D25D88B5A8Bull}, // 10^3072
    {0x6E80, 0xDD5DC8A2BF27F3F8ull}, // 10^3584
    {0x7525, 0xC46052028A20979Bull}, // 10^4096
    {0x7BCA, 0xAE3511626ED559F0ull}, // 10^4608
};

// The tables as values, made once on first use (not at static initialisation, so that other
// static initialisers may already scale), and kept so that no scaling rebuilds a value from
// its bits.
template<std::size_t N> struct PowerTable
{
    explicit PowerTable(const PowerBits (&bits)[N]) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            values[i] = Extended::fromBits(bits[i].signAndExponent, bits[i].significand);
    }
    Extended values[N];
};

const PowerTable<32> &smallPowers() noexcept
{
    static const PowerTable<32> table(kSmallPowers);
    return table;
}
const PowerTable<16> &mediumPowers() noexcept
{
    static const PowerTable<16> table(kMediumPowers);
    return table;
}
const PowerTable<10> &largePowers() noexcept
{
    static const PowerTable<10> table(kLargePowers);
    return table;
}

// Beyond this the scaling gives infinity or zero outright.
constexpr std::int64_t kScaleLimit = 5120;
// A decimal exponent stops growing here: far beyond any power that matters, and far beyond
// any count of fraction digits a text can hold, so q - k keeps its sign and stays large.
constexpr std::int64_t kExponentCap = 100'000'000'000'000'000; // 10^17

// The length in bytes of the well-formed UTF-8 sequence at the start of text (one code point,
// U+0000 to U+10FFFF, shortest form, no surrogate), or 0 when none starts there.
std::size_t sequenceLength(std::string_view text) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The allowed range of the second byte depends on the lead byte; every later one is a
    // continuation byte, 80 to BF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // E0 80..9F would be overlong
        high = lead == 0xED ? 0x9F : 0xBF; // ED A0..BF would be a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80; // F0 80..8F would be overlong
        high = lead == 0xF4 ? 0x8F : 0xBF; // F4 90..BF would lie beyond U+10FFFF
    } else {
        return 0; // a continuation byte, C0, C1 or F5 to FF
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// The characters of a text, counted up to limit + 1 at most (so that a huge text costs no
// more than a long message): each well-formed UTF-8 sequence is one character, and so is each
// byte that belongs to none.
std::size_t characterCount(std::string_view text, std::size_t limit) noexcept
{
    std::size_t count = 0;
    while (!text.empty() && count <= limit) {
        text.remove_prefix(std::max<std::size_t>(sequenceLength(text), 1));
        ++count;
    }
    return count;
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The whole of digits read as an unsigned 32-bit number in the base given; empty when digits
// is empty, holds anything but digits of that base (a sign included) or exceeds 2^32 - 1.
std::optional<std::uint32_t> wholeDigits(std::string_view digits, int base) noexcept
{
    std::uint32_t value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> parseInteger(std::string_view text) noexcept
{
    // 1. and 2. Not empty, not blanks only; leading blanks skipped.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    // 3. Hexadecimal: the digits must fit in 32 bits (at most eight significant ones), which
    // are taken as signed ('$FFFFFFFF' is -1).
    if (text[0] == '$') {
        const std::optional<std::uint32_t> v = wholeDigits(text.substr(1), 16);
        if (!v)
            return std::nullopt;
        return static_cast<std::int32_t>(*v);
    }
    // 4. Decimal with an optional sign: 0 to 2^31 - 1, or after '-' down to -2^31. Accumulating
    // v := v * 10 + digit with v at most 214748364 before each digit accepts just these.
    const bool negative = text[0] == '-';
    if (negative || text[0] == '+')
        text.remove_prefix(1);
    const std::optional<std::uint32_t> v = wholeDigits(text, 10);
    if (!v || *v > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*v) : *v);
}

// Step 5 of FormatPoints: keeps n of the 18 digits after the lead digit, rounding on the next
// one, half up (the digits are those of the exact value held, so this is half away from zero),
// or appends zeros up to n. digits has room for n.
void roundDigits(char &lead, char *digits, std::size_t n) noexcept
{
    constexpr std::size_t kDigits = 18;
    if (n >= kDigits) {
        for (std::size_t i = kDigits; i < n; ++i)
            digits[i] = '0';
        return;
    }
    if (digits[n] < '5')
        return;
    std::size_t i = n;
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i > 0)
        ++digits[i - 1];
    else
        lead = '1'; // the lead digit is '0' here: a lead '1' would need m >= 19.99...
}

} // namespace

Extended ScaleByPowerOfTen(Extended x, std::int64_t n)
{
    // 1. A power of 5120 or more in size: infinity or zero, whatever x is.
    if (n >= kScaleLimit)
        return Extended::infinity();
    if (n <= -kScaleLimit)
        return Extended();
    // 2. Multiply or divide by 10^(|n| mod 32), then 10^(32 (|n| / 32 mod 16)), then 10^(512 (|n| /
    // 512)).
    const bool multiply = n > 0;
    const auto magnitude = static_cast<std::size_t>(multiply ? n : -n);
    const auto apply = [&](Extended power) { x = multiply ? x * power : x / power; };
    apply(smallPowers().values[magnitude % 32]);
    if (const std::size_t k = magnitude / 32 % 16; k != 0)
        apply(mediumPowers().values[k]);
    if (const std::size_t k = magnitude / 512; k != 0)
        apply(largePowers().values[k]);
    return x;
}

namespace {

// Steps 2 to 7 of reading a number text: what the text says besides its digits, which are
// handed to digit() one by one, the integer digits first, then the fraction digits.
struct NumberScan
{
    bool Valid = false; // the whole text is a number
    bool Negative = false;
    std::int64_t FractionDigits = 0; // k, capped
    std::int64_t Exponent = 0; // q, capped
};

template<class Digit> NumberScan scanNumber(std::string_view text, Digit &&digit)
{
    NumberScan scan;
    // 2. Leading blanks, then an optional sign.
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size && text[pos] == ' ')
        ++pos;
    if (pos < size && (text[pos] == '-' || text[pos] == '+')) {
        scan.Negative = text[pos] == '-';
        ++pos;
    }
    // 3. Nothing after the sign: invalid.
    if (pos == size)
        return scan;
    // 4. Integer digits.
    while (pos < size && isDigit(text[pos]))
        digit(text[pos++]);
    // 5. Fraction digits after a point, counted in k.
    if (pos < size && text[pos] == '.') {
        ++pos;
        while (pos < size && isDigit(text[pos])) {
            digit(text[pos++]);
            scan.FractionDigits += scan.FractionDigits < kExponentCap;
        }
    }
    // 6. A decimal exponent q after "E" or "e", with an optional sign and at least one digit.
    if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < size && (text[pos] == '-' || text[pos] == '+')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        if (pos == size || !isDigit(text[pos]))
            return scan;
        for (; pos < size && isDigit(text[pos]); ++pos) {
            if (scan.Exponent < kExponentCap)
                scan.Exponent = scan.Exponent * 10 + (text[pos] - '0');
        }
        if (negativeExponent)
            scan.Exponent = -scan.Exponent;
    }
    // 7. Anything left makes the text invalid.
    scan.Valid = pos == size;
    return scan;
}

} // namespace

Extended ParseNumberText(std::string_view text)
{
    // 1. The empty text is 0.
    if (text.empty())
        return Extended();
    // 2 to 7. Each digit taken as v := v * 10 + digit, both operations rounded; overflow throws
    // at once. An invalid text gives v as accumulated, all digits read up to where the text
    // stops being a number as one whole number, unscaled and unsigned.
    const Extended ten = Extended::fromInt(10);
    Extended v;
    const NumberScan scan
        = scanNumber(text, [&](char digit) { v = v * ten + Extended::fromInt(digit - '0'); });
    if (!scan.Valid)
        return v;
    // 8. A valid text: v scaled by 10^(q - k), with its sign. Both magnitudes are below 10^18 + 9,
    // so q - k cannot overflow.
    const Extended scaled = ScaleByPowerOfTen(v, scan.Exponent - scan.FractionDigits);
    return scan.Negative ? -scaled : scaled;
}

bool IsNumberText(std::string_view text) noexcept
{
    return text.empty() || scanNumber(text, [](char) {}).Valid;
}

std::int32_t ParseIntegerText(std::string_view text)
{
    if (const std::optional<std::int32_t> value = parseInteger(text))
        return *value;
    // 5. Every other text fails, with the whole text in the message.
    throw ConversionError(FormatConversionMessage("'%s' is not a valid integer value", text));
}

std::string FormatPoints(Extended x)
{
    // 1. Non-finite values, never given by the engine, written so that a stray one still reads
    // plainly.
    if (x.isNaN())
        return "NAN";
    if (x.isInfinite())
        return x.signBit() ? "-INF" : "INF";
    // 2. The sign is the sign bit, also for a negative zero and for digits that round to zero.
    const bool negative = x.signBit();
    // 3. m = |x|; from 10 on it is divided by powers of ten 10^k until it lies below 16, and
    // p, the sum of the k, is its decimal exponent. k = floor(e * 19728 / 65536), 19728 / 65536 =
    // 0.3010254 just below log10(2), so 10^k <= 2^e and m stays at 1 or more; the loop ends once m
    // < 16 (e <= 3 gives k = 0).
    Extended m = negative ? -x : x;
    int p = 0;
    if (m >= Extended::fromInt(10)) {
        for (;;) {
            // m >= 1 is normal, so its exponent field gives e. bench_points: FormatPoints of
            // 124.875 takes 49 ns so, 59 ns through exponent2() (a library call on the x87).
            const int e = (m.signAndExponent() & Extended::kExponentMask) - Extended::kExponentBias;
            const int k = static_cast<int>((static_cast<std::int64_t>(e) * 19728) >> 16);
            if (k == 0)
                break;
            m = ScaleByPowerOfTen(m, -k);
            p += k;
        }
    }
    // 4. D = m * 10^17 rounded to a whole number; m < 16, so D < 1.6 * 10^18 fits in 63 bits.
    const std::int64_t d = (m * smallPowers().values[17]).toInt64();
    // D with 19 digits, zeros in front: the lead digit ('1' when D >= 10^18, else '0') and the
    // 18 digits after it, with room for the zeros of step 5 (n <= 38). The 18 digits are
    // written as those of 10^18 + (D mod 10^18), which always has 19, the first a '1'.
    constexpr std::int64_t kTenToThe18 = 1'000'000'000'000'000'000;
    char number[1 + 38];
    std::to_chars(number, number + 19, kTenToThe18 + d % kTenToThe18);
    number[0] = d >= kTenToThe18 ? '1' : '0';
    char &lead = number[0];
    char *const digits = number + 1;

    std::string text;
    if (p > 35) {
        // 8. Exponent form: two digits, the exponent with four (p < 5000).
        roundDigits(lead, digits, 2);
        const bool carried = lead == '1';
        text += negative ? '-' : ' ';
        text += carried ? '1' : digits[0];
        text += '.';
        text += carried ? digits[0] : digits[1];
        const std::string exponent = std::to_string(carried ? p + 1 : p);
        text += "E+";
        text.append(4 - exponent.size(), '0');
        text += exponent;
        return text;
    }
    // 5. Round to n = p + 3 digits after the lead digit: p + 1 integer digits and 2 decimals.
    const auto n = static_cast<std::size_t>(p + 3);
    roundDigits(lead, digits, n);
    // 6. Sign, integer part (with a lead '1'), point, two decimals.
    if (negative)
        text += '-';
    if (lead == '1')
        text += '1';
    text.append(digits, n - 2);
    text += '.';
    text.append(digits + n - 2, 2);
    // 7. A field of at least three characters; never shorter than '0.00' in fact.
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), ' ');
    return text;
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
    const std::size_t patternLength = characterCount(pattern, pattern.size()) - 2; // without %s
    if (patternLength > kMaxMessageLength
        || characterCount(text, kMaxMessageLength - patternLength)
            > kMaxMessageLength - patternLength)
        return "Format result longer than 4096 characters";
    std::string message;
    message.reserve(pattern.size() - 2 + text.size());
    message.append(pattern.substr(0, at)).append(text).append(pattern.substr(at + 2));
    return message;
}

std::size_t CountCharacters(std::string_view text, std::size_t limit) noexcept
{
    return characterCount(text, limit);
}

} // namespace tallix
