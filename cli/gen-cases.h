#pragma once
// The seeded case generator of the cross checks and of the engine's comparisons on generated
// cases: one batch line at a time, nine tab-separated fields (cycle, service, rank, grade, msm,
// cm, am, cutoff, ratings), the texts escaped as the batch mode reads them (\\, \t, \n).
// Most cases are the kind a user types; many are hostile: long digit strings, huge and tiny
// exponents, signs and points in odd places, control characters, bytes that are no UTF-8, bad
// dates and grades, and malformed lines. The same seed gives the same bytes on every machine.

#include "cli/batch.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>

namespace tallix {

class CaseWriter
{
public:
    explicit CaseWriter(std::uint64_t seed)
        : m_random(seed)
    {
    }

    std::string line()
    {
        if (oneIn(200))
            return malformedLine();
        // Service before rank before the cycle, mostly, so that most cases get figures.
        const int cycleYear = between(1995, 2030);
        const int serviceYear = between(cycleYear - 40, cycleYear);
        const int rankYear = between(serviceYear, cycleYear);
        std::string out;
        const std::string fields[] = {
            date(cycleYear), date(serviceYear), date(rankYear), grade(),
            count(),         count(),           count(),        cutoff(),
        };
        for (const std::string &field : fields) {
            out += tallix::escapeBatchText(field);
            out += '\t';
        }
        return out + ratings();
    }

private:
    std::uint64_t next() { return m_random(); }
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool oneIn(int n) { return next() % static_cast<std::uint64_t>(n) == 0; }
    char digit() { return static_cast<char>('0' + between(0, 9)); }
    std::string digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += digit();
        return s;
    }
    // The parts in order (a braced list is evaluated left to right, unlike the operands
    // of +, so the same seed gives the same text with every compiler).
    static std::string join(std::initializer_list<std::string> parts)
    {
        std::string s;
        for (const std::string &part : parts)
            s += part;
        return s;
    }
    std::string pick(std::initializer_list<const char *> choices)
    {
        auto it = choices.begin();
        std::advance(it, between(0, static_cast<int>(choices.size()) - 1));
        return *it;
    }

    static std::string twoDigits(int n)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", n);
        return text;
    }

    // A date text in the given year: mostly a valid mm/dd/yyyy; then two-digit years,
    // two-number dates, impossible days, other separators and junk.
    std::string date(int year)
    {
        const std::string month = twoDigits(between(1, 12));
        const std::string day = twoDigits(between(1, 28));
        switch (next() % 48) {
        case 0:
            return month + "/" + day + "/" + twoDigits(year % 100);
        case 1:
            return month + "/" + day;
        case 2: {
            std::string s = twoDigits(between(0, 13)) + "/";
            s += twoDigits(between(0, 32)) + "/";
            return s + std::to_string(between(0, 10000));
        }
        case 3: {
            std::string s = std::to_string(between(1, 12)) + "/";
            return s + std::to_string(between(1, 31)) + "/" + std::to_string(year);
        }
        case 4:
            return pick({"", " ", "//", "1/1/1", "02/29/2000", "02/29/1900", "12/31/9999",
                         "01/01/0001", "00/00/0000", "1-1-2000", "abc", "05/01/2000 ",
                         " 05/01/2000", "5/1/2000/", "99999999999999999999/1/2000"});
        case 5:
            return hostileText();
        default:
            return month + "/" + day + "/" + std::to_string(year);
        }
    }

    std::string grade()
    {
        switch (next() % 24) {
        case 0:
            return pick({"", " 5", "+5", "-5", "$5", "$A", "$FFFFFFFF", "5 ", "5.0", "0", "10",
                         "2147483647", "2147483648", "-2147483648", "E-5", "x"});
        case 1:
            return hostileText();
        default:
            return std::to_string(between(1, 9));
        }
    }

    // A decimal number text as a user types it, or one of the texts that probe the
    // accumulation, the scaling and the partial values of invalid texts.
    std::string number()
    {
        switch (next() % 12) {
        case 0:
            return join({digits(between(1, 3)), ".", digits(between(1, 4))});
        case 1:
            return join({digits(between(1, 40)), oneIn(2) ? "." + digits(between(0, 40)) : ""});
        case 2:
            return join({digits(between(1, 20)), pick({"e", "E"}), pick({"", "+", "-"}),
                         std::to_string(between(0, 6000))});
        case 3:
            return join({digits(between(1, 3)), "e", pick({"-", ""}), digits(between(1, 100))});
        case 4:
            // Long digit strings: the accumulation overflows or the scaling underflows.
            return join({digits(oneIn(10) ? between(600, 3000) : between(30, 600)),
                         oneIn(2) ? "e-" + std::to_string(between(0, 6000)) : ""});
        case 5:
            return join({"0.",
                         std::string(static_cast<std::size_t>(oneIn(10) ? between(600, 5000)
                                                                        : between(1, 600)),
                                     '0'),
                         digits(3)});
        case 6:
            return pick({"",           " ",       ".",
                         "E5",         "e",       "-",
                         "+",          "--1",     "1..2",
                         "1e",         "1e+",     "1,000",
                         "$10",        "1.5x",    "-5x",
                         "12 ",        "  2.5",   "1e39",
                         "1e-40",      "1.7e38",  "1.7014118346e38",
                         "2.9387e-39", "1e4932",  "1e-4951",
                         "1e5120",     "1e-5120", "0.005",
                         "2.675",      "1.005",   "100.005",
                         "124.875",    "-0",      "-0.004",
                         "-0.005",     "9.999",   "99.999"});
        case 7:
            return hostileText();
        default:
            return std::to_string(between(0, 30));
        }
    }

    std::string count()
    {
        return oneIn(6) ? number() : (oneIn(2) ? "" : std::to_string(between(0, 12)));
    }

    std::string cutoff()
    {
        if (oneIn(4))
            return number();
        return join({std::to_string(between(200, 400)), ".", digits(2)});
    }

    // Bytes a field is not meant to hold: control characters, escapes, bytes above 127,
    // a sign or point repeated, very long texts.
    std::string hostileText()
    {
        std::string s;
        const int length = oneIn(50) ? between(500, 3000) : between(1, 30);
        for (int i = 0; i < length; ++i) {
            switch (next() % 6) {
            case 0:
                s += static_cast<char>(between(1, 31));
                break;
            case 1:
                s += static_cast<char>(between(128, 255));
                break;
            case 2:
                s += pick({"\\", "\t", "\n", "%s", "%d", "'", "\"", "e", "E", ".", "-", "+"});
                break;
            default:
                s += digit();
                break;
            }
        }
        return s;
    }

    std::string ratings()
    {
        std::string r;
        for (int i = 0; i < 10; ++i)
            r += oneIn(4) ? '0' : static_cast<char>('0' + between(1, 5));
        if (oneIn(100))
            r = pick({"", "123456789", "12345678901", "123456789x", "6666666666", " 111111111"});
        return r;
    }

    std::string malformedLine()
    {
        switch (next() % 4) {
        case 0:
            return "05/01/2000\t02/01/1989\t12/01/1996\t5\t\t\t\t"; // eight fields
        case 1:
            return "05/01/2000\t02/01/1989\t12/01/1996\t5\t\t\t\t\t5555555555\textra";
        case 2:
            return "";
        default:
            return tallix::escapeBatchText(hostileText()) + "\t\\q\\";
        }
    }

    std::mt19937_64 m_random;
};

} // namespace tallix
