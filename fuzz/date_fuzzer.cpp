// The date texts under both delimiters and both patterns the program meets ("mm/dd/yyyy" once
// the main window exists, the regional fallback "m/d/yy" before), MakeDate and SplitDate of any
// year, month and day, and SplitDate, WeekdayOf and FormatDateText of any day value.
//
// Data: one byte of settings (bit 0: '.' as delimiter, bit 1: "m/d/yy"), one byte choosing the
// clock's year, then the text; the same bytes also give a year, month and day and a double.

#include "fuzz/fuzz_support.h"

#include "points/dates.h"
#include "points/errors.h"

#include <cmath>
#include <optional>
#include <string>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

constexpr DateValue kFirstDay = -693593; // 1 January 0001
constexpr DateValue kLastDay = 2958465; // 31 December 9999

int monthLength(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// A day of the Gregorian calendar carried back to year 1 (and on past 9999).
bool isCalendarDay(int year, int month, int day)
{
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= monthLength(year, month);
}

bool isValid(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= monthLength(year, month);
}

std::string describe(CivilDate d)
{
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

std::optional<DateValue> tryParse(std::string_view text)
{
    try {
        return ParseDateText(text);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(e.what()
                       == tallix::fuzz::expectedConversionMessage("'%s' is not a valid date", text),
                   quoted(text) + " gave the message " + quoted(e.what()));
        return std::nullopt;
    }
}

// A valid day must survive writing and reading back. A year read as 99 or less is put into
// the clock's century, and the result may then be no date at all: so with a two-digit year,
// and for the years 1 to 99 even when written with four digits ('01/18/0048' reads as 2048).
void checkTextRoundTrip(DateValue day, bool fullYear, int clockYear)
{
    const CivilDate civil = SplitDate(day);
    const std::string text = FormatDateText(day);
    const std::optional<DateValue> back = tryParse(text);
    if (fullYear && civil.Year > 99) {
        FUZZ_CHECK(back && *back == day, describe(civil) + " written as " + quoted(text));
        return;
    }
    const int year = civil.Year % 100 + clockYear / 100 * 100;
    if (!isValid(year, civil.Month, civil.Day)) {
        FUZZ_CHECK(!back, describe(civil) + " written as " + quoted(text));
        return;
    }
    const DateValue expected = MakeDate(static_cast<std::uint16_t>(year), civil.Month, civil.Day);
    FUZZ_CHECK(back && *back == expected, describe(civil) + " written as " + quoted(text));
}

void checkParsedDay(std::string_view text, DateValue day, bool fullYear, int clockYear)
{
    FUZZ_CHECK(day == std::floor(day) && day >= kFirstDay && day <= kLastDay,
               quoted(text) + " read as " + std::to_string(day));
    const CivilDate civil = SplitDate(day);
    FUZZ_CHECK(isValid(civil.Year, civil.Month, civil.Day), quoted(text));
    FUZZ_CHECK(MakeDate(civil.Year, civil.Month, civil.Day) == day, quoted(text));
    checkTextRoundTrip(day, fullYear, clockYear);
}

void checkMakeAndSplit(std::uint16_t year, std::uint16_t month, std::uint16_t day, bool fullYear,
                       int clockYear)
{
    const CivilDate civil {year, month, day};
    DateValue made = 0;
    try {
        made = MakeDate(year, month, day);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(!isValid(year, month, day), describe(civil) + " refused");
        FUZZ_CHECK(std::string(e.what()) == "Invalid argument to date encode", e.what());
        return;
    }
    FUZZ_CHECK(isValid(year, month, day), describe(civil) + " accepted");
    FUZZ_CHECK(made >= kFirstDay && made <= kLastDay, describe(civil));
    FUZZ_CHECK(SplitDate(made) == civil,
               describe(civil) + " split as " + describe(SplitDate(made)));
    const int weekday = WeekdayOf(made);
    FUZZ_CHECK(weekday >= 1 && weekday <= 7, describe(civil));
    if (made < kLastDay)
        FUZZ_CHECK(WeekdayOf(made + 1) == weekday % 7 + 1, describe(civil));
    checkTextRoundTrip(made, fullYear, clockYear);
}

// Whatever double a caller passes, the three never fail and say something sensible: SplitDate
// gives a calendar day (years past 9999 included) or (0, 0, 0).
void checkAnyDay(DateValue day)
{
    const std::string what = "day " + std::to_string(day);
    const CivilDate civil = SplitDate(day);
    FUZZ_CHECK(civil == CivilDate {} || isCalendarDay(civil.Year, civil.Month, civil.Day), what);
    const int weekday = WeekdayOf(day);
    FUZZ_CHECK(weekday >= 1 && weekday <= 7, what);
    const std::string text = FormatDateText(day);
    FUZZ_CHECK(!text.empty(), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr int clockYears[] = {2026, 1999, 2000, 1, 99, 100, 9999, 1582};
    tallix::fuzz::FuzzReader reader(data, size);
    const std::uint8_t settings = reader.byte();
    const int clockYear = clockYears[reader.byte() % 8];
    const bool fullYear = (settings & 2) == 0;
    const std::string_view text = reader.rest();

    ScopedDateSettings scopedSettings(
        DateSettings {fullYear ? "mm/dd/yyyy" : "m/d/yy", (settings & 1) ? '.' : '/'});
    ScopedLocalClock clock([clockYear] {
        return CivilDate {static_cast<std::uint16_t>(clockYear), 12, 22};
    });

    if (const std::optional<DateValue> day = tryParse(text))
        checkParsedDay(text, *day, fullYear, clockYear);

    // The same bytes once more as numbers: a year, month and day near the valid range most of
    // the time, anything at all when bit 2 says so; and a day value of any bits.
    tallix::fuzz::FuzzReader numbers(data, size);
    const std::uint16_t y = numbers.u16(), m = numbers.u16(), d = numbers.u16();
    if (settings & 4)
        checkMakeAndSplit(y, m, d, fullYear, clockYear);
    else
        checkMakeAndSplit(static_cast<std::uint16_t>(y % 10001), static_cast<std::uint16_t>(m % 14),
                          static_cast<std::uint16_t>(d % 33), fullYear, clockYear);
    const std::uint64_t bits = numbers.u64();
    DateValue anyDay;
    std::memcpy(&anyDay, &bits, sizeof anyDay);
    checkAnyDay(anyDay);
    return 0;
}
