// The date texts under both delimiters, the three orders and the long and short patterns,
// MakeDate and SplitDate of any year, month and day, and SplitDate, WeekdayOf and
// FormatDateText of any day value, all held against the second reading of the calendar rules
// in reference_dates.h.
//
// Data: one byte of settings (bit 0: '.' as delimiter, bit 1: the short pattern, bit 2: any
// year, month and day rather than ones near the valid range, bits 6 and 7: day first or year
// first), one byte choosing the clock's year, then the text; the same bytes also give a year,
// month and day and a double.

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_dates.h"

#include "points/dates.h"
#include "points/errors.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <optional>
#include <string>

using namespace tallix;
using tallix::fuzz::describe;
using tallix::fuzz::quoted;
using tallix::fuzz::Ymd;

namespace {

// The calendar's last day, 31 December 9999.
const std::int64_t kLastCalendarDay = tallix::fuzz::referenceDayNumber(Ymd {9999, 12, 31});
// The last day SplitDate names, 31 December 65535 (its years are 16-bit).
const std::int64_t kLastSplitDay = tallix::fuzz::referenceDayNumber(Ymd {65535, 12, 31});
// The largest whole day value with a day number: its milliseconds, exact in the engine's
// 64-bit significand, fit in a signed 64-bit integer (2^63 / 86,400,000 = 106,751,991,167.3).
constexpr std::int64_t kLastDayValue = std::numeric_limits<std::int64_t>::max() / 86'400'000;
// The weekday of a value with no day number: that of the day before 1 January 0001.
const int kWeekdayOfNoDay
    = tallix::fuzz::referenceWeekday(tallix::fuzz::referenceDayNumber(Ymd {1, 1, 1}) - 1);

struct Pattern
{
    const char *text;
    tallix::fuzz::DateOrder order;
    bool fullYear;
};

Pattern patternOf(std::uint8_t settings)
{
    using tallix::fuzz::DateOrder;
    static constexpr Pattern patterns[2][3] = {
        {{"mm/dd/yyyy", DateOrder::MonthDayYear, true},
         {"dd/mm/yyyy", DateOrder::DayMonthYear, true},
         {"yyyy/mm/dd", DateOrder::YearMonthDay, true}},
        {{"m/d/yy", DateOrder::MonthDayYear, false},
         {"d/m/yy", DateOrder::DayMonthYear, false},
         {"yy/m/d", DateOrder::YearMonthDay, false}},
    };
    return patterns[(settings >> 1) & 1][(settings >> 6) % 3];
}

Ymd ymdOf(const CivilDate &d)
{
    return Ymd {d.Year, d.Month, d.Day};
}

// The text of a date as the pattern lays it out, written here by hand for each pattern.
std::string referenceText(const Ymd &d, const Pattern &pattern, char delimiter)
{
    char text[40];
    using tallix::fuzz::DateOrder;
    const int a = pattern.order == DateOrder::MonthDayYear ? d.Month : d.Day;
    const int b = pattern.order == DateOrder::MonthDayYear ? d.Day : d.Month;
    if (pattern.fullYear && pattern.order == DateOrder::YearMonthDay)
        std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", d.Year, delimiter, d.Month, delimiter,
                      d.Day);
    else if (pattern.fullYear)
        std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", a, delimiter, b, delimiter, d.Year);
    else if (pattern.order == DateOrder::YearMonthDay)
        std::snprintf(text, sizeof text, "%02d%c%d%c%d", d.Year % 100, delimiter, d.Month,
                      delimiter, d.Day);
    else
        std::snprintf(text, sizeof text, "%d%c%d%c%02d", a, delimiter, b, delimiter, d.Year % 100);
    return text;
}

struct Context
{
    Pattern pattern;
    char delimiter;
    int clockYear;
};

// ParseDateText against the reference reading: the same verdict, the same day, and for a text
// that names no date the whole text in the message.
std::optional<DateValue> checkParse(std::string_view text, const Context &c)
{
    const std::optional<Ymd> expected
        = tallix::fuzz::referenceReadDate(text, c.pattern.order, c.delimiter, c.clockYear);
    try {
        const DateValue day = ParseDateText(text);
        FUZZ_CHECK(expected, quoted(text) + " read as day " + std::to_string(day));
        FUZZ_CHECK(day == static_cast<DateValue>(tallix::fuzz::referenceDayNumber(*expected)),
                   quoted(text) + " read as day " + std::to_string(day) + ", not "
                       + describe(*expected));
        return day;
    } catch (const ConversionError &e) {
        FUZZ_CHECK(!expected, quoted(text) + " refused, though it names " + describe(*expected));
        FUZZ_CHECK(e.message()
                       == tallix::fuzz::expectedConversionMessage("'%s' is not a valid date", text),
                   quoted(text) + " gave the message " + quoted(e.message()));
        return std::nullopt;
    }
}

// Writing a valid day and reading it back gives the day again. A year read as 99 or less is
// put into the clock's century, and the result may then be no date at all: so with a
// two-digit year, and for the years 1 to 99 even when written with four digits ('01/18/0048'
// reads as 2048).
void checkTextRoundTrip(DateValue day, const Ymd &date, const Context &c)
{
    const std::string text = FormatDateText(day);
    const std::optional<DateValue> back = checkParse(text, c);
    if (c.pattern.fullYear && date.Year > 99) {
        FUZZ_CHECK(back && *back == day, describe(date) + " written as " + quoted(text));
        return;
    }
    const Ymd inCentury {date.Year % 100 + c.clockYear / 100 * 100, date.Month, date.Day};
    if (!tallix::fuzz::isCalendarDate(inCentury)) {
        FUZZ_CHECK(!back, describe(date) + " written as " + quoted(text));
        return;
    }
    FUZZ_CHECK(back && *back == tallix::fuzz::referenceDayNumber(inCentury),
               describe(date) + " written as " + quoted(text));
}

// SplitDate, WeekdayOf and FormatDateText of a value that stands for the given whole day (which
// has a day number): the reference date ((0, 0, 0) before 1 January 0001 and past the 16-bit
// year 65535), the weekday counted from the anchor, the text written by hand.
void checkDay(DateValue value, std::int64_t day, const Context &c)
{
    const std::string what = "day " + std::to_string(value);
    const CivilDate split = SplitDate(value);
    Ymd expected;
    if (day >= tallix::fuzz::referenceDayNumber(Ymd {1, 1, 1}) && day <= kLastSplitDay)
        expected = tallix::fuzz::referenceDate(day);
    FUZZ_CHECK(WeekdayOf(value) == tallix::fuzz::referenceWeekday(day),
               what + " (" + describe(expected) + ") on weekday " + std::to_string(WeekdayOf(value)));
    FUZZ_CHECK(ymdOf(split) == expected,
               what + " split as " + describe(ymdOf(split)) + ", not " + describe(expected));
    const std::string text = FormatDateText(value);
    FUZZ_CHECK(text == referenceText(expected, c.pattern, c.delimiter),
               what + " written as " + quoted(text));
}

void checkMakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day, const Context &c)
{
    const Ymd date {year, month, day};
    const bool valid = tallix::fuzz::isCalendarDate(date);
    DateValue made = 0;
    try {
        made = MakeDate(year, month, day);
    } catch (const ConversionError &) {
        FUZZ_CHECK(!valid, describe(date) + " refused");
        return;
    }
    FUZZ_CHECK(valid, describe(date) + " accepted as day " + std::to_string(made));
    const std::int64_t expected = tallix::fuzz::referenceDayNumber(date);
    FUZZ_CHECK(made == static_cast<DateValue>(expected),
               describe(date) + " made day " + std::to_string(made) + ", not "
                   + std::to_string(expected));
    checkDay(made, expected, c);
    checkTextRoundTrip(made, date, c);
}

// A value with no day number: no date, and the weekday and text of none.
void checkNoDay(DateValue value, const Context &c)
{
    const std::string what = "value " + std::to_string(value);
    FUZZ_CHECK(ymdOf(SplitDate(value)) == Ymd {}, what + " split as a date");
    FUZZ_CHECK(WeekdayOf(value) == kWeekdayOfNoDay,
               what + " on weekday " + std::to_string(WeekdayOf(value)));
    const std::string text = FormatDateText(value);
    FUZZ_CHECK(text == referenceText(Ymd {}, c.pattern, c.delimiter), what + " written as " + quoted(text));
}

// Any double at all. A day value is cut toward zero to its day, after rounding to the
// millisecond: away from that rounding the day is the whole part of the value. Whole values,
// the only ones the program makes, have a day number up to kLastDayValue either way.
void checkAnyDay(DateValue value, const Context &c)
{
    if (!std::isfinite(value)) {
        checkNoDay(value, c);
        return;
    }
    if (std::trunc(value) == value) {
        if (std::fabs(value) > static_cast<double>(kLastDayValue))
            checkNoDay(value, c);
        else
            checkDay(value, static_cast<std::int64_t>(value), c);
        return;
    }
    if (std::fabs(value) > 1e9)
        return; // a fraction of a far day: only that nothing fails is asked
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    if (fraction != 0 && (fraction < 1e-6 || fraction > 1 - 1e-6))
        return; // within a millisecond of the next day
    checkDay(value, static_cast<std::int64_t>(whole), c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr int clockYears[] = {2026, 1999, 2000, 1, 99, 100, 9999, 1582};
    tallix::fuzz::FuzzReader reader(data, size);
    const std::uint8_t settings = reader.byte();
    const Context c {patternOf(settings), (settings & 1) ? '.' : '/',
                     clockYears[reader.byte() % 8]};
    const std::string_view text = reader.rest();

    ScopedDateSettings scopedSettings(DateSettings {c.pattern.text, c.delimiter});
    ScopedLocalClock clock([&c] {
        return CivilDate {static_cast<std::uint16_t>(c.clockYear), 12, 22};
    });

    if (const std::optional<DateValue> day = checkParse(text, c)) {
        const Ymd date = tallix::fuzz::referenceDate(static_cast<std::int64_t>(*day));
        checkDay(*day, static_cast<std::int64_t>(*day), c);
        checkTextRoundTrip(*day, date, c);
    }

    // The same bytes once more as numbers: a year, month and day near the valid range most of
    // the time, anything at all when bit 2 says so; and a day value of any bits.
    tallix::fuzz::FuzzReader numbers(data, size);
    const std::uint16_t y = numbers.u16(), m = numbers.u16(), d = numbers.u16();
    if (settings & 4)
        checkMakeDate(y, m, d, c);
    else
        checkMakeDate(static_cast<std::uint16_t>(y % 10001), static_cast<std::uint16_t>(m % 14),
                      static_cast<std::uint16_t>(d % 33), c);
    const std::uint64_t bits = numbers.u64();
    DateValue anyDay;
    std::memcpy(&anyDay, &bits, sizeof anyDay);
    checkAnyDay(anyDay, c);

    // The top of the range, where values of random bits seldom fall: the days around the
    // calendar's last, the last that SplitDate names and the last value with a day number, and
    // the same below zero.
    const std::int64_t offset = static_cast<std::int64_t>(numbers.u16() % 64) - 32;
    for (const std::int64_t top : {kLastCalendarDay, kLastSplitDay, kLastDayValue}) {
        checkAnyDay(static_cast<DateValue>(top + offset), c);
        checkAnyDay(static_cast<DateValue>(-top - offset), c);
    }
    return 0;
}
