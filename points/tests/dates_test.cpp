/*
 * Tests the conversions between date texts, day numbers and calendar dates, where day 0 is 30
 * December 1899. Parsing and formatting depend on process-wide settings and a replaceable clock,
 * so the tests of the Dates fixture run with both pinned, and single tests put scoped guards over
 * them for other patterns, delimiters or years. Tables cover the chosen edge cases, and EveryDay
 * walks through the calendar from year 1 to 9999 to compare the conversions with a count of its
 * own.
 */
#include "points/tests/test_support.h"

#include "points/dates.h"
#include "points/errors.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace tallix {
namespace {

using Dates = test::PinnedDates;

// A text that must parse, with the day number it must give.
struct ParseRow
{
    const char *label;
    std::string text;
    DateValue expected;
};

// With "mm/dd/yyyy", '/' and the clock on 22 December 2026.
const ParseRow kParseRows[] = {
    {"the window's cycle", "05/01/2000", 36647},
    {"blanks around the numbers", " 5 / 1 / 2000 ", 36647},
    {"one trailing delimiter", "5/1/2000/", 36647},
    {"blanks after the trailing delimiter", "5/1/2000 / ", 36647},
    {"date of service", "02/01/1989", 32540},
    {"date of rank", "12/01/1996", 35400},
    {"leap day", "2/29/2000", 36585},
    {"two numbers take the clock's year", "5/1", 46143},
    {"a two-digit year lies in the clock's century", "5/1/00", 36647},
    {"no sliding window", "5/1/99", 72806},
    {"a one-digit year", "5/1/7", 39203},
    {"a year of 100 stays 100", "1/1/100", -657434},
    {"year 1 is a two-digit year", "1/1/1", 36892}, // 1 January 2001
    {"year 0001 written out still counts as two digits", "01/01/0001", 36892},
    {"the last day", "12/31/9999", 2958465},
    {"leading zeros up to four digits", "0005/0001/2000", 36647},
    {"a year written 0000 is a two-digit year", "1/1/0000", 36526},
    {"so is 0099", "1/1/0099", 72686},
};

TEST_F(Dates, parseTable)
{
    for (const ParseRow &row : kParseRows) {
        // The text is quoted in the trace so that blanks at its ends can be seen.
        SCOPED_TRACE(row.label + std::string(": '") + row.text + "'");
        // A year below 100 is added to the century of the clock, with no window around the current
        // year: '5/1/99' is 1 May 2099, day 72806. A missing year is the clock's own, so '5/1' is
        // 1 May 2026, day 46143.
        EXPECT_EQ(ParseDateText(row.text), row.expected);
    }
}

// Texts that must be refused. The last row passes its length, 9, because a std::string built from
// the bare literal would end at the NUL.
const test::BadText kBadRows[] = {
    {"not a leap year", "2/29/1900"},
    {"five-digit year: 2000 is read and a '0' is left", "05/01/20000"},
    {"another delimiter", "05-01-2000"},
    {"two trailing delimiters", "5/1/2000//"},
    {"one number", "5"},
    {"one number of four digits", "2000"},
    {"empty", ""},
    {"blanks only", "   "},
    {"month 0", "0/1/2000"},
    {"month 13", "13/1/2000"},
    {"day 0", "1/0/2000"},
    {"day 31 of a 30-day month", "4/31/2000"},
    {"a letter after the date", "5/1/2000x"},
    {"a missing third number", "5/1/ /"},
    {"a delimiter first", "/5/1/2000"},
    {"a tab is no blank", "\t5/1/2000"},
    {"a sign", "+5/1/2000"},
    {"a delimiter after two numbers asks for a third", "5/1/"},
    {"a leap day with the clock's year", "2/29"},
    {"a million digits", std::string(1000000, '1')},
    {"a million blanks", std::string(1000000, ' ')},
    {"a NUL inside: the message holds the whole text", std::string("5/1\0/2000", 9)},
};

TEST_F(Dates, badTextsThrowWithTheTextInTheMessage)
{
    for (const test::BadText &row : kBadRows) {
        SCOPED_TRACE(row.label);
        // The 22 are the two quotes and the words behind the text. The row of a million digits
        // makes a message far above 4096 characters and must give the fixed text instead.
        const std::string expected = row.text.size() + 22 > 4096
            ? test::kTooLong
            : "ConversionError: '" + row.text + "' is not a valid date";
        EXPECT_EQ(test::errorOf([&] { ParseDateText(row.text); }), expected);
    }
}

TEST_F(Dates, messageLengthRuleAt4096Characters)
{
    // 22 characters besides the text; the text "5/1/2000x" padded with blanks in front.
    const auto messageOf
        = [](const std::string &text) { return test::errorOf([&] { ParseDateText(text); }); };
    // The letter at the end makes the text invalid however many blanks stand in front.
    const std::string tail = "5/1/2000x";
    // 4074 + 22 is exactly 4096 and still passes; one more blank below is too long. The name in
    // front of the message is not part of that length, so it is added to the expected size here.
    EXPECT_EQ(messageOf(std::string(4074 - tail.size(), ' ') + tail).size(),
              4096u + std::string("ConversionError: ").size());
    EXPECT_EQ(messageOf(std::string(4075 - tail.size(), ' ') + tail), test::kTooLong);
}

TEST_F(Dates, theDelimiterSettingDecides)
{
    // The '/' in the pattern stands for the delimiter setting and is not a fixed character, which
    // is why formatting below writes dots.
    ScopedDateSettings dots(DateSettings {"mm/dd/yyyy", '.'});
    EXPECT_THROW(ParseDateText("05/01/2000"), ConversionError);
    EXPECT_EQ(ParseDateText("05.01.2000"), 36647);
    EXPECT_EQ(FormatDateText(36647), "05.01.2000");
}

// One text read under a given pattern, always with '/' as the delimiter.
struct OrderRow
{
    const char *pattern;
    const char *text;
    DateValue expected;
};

// The first of d, e, y and m decides the order, in either case.
const OrderRow kOrderRows[] = {
    {"dd/mm/yyyy", "1/5/2000", 36647}, {"D/M/Y", "1/5/2000", 36647},
    {"yyyy/mm/dd", "2000/5/1", 36647}, {"ee/mm/dd", "2000/5/1", 36647},
    {"m/d/yy", "5/1/2000", 36647},     {"", "5/1/2000", 36647},
    {"xx", "5/1/2000", 36647},         {"dd/mm", "1/5", 46143},
    {"yyyy/mm/dd", "5/1", 46143}, // two numbers: month, day in both other orders
};

TEST_F(Dates, patternGivesTheOrder)
{
    for (const OrderRow &row : kOrderRows) {
        SCOPED_TRACE(std::string(row.pattern) + " " + row.text);
        // Built anew in each turn, so the settings of one row are undone before the next. A
        // pattern with none of the four letters, such as '' or 'xx', reads month, day, year.
        ScopedDateSettings settings(DateSettings {row.pattern, '/'});
        EXPECT_EQ(ParseDateText(row.text), row.expected);
    }
}

TEST_F(Dates, twoDigitYearFollowsTheClocksCentury)
{
    // Takes the place of the fixture's clock until the test ends. In 1999 the century is 1900, so
    // the text that gave 2000 in the table above now gives 1900.
    ScopedLocalClock clock([] { return CivilDate {1999, 6, 1}; });
    EXPECT_EQ(ParseDateText("5/1/00"), 122); // 1 May 1900
    EXPECT_EQ(ParseDateText("5/1/00"), ParseDateText("5/1/1900"));
    EXPECT_EQ(ParseDateText("5/1"), ParseDateText("5/1/1999"));
}

// The arguments of MakeDate and the day number. The test for invalid arguments shares the type and
// leaves expected at an unused 0.
struct MakeRow
{
    std::uint16_t year, month, day;
    DateValue expected;
};

TEST(MakeDate, table)
{
    const MakeRow rows[] = {
        {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
        {1899, 12, 30, 0},    {1900, 1, 1, 2},    {2000, 5, 1, 36647},
    };
    for (const MakeRow &row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month) + "-"
                     + std::to_string(row.day));
        EXPECT_EQ(MakeDate(row.year, row.month, row.day), row.expected);
    }
}

TEST(MakeDate, invalidArgumentsThrow)
{
    // Year 10000 is refused here, although SplitDate does return it for the day after the last
    // one. The row of 65535 tries the largest value that each argument can hold.
    const MakeRow rows[] = {
        {1900, 2, 29, 0}, {2000, 13, 1, 0}, {10000, 1, 1, 0}, {0, 1, 1, 0},
        {2000, 0, 1, 0},  {2000, 1, 0, 0},  {2001, 4, 31, 0}, {65535, 65535, 65535, 0},
    };
    for (const MakeRow &row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month) + "-"
                     + std::to_string(row.day));
        EXPECT_EQ(test::errorOf([&] { MakeDate(row.year, row.month, row.day); }),
                  "ConversionError: Invalid argument to date encode");
    }
}

// A day number, possibly with a part of a day, and the date it must split into.
struct SplitRow
{
    const char *label;
    DateValue date;
    CivilDate expected;
};

const SplitRow kSplitRows[] = {
    {"day 0", 0, {1899, 12, 30}},
    {"day 2", 2, {1900, 1, 1}},
    {"day -1", -1, {1899, 12, 29}},
    {"the cycle", 36647, {2000, 5, 1}},
    {"the first day", -693593, {1, 1, 1}},
    {"the day before it", -693594, {0, 0, 0}},
    {"far before", -1e9, {0, 0, 0}},
    {"a time of day is dropped", 36647.75, {2000, 5, 1}},
    {"half a millisecond short of a day rounds up to it", 36647.0 - 0.4 / 86400000, {2000, 5, 1}},
    {"past 9999 the calendar goes on", 2958466, {10000, 1, 1}},
    {"the last day of year 65535", 23936166.0 - 693594, {65535, 12, 31}},
    {"past year 65535", 23936167.0 - 693594, {0, 0, 0}},
    {"huge", 1e300, {0, 0, 0}},
    {"the largest double", std::numeric_limits<double>::max(), {0, 0, 0}},
    {"+infinity", std::numeric_limits<double>::infinity(), {0, 0, 0}},
    {"-infinity", -std::numeric_limits<double>::infinity(), {0, 0, 0}},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
};

TEST(SplitDate, table)
{
    for (const SplitRow &row : kSplitRows) {
        SCOPED_TRACE(row.label);
        const CivilDate civil = SplitDate(row.date);
        // Comparing field by field lets a failure name the part that is wrong.
        EXPECT_EQ(civil.Year, row.expected.Year);
        EXPECT_EQ(civil.Month, row.expected.Month);
        EXPECT_EQ(civil.Day, row.expected.Day);
    }
}

// Whole values take a shortcut through the bits of the double; a quarter day further from zero
// must give the same date by the rounding and the truncation toward zero of milliseconds.
TEST(SplitDate, wholeAndFractionalValuesAgree)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(86400000);
    for (int i = 0; i < 100000; ++i) {
        // The values run from -693600 to 2958459 and so include a few days before year 1. The cast
        // comes before the subtraction because the remainder is unsigned and would wrap below
        // zero.
        const auto whole
            = static_cast<double>(static_cast<std::int64_t>(random() % 3652060) - 693600);
        // Truncation goes toward zero: -5.25 falls back to -5, whereas -4.75 would become -4,
        // another day.
        const double further = whole < 0 ? whole - 0.25 : whole + 0.25;
        SCOPED_TRACE(whole);
        EXPECT_EQ(SplitDate(whole), SplitDate(further));
        EXPECT_EQ(WeekdayOf(whole), WeekdayOf(further));
    }
}

// Days are numbered from 1, Sunday, to 7, Saturday. A plain % gives negative remainders below
// zero, which the day before T = 0 would reveal. Values without a date give 1.
TEST(WeekdayOf, table)
{
    EXPECT_EQ(WeekdayOf(0), 7); // Saturday 30 December 1899
    EXPECT_EQ(WeekdayOf(36647), 2); // Monday 1 May 2000
    EXPECT_EQ(WeekdayOf(-693593), 2); // Monday 1 January 0001
    EXPECT_EQ(WeekdayOf(-693594), 1); // T = 0
    EXPECT_EQ(WeekdayOf(-693595), 7); // before year 1 still 1..7
    EXPECT_EQ(WeekdayOf(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(WeekdayOf(std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(WeekdayOf(-std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(WeekdayOf(1e300), 1);
}

// A pattern, a day number and the text that they must give.
struct FormatRow
{
    const char *pattern;
    DateValue date;
    const char *text;
};

// The number of equal letters sets the width: 'm' writes 5 and 'mm' writes 05, one or two y give
// two digits and three or four give the full year. 'mM' mixes the cases, so it counts as two
// single letters and gives '55'. Year 10000 is written with five digits, and a day without a date
// as zeros.
const FormatRow kFormatRows[] = {
    {"mm/dd/yyyy", 36647, "05/01/2000"},   {"mm/dd/yyyy", -693593, "01/01/0001"},
    {"mm/dd/yyyy", 0, "12/30/1899"},       {"m/d/yy", 36647, "5/1/00"},
    {"m/d/yy", 35400, "12/1/96"},          {"M/D/Y", 36647, "5/1/00"},
    {"d.m.yyy", 36647, "1.5.2000"},        {"mM", 36647, "55"},
    {"yyyy-mm-dd", 36647, "2000-05-01"},   {"mm/dd/yyyy", 2958466, "01/01/10000"},
    {"mm/dd/yyyy", -693594, "00/00/0000"},
};

TEST(FormatDateText, table)
{
    for (const FormatRow &row : kFormatRows) {
        SCOPED_TRACE(row.pattern);
        // The delimiter is '/' in every row, so dots and dashes in a pattern must come out as they
        // stand.
        ScopedDateSettings settings(DateSettings {row.pattern, '/'});
        EXPECT_EQ(FormatDateText(row.date), row.text);
    }
}

// Every day of 1 to 9999: MakeDate and SplitDate are inverse, the day numbers run on without
// a gap, the weekdays cycle, and FormatDateText and ParseDateText are inverse from year 100
// on; below it the written year counts as two digits and lands in the clock's century.
DateValue parsed(const std::string &text)
{
    try {
        return ParseDateText(text);
    } catch (const ConversionError &) {
        // No date of the calendar has this number, so a refused text becomes a plain mismatch,
        // reported with its date, and does not end the test as an exception.
        return -1e9;
    }
}

// In four spans of years, each a test of its own so that they run side by side.
class EveryDay : public test::PinnedDates, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(EveryDay, ofTheCalendarRoundTrips)
{
    const auto [first, last] = GetParam();
    // The month lengths and the leap year rule are written out again here, so that an error in
    // DaysInMonth or IsLeapYear cannot hide itself.
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const auto isLeap = [](int year) {
        return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    };
    // 1 January 0001 is day -693593, a Monday (2); the span's first day is counted on from there.
    int elapsed = 0;
    for (int year = 1; year < first; ++year)
        elapsed += isLeap(year) ? 366 : 365;
    DateValue expected = -693593 + elapsed;
    // For the first span elapsed is 0 and the weekday is 2, a Monday. Later spans move on by the
    // days of the years before them.
    int weekday = (1 + elapsed) % 7 + 1;
    for (int year = first; year <= last; ++year) {
        const bool leap = isLeap(year);
        for (int month = 1; month <= 12; ++month) {
            const int length = lengths[month - 1] + (month == 2 && leap);
            // The expected number and weekday advance together with the day, also across months
            // and years, so any gap in the day numbers shows up at once. The weekday goes from 7
            // back to 1.
            for (int day = 1; day <= length; ++day, ++expected, weekday = weekday % 7 + 1) {
                const auto y = static_cast<std::uint16_t>(year);
                const auto m = static_cast<std::uint16_t>(month);
                const auto d = static_cast<std::uint16_t>(day);
                const DateValue date = MakeDate(y, m, d);
                const std::string text = FormatDateText(date);
                // The text of a year below 100 is read back in the clock's century: 01/01/0050
                // comes back as 1 January 2050.
                const DateValue reread = year >= 100
                    ? date
                    : MakeDate(static_cast<std::uint16_t>(year + 2000), m, d); // same leap years
                const CivilDate civil = SplitDate(date);
                // One combined test replaces several expectations for each of more than three
                // million days. The first failure is reported with its figures and ends the span,
                // since later days would probably fail in the same way.
                if (date != expected || !(civil == CivilDate {y, m, d})
                    || WeekdayOf(date) != weekday || parsed(text) != reread) {
                    ADD_FAILURE() << year << "-" << month << "-" << day << ": " << date << " '"
                                  << text << "' weekday " << WeekdayOf(date);
                    return;
                }
            }
        }
    }
    // Only the last span reaches the end of the calendar. The count has then gone one past 31
    // December 9999, day 2958465.
    if (last == 9999) {
        EXPECT_EQ(expected, 2958466);
    }
}

// The spans must join without a gap or some years would go untested. The name generator gives
// names such as 1to2500, because googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Years, EveryDay,
                         ::testing::Values(std::pair {1, 2500}, std::pair {2501, 5000},
                                           std::pair {5001, 7500}, std::pair {7501, 9999}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
                             return std::to_string(info.param.first) + "to"
                                 + std::to_string(info.param.second);
                         });

TEST(TodayDate, readsTheClock)
{
    ScopedLocalClock clock([] { return CivilDate {2000, 5, 1}; });
    EXPECT_EQ(TodayDate(), 36647);
}

TEST(LocalClock, theGuardRestoresTheEarlierClock)
{
    ScopedLocalClock outer([] { return CivilDate {2000, 5, 1}; });
    {
        ScopedLocalClock inner([] { return CivilDate {1999, 1, 1}; });
        // The inner guard is still alive here and hides the outer clock; its end must bring back
        // the outer one and not the system's.
        EXPECT_EQ(localToday().Year, 1999);
    }
    EXPECT_EQ(localToday().Year, 2000);
}

TEST(DateSettings, theGuardRestoresTheEarlierSettings)
{
    // A copy, so that it keeps the earlier values while the guard changes the settings.
    const DateSettings before = dateSettings();
    {
        ScopedDateSettings settings(DateSettings {"yyyy", '-'});
        EXPECT_EQ(dateSettings().DatePattern, "yyyy");
        EXPECT_EQ(dateSettings().DateDelimiter, '-');
    }
    EXPECT_EQ(dateSettings().DatePattern, before.DatePattern);
    EXPECT_EQ(dateSettings().DateDelimiter, before.DateDelimiter);
}

TEST(DateSettings, theExplicitSettingsAloneDecide)
{
    // The process-wide settings say year first with a dash; the explicit ones are used.
    ScopedDateSettings global(DateSettings {"yyyy-mm-dd", '-'});
    const DateSettings dots {"mm/dd/yyyy", '.'};
    EXPECT_EQ(ParseDateText("05.01.2000", dots), 36647);
    // This text would be valid under the process-wide settings, so the refusal proves that they
    // are not consulted.
    EXPECT_EQ(test::errorOf([&] { ParseDateText("2000-05-01", dots); }),
              "ConversionError: '2000-05-01' is not a valid date");
    EXPECT_EQ(FormatDateText(36647, dots), "05.01.2000");
    EXPECT_EQ(FormatDateText(36647, DateSettings {"d/m/yy", '/'}), "1/5/00");
    // The forms without settings read the process-wide ones.
    EXPECT_EQ(ParseDateText("2000-05-01"), 36647);
    EXPECT_EQ(FormatDateText(36647), "2000-05-01");
}

// A month and its length; 0 days is expected for a month number outside 1 to 12.
struct MonthRow
{
    int year;
    int month;
    int days;
};

// The century years show both sides of the rule: 1600 and 2000 are leap years, 1700 and 1900 are
// not.
const MonthRow kMonthRows[] = {
    {2023, 1, 31}, {2023, 2, 28}, {2023, 3, 31}, {2023, 4, 30},  {2023, 5, 31},  {2023, 6, 30},
    {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30}, {2023, 10, 31}, {2023, 11, 30}, {2023, 12, 31},
    {2024, 2, 29}, {2000, 2, 29}, {1900, 2, 28}, {1600, 2, 29},  {1700, 2, 28},  {4, 2, 29},
    {1, 2, 28},    {9996, 2, 29}, {2024, 0, 0},  {2024, 13, 0},  {2024, -1, 0},
};

TEST(DaysInMonth, table)
{
    for (const MonthRow &row : kMonthRows) {
        SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month));
        EXPECT_EQ(DaysInMonth(row.year, row.month), row.days);
        // The February rows also check IsLeapYear, so the two functions cannot drift apart.
        if (row.month == 2) {
            EXPECT_EQ(IsLeapYear(row.year), row.days == 29);
        }
    }
}

// In 400 years every fourth year is a leap year except three of the four centuries, which makes
// 100 - 3 = 97, and 400 * 365 + 97 = 146097. Any 400 years in a row would do.
TEST(DaysInMonth, fourHundredYearsHold146097Days)
{
    int days = 0;
    int leapYears = 0;
    for (int year = 2001; year <= 2400; ++year) {
        leapYears += IsLeapYear(year);
        for (int month = 1; month <= 12; ++month)
            days += DaysInMonth(year, month);
    }
    EXPECT_EQ(days, 146097);
    EXPECT_EQ(leapYears, 97);
}

} // namespace
} // namespace tallix
