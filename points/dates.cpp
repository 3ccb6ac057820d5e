#include "points/dates.h"

#include "points/errors.h"
#include "points/extended.h"
#include "points/numbers.h"

#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

namespace tallix {

namespace {

// Day number of 1 January 0001 counted from day 0 = 30 December 1899, minus one: MakeDate
// counts days from 1 January 0001 as day 1 and subtracts this.
constexpr std::int64_t kDaysBeforeDayZero = 693594;
constexpr std::int64_t kMillisecondsPerDay = 86400000;

constexpr bool isValidDate(int year, int month, int day) noexcept
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(year, month);
}

// Days from 1 January 0001 (day 1) to the given date; the date must be valid or at least have
// a month from 1 to 12.
constexpr std::int64_t dayCount(int year, int month, int day) noexcept
{
    std::int64_t d = day;
    for (int m = 1; m < month; ++m)
        d += DaysInMonth(year, m);
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + d;
}

// The day number T (1 January 0001 = 1) of a date value: the value in milliseconds rounded
// ties to even, divided by a day's milliseconds toward zero. Empty for a NaN, an infinity or a
// value whose milliseconds do not fit in 63 bits (about 1.07e11 days either way), for which
// no calendar date exists anyway.
std::optional<std::int64_t> dayNumber(DateValue date)
{
    // Whole values, the only ones this program makes, need no rounding: below 2^36 days their
    // milliseconds are exact, and so is the day.
    if (std::trunc(date) == date && std::fabs(date) < 0x1p36)
        return static_cast<std::int64_t>(date) + kDaysBeforeDayZero;
    if (!std::isfinite(date))
        return std::nullopt;
    const Extended ms
        = (Extended::fromDouble(date) * Extended::fromInt(kMillisecondsPerDay)).roundToInteger();
    const Extended limit = Extended::fromBits(16383 + 63, Extended::kIntegerBit); // 2^63
    if (!(ms < limit && -ms < limit))
        return std::nullopt;
    return ms.toInt64() / kMillisecondsPerDay + kDaysBeforeDayZero;
}

LocalClock &localClock()
{
    static LocalClock clock;
    return clock;
}

CivilDate systemToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    localtime_r(&now, &parts);
    return CivilDate {static_cast<std::uint16_t>(parts.tm_year + 1900),
                      static_cast<std::uint16_t>(parts.tm_mon + 1),
                      static_cast<std::uint16_t>(parts.tm_mday)};
}

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

DateOrder dateOrder(const std::string &pattern) noexcept
{
    for (const char c : pattern) {
        switch (c) {
        case 'd':
        case 'D':
            return DateOrder::DayMonthYear;
        case 'e':
        case 'E':
        case 'y':
        case 'Y':
            return DateOrder::YearMonthDay;
        case 'm':
        case 'M':
            return DateOrder::MonthDayYear;
        default:
            break;
        }
    }
    return DateOrder::MonthDayYear;
}

// The cursor of ParseDateText over its text.
class DateScanner
{
public:
    DateScanner(std::string_view text, char delimiter)
        : m_text(text)
        , m_delimiter(delimiter)
    {
    }

    void skipBlanks() noexcept
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    // At most four digits are taken: the value stops growing once it has reached 1000.
    std::optional<int> number() noexcept
    {
        skipBlanks();
        int value = 0;
        std::size_t digits = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'
               && value < 1000) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    bool delimiter() noexcept
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == m_delimiter) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool atEnd() const noexcept { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    char m_delimiter;
    std::size_t m_pos = 0;
};

std::optional<DateValue> parseDate(std::string_view text, const DateSettings &settings)
{
    const DateOrder order = dateOrder(settings.DatePattern);
    DateScanner scan(text, settings.DateDelimiter);

    // 1. Two numbers and a delimiter between them.
    const std::optional<int> n1 = scan.number();
    if (!n1 || !scan.delimiter())
        return std::nullopt;
    const std::optional<int> n2 = scan.number();
    if (!n2)
        return std::nullopt;

    int year = 0;
    int month = 0;
    int day = 0;
    if (scan.delimiter()) {
        // 2. A third number; a year of two digits or fewer is put in the clock's century.
        const std::optional<int> n3 = scan.number();
        if (!n3)
            return std::nullopt;
        switch (order) {
        case DateOrder::MonthDayYear:
            month = *n1, day = *n2, year = *n3;
            break;
        case DateOrder::DayMonthYear:
            day = *n1, month = *n2, year = *n3;
            break;
        case DateOrder::YearMonthDay:
            year = *n1, month = *n2, day = *n3;
            break;
        }
        if (year <= 99)
            year += 100 * (localToday().Year / 100);
    } else {
        // 3. Two numbers: the clock's year.
        year = localToday().Year;
        if (order == DateOrder::DayMonthYear)
            day = *n1, month = *n2;
        else
            month = *n1, day = *n2;
    }
    // 4. An optional trailing delimiter, then blanks.
    scan.delimiter();
    scan.skipBlanks();
    // 5. Nothing may follow, and the numbers must form a date.
    if (!scan.atEnd() || !isValidDate(year, month, day))
        return std::nullopt;
    // 6. The day number of that date, as MakeDate counts it.
    return static_cast<DateValue>(dayCount(year, month, day) - kDaysBeforeDayZero);
}

void appendNumber(std::string &out, unsigned value, std::size_t minDigits)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits)
        out.append(minDigits - digits.size(), '0');
    out += digits;
}

} // namespace

DateSettings &dateSettings() noexcept
{
    static DateSettings settings;
    return settings;
}

ScopedDateSettings::ScopedDateSettings(DateSettings settings)
    : m_saved(dateSettings())
{
    dateSettings() = std::move(settings);
}

ScopedDateSettings::~ScopedDateSettings()
{
    dateSettings() = std::move(m_saved);
}

CivilDate localToday()
{
    const LocalClock &clock = localClock();
    return clock ? clock() : systemToday();
}

ScopedLocalClock::ScopedLocalClock(LocalClock clock)
    : m_saved(localClock())
{
    localClock() = std::move(clock);
}

ScopedLocalClock::~ScopedLocalClock()
{
    localClock() = std::move(m_saved);
}

DateValue ParseDateText(std::string_view text)
{
    return ParseDateText(text, dateSettings());
}

DateValue ParseDateText(std::string_view text, const DateSettings &settings)
{
    if (const std::optional<DateValue> date = parseDate(text, settings))
        return *date;
    throw ConversionError(FormatConversionMessage("'%s' is not a valid date", text));
}

std::string FormatDateText(DateValue date)
{
    return FormatDateText(date, dateSettings());
}

std::string FormatDateText(DateValue date, const DateSettings &settings)
{
    const CivilDate civil = SplitDate(date);
    const std::string &pattern = settings.DatePattern;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c) {
        case 'm':
        case 'M':
            // Runs longer than two (month names elsewhere) are written as two digits.
            appendNumber(out, civil.Month, run == 1 ? 1 : 2);
            break;
        case 'd':
        case 'D':
            appendNumber(out, civil.Day, run == 1 ? 1 : 2);
            break;
        case 'y':
        case 'Y':
            if (run <= 2)
                appendNumber(out, civil.Year % 100u, 2);
            else
                appendNumber(out, civil.Year, 4);
            break;
        case '/':
            out.append(run, settings.DateDelimiter);
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

DateValue MakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    if (!isValidDate(year, month, day))
        throw ConversionError("Invalid argument to date encode");
    return static_cast<DateValue>(dayCount(year, month, day) - kDaysBeforeDayZero);
}

CivilDate SplitDate(DateValue date)
{
    const std::optional<std::int64_t> t = dayNumber(date);
    // Before 1 January 0001, and where no day number exists (NaN, infinities, beyond about
    // 1.07e11 days), the date is (0, 0, 0); so is a date past the 16-bit year 65535.
    constexpr std::int64_t kLastDay = dayCount(65535, 12, 31);
    if (!t || *t <= 0 || *t > kLastDay)
        return CivilDate {};

    // Whole 400-, 100-, 4- and 1-year periods before the date, then the months.
    std::int64_t n = *t - 1; // days since 1 January 0001
    const std::int64_t q400 = n / 146097;
    n %= 146097;
    std::int64_t q100 = n / 36524;
    if (q100 == 4) // the last day of a 400-year period
        q100 = 3;
    n -= q100 * 36524;
    const std::int64_t q4 = n / 1461;
    n %= 1461;
    std::int64_t q1 = n / 365;
    if (q1 == 4) // the last day of a leap year
        q1 = 3;
    n -= q1 * 365;
    const int year = static_cast<int>(q400 * 400 + q100 * 100 + q4 * 4 + q1 + 1);
    int month = 1;
    while (n >= DaysInMonth(year, month)) {
        n -= DaysInMonth(year, month);
        ++month;
    }
    return CivilDate {static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                      static_cast<std::uint16_t>(n + 1)};
}

int WeekdayOf(DateValue date)
{
    // Floored, so that days before 1 January 0001 also fall on 1..7; where no day number
    // exists the result is that of T = 0, a Sunday (1).
    const std::int64_t t = dayNumber(date).value_or(0);
    return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

DateValue TodayDate()
{
    const CivilDate today = localToday();
    return MakeDate(today.Year, today.Month, today.Day);
}

} // namespace tallix
