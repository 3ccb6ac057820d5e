#pragma once
// The calendar: DateValue day numbers, date texts under the two process-wide date settings,
// and the local clock.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tallix {

// Whole days since 30 December 1899 (day 0), Gregorian calendar carried back; valid from
// 1 January 0001 (-693593) to 31 December 9999 (2958465). 1 May 2000 = 36647.
using DateValue = double;

// The two process-wide date settings.
struct DateSettings
{
    // Orders the numbers when reading and lays out the text when writing ("mm/dd/yyyy").
    std::string DatePattern = "m/d/yy";
    // The separator between the numbers of a date.
    char DateDelimiter = '/';
};

// The settings in force for the whole process.
DateSettings &dateSettings() noexcept;

// Sets the settings for its lifetime and restores the earlier ones afterwards (tests).
class ScopedDateSettings
{
public:
    explicit ScopedDateSettings(DateSettings settings);
    ~ScopedDateSettings();
    ScopedDateSettings(const ScopedDateSettings &) = delete;
    ScopedDateSettings &operator=(const ScopedDateSettings &) = delete;

private:
    DateSettings m_saved;
};

// A year, month and day, each 16-bit unsigned as the calendar functions take and give them.
struct CivilDate
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    friend bool operator==(const CivilDate &, const CivilDate &) = default;
};

// The local clock's date. Replaced in tests through ScopedLocalClock.
using LocalClock = std::function<CivilDate()>;
CivilDate localToday();

class ScopedLocalClock
{
public:
    explicit ScopedLocalClock(LocalClock clock);
    ~ScopedLocalClock();
    ScopedLocalClock(const ScopedLocalClock &) = delete;
    ScopedLocalClock &operator=(const ScopedLocalClock &) = delete;

private:
    LocalClock m_saved;
};

// A year divides by 4 and either not by 100 or by 400 (Gregorian, carried back before 1582).
constexpr bool IsLeapYear(int year) noexcept
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The days of a month, 1 to 12, in a year: 31, 28 (29 in a leap year), 31, 30, ...; 0 for a
// month outside 1 to 12.
constexpr int DaysInMonth(int year, int month) noexcept
{
    constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Reads a date text by the pattern's order and the delimiter ('05/01/2000', '5/1', '5/1/00').
// Throws ConversionError "'%s' is not a valid date". The first form reads dateSettings().
DateValue ParseDateText(std::string_view text);
DateValue ParseDateText(std::string_view text, const DateSettings &settings);

// Writes a date by the pattern ("mm/dd/yyyy": '05/01/2000'). Never fails. The first form
// reads dateSettings().
std::string FormatDateText(DateValue date);
std::string FormatDateText(DateValue date, const DateSettings &settings);

// Throws ConversionError "Invalid argument to date encode" outside 1/1/1 to 12/31/9999.
DateValue MakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The inverse of MakeDate for every valid date; (0, 0, 0) before 1 January 0001.
CivilDate SplitDate(DateValue date);

// 1 = Sunday ... 7 = Saturday. Day 0 is a Saturday.
int WeekdayOf(DateValue date);

// MakeDate of the local clock's date.
DateValue TodayDate();

} // namespace tallix
