#pragma once
// An exact reading of decimal number texts, for the fuzz targets to hold ParseNumberText
// against: the digits as a big integer and the power of ten they are scaled by, with nothing
// rounded, and the few big-integer steps needed to compare an extended value with them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallix::fuzz {

// A non-negative integer of any size, 32 bits a limb, least significant first.
class BigInt
{
public:
    BigInt() = default;
    explicit BigInt(std::uint64_t v)
    {
        for (; v != 0; v >>= 32)
            m_limbs.push_back(static_cast<std::uint32_t>(v));
    }

    bool isZero() const { return m_limbs.empty(); }
    std::size_t bitLength() const
    {
        if (m_limbs.empty())
            return 0;
        std::size_t bits = 32 * (m_limbs.size() - 1);
        for (std::uint32_t top = m_limbs.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    // this := this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t &limb : m_limbs) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    void multiplyByPowerOfTen(std::int64_t n)
    {
        for (; n >= 9; n -= 9)
            multiplyAdd(1'000'000'000);
        for (; n > 0; --n)
            multiplyAdd(10);
    }

    void shiftLeft(std::size_t bits)
    {
        if (m_limbs.empty())
            return;
        const std::size_t words = bits / 32;
        const unsigned rest = bits % 32;
        m_limbs.insert(m_limbs.begin(), words, 0);
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = words; i < m_limbs.size(); ++i) {
                const std::uint32_t limb = m_limbs[i];
                m_limbs[i] = (limb << rest) | carry;
                carry = limb >> (32 - rest);
            }
            if (carry != 0)
                m_limbs.push_back(carry);
        }
    }

    friend BigInt operator*(const BigInt &a, const BigInt &b)
    {
        BigInt product;
        if (a.isZero() || b.isZero())
            return product;
        product.m_limbs.assign(a.m_limbs.size() + b.m_limbs.size(), 0);
        for (std::size_t i = 0; i < a.m_limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.m_limbs.size(); ++j) {
                carry += product.m_limbs[i + j]
                    + static_cast<std::uint64_t>(a.m_limbs[i]) * b.m_limbs[j];
                product.m_limbs[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            product.m_limbs[i + b.m_limbs.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    friend int compare(const BigInt &a, const BigInt &b)
    {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (std::size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

    // |a - b|
    friend BigInt distance(const BigInt &a, const BigInt &b)
    {
        const bool aLarger = compare(a, b) >= 0;
        BigInt d = aLarger ? a : b;
        const BigInt &smaller = aLarger ? b : a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < d.m_limbs.size(); ++i) {
            std::int64_t v = static_cast<std::int64_t>(d.m_limbs[i]) - borrow
                - (i < smaller.m_limbs.size() ? smaller.m_limbs[i] : 0);
            borrow = v < 0;
            d.m_limbs[i] = static_cast<std::uint32_t>(v + (borrow << 32));
        }
        d.trim();
        return d;
    }

private:
    void trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }
    std::vector<std::uint32_t> m_limbs;
};

// What a number text says, exactly: a valid text stands for (-1)^Negative * Digits *
// 10^Power; an invalid one for Digits alone, the digits taken before the offending character,
// with no sign and no scaling.
struct DecimalReading
{
    bool Valid = true;
    bool Negative = false;
    BigInt Digits;
    std::size_t DigitCount = 0; // digits taken into Digits, leading zeros included
    std::int64_t Power = 0;
};

// The grammar: blanks (spaces), a sign, digits, a point and digits, an 'E' or 'e' with a sign
// and at least one digit, and nothing else; the empty text stands for 0.
inline DecimalReading readDecimal(std::string_view text)
{
    DecimalReading r;
    std::size_t at = 0;
    const auto isDigitAt = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    const auto takeDigits = [&] {
        std::size_t taken = 0;
        for (; isDigitAt(); ++at, ++taken, ++r.DigitCount)
            r.Digits.multiplyAdd(10, static_cast<std::uint32_t>(text[at] - '0'));
        return taken;
    };
    if (text.empty())
        return r;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        r.Negative = text[at++] == '-';
    r.Valid = at < text.size();
    takeDigits();
    if (r.Valid && at < text.size() && text[at] == '.') {
        ++at;
        r.Power = -static_cast<std::int64_t>(takeDigits());
    }
    if (r.Valid && at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negative = text[at++] == '-';
        r.Valid = isDigitAt();
        // Past 10^9 every power scales to infinity or zero alike.
        std::int64_t q = 0;
        for (; isDigitAt(); ++at)
            q = std::min<std::int64_t>(q * 10 + (text[at] - '0'), 1'000'000'000);
        r.Power += negative ? -q : q;
    }
    r.Valid = r.Valid && at == text.size();
    if (!r.Valid) {
        r.Negative = false;
        r.Power = 0;
    }
    return r;
}

// The integer a text names: leading spaces, then '$' and hexadecimal digits worth at most 32
// bits, or an optional sign and decimal digits worth at most 2^31 - 1 (2^31 after '-');
// nothing else.
inline std::optional<std::int32_t> referenceReadInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::uint64_t value = 0;
    if (i < text.size() && text[i] == '$') {
        if (++i == text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            const int d = c >= '0' && c <= '9'           ? c - '0'
                : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                         : -1;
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
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > limit)
            return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace tallix::fuzz
