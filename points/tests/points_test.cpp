/*
 * Checks the whole calculation, from the texts of an input to the seven written figures, along
 * with the default input, the errors and their order, the length limit and the full stop in the
 * error box. Table rows pair an input with expected texts or an expected error. Many of them
 * change a field or two of the default input, so the figures they leave unchecked come from the
 * defaults. Computing without a settings argument depends on process-wide date settings, so those
 * tests run on the PinnedDates fixture or set them through ScopedDateSettings.
 */
#include "points/tests/test_support.h"

#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/numbers.h"
#include "points/points.h"
#include "points/real48.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

namespace tallix {
namespace {

using Points = test::PinnedDates;

using test::ratings;

// The window's defaults with its settings.
const DateSettings kWindowSettings = designDateSettings('/');

// The tables below call this while they are being initialized. Objects in one source file are
// initialized in the order of their definitions, so kWindowSettings has to stay above those
// tables.
PointsInput defaults()
{
    return defaultInput(kWindowSettings);
}

struct Case
{
    const char *label;
    PointsInput input;
    // The seven texts, EPR first; nullptr where the row does not look.
    std::array<const char *, 7> texts;
};

// Each call starts from a fresh default input, so no row can affect another. The parameter is a
// plain function pointer, which means that the lambdas in the tables cannot capture anything.
PointsInput with(void (*change)(PointsInput &))
{
    PointsInput input = defaults();
    change(input);
    return input;
}

// Starts from an empty input and not from the defaults, so a row has to state everything. The last
// text holds one digit for each rating row, A first; a 0 or a missing digit leaves the row
// unrated, so '0000050400' rates F with 5 and H with 4.
PointsInput example(const char *cycle, const char *service, const char *rank, const char *grade,
                    const char *msm, const char *cm, const char *am, const char *cutoff,
                    const char *rated)
{
    PointsInput input;
    input.CycleText = cycle;
    input.ServiceText = service;
    input.RankText = rank;
    input.GradeText = grade;
    input.MsmText = msm;
    input.CmText = cm;
    input.AmText = am;
    input.CutoffText = cutoff;
    input.Ratings = ratings(rated);
    return input;
}

const char *const any = nullptr;

// In the second row the ratings 5, 5, 4, 5, 3 weigh 50, 45, 40, 35, 30: 900 * 27 / 200 = 121.50.
// The medals give 5 + 2 * 3 + 3 = 14. June 1985 to March 2001 is 189 months, and 189 / 6 = 31.50.
// September 1998 to March 2001 is 30 months, rank day 15 adds one, and 31 * 0.5 = 15.50. The
// cutoff 299.75 less 182.50 leaves 117.25, and half of that, 58.625, is written 58.63. The
// defaults have no rated row and give 0.00 instead of dividing by a zero weight.
const Case kWorkedExamples[] = {
    {"the window's defaults",
     defaults(),
     {"0.00", "0.00", "22.67", "20.50", "43.17", "-43.17", "-21.58"}},
    {"five rated rows, medals and a cutoff",
     example("03/31/2001", "06/20/1985", "09/15/1998", "6", "1", "2", "3", "299.75", "55453"),
     {"121.50", "14.00", "31.50", "15.50", "182.50", "117.25", "58.63"}},
    {"all rows at 5, capped decorations and TIS",
     example("09/30/2003", "09/16/1975", "01/15/1999", "8", "4", "2", "1", "", "5555555555"),
     {"135.00", "25.00", "25.00", "28.50", "213.50", "-213.50", "-106.75"}},
    {"an exact half of EPR points rounds up",
     example("05/01/2000", "05/01/2000", "05/01/2000", "5", "", "", "", "", "0000050400"),
     {"124.88", "0.00", "0.17", "0.00", "125.04", "-125.04", "-62.52"}},
    {"the stored cutoff lies above 250.01",
     example("03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "250.01", "11"),
     {"27.00", "0.00", "31.50", "15.50", "74.00", "176.01", "88.01"}},
};

// Service gains a month when the length of the cycle's month less the service day is at least 15:
// 31 - 16 = 15 adds one, 31 - 17 = 14 does not. The rank gains one from day 15 on, whatever the
// month. Up to grade 7 the service months are capped at 240 and divided by 6; above that they are
// capped at 300 and divided by 12. The default service date has 135 months and one more for its
// day, and 136 / 6 = 22.67.
const Case kEdgeCases[] = {
    {"A at 5",
     with([](PointsInput &i) { i.Ratings = ratings("5"); }),
     {"135.00", any, any, any, any, any, any}},
    {"J at 1",
     with([](PointsInput &i) { i.Ratings = ratings("0000000001"); }),
     {"27.00", any, any, any, any, any, any}},
    {"A at 5, B at 4: 11610 / 95",
     with([](PointsInput &i) { i.Ratings = ratings("54"); }),
     {"122.21", any, any, any, any, any, any}},
    {"27 decoration points are capped",
     with([](PointsInput &i) { i.MsmText = "4", i.CmText = "2", i.AmText = "1"; }),
     {any, "25.00", any, any, any, any, any}},
    {"exactly 25 stays",
     with([](PointsInput &i) { i.MsmText = "5"; }),
     {any, "25.00", any, any, any, any, any}},
    {"negative medals give negative points in the total",
     with([](PointsInput &i) { i.MsmText = "-1"; }),
     {any, "-5.00", any, any, "38.17", any, any}},
    {"medal texts read in part",
     with([](PointsInput &i) { i.MsmText = "1x", i.CmText = "1,5", i.AmText = "abc"; }),
     {any, "8.00", any, any, any, any, any}},
    {"month wrap without part month",
     with([](PointsInput &i) { i.ServiceText = "12/31/1999", i.CycleText = "01/15/2000"; }),
     {any, any, "0.17", any, any, any, any}},
    {"service in the cycle month after its day",
     with([](PointsInput &i) { i.ServiceText = "05/20/2000"; }),
     {any, any, "0.00", any, any, any, any}},
    {"rank in the cycle month after its day",
     with([](PointsInput &i) { i.RankText = "05/20/2000"; }),
     {any, any, any, "0.50", any, any, any}},
    {"31-day cycle month, service day 16 adds the month",
     with([](PointsInput &i) { i.ServiceText = "05/16/2000"; }),
     {any, any, "0.17", any, any, any, any}},
    {"31-day cycle month, service day 17 does not",
     with([](PointsInput &i) { i.ServiceText = "05/17/2000"; }),
     {any, any, "0.00", any, any, any, any}},
    {"February cycle, service day 13 adds the month",
     with([](PointsInput &i) {
         // February counts 28 days, and 28 - 13 = 15 just reaches the limit.
         i.CycleText = "02/01/2001", i.ServiceText = "02/13/2001", i.RankText = "02/01/2001";
     }),
     {any, any, "0.17", any, any, any, any}},
    {"February cycle, service day 14 does not",
     with([](PointsInput &i) {
         i.CycleText = "02/01/2001", i.ServiceText = "02/14/2001", i.RankText = "02/01/2001";
     }),
     {any, any, "0.00", any, any, any, any}},
    {"February cycle of a leap year still counts 28 days",
     with([](PointsInput &i) {
         // With 29 days, 29 - 14 = 15 would add a month. The expected 0.00 holds the count to 28
         // days, which gives only 14.
         i.CycleText = "02/29/2000", i.ServiceText = "02/14/2000", i.RankText = "02/01/2000";
     }),
     {any, any, "0.00", any, any, any, any}},
    {"February cycle, service day 31 adds nothing",
     with([](PointsInput &i) {
         // January to February is one month by itself, worth 1/6. The service day lies beyond the
         // 28 days, so the difference is negative and must not add a second month.
         i.CycleText = "02/01/2001", i.ServiceText = "01/31/2001", i.RankText = "02/01/2001";
     }),
     {any, any, "0.17", any, any, any, any}},
    {"rank day 14 adds nothing",
     with([](PointsInput &i) { i.RankText = "05/14/2000"; }),
     {any, any, any, "0.00", any, any, any}},
    {"rank day 15 adds a month",
     with([](PointsInput &i) { i.RankText = "05/15/2000"; }),
     {any, any, any, "0.50", any, any, any}},
    {"grade 7: 1/6 and the 240-month cap",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "7"; }),
     {any, any, "40.00", any, any, any, any}},
    {"grade 8: 1/12 and the 300-month cap",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "8"; }),
     {any, any, "25.00", any, any, any, any}},
    {"grade 9 with exactly 240 months",
     with([](PointsInput &i) { i.ServiceText = "05/20/1980", i.GradeText = "9"; }),
     {any, any, "20.00", any, any, any, any}},
    {"grade 0 as grades up to 7",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "0"; }),
     {any, any, "40.00", any, any, any, any}},
    {"grade -3 as grades up to 7",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "-3"; }),
     {any, any, "40.00", any, any, any, any}},
    {"grade 10 as grades above 7",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "10"; }),
     {any, any, "25.00", any, any, any, any}},
    {"grade in hexadecimal",
     with([](PointsInput &i) { i.ServiceText = "01/10/1970", i.GradeText = "$A"; }),
     {any, any, "25.00", any, any, any, any}},
    {"TIG cap: 185 months",
     with([](PointsInput &i) { i.RankText = "01/20/1985"; }),
     {any, any, any, "60.00", any, any, any}},
    {"highest total for grade 7",
     with([](PointsInput &i) {
         // January 1970 to May 2000 is 364 months and one more for day 10, cut to 240. The rank's
         // 185 months are cut to 120, worth 60 points. With both other parts at their caps the
         // total is 135 + 25 + 40 + 60 = 260.
         i.Ratings = ratings("5555555555"), i.MsmText = "9", i.ServiceText = "01/10/1970",
         i.RankText = "01/20/1985", i.GradeText = "7";
     }),
     {"135.00", "25.00", "40.00", "60.00", "260.00", "-260.00", "-130.00"}},
    {"highest total for grade 9",
     with([](PointsInput &i) {
         // Only the service part differs from grade 7: 300 / 12 = 25 instead of 240 / 6 = 40, so
         // the highest total is 15 points lower.
         i.Ratings = ratings("5555555555"), i.MsmText = "9", i.ServiceText = "01/10/1970",
         i.RankText = "01/20/1985", i.GradeText = "9";
     }),
     {"135.00", "25.00", "25.00", "60.00", "245.00", "-245.00", "-122.50"}},
    {"points needed just below zero keep the sign",
     example("03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "73.999", "11"),
     {any, any, any, any, "74.00", "-0.00", "-0.00"}},
    {"a tiny cutoff stores as zero",
     with([](PointsInput &i) { i.CutoffText = "1e-40"; }),
     {any, any, any, any, any, "-43.17", any}},
    {"a cutoff of zero decimals up to the longest text read",
     with([](PointsInput &i) { i.CutoffText = "0." + std::string(9998, '0'); }),
     {any, any, any, any, any, "-43.17", any}},
    {"a cutoff with a hundred-digit negative exponent",
     with([](PointsInput &i) { i.CutoffText = "5e-" + std::string(100, '9'); }),
     {any, any, any, any, any, "-43.17", any}},
};

void checkCase(const Case &row)
{
    SCOPED_TRACE(row.label);
    // The string_views from Texts own no characters, so the result is kept in a local for as long
    // as they are read.
    const PointsResult result = ComputePoints(row.input);
    const std::array<std::string_view, 7> texts = Texts(result);
    const char *const names[7] = {"EPR", "Dec", "TIS", "TIG", "Total", "Needed", "PerTest"};
    for (std::size_t i = 0; i < 7; ++i) {
        // The check has to come first, because a string_view must not be built from a null pointer
        // for the comparison.
        if (row.texts[i] != nullptr) {
            EXPECT_EQ(texts[i], row.texts[i]) << names[i];
        }
    }
}

TEST_F(Points, workedExamples)
{
    for (const Case &row : kWorkedExamples)
        checkCase(row);
}

TEST_F(Points, edgeCases)
{
    for (const Case &row : kEdgeCases)
        checkCase(row);
}

TEST_F(Points, figuresAreTheStoredValuesOrComputedFromThem)
{
    // The index picks the row with the cutoff 250.01, and the numbers below belong to it, so a
    // change in the order of that table breaks this test.
    const PointsResult r = ComputePoints(kWorkedExamples[4].input);
    const Extended cutoff = Real48::store(ParseNumberText("250.01")).load();
    const Extended total = Extended::fromInt(74);
    EXPECT_TRUE(test::identical(Extended::fromInt(27), r.EprPoints));
    EXPECT_TRUE(test::identical(total, r.TotalPoints));
    // The total of 74 is 27 + 0 + 31.5 + 15.5. The stored cutoff lies slightly above 250.01, so
    // half the difference lies slightly above 88.005 and is written 88.01.
    EXPECT_TRUE(test::identical(cutoff - total, r.PointsNeeded));
    EXPECT_TRUE(test::identical((cutoff - total) * Extended::fromDouble(0.5), r.NeededPerTest));
    // The cutoff held as a double, not stored, would lie below 250.01 and give '88.00'.
    EXPECT_EQ(FormatPoints((Extended::fromDouble(250.01) - total) * Extended::fromDouble(0.5)),
              "88.00");
    const Extended sixth = Real48::fromBytes({0x7E, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}).load();
    // The service day 20 adds no month, since 31 - 20 = 11, so the plain count of 189 is used. The
    // factor is one sixth as its six bytes hold it, not an exact sixth.
    EXPECT_TRUE(test::identical(Extended::fromInt(189) * sixth, r.TisPoints));
    EXPECT_TRUE(test::identical(Extended::fromDouble(15.5), r.TigPoints));
}

TEST_F(Points, theDayOfTheCycleDateHasNoEffect)
{
    PointsInput first = kWorkedExamples[1].input;
    // The two inputs differ in the cycle's day alone. What enters the calculation is the length of
    // that month, so service day 20 is held against 31 days both times.
    PointsInput last = first;
    first.CycleText = "03/01/2001";
    last.CycleText = "03/31/2001";
    const PointsResult firstResult = ComputePoints(first);
    const PointsResult lastResult = ComputePoints(last);
    EXPECT_EQ(Texts(firstResult), Texts(lastResult));
}

// The literal count: forward one month at a time until the cycle's month.
int countMonthsByStepping(int year, int month, int cycleYear, int cycleMonth)
{
    int count = 0;
    // The loop ends only if the start month is not after the cycle's month, so the caller has to
    // rule that out first. November 1999 to February 2000 takes three steps, and equal months give
    // 0.
    while (year != cycleYear || month != cycleMonth) {
        ++count;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return count;
}

// Every pair of months of 1990 to 2009 as service and cycle month; the service day 28 and
// grade 9 keep the part month and the caps out, so TIS shows the bare count times 1/12.
TEST_F(Points, everyMonthPairCountsAsSteppingDoes)
{
    const Extended twelfth = Real48::fromBytes({0x7D, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}).load();
    PointsInput input = defaults();
    input.GradeText = "9";
    for (int cycle = 0; cycle < 240; ++cycle) {
        // Index 0 is January 1990 and 239 is December 2009; 13, for instance, gives February 1991.
        const int cycleYear = 1990 + cycle / 12, cycleMonth = 1 + cycle % 12;
        input.CycleText = std::to_string(cycleMonth) + "/1/" + std::to_string(cycleYear);
        // The default rank date, in December 1996, would lie after the earlier cycles and throw,
        // so the rank moves along with the cycle.
        input.RankText = input.CycleText;
        for (int service = 0; service < 240; ++service) {
            const int year = 1990 + service / 12, month = 1 + service % 12;
            input.ServiceText = std::to_string(month) + "/28/" + std::to_string(year);
            SCOPED_TRACE(input.ServiceText + " to " + input.CycleText);
            // A service month after the cycle is refused. Leaving the pass here also keeps
            // countMonthsByStepping from running past the cycle's month without end.
            if (service > cycle) {
                EXPECT_THROW(ComputePoints(input), ConversionError);
                continue;
            }
            const int count = countMonthsByStepping(year, month, cycleYear, cycleMonth);
            const PointsResult r = ComputePoints(input);
            // There are 240 * 240 = 57,600 pairs, so the test stops at the first wrong count
            // instead of reporting the same fault thousands of times. The largest count, 239,
            // stays under grade 9's cap of 300 months.
            if (!test::identical(Extended::fromInt(count) * twelfth, r.TisPoints)) {
                ADD_FAILURE() << "count " << count << ", TIS " << test::describe(r.TisPoints);
                return;
            }
        }
    }
}

struct ErrorCase
{
    const char *label;
    PointsInput input;
    std::string error;
};

// Rows with two faults pin the order. An overflow in the medals or the cutoff wins over a bad
// date. All three dates are read before any is held against the cycle, then the service is
// compared before the rank, and a bad grade is reported after those. An MSM of 1e38 still fits
// Real48, whose largest value is about 1.7e38, but five points for each make 5e38. The cutoff
// '50.' with its zeros overflows because 9,999 digits are accumulated before the point is applied.
const ErrorCase kErrorCases[] = {
    {"bad cycle date", with([](PointsInput &i) { i.CycleText = "13/01/2000"; }),
     "ConversionError: '13/01/2000' is not a valid date"},
    {"bad service date", with([](PointsInput &i) { i.ServiceText = "2/30/1989"; }),
     "ConversionError: '2/30/1989' is not a valid date"},
    {"bad rank date, text as passed", with([](PointsInput &i) { i.RankText = " 12/1/96x "; }),
     "ConversionError: ' 12/1/96x ' is not a valid date"},
    {"empty rank date", with([](PointsInput &i) { i.RankText = ""; }),
     "ConversionError: '' is not a valid date"},
    {"bad grade", with([](PointsInput &i) { i.GradeText = "E-5"; }),
     "ConversionError: 'E-5' is not a valid integer value"},
    {"empty grade", with([](PointsInput &i) { i.GradeText = ""; }),
     "ConversionError: '' is not a valid integer value"},
    {"a bad date before a bad grade",
     with([](PointsInput &i) { i.ServiceText = "x", i.GradeText = "y"; }),
     "ConversionError: 'x' is not a valid date"},
    {"the cycle before the rank", with([](PointsInput &i) { i.CycleText = "c", i.RankText = "r"; }),
     "ConversionError: 'c' is not a valid date"},
    {"service after the cycle", with([](PointsInput &i) { i.ServiceText = "06/20/2001"; }),
     "ConversionError: Date of service '06/20/2001' is after the end of the cycle"},
    {"rank after the cycle, text as passed", with([](PointsInput &i) { i.RankText = " 6/1/2000"; }),
     "ConversionError: Date of rank ' 6/1/2000' is after the end of the cycle"},
    {"service after the cycle before rank after it",
     with([](PointsInput &i) { i.ServiceText = "1/1/2001", i.RankText = "1/1/2002"; }),
     "ConversionError: Date of service '1/1/2001' is after the end of the cycle"},
    {"rank after the cycle before a bad grade",
     with([](PointsInput &i) { i.RankText = "1/1/2002", i.GradeText = ""; }),
     "ConversionError: Date of rank '1/1/2002' is after the end of the cycle"},
    {"a bad rank text before the service after the cycle",
     with([](PointsInput &i) { i.ServiceText = "1/1/2001", i.RankText = "r"; }),
     "ConversionError: 'r' is not a valid date"},
    {"the last day of the calendar against the first",
     with([](PointsInput &i) { i.CycleText = "1/1/0001", i.ServiceText = "12/31/9999"; }),
     "ConversionError: Date of service '12/31/9999' is after the end of the cycle"},
    {"a long service text after the cycle",
     with([](PointsInput &i) { i.ServiceText = std::string(5000, ' ') + "1/1/2001"; }),
     "ConversionError: Format result longer than 4096 characters"},
    {"a million-character date",
     with([](PointsInput &i) { i.CycleText = std::string(1000000, '5'); }),
     "ConversionError: The text of 'End of Cycle (MM/DD/YYYY)' is longer than 10000 characters"},
    {"a date of the longest text read",
     with([](PointsInput &i) { i.CycleText = std::string(10000, '5'); }),
     "ConversionError: Format result longer than 4096 characters"},
    {"medal value stored, decorations overflow", with([](PointsInput &i) { i.MsmText = "1e38"; }),
     "FloatOverflowError: Floating point overflow"},
    {"medal value beyond Real48", with([](PointsInput &i) { i.AmText = "2e38"; }),
     "FloatOverflowError: Floating point overflow"},
    {"medal text of ten thousand digits",
     with([](PointsInput &i) { i.CmText = std::string(10000, '9'); }),
     "FloatOverflowError: Floating point overflow"},
    {"a medal overflow before a bad date",
     with([](PointsInput &i) { i.MsmText = "1e38", i.CycleText = "bad"; }),
     "FloatOverflowError: Floating point overflow"},
    {"a cutoff overflow before a bad date",
     with([](PointsInput &i) { i.CutoffText = "1e39", i.CycleText = "bad"; }),
     "FloatOverflowError: Floating point overflow"},
    {"a hundred-digit exponent gives infinity, which does not store",
     with([](PointsInput &i) { i.CutoffText = "1e" + std::string(100, '9'); }),
     "FloatOverflowError: Floating point overflow"},
    {"50 with 9,997 zero decimals overflows while the digits accumulate",
     with([](PointsInput &i) { i.CutoffText = "50." + std::string(9997, '0'); }),
     "FloatOverflowError: Floating point overflow"},
    {"a negative decorations overflow", with([](PointsInput &i) { i.MsmText = "-1e38"; }),
     "FloatOverflowError: Floating point overflow"},
};

TEST_F(Points, errorsAndTheirOrder)
{
    for (const ErrorCase &row : kErrorCases) {
        SCOPED_TRACE(row.label);
        // errorOf gives the exception's type and message as one text, so each row holds both.
        EXPECT_EQ(test::errorOf([&] { ComputePoints(row.input); }), row.error);
    }
}

// Each text of an input, at the longest length read and one character beyond: the message
// names the field by its caption, whichever way the input is computed.
struct LengthCase
{
    const char *label;
    // A pointer to member lets one test body change whichever field the row names.
    std::string PointsInput::*text;
    // A text of exactly 10,000 characters and what computing with it gives.
    std::string atLimit;
    const char *atLimitOutcome;
    const char *overMessage;
};

// Has the longest length allowed but is no date. The outcome at the limit is therefore the failed
// date, whose message would have to quote 10,000 characters, and this shows that the length check
// let the text through.
const std::string kLongDate(10000, '1');
// Blanks in front are accepted by both the integer and the number reading, while one behind would
// make the grade invalid. The same 10,000 characters therefore suit the grade, the medals and the
// cutoff.
const std::string kBlanksThenFive = std::string(9999, ' ') + "5";
constexpr char kTooLongToShow[] = "ConversionError: Format result longer than 4096 characters";

// Joins the date fixture with the parameter interface; TestWithParam would bring the plain test
// base in place of the pinned dates.
class TextLengths : public test::PinnedDates, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(TextLengths, theLongestTextIsReadAndOneMoreCharacterIsRefused)
{
    const LengthCase &row = GetParam();
    PointsInput input = defaults();
    input.*row.text = row.atLimit;
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }), row.atLimitOutcome);

    (input.*row.text).insert(0, 1, ' ');
    // The blank put in front makes 10,001 characters. It would not change how a number reads, so
    // for the number fields the error can only come from the length.
    const std::string over = std::string("ConversionError: ") + row.overMessage;
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }), over);
    EXPECT_EQ(test::errorOf([&] { ExplainPoints(input); }), over);
}

// GoogleTest builds the test names from these labels, so they have to be unique and consist of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Points, TextLengths,
    ::testing::Values(
        LengthCase {"cycle", &PointsInput::CycleText, kLongDate, kTooLongToShow,
                    "The text of 'End of Cycle (MM/DD/YYYY)' is longer than 10000 characters"},
        LengthCase {"service", &PointsInput::ServiceText, kLongDate, kTooLongToShow,
                    "The text of 'Date of Service (MM/DD/YYYY)' is longer than 10000 characters"},
        LengthCase {"rank", &PointsInput::RankText, kLongDate, kTooLongToShow,
                    "The text of 'Date of Rank (MM/DD/YYYY)' is longer than 10000 characters"},
        LengthCase {"grade", &PointsInput::GradeText, kBlanksThenFive, "no error",
                    "The text of 'Current Pay Grade' is longer than 10000 characters"},
        LengthCase {"msm", &PointsInput::MsmText, kBlanksThenFive, "no error",
                    "The text of '# of MSM' is longer than 10000 characters"},
        LengthCase {"cm", &PointsInput::CmText, kBlanksThenFive, "no error",
                    "The text of '# of CM' is longer than 10000 characters"},
        LengthCase {"am", &PointsInput::AmText, kBlanksThenFive, "no error",
                    "The text of '# of AM' is longer than 10000 characters"},
        LengthCase {"cutoff", &PointsInput::CutoffText, kBlanksThenFive, "no error",
                    "The text of 'Appox Cutoff' is longer than 10000 characters"}),
    [](const ::testing::TestParamInfo<LengthCase> &info) { return std::string(info.param.label); });

TEST_F(Points, textLengthsAreCountedAsCharactersAndCheckedBeforeAnyReading)
{
    // Two-byte characters: 10,000 of them are 20,000 bytes and still read (a medal text that
    // is no number reads as none).
    PointsInput input = defaults();
    std::string accents;
    for (int i = 0; i < 10000; ++i)
        accents += "\xC3\xA9";
    input.MsmText = accents;
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }), "no error");
    input.MsmText += "\xC3\xA9";
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }),
              "ConversionError: The text of '# of MSM' is longer than 10000 characters");

    // A stray byte is one character: 5,000 truncated three-byte sequences are 10,000.
    input = defaults();
    // Going back to the defaults clears the MSM text, which is still one character over the limit.
    // Each pair of bytes here lacks its third byte and so counts as two characters.
    for (int i = 0; i < 5000; ++i)
        input.AmText += "\xE2\x82";
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }), "no error");
    input.AmText += 'x';
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }),
              "ConversionError: The text of '# of AM' is longer than 10000 characters");

    // A bad date earlier in the window's order does not hide a text over the limit; the first
    // long text in that order is named.
    input = defaults();
    // Three faults at once: a bad date, a cutoff of 10,001 characters and a CM text of 20,000. The
    // CM text is named because its field comes before the cutoff, not because it is longer or was
    // assigned last.
    input.CycleText = "13/45/2000";
    input.CutoffText = std::string(10001, '1');
    input.CmText = std::string(20000, '1');
    EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }),
              "ConversionError: The text of '# of CM' is longer than 10000 characters");
}

TEST(Design, theDefaultsAreTheWindowsDatesAndGrade)
{
    // Both tuples must have the same type for the braced list to be iterated, so the dates stay
    // pointers to literals.
    for (const auto &[delimiter, cycle, service, rank] :
         {std::tuple {'/', "05/01/2000", "02/01/1989", "12/01/1996"},
          std::tuple {'.', "05.01.2000", "02.01.1989", "12.01.1996"}}) {
        SCOPED_TRACE(std::string("delimiter ") + delimiter);
        const DateSettings settings = designDateSettings(delimiter);
        // The pattern keeps its slashes under either delimiter. They mark where a separator goes,
        // and the delimiter is what gets written there, as in 05.01.2000.
        EXPECT_EQ(settings.DatePattern, "mm/dd/yyyy");
        const PointsInput input = defaultInput(settings);
        EXPECT_EQ(input.CycleText, cycle);
        EXPECT_EQ(input.ServiceText, service);
        EXPECT_EQ(input.RankText, rank);
        EXPECT_EQ(input.GradeText, "5");
        for (const std::string *text :
             {&input.MsmText, &input.CmText, &input.AmText, &input.CutoffText})
            EXPECT_EQ(*text, "");
        // A value-initialized array holds ten ratings of 0, which means that no row is rated.
        EXPECT_EQ(input.Ratings, (std::array<EprRating, 10> {}));
    }
}

TEST(Design, theExplicitSettingsAloneDecide)
{
    // The process-wide settings would reject these dates; the explicit ones read them.
    ScopedDateSettings global(DateSettings {"yyyy-mm-dd", '-'});
    const DateSettings dots = designDateSettings('.');
    // The settings go in twice, once to write the default dates and once to read them back, and
    // the two have to agree.
    const PointsResult result = ComputePoints(defaultInput(dots), dots);
    EXPECT_EQ(Texts(result),
              (std::array<std::string_view, 7> {"0.00", "0.00", "22.67", "20.50", "43.17", "-43.17",
                                                "-21.58"}));
    // Without the settings argument the same input is read by the process-wide pattern and
    // refused. This also confirms that the other pattern was in force during the successful call
    // above.
    EXPECT_EQ(test::errorOf([&] { ComputePoints(defaultInput(dots)); }),
              "ConversionError: '05.01.2000' is not a valid date");
}

// The stop is added when the last byte is greater than the stop itself, 0x2E. The slash, 0x2F, is
// the nearest byte to gain one; a closing bracket, comma, hyphen and exclamation mark lie below,
// and a message ending in a stop stays as it is. An empty message has no last byte and stays
// empty. The comparison has to be unsigned, because 0xA9 and 0xAC would be negative as signed
// chars and fall below the stop.
TEST(Design, errorBoxFullStopRule)
{
    struct Row
    {
        const char *message;
        const char *shown;
    };
    // The last byte of a character beyond ASCII is above 0x7F: 'é' and '€' gain the stop as
    // letters do.
    const Row rows[] = {
        {"'E5' is not a valid integer value", "'E5' is not a valid integer value."},
        {"code 3", "code 3."},       {"reason:", "reason:."}, {"why?", "why?."},
        {"/", "/."},                 {"Done.", "Done."},      {"Stop!", "Stop!"},
        {"(none)", "(none)"},        {"a,", "a,"},            {"a-", "a-"},
        {"", ""},                    {"caf\xc3\xa9", "caf\xc3\xa9."},
        {"\xe2\x82\xac", "\xe2\x82\xac."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(ErrorBoxText(row.message), row.shown);
    }
    // A NUL byte is below the stop.
    EXPECT_EQ(ErrorBoxText(std::string("end\0", 4)), std::string("end\0", 4));
}

TEST_F(Points, aRatingAboveFiveIsTheCallersFault)
{
    PointsInput input = defaults();
    // Index 3 is row D. The cast forces in a value above the highest rating, 5, and the result is
    // std::invalid_argument, kept apart from the ConversionError that bad texts give.
    input.Ratings[3] = static_cast<EprRating>(6);
    EXPECT_THROW(ComputePoints(input), std::invalid_argument);
}

} // namespace
} // namespace tallix
