/*
 * Checks the working that is shown next to the computed points, from the single figures up to the
 * finished review sheet. An input goes through ExplainPoints, whose result holds each intermediate
 * value along with the final texts; ReviewSheet turns that into items and ReviewSheetLines into
 * text lines. One table of examples worked out by hand feeds most of the tests, which pick its
 * rows by index, so their order matters. Further tests compare ExplainPoints with ComputePoints on
 * bad input, and check the notes for printed scores that miss the total, for late cycles and for a
 * sheet whose fields have changed since.
 */
#include "points/tests/test_support.h"

#include "points/design.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/numbers.h"
#include "points/points.h"
#include "points/real48.h"
#include "points/rules.h"
#include "points/sheet.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace tallix {
namespace {

using Explain = test::PinnedDates;

using test::ratings;

// The arguments go by position into PointsInput, in the order of its fields, so a swapped pair of
// texts would compile without a word. The ratings may be fewer than ten digits; the rows left over
// count as not rated.
PointsInput example(const char *cycle, const char *service, const char *rank, const char *grade,
                    const char *msm, const char *cm, const char *am, const char *cutoff,
                    const char *rated)
{
    return PointsInput {cycle, service, rank, grade, msm, cm, am, cutoff, ratings(rated)};
}

// What the working of one time score must show, worked out by hand from the rules.
struct TimeRow
{
    std::int64_t wholeMonths;
    // Two different figures share this field. For time in service it is the days of the cycle
    // month less the day of service, and counts when it is more than 14; for time in grade it is
    // the day of rank itself, and counts from 15 on.
    std::int64_t partMonthFigure;
    bool partMonth;
    // The whole months plus one if the part month counts; months further down is the same figure
    // after the cap.
    std::int64_t beforeCap;
    std::int64_t cap;
    bool capReached;
    std::int64_t months;
    // The points for a month are one over this number: 6 or 12 for service, depending on the
    // grade, and 2 for grade.
    int divisor;
    const char *text;
};

struct WorkedExample
{
    const char *label;
    PointsInput input;
    const char *serviceDate;
    const char *rankDate;
    TimeRow tis;
    TimeRow tig;
    // In the order of the medals worth 5, 3 and 1 points.
    std::array<int, 3> medalCounts;
    // The sum before the cap: 27 in the third example, although only 25 points are given.
    int decorationsSum;
    bool decorationsCapped;
    // Rows count from 0, so 0 is report A and 9 is report J.
    std::vector<int> ratedRows;
    int eprSum;
    // The sum of the weights of the rated rows only; the EPR points are eprSum divided by it, or
    // 0.00 when no row is rated.
    int eprWeight;
    const char *cutoffText;
    // In the order that Texts() gives: EPR, decorations, TIS, TIG, total, points needed, and half
    // the points needed.
    std::array<const char *, 7> texts;
};

// The second example by hand: June 1985 to March 2001 is 189 months, and 189 / 6 = 31.50.
// September 1998 to March 2001 is 30 months, one more for rank day 15, and 31 / 2 = 15.50. The
// medals give 5 + 6 + 3 = 14 and the reports 24300 / 200 = 121.50. The total is 182.50, which
// leaves 299.75 - 182.50 = 117.25; half of that is 58.625, printed as 58.63.
const WorkedExample kExamples[] = {
    {"the window's defaults",
     defaultInput(designDateSettings('/')),
     "02/01/1989",
     "12/01/1996",
     // 31 - 1 = 30 days left: a part month of service; rank day 1 none.
     {135, 30, true, 136, 240, false, 136, 6, "22.67"},
     {41, 1, false, 41, 120, false, 41, 2, "20.50"},
     {0, 0, 0},
     0,
     false,
     {},
     0,
     0,
     "0.00",
     {"0.00", "0.00", "22.67", "20.50", "43.17", "-43.17", "-21.58"}},
    {"five rated rows, medals and a cutoff",
     example("03/31/2001", "06/20/1985", "09/15/1998", "6", "1", "2", "3", "299.75", "55453"),
     "06/20/1985",
     "09/15/1998",
     // 31 - 20 = 11: no part month; rank day 15 adds one.
     {189, 11, false, 189, 240, false, 189, 6, "31.50"},
     {30, 15, true, 31, 120, false, 31, 2, "15.50"},
     {1, 2, 3},
     14,
     false,
     {0, 1, 2, 3, 4},
     6750 + 6075 + 4320 + 4725 + 2430,
     200,
     "299.75",
     {"121.50", "14.00", "31.50", "15.50", "182.50", "117.25", "58.63"}},
    {"all rows at 5, capped decorations and TIS",
     example("09/30/2003", "09/16/1975", "01/15/1999", "8", "4", "2", "1", "", "5555555555"),
     "09/16/1975",
     "01/15/1999",
     // 30 - 16 = 14 is not more than 14; 336 months above the cap of 300 for grade 8.
     {336, 14, false, 336, 300, true, 300, 12, "25.00"},
     {56, 15, true, 57, 120, false, 57, 2, "28.50"},
     {4, 2, 1},
     27,
     true,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     37125,
     275,
     "0.00",
     {"135.00", "25.00", "25.00", "28.50", "213.50", "-213.50", "-106.75"}},
    {"an exact half of EPR points rounds up",
     example("05/01/2000", "05/01/2000", "05/01/2000", "5", "", "", "", "", "0000050400"),
     "05/01/2000",
     "05/01/2000",
     {0, 30, true, 1, 240, false, 1, 6, "0.17"},
     {0, 1, false, 0, 120, false, 0, 2, "0.00"},
     {0, 0, 0},
     0,
     false,
     {5, 7},
     3375 + 1620,
     40,
     "0.00",
     {"124.88", "0.00", "0.17", "0.00", "125.04", "-125.04", "-62.52"}},
    {"the stored cutoff lies above 250.01",
     example("03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "250.01", "11"),
     "06/20/1985",
     "09/15/1998",
     {189, 11, false, 189, 240, false, 189, 6, "31.50"},
     {30, 15, true, 31, 120, false, 31, 2, "15.50"},
     {0, 0, 0},
     0,
     false,
     {0, 1},
     1350 + 1215,
     95,
     "250.01",
     {"27.00", "0.00", "31.50", "15.50", "74.00", "176.01", "88.01"}},
};

// Serves both time scores. The rate itself and the cycle text are left to the caller, since the
// expected rate depends on which score it is.
void checkTime(const TimeWorking &w, const TimeRow &row, const char *fromText)
{
    EXPECT_EQ(w.FromText, fromText);
    EXPECT_EQ(w.WholeMonths, row.wholeMonths);
    EXPECT_EQ(w.PartMonthFigure, row.partMonthFigure);
    EXPECT_EQ(w.PartMonth, row.partMonth);
    EXPECT_EQ(w.MonthsBeforeCap, row.beforeCap);
    EXPECT_EQ(w.CapMonths, row.cap);
    EXPECT_EQ(w.CapReached, row.capReached);
    EXPECT_EQ(w.Months, row.months);
    EXPECT_EQ(w.RateDivisor, row.divisor);
    EXPECT_EQ(w.Text, row.text);
}

TEST_F(Explain, theWorkedExamplesShowTheirWorking)
{
    // One sixth and one twelfth have no exact binary form. The expected rates are therefore the
    // six-byte Real48 values widened by load(), as a quotient worked out in the extended format
    // would differ in its low bits.
    const Extended sixth = Real48::fromBytes({0x7E, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}).load();
    const Extended twelfth = Real48::fromBytes({0x7D, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}).load();
    for (const WorkedExample &row : kExamples) {
        SCOPED_TRACE(row.label);
        const PointsWorking w = ExplainPoints(row.input);
        EXPECT_EQ(w.Tis.CycleText, row.input.CycleText);
        EXPECT_EQ(w.Tig.CycleText, row.input.CycleText);
        {
            SCOPED_TRACE("TIS");
            checkTime(w.Tis, row.tis, row.serviceDate);
            // The divisor of the row picks the constant: 12 appears only in the example with grade
            // 8.
            EXPECT_TRUE(test::identical(row.tis.divisor == 12 ? twelfth : sixth, w.Tis.Rate));
        }
        {
            SCOPED_TRACE("TIG");
            checkTime(w.Tig, row.tig, row.rankDate);
            // One half is exact in binary, so the plain double can serve as the reference.
            EXPECT_TRUE(test::identical(Extended::fromDouble(0.5), w.Tig.Rate));
        }
        for (std::size_t kind = 0; kind < 3; ++kind) {
            const MedalWorking &medal = w.Decorations.Medals[kind];
            EXPECT_TRUE(test::identical(Extended::fromInt(row.medalCounts[kind]), medal.Count));
            EXPECT_EQ(medal.Weight, (std::array {5, 3, 1})[kind]);
            // The points of each kind are expected before the cap, which applies only to the sum
            // of the three.
            EXPECT_TRUE(test::identical(Extended::fromInt(row.medalCounts[kind] * medal.Weight),
                                        medal.Points));
        }
        EXPECT_TRUE(test::identical(Extended::fromInt(row.decorationsSum), w.Decorations.Sum));
        // The cap is part of the working even where it is not reached, because the sheet prints it
        // either way.
        EXPECT_EQ(w.Decorations.CapPoints, 25);
        EXPECT_EQ(w.Decorations.CapReached, row.decorationsCapped);

        std::vector<int> rated;
        for (const ReportWorking &report : w.Reports.Rated) {
            rated.push_back(report.Row);
            // A rating of 5 makes 135 points, and with the weight 50 of row A the entry is 6750.
            EXPECT_EQ(report.RatingPoints, 27 * report.Rating);
            EXPECT_EQ(report.Entry, report.Weight * report.RatingPoints);
            // The row number has to lead back to the very rating that was put in, or a weight
            // could be paired with the wrong report.
            EXPECT_EQ(report.Rating, row.input.Ratings[static_cast<std::size_t>(report.Row)]);
        }
        // Comparing the vectors also fixes the order, most recent report first.
        EXPECT_EQ(rated, row.ratedRows);
        // Each of the ten rows is to be either rated or not rated, so the two lists together have
        // ten entries.
        EXPECT_EQ(w.Reports.Rated.size() + w.Reports.NotRated.size(), 10u);
        EXPECT_TRUE(test::identical(Extended::fromInt(row.eprSum), w.Reports.Sum));
        EXPECT_TRUE(test::identical(Extended::fromInt(row.eprWeight), w.Reports.Weight));
        EXPECT_EQ(w.CutoffText, row.cutoffText);

        // The order of these texts has to match the order in the table above, as they are compared
        // by index alone.
        const std::array<std::string_view, 7> texts = Texts(w.Result);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], row.texts[i]) << "text " << i;
        // These scores are written twice, in their own section and in the result, and the two must
        // not drift apart.
        EXPECT_EQ(w.Reports.Text, w.Result.EprText);
        EXPECT_EQ(w.Decorations.Text, w.Result.DecText);
    }
}

// The cutoff of the fifth example as stored: the Real48 nearest to 250.01, above it.
TEST_F(Explain, theCutoffIsTheStoredValue)
{
    // In this example half of the points needed is 176.01 / 2 = 88.005, on the edge between two
    // cents, so the side on which the stored cutoff lies can show in the last printed digit.
    const PointsWorking w = ExplainPoints(kExamples[4].input);
    EXPECT_TRUE(test::identical(Real48::store(ParseNumberText("250.01")).load(), w.Cutoff));
}

TEST_F(Explain, dateTextsAreWrittenBackAsRead)
{
    // Blanks around the numbers, missing leading zeros and a separator at the end are accepted,
    // but the working shows the date that was read, in the full form, and not the typed text.
    PointsInput input = kExamples[1].input;
    input.ServiceText = " 6 / 20 / 1985 ";
    input.CycleText = "3/1/2001/";
    const PointsWorking w = ExplainPoints(input);
    EXPECT_EQ(w.Tis.FromText, "06/20/1985");
    EXPECT_EQ(w.Tis.CycleText, "03/01/2001");
    EXPECT_EQ(w.Tis.From, (CivilDate {1985, 6, 20}));
    EXPECT_EQ(w.Tis.Cycle, (CivilDate {2001, 3, 1}));
}

// The two functions must refuse the same input with the same error, or the sheet could explain a
// result that was never given or be missing for one that was.
TEST_F(Explain, failsAsComputePointsFails)
{
    struct Row
    {
        const char *label;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*change)(PointsInput &);
        const char *error;
    };
    // Each change spoils one field of the default input, which is valid. The rank date is a good
    // date but lies after the default cycle, which ends in May 2000. The medal count 1e38 is still
    // read as a number; times 5 it is above what a Real48 can hold, about 1.7e38.
    const Row rows[] = {
        {"bad cycle date", [](PointsInput &i) { i.CycleText = "13/45/2000"; },
         "ConversionError: '13/45/2000' is not a valid date"},
        {"bad grade after the dates", [](PointsInput &i) { i.GradeText = "E5"; },
         "ConversionError: 'E5' is not a valid integer value"},
        {"rank after the cycle", [](PointsInput &i) { i.RankText = "1/1/2002"; },
         "ConversionError: Date of rank '1/1/2002' is after the end of the cycle"},
        {"decorations overflow", [](PointsInput &i) { i.MsmText = "1e38"; },
         "FloatOverflowError: Floating point overflow"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // A fresh input for each row, so that the change of one row does not hide the error of the
        // next.
        PointsInput input = defaultInput(designDateSettings('/'));
        row.change(input);
        EXPECT_EQ(test::errorOf([&] { ExplainPoints(input); }), row.error);
        EXPECT_EQ(test::errorOf([&] { ComputePoints(input); }), row.error);
    }
    PointsInput input = defaultInput(designDateSettings('/'));
    // A digit above 5 is refused when ratings are read from text, so only a cast can put one here.
    // It is reported as an invalid argument and not as one of the conversion errors above.
    input.Ratings[0] = static_cast<EprRating>(6);
    EXPECT_THROW(ExplainPoints(input), std::invalid_argument);
}

// The whole sheet of the second worked example, as the command line prints it.
TEST_F(Explain, theSheetOfTheSecondExampleReads)
{
    // The vector is compared as a whole, so a line that is added, lost or moved fails as surely as
    // one with another figure. The closing note is taken from its constant, while the other lines
    // are spelled out.
    const std::vector<std::string> expected = {
        "Tallix Computer: review sheet",
        "  Computed on: 12/22/2026",
        "Inputs as typed",
        "  End of cycle: 03/31/2001",
        "  Date of service: 06/20/1985",
        "  Date of rank: 09/15/1998",
        "  Current pay grade, E-: 6",
        "  5-point medals (# of MSM): 1",
        "  3-point medals (# of CM): 2",
        "  1-point medals (# of AM): 3",
        "  Estimated cutoff: 299.75",
        "  EPR ratings, A (most recent) to J (oldest): 5 5 4 5 3 N/A N/A N/A N/A N/A",
        "Time in service (TIS)",
        "  Date of service: 06/20/1985",
        "  End of cycle (its day plays no part): 03/31/2001",
        "  Whole months, 06/1985 counted to 03/2001 not counted: 189",
        "  Days in the cycle month, 03/2001, less the day of service: 31 - 20 = 11",
        "  Part month, counted when more than 14: not counted",
        "  Months with the part month: 189",
        "  Cap of 240 months for grades up to E-7: not reached",
        "  Months counted: 189",
        "  Points a month, grade 6: 1/6",
        "  TIS points: 31.50",
        "Time in grade (TIG)",
        "  Date of rank: 09/15/1998",
        "  End of cycle (its day plays no part): 03/31/2001",
        "  Whole months, 09/1998 counted to 03/2001 not counted: 30",
        "  Day of rank: 15",
        "  Part month, counted from the 15th on: counted",
        "  Months with the part month: 31",
        "  Cap of 120 months: not reached",
        "  Months counted: 31",
        "  Points a month: 1/2",
        "  TIG points: 15.50",
        "Decorations (Dec)",
        "  Medals: Count, Points each, Points",
        "  5-point medals (MSM): 1, 5, 5",
        "  3-point medals (CM): 2, 3, 6",
        "  1-point medals (AM): 3, 1, 3",
        "  Sum: 14",
        "  Cap of 25 points: not reached",
        "  Dec points: 14.00",
        "Performance reports (EPR)",
        "  Report: Rating, Weight, Rating times 27, Weighted",
        "  A (most recent): 5, 50, 135, 6750",
        "  B: 5, 45, 135, 6075",
        "  C: 4, 40, 108, 4320",
        "  D: 5, 35, 135, 4725",
        "  E: 3, 30, 81, 2430",
        "  Not rated (left out): F, G, H, I, J",
        "  Sum of the weighted points: 24300",
        "  Sum of the weights: 200",
        "  EPR points, the sum divided by the weights: 121.50",
        "Total and points needed",
        "  TIS: 31.50",
        "  TIG: 15.50",
        "  Dec: 14.00",
        "  EPR: 121.50",
        "  Your Total: 182.50",
        "  Cutoff read: 299.75",
        "  Points Needed, the cutoff less the total: 117.25",
        "  Needed/Test, half the points needed: 58.63",
        kSheetNote,
    };
    EXPECT_EQ(ReviewSheetLines(ExplainPoints(kExamples[1].input), "12/22/2026"), expected);
}

TEST_F(Explain, theSheetShowsWhatTheOtherExamplesDecided)
{
    struct Row
    {
        std::size_t example;
        std::vector<std::string> lines;
    };
    // Only the lines in which an example differs from the sheet above, looked up anywhere in the
    // sheet. Example 0 has a part month of service and no rated report; example 2 reaches both
    // caps, has the rate of grade 8 and no unrated row; example 3 rates only F and H; example 4
    // has the cutoff just above its text.
    const Row rows[] = {
        {0,
         {"  Days in the cycle month, 05/2000, less the day of service: 31 - 1 = 30",
          "  Part month, counted when more than 14: counted",
          "  Not rated (left out): A, B, C, D, E, F, G, H, I, J",
          "  EPR points, no report rated: 0.00"}},
        {2,
         {"  Cap of 300 months for grades E-8 and above: reached", "  Months counted: 300",
          "  Points a month, grade 8: 1/12", "  Sum: 27", "  Cap of 25 points: reached",
          "  Dec points: 25.00", "  Not rated (left out): none"}},
        {3, {"  F: 5, 25, 135, 3375", "  H: 4, 15, 108, 1620", "  Sum of the weights: 40"}},
        {4, {"  Cutoff read: 250.01", "  Needed/Test, half the points needed: 88.01"}},
    };
    // The trace shows the label of the example, as these rows have none of their own.
    for (const Row &row : rows) {
        SCOPED_TRACE(kExamples[row.example].label);
        const std::vector<std::string> lines
            = ReviewSheetLines(ExplainPoints(kExamples[row.example].input));
        EXPECT_NE(lines.at(1), "  Computed on: ") << "no date given, no date line";
        for (const std::string &line : row.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

TEST_F(Explain, inputsAppearAsTypedOnOneLine)
{
    PointsInput input = kExamples[0].input;
    // The tab and the newline are each shown as a question mark, while ordinary blanks, as in the
    // cutoff, stay as typed.
    input.MsmText = "1\tx\n";
    input.CutoffText = " 2.5e1 ";
    input.AmText = "1.5";
    const std::vector<SheetItem> sheet = ReviewSheet(ExplainPoints(input));
    const std::vector<std::string> lines = ReviewSheetLines(sheet);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  5-point medals (# of MSM): 1?x?"),
              lines.end());
    // The blank in front of 2.5e1 is the user's own and comes after the one that follows the
    // caption; further down the same text is read as 25.00.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Estimated cutoff:  2.5e1 "), lines.end());
    // A count that is not whole is written with two decimals, and so are its points; a whole one
    // is written without any.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  1-point medals (AM): 1.50, 1, 1.50"),
              lines.end());
    // '1\tx' reads as 1 (the digits up to the tab).
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  5-point medals (MSM): 1, 5, 5"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Cutoff read: 25.00"), lines.end());
    // A line break or tab inside any line would break the rule that one item is one line of
    // output.
    for (const std::string &line : lines)
        EXPECT_EQ(line.find_first_of("\t\n\r"), std::string::npos) << line;
}

// The whole line has to match, with its indent; a part of a line is not enough.
bool hasLine(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line of the cycle month names the month; only February adds that it always counts 28.
TEST_F(Explain, theDaysOfTheCycleMonthNameTheMonth)
{
    // The day of service is the 20th in each row, and the day of the cycle date has no effect. 29
    // February 2004 gives 28 - 20 = 8, the same as 15 February 2001, because the leap day is not
    // counted.
    const std::pair<const char *, const char *> rows[] = {
        {"02/15/2001", "  Days in the cycle month, 02/2001 (February counts 28 days in every "
                       "year), less the day of service: 28 - 20 = 8"},
        {"02/29/2004", "  Days in the cycle month, 02/2004 (February counts 28 days in every "
                       "year), less the day of service: 28 - 20 = 8"},
        {"04/30/2001", "  Days in the cycle month, 04/2001, less the day of service: 30 - 20 = 10"},
        {"12/01/2001", "  Days in the cycle month, 12/2001, less the day of service: 31 - 20 = 11"},
    };
    for (const auto &[cycle, line] : rows) {
        SCOPED_TRACE(cycle);
        PointsInput input = kExamples[1].input;
        input.CycleText = cycle;
        EXPECT_TRUE(hasLine(ReviewSheetLines(ExplainPoints(input)), line));
    }
}

// A figure in the exponent form follows its caption's colon after one blank, as every other.
TEST_F(Explain, aFigureInTheExponentFormTakesOneBlank)
{
    PointsInput input = kExamples[1].input;
    // Large enough for the exponent form but still within the range of a Real48. Taking 182.50 off
    // a number of this size changes none of the printed digits, so the points needed read the same
    // as the cutoff.
    input.CutoffText = "1.7e38";
    const std::vector<std::string> lines = ReviewSheetLines(ExplainPoints(input));
    EXPECT_TRUE(hasLine(lines, "  Cutoff read: 1.7E+0038"));
    EXPECT_TRUE(hasLine(lines, "  Points Needed, the cutoff less the total: 1.7E+0038"));
    // The exponent form may bring a blank of its own at the front, which must not add to the one
    // after the colon.
    for (const std::string &line : lines)
        EXPECT_EQ(line.find(":  "), std::string::npos) << line;
}

// A medal or cutoff text that is only partly a number says why it counts what it counts.
TEST_F(Explain, aTextOnlyPartlyANumberSaysWhy)
{
    const std::string why = "' is only partly a number, so the digits up to the first character "
                            "that does not fit count as one whole number: ";
    // The decimal point is passed over while the x ends the number, so '1.5x' counts as 15 and
    // makes 15 * 5 = 75 points. The comma in '29,975' does end it, which leaves 29. The count 2.5
    // is a proper number and serves as the contrast.
    PointsInput input = kExamples[1].input;
    input.MsmText = "1.5x";
    input.AmText = "2.5";
    input.CutoffText = "29,975";
    const std::vector<std::string> lines = ReviewSheetLines(ExplainPoints(input));
    EXPECT_TRUE(hasLine(lines, "  5-point medals (MSM): 15, 5, 75"));
    EXPECT_TRUE(hasLine(lines, "  5-point medals (MSM): '1.5x" + why + "15"));
    EXPECT_TRUE(hasLine(lines, "  Estimated cutoff: '29,975" + why + "29"));
    // A whole number, a fraction and an empty text are numbers and need no word.
    const auto partly = [&](const std::string &line) {
        return line.find("only partly a number") != std::string::npos;
    };
    // Exactly the two spoiled texts have a reason; one for 2.5 or for the untouched count of 2
    // would raise the number.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), partly), 2);
}

// Where the four printed scores miss the printed total, the sheet says so under the total.
TEST_F(Explain, theSheetSaysWhereThePrintedScoresMissTheTotal)
{
    // 22.67 + 20.50 + 0.00 + 124.88 = 168.05, but the total adds 22.666... and 124.875.
    const std::vector<std::string> lines = ReviewSheetLines(ExplainPoints(
        example("05/01/2000", "02/01/1989", "12/01/1996", "5", "", "", "", "", "0000050400")));
    const auto total = std::find(lines.begin(), lines.end(), "  Your Total: 168.04");
    ASSERT_NE(total, lines.end());
    // Makes sure there is a line after the total before it is read; ASSERT stops the test here,
    // where EXPECT would go on past the end.
    ASSERT_NE(total + 1, lines.end());
    EXPECT_EQ(*(total + 1),
              "TIS + TIG + Dec + EPR as printed make 168.05, not 168.04: Your Total adds the "
              "unrounded scores, each of which is rounded to the cent only where it is printed.");
    // The second example adds up.
    for (const std::string &line : ReviewSheetLines(ExplainPoints(kExamples[1].input)))
        EXPECT_EQ(line.find("as printed make"), std::string::npos) << line;
}

// Works on the printed texts alone, so results can be made up without an input behind them. The
// sum is taken in whole cents and compared with the total: 70.46 + 3.00 + 1.58 + 8.00 = 83.04, a
// cent less than 83.05.
TEST(SumDiffersLine, comparesThePrintedCents)
{
    // Fills just the five texts that the function compares; the other fields keep their defaults.
    const auto result = [](const char *tis, const char *tig, const char *dec, const char *epr,
                           const char *total) {
        PointsResult r;
        r.TisText = tis;
        r.TigText = tig;
        r.DecText = dec;
        r.EprText = epr;
        r.TotalText = total;
        return r;
    };
    EXPECT_EQ(SumDiffersLine(result("70.46", "3.00", "1.58", "8.00", "83.05")),
              "TIS + TIG + Dec + EPR as printed make 83.04, not 83.05: Your Total adds the "
              "unrounded scores, each of which is rounded to the cent only where it is printed.");
    // An empty string means that there is nothing to say, here because the four scores add up to
    // 182.50 exactly.
    EXPECT_EQ(SumDiffersLine(result("31.50", "15.50", "14.00", "121.50", "182.50")), "");
    // Negative decorations, and a sum below zero.
    EXPECT_EQ(SumDiffersLine(result("0.17", "0.00", "-5.00", "0.00", "-4.84")),
              "TIS + TIG + Dec + EPR as printed make -4.83, not -4.84: Your Total adds the "
              "unrounded scores, each of which is rounded to the cent only where it is printed.");
    // The first 45 characters are enough to show that a sum of zero is written 0.00, without the
    // minus sign of the '-0.00' that went into it.
    EXPECT_EQ(SumDiffersLine(result("0.00", "0.00", "-0.00", "0.00", "-0.01")).substr(0, 45),
              "TIS + TIG + Dec + EPR as printed make 0.00, n");
    // The exponent form and the texts of values that are not finite are not added.
    EXPECT_EQ(SumDiffersLine(result("0.00", "0.00", " 1.3E+0036", "0.00", " 1.3E+0036")), "");
    // No line comes out even though the total differs, because INF has no cents that could be
    // added.
    EXPECT_EQ(SumDiffersLine(result("0.00", "0.00", "INF", "0.00", "1.00")), "");
}

// A cycle ending in 2015 or later carries the line of the later rules before the closing note.
TEST_F(Explain, aCycleFrom2015OnSaysTheOfficialRulesDiffer)
{
    // The last day without the line and the first day with it, so a limit that is off by one day
    // or uses the wrong comparison shows up.
    const std::pair<const char *, bool> rows[] = {
        {"12/31/2014", false},
        {"01/01/2015", true},
        {"06/30/2020", true},
    };
    for (const auto &[cycle, later] : rows) {
        SCOPED_TRACE(cycle);
        PointsInput input = kExamples[1].input;
        input.CycleText = cycle;
        const std::vector<std::string> lines = ReviewSheetLines(ExplainPoints(input));
        EXPECT_EQ(lines.back(), kSheetNote);
        // The place is checked in both directions: the second line from the end is this one for
        // the later cycles and some other one for the earlier.
        EXPECT_EQ(lines.at(lines.size() - 2) == kLaterRulesLine, later);
        // It must not turn up a second time elsewhere in the sheet, nor at all for an earlier
        // cycle.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kLaterRulesLine), later ? 1 : 0);
    }
}

// The fields that differ between the computed input and the one shown now, by their captions.
TEST(ChangedFields, nameTheFieldsThatDiffer)
{
    // The ratings are A to E only, so F to J are not rated; setting one of those later counts as a
    // change like any other.
    const PointsInput computed = PointsInput {"03/31/2001", "06/20/1985", "09/15/1998", "6", "1",
                                              "2", "3", "299.75", ratings("55453")};
    struct Row
    {
        const char *label;
        std::function<void(PointsInput &)> change;
        std::vector<std::string> fields;
    };
    const Row rows[] = {
        {"nothing", [](PointsInput &) {}, {}},
        {"a medal count", [](PointsInput &in) { in.MsmText = "2"; }, {"# of MSM"}},
        {"a blank added", [](PointsInput &in) { in.CutoffText += ' '; }, {"Appox Cutoff"}},
        {"the cycle and one rating",
         [](PointsInput &in) {
             in.CycleText = "03/31/2002";
             in.Ratings[1] = static_cast<EprRating>(3);
         },
         {"End of Cycle (MM/DD/YYYY)", "EPR rating of row B"}},
        {"three ratings and the grade",
         [](PointsInput &in) {
             in.GradeText = "7";
             in.Ratings = ratings("5345320004");
         },
         {"Current Pay Grade", "EPR ratings of rows B, F and J"}},
        {"every text",
         [](PointsInput &in) {
             in = PointsInput {"a", "b", "c", "d", "e", "f", "g", "h", in.Ratings};
         },
         {"End of Cycle (MM/DD/YYYY)", "Date of Service (MM/DD/YYYY)",
          "Date of Rank (MM/DD/YYYY)", "Current Pay Grade", "# of MSM", "# of CM", "# of AM",
          "Appox Cutoff"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts from the computed input again, so the changes do not add up from row to
        // row.
        PointsInput now = computed;
        row.change(now);
        EXPECT_EQ(ChangedFields(computed, now), row.fields);
        // The note is there exactly when at least one field differs, so the two functions cannot
        // disagree about whether a sheet is stale.
        EXPECT_EQ(StaleSheetNote(computed, now).has_value(), !row.fields.empty());
    }
}

// A sheet opened after a field has changed says, under its title and date, that it is the sheet
// of the last computation and which fields differ; with no change it is the plain sheet.
TEST_F(Explain, aStaleSheetSaysSoUnderItsTitle)
{
    const PointsWorking working = ExplainPoints(kExamples[1].input);
    PointsInput now = kExamples[1].input;
    // With the same input the result equals the plain sheet item by item, so a caller can always
    // pass the current fields without checking for a change first.
    EXPECT_EQ(ReviewSheet(working, "12/22/2026", now), ReviewSheet(working, "12/22/2026"));

    now.MsmText = "2";
    // Taking a rating away counts as a change too, and a single row is named in the singular.
    now.Ratings[0] = NotRated;
    const std::vector<std::string> lines
        = ReviewSheetLines(ReviewSheet(working, "12/22/2026", now));
    const std::vector<std::string> plain = ReviewSheetLines(working, "12/22/2026");
    // The note is the only addition, and it takes a line of its own instead of replacing one.
    ASSERT_EQ(lines.size(), plain.size() + 1);
    EXPECT_EQ(lines[0], plain[0]);
    EXPECT_EQ(lines[1], "  Computed on: 12/22/2026");
    EXPECT_EQ(lines[2], "This is the sheet of the last computation. Changed since, and not yet "
                        "computed: # of MSM and EPR rating of row A.");
    EXPECT_TRUE(std::equal(plain.begin() + 2, plain.end(), lines.begin() + 3));
    // The inputs shown are still those computed.
    EXPECT_TRUE(hasLine(lines, "  5-point medals (# of MSM): 1"));
    // Without a date the note follows the title.
    EXPECT_EQ(ReviewSheet(working, {}, now).at(1).Kind, SheetItemKind::Note);
}

} // namespace
} // namespace tallix
