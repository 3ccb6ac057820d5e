#pragma once
// A second reading of the calendar rules, for the fuzz targets to hold the engine against: day
// numbers by the era count (400-year cycles from 1 March), not by the engine's sum of years,
// weekdays by a plain count from a known day, and date texts read by the rules as written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallix::fuzz {

struct Ymd
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    friend bool operator==(const Ymd &, const Ymd &) = default;
};

inline std::string describe(const Ymd &d)
{
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

inline int referenceMonthLength(int year, int month)
{
    if (month == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

inline bool isCalendarDate(const Ymd &d, int lastYear = 9999)
{
    return d.Year >= 1 && d.Year <= lastYear && d.Month >= 1 && d.Month <= 12 && d.Day >= 1
        && d.Day <= referenceMonthLength(d.Year, d.Month);
}

// Days from 1 January 1970 counted in eras of 400 years that start on 1 March, so that the
// leap day ends each year; then moved to day 0 = 30 December 1899 (1 January 1970 is day 25569).
inline std::int64_t referenceDayNumber(const Ymd &d)
{
    const std::int64_t y = d.Year - (d.Month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (d.Month + (d.Month > 2 ? -3 : 9)) + 2) / 5 + d.Day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 25569;
}

// The inverse of referenceDayNumber.
inline Ymd referenceDate(std::int64_t day)
{
    const std::int64_t z = day - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return Ymd {year, month, static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1)};
}

// 1 = Sunday ... 7 = Saturday, counted from 1 January 2000 (day 36526), a Saturday.
inline int referenceWeekday(std::int64_t day)
{
    constexpr std::int64_t kSaturday = 36526;
    const std::int64_t offset = ((day - kSaturday) % 7 + 7) % 7; // days after a Saturday
    return static_cast<int>((offset + 6) % 7) + 1;
}

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The first of d, e, y and m in either case decides; none means month, day, year.
inline DateOrder referenceOrder(std::string_view pattern)
{
    for (const char c : pattern) {
        switch (c | 0x20) {
        case 'd':
            return DateOrder::DayMonthYear;
        case 'e':
        case 'y':
            return DateOrder::YearMonthDay;
        case 'm':
            return DateOrder::MonthDayYear;
        default:
            break;
        }
    }
    return DateOrder::MonthDayYear;
}

// The date a date text names under the order, the delimiter and the clock's year, or nothing
// when the text names none.
inline std::optional<Ymd> referenceReadDate(std::string_view text, DateOrder order, char delimiter,
                                            int clockYear)
{
    std::size_t at = 0;
    const auto blanks = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    // Digits until the value has reached 1000 (leading zeros do not count towards it).
    const auto number = [&]() -> std::optional<int> {
        blanks();
        const std::size_t first = at;
        int value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 1000)
            value = value * 10 + (text[at++] - '0');
        if (at == first)
            return std::nullopt;
        return value;
    };
    const auto delimiterNext = [&] {
        blanks();
        if (at < text.size() && text[at] == delimiter) {
            ++at;
            return true;
        }
        return false;
    };

    const std::optional<int> first = number();
    if (!first || !delimiterNext())
        return std::nullopt;
    const std::optional<int> second = number();
    if (!second)
        return std::nullopt;
    Ymd d;
    if (delimiterNext()) {
        const std::optional<int> third = number();
        if (!third)
            return std::nullopt;
        if (order == DateOrder::MonthDayYear)
            d = {*third, *first, *second};
        else if (order == DateOrder::DayMonthYear)
            d = {*third, *second, *first};
        else
            d = {*first, *second, *third};
        if (d.Year < 100)
            d.Year += clockYear - clockYear % 100;
    } else if (order == DateOrder::DayMonthYear) {
        d = {clockYear, *second, *first};
    } else {
        d = {clockYear, *first, *second};
    }
    delimiterNext(); // one more delimiter is allowed
    blanks();
    if (at != text.size() || !isCalendarDate(d))
        return std::nullopt;
    return d;
}

} // namespace tallix::fuzz
