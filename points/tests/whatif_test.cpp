#include "points/tests/test_support.h"

#include "points/design.h"
#include "points/errors.h"
#include "points/numbers.h"
#include "points/points.h"
#include "points/real48.h"
#include "points/rules.h"
#include "points/whatif.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tallix {
namespace {

using WhatIf = test::PinnedDates;
using test::ratings;

// The second worked example: 117.25 points needed.
PointsInput secondExample()
{
    return PointsInput {"03/31/2001", "06/20/1985", "09/15/1998", "6",        "1",
                        "2",          "3",          "299.75",     ratings("55453")};
}

// The row's figures are ComputePoints' on the input that the test built, to the bit and in
// every text, and the row was computed on that input.
void expectRowIsComputeOf(const WhatIfRow &row, const PointsInput &built,
                          const PointsResult &asEntered)
{
    SCOPED_TRACE(row.Label);
    EXPECT_EQ(row.Input.CycleText, built.CycleText);
    EXPECT_EQ(row.Input.ServiceText, built.ServiceText);
    EXPECT_EQ(row.Input.RankText, built.RankText);
    EXPECT_EQ(row.Input.GradeText, built.GradeText);
    EXPECT_EQ(row.Input.MsmText, built.MsmText);
    EXPECT_EQ(row.Input.CmText, built.CmText);
    EXPECT_EQ(row.Input.AmText, built.AmText);
    EXPECT_EQ(row.Input.CutoffText, built.CutoffText);
    EXPECT_EQ(row.Input.Ratings, built.Ratings);
    ASSERT_TRUE(row.Computed);
    const PointsResult expected = ComputePoints(built);
    EXPECT_TRUE(test::identical(expected.EprPoints, row.Result.EprPoints));
    EXPECT_TRUE(test::identical(expected.DecPoints, row.Result.DecPoints));
    EXPECT_TRUE(test::identical(expected.TisPoints, row.Result.TisPoints));
    EXPECT_TRUE(test::identical(expected.TigPoints, row.Result.TigPoints));
    EXPECT_TRUE(test::identical(expected.TotalPoints, row.Result.TotalPoints));
    EXPECT_TRUE(test::identical(expected.PointsNeeded, row.Result.PointsNeeded));
    EXPECT_TRUE(test::identical(expected.NeededPerTest, row.Result.NeededPerTest));
    EXPECT_EQ(Texts(expected), Texts(row.Result));
    EXPECT_TRUE(test::identical(expected.TotalPoints - asEntered.TotalPoints, row.TotalChange));
    EXPECT_TRUE(
        test::identical(expected.PointsNeeded - asEntered.PointsNeeded, row.PointsNeededChange));
}

// Every row of the second example against ComputePoints of an input built here, in the order
// of the rows: MSM, CM, AM, the next report rated 5 to 1, the next cycle.
TEST_F(WhatIf, everyRowIsComputePointsOfTheChangedInput)
{
    const PointsInput entered = secondExample();
    const WhatIfAnswer answer = WhatIfPoints(entered);
    ASSERT_EQ(answer.Rows.size(), 9u);
    const PointsResult asEntered = ComputePoints(entered);
    EXPECT_EQ(Texts(answer.AsEntered), Texts(asEntered));

    std::vector<PointsInput> built(9, entered);
    built[0].MsmText = "2";
    built[1].CmText = "3";
    built[2].AmText = "4";
    // The next report is row A; A to D move down one row, E (the last rated) becomes F.
    const char *shifted[5] = {"555453", "455453", "355453", "255453", "155453"};
    for (int i = 0; i < 5; ++i)
        built[3 + static_cast<std::size_t>(i)].Ratings = ratings(shifted[i]);
    built[8].CycleText = "03/31/2002";
    for (std::size_t i = 0; i < built.size(); ++i)
        expectRowIsComputeOf(answer.Rows[i], built[i], asEntered);
}

// The rows of the second example as every edition writes them, worked out by hand: one more
// MSM adds 5 points to the decorations (19), the next report rated 5 makes the EPR sum
// 27 * (250 + 225 + 200 + 140 + 150 + 75) = 28080 over the weight 225, 124.80; the next cycle
// adds 12 months to both times (201 / 6 = 33.50, 43 / 2 = 21.50).
TEST_F(WhatIf, theRowsOfTheSecondExampleRead)
{
    const std::vector<std::vector<std::string>> expected = {
        {"One more MSM", "31.50", "15.50", "19.00", "121.50", "187.50", "112.25", "56.13", "+5.00",
         "-5.00"},
        {"One more CM", "31.50", "15.50", "17.00", "121.50", "185.50", "114.25", "57.13", "+3.00",
         "-3.00"},
        {"One more AM", "31.50", "15.50", "15.00", "121.50", "183.50", "116.25", "58.13", "+1.00",
         "-1.00"},
        {"Next report rated 5", "31.50", "15.50", "14.00", "124.80", "185.80", "113.95", "56.97",
         "+3.30", "-3.30"},
        {"Next report rated 4", "31.50", "15.50", "14.00", "118.80", "179.80", "119.95", "59.97",
         "-2.70", "+2.70"},
        {"Next report rated 3", "31.50", "15.50", "14.00", "112.80", "173.80", "125.95", "62.97",
         "-8.70", "+8.70"},
        {"Next report rated 2", "31.50", "15.50", "14.00", "106.80", "167.80", "131.95", "65.97",
         "-14.70", "+14.70"},
        {"Next report rated 1", "31.50", "15.50", "14.00", "100.80", "161.80", "137.95", "68.97",
         "-20.70", "+20.70"},
        {"Next cycle, 03/31/2002", "33.50", "21.50", "14.00", "121.50", "190.50", "109.25",
         "54.63", "+8.00", "-8.00"},
    };
    const WhatIfAnswer answer = WhatIfPoints(secondExample());
    ASSERT_EQ(answer.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(WhatIfRowTexts(answer.Rows[i]), expected[i]);
    EXPECT_EQ(answer.Sentence,
              "None of these changes reaches the cutoff: with the best of them, the next cycle "
              "(03/31/2002), 109.25 points are still needed.");
    EXPECT_EQ(answer.AnswerRow, -1);
    EXPECT_EQ(answer.RulesLine, "");
}

// With all ten rows rated, the next report pushes every rating one row down and J's out.
TEST_F(WhatIf, theNextReportShiftsTenRatedRowsAndDropsRowJ)
{
    PointsInput entered = secondExample();
    entered.Ratings = ratings("1234512345");
    const WhatIfAnswer answer = WhatIfPoints(entered);
    const PointsResult asEntered = ComputePoints(entered);
    const char *shifted[5] = {"5123451234", "4123451234", "3123451234", "2123451234",
                              "1123451234"};
    for (int i = 0; i < 5; ++i) {
        PointsInput built = entered;
        built.Ratings = ratings(shifted[i]);
        const WhatIfRow &row = answer.Rows[3 + static_cast<std::size_t>(i)];
        EXPECT_EQ(row.Change, WhatIfChange::Report);
        EXPECT_EQ(row.Which, 5 - i);
        expectRowIsComputeOf(row, built, asEntered);
    }
}

// The end of the cycle a year on: the same month and day, 29 February becoming 28 February, and
// nothing beyond 9999.
TEST_F(WhatIf, theNextCycleStepsOneYear)
{
    struct Row
    {
        const char *label;
        const char *cycle;
        const char *next; // empty: out of the date range
    };
    const Row rows[] = {
        {"29 February of a leap year", "02/29/2012", "02/28/2013"},
        {"28 February before a leap year", "02/28/2011", "02/28/2012"},
        {"31 December", "12/31/2001", "12/31/2002"},
        {"1 January", "01/01/2001", "01/01/2002"},
        {"the last but one year of the range", "12/31/9998", "12/31/9999"},
        {"the last day of the range", "12/31/9999", ""},
        {"early in the last year", "01/15/9999", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        PointsInput entered = secondExample();
        entered.CycleText = row.cycle;
        const WhatIfAnswer answer = WhatIfPoints(entered);
        const WhatIfRow &next = answer.Rows.back();
        EXPECT_EQ(next.Change, WhatIfChange::NextCycle);
        if (*row.next == '\0') {
            EXPECT_FALSE(next.Computed);
            EXPECT_TRUE(next.OutOfRange);
            EXPECT_EQ(next.Label, "Next cycle");
            EXPECT_EQ(WhatIfRowTexts(next),
                      (std::vector<std::string> {"Next cycle",
                                                 "the end of the cycle one year later is out "
                                                 "of the date range (to 12/31/9999)"}));
            continue;
        }
        PointsInput built = entered;
        built.CycleText = row.next;
        EXPECT_FALSE(next.OutOfRange);
        EXPECT_EQ(next.Label, std::string("Next cycle, ") + row.next);
        expectRowIsComputeOf(next, built, ComputePoints(entered));
    }
}

// Under another separator and a short year the next cycle is written as the settings write
// dates, with the full year where the short one would read back as another century.
TEST_F(WhatIf, theNextCycleIsWrittenUnderTheDateSettings)
{
    PointsInput entered = secondExample();
    entered.CycleText = "03.31.2001";
    entered.ServiceText = "06.20.1985";
    entered.RankText = "09.15.1998";
    EXPECT_EQ(WhatIfPoints(entered, designDateSettings('.')).Rows.back().Input.CycleText,
              "03.31.2002");

    const DateSettings shortYear {"m/d/yy", '/'};
    entered = secondExample();
    entered.CycleText = "3/31/98";
    EXPECT_EQ(WhatIfPoints(entered, shortYear).Rows.back().Input.CycleText, "3/31/99");
    // A short year is put in the clock's century: '3/31/99' would read as 2099.
    entered.CycleText = "3/31/2198";
    const WhatIfRow next = WhatIfPoints(entered, shortYear).Rows.back();
    EXPECT_EQ(next.Input.CycleText, "3/31/2199");
    EXPECT_EQ(ParseDateText(next.Input.CycleText, shortYear), MakeDate(2199, 3, 31));
}

// One more medal: the count as the engine reads it, plus one, written back so that it reads
// back as that count.
TEST_F(WhatIf, oneMoreMedalCountsFromTheTextAsRead)
{
    struct Row
    {
        const char *label;
        const char *text;
        const char *written;
    };
    const Row rows[] = {
        {"empty", "", "1"},
        {"a plain count", "3", "4"},
        {"blanks and a sign", " +2", "3"},
        {"only partly a number: the digits as one number", "1.5x", "16"},
        {"an exponent", "1e3", "1001"},
        {"negative", "-1", "0"},
        {"minus zero", "-0", "1"},
        {"a fraction", "2.5", "3.5"},
        // The stored 0.1 lies 3.6e-13 above it (real48.h); plus one, its exact decimals.
        {"a fraction the store holds inexactly", "0.1", "1.100000000000363797880709171295166015625"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        PointsInput entered = secondExample();
        entered.CmText = row.text;
        const WhatIfAnswer answer = WhatIfPoints(entered);
        PointsInput built = entered;
        built.CmText = row.written;
        expectRowIsComputeOf(answer.Rows[1], built, ComputePoints(entered));
    }
}

// A count near 2^40 is written whole with all its digits; from 2^41 on one more medal is lost in
// the store's rounding, and the text stays as typed, which reads back as the same count.
TEST_F(WhatIf, aHugeCountIsWrittenWholeOrLeftAsTyped)
{
    const std::pair<const char *, const char *> rows[] = {
        {"1099511627775", "1099511627776"}, // 2^40 - 1 plus one
        {"-1099511627775", "-1099511627774"},
        // 2^40 + 1 is stored as 2^40 + 2 (a tie, away from zero), and so is one more.
        {"-1099511627777", "-1099511627777"},
        {"1e30", "1e30"},
        {"123456789012345678901234567x", "123456789012345678901234567x"},
    };
    for (const auto &[text, written] : rows) {
        SCOPED_TRACE(text);
        PointsInput entered = secondExample();
        entered.AmText = text;
        entered.MsmText = entered.CmText = "";
        const WhatIfAnswer answer = WhatIfPoints(entered);
        PointsInput built = entered;
        built.AmText = written;
        expectRowIsComputeOf(answer.Rows[2], built, ComputePoints(entered));
    }
}

// At the cap of 25 points the medal rows say that the cap holds; their figures stay those of
// the case as entered where it was capped already.
TEST_F(WhatIf, theDecorationsCapHolds)
{
    PointsInput entered = secondExample();
    entered.MsmText = "5";
    entered.CmText = "";
    entered.AmText = "";
    const WhatIfAnswer atCap = WhatIfPoints(entered);
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const WhatIfRow &row = atCap.Rows[kind];
        SCOPED_TRACE(row.Label);
        EXPECT_TRUE(row.CapHolds);
        EXPECT_EQ(row.Note, "the decorations cap of 25 points holds");
        EXPECT_EQ(row.Result.DecText, "25.00");
        EXPECT_EQ(row.TotalChangeText, "0.00");
        EXPECT_EQ(WhatIfRowTexts(row).back(), row.Note);
    }

    // 24 points: one more AM makes exactly 25, which is no cap; one more CM makes 27, capped.
    entered.MsmText = "4";
    entered.AmText = "4";
    const WhatIfAnswer below = WhatIfPoints(entered);
    EXPECT_FALSE(below.Rows[2].CapHolds);
    EXPECT_EQ(below.Rows[2].Note, "");
    EXPECT_EQ(below.Rows[2].TotalChangeText, "+1.00");
    EXPECT_TRUE(below.Rows[1].CapHolds);
    EXPECT_EQ(below.Rows[1].TotalChangeText, "+1.00");
    // The report and cycle rows never speak of the cap.
    for (std::size_t i = 3; i < atCap.Rows.size(); ++i)
        EXPECT_FALSE(atCap.Rows[i].CapHolds);
}

// The months to the caps: the cap less the months with the part month, 0 once reached.
TEST_F(WhatIf, theMonthsUntilTheCaps)
{
    struct Row
    {
        const char *label;
        const char *service;
        const char *rank;
        const char *grade;
        std::int64_t tisCap, tisToGo, tigToGo;
        bool tisReached, tigReached;
        const char *tisText;
        const char *tigText;
    };
    const Row rows[] = {
        // 189 months of service, 31 in grade.
        {"the second example", "06/20/1985", "09/15/1998", "6", 240, 51, 89, false, false, "51",
         "89"},
        // 240 months exactly (03/1981 counted to 03/2001, the part month 31 - 20 = 11 not): the
        // cap, not above it.
        {"exactly at the TIS cap", "03/20/1981", "09/15/1998", "6", 240, 0, 89, true, false,
         "reached", "89"},
        // Above grade 7 the cap is 300 months; 189 leave 111.
        {"grade 8", "06/20/1985", "09/15/1998", "8", 300, 111, 89, false, false, "111", "89"},
        // 03/1991 to 03/2001 is 120 months, and the rank day 15 adds one: above the cap.
        {"above the TIG cap", "06/20/1985", "03/15/1991", "6", 240, 51, 0, false, true, "51",
         "reached"},
        {"one month to the TIG cap", "06/20/1985", "04/01/1991", "6", 240, 51, 1, false, false,
         "51", "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        PointsInput entered = secondExample();
        entered.ServiceText = row.service;
        entered.RankText = row.rank;
        entered.GradeText = row.grade;
        const WhatIfAnswer answer = WhatIfPoints(entered);
        const WhatIfCap &tis = answer.Caps[0];
        const WhatIfCap &tig = answer.Caps[1];
        EXPECT_EQ(tis.CapMonths, row.tisCap);
        EXPECT_EQ(tis.MonthsToCap, row.tisToGo);
        EXPECT_EQ(tis.Reached, row.tisReached);
        EXPECT_EQ(tis.Text, row.tisText);
        EXPECT_EQ(tis.Caption,
                  "Months until the TIS cap of " + std::to_string(row.tisCap) + " months");
        EXPECT_EQ(tig.CapMonths, 120);
        EXPECT_EQ(tig.MonthsToCap, row.tigToGo);
        EXPECT_EQ(tig.Reached, row.tigReached);
        EXPECT_EQ(tig.Text, row.tigText);
        EXPECT_EQ(tig.Caption, "Months until the TIG cap of 120 months");
    }
}

// The sentence names the first change, in the order of the rows, that needs no more points.
TEST_F(WhatIf, theAnswerIsTheFirstChangeThatReachesTheCutoff)
{
    struct Row
    {
        const char *label;
        const char *cutoff;
        int answerRow;
        const char *sentence;
    };
    // As entered the total is 182.50; one more MSM gives 187.50, one more CM 185.50, one more
    // AM 183.50, the next report rated 5 185.80, the next cycle 190.50.
    const Row rows[] = {
        {"one more MSM, 2.17 points to spare", "185.33", 0,
         "One more MSM puts you 2.17 points above the cutoff."},
        {"one more MSM, exactly at the cutoff", "187.50", 0, "One more MSM puts you at the cutoff."},
        {"only the next cycle", "190.00", 8,
         "The next cycle (03/31/2002) puts you 0.50 points above the cutoff."},
        {"the first row that does, though all medals do", "183.00", 0,
         "One more MSM puts you 4.50 points above the cutoff."},
        {"none", "200", -1,
         "None of these changes reaches the cutoff: with the best of them, the next cycle "
         "(03/31/2002), 9.50 points are still needed."},
        {"already above", "180", -1, "As entered, your figures put you 2.50 points above the cutoff."},
        {"already at the cutoff", "182.5", -1, "As entered, your figures put you at the cutoff."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        PointsInput entered = secondExample();
        entered.CutoffText = row.cutoff;
        const WhatIfAnswer answer = WhatIfPoints(entered);
        EXPECT_EQ(answer.AnswerRow, row.answerRow);
        EXPECT_EQ(answer.Sentence, row.sentence);
    }

    // Where no medal helps, the next report does: no medals count with the cap held.
    PointsInput entered = secondExample();
    entered.MsmText = "5";
    entered.CmText = "";
    entered.AmText = "";
    entered.CutoffText = "196.00"; // 193.50 as entered, 196.80 with a 5, 190.80 with a 4
    const WhatIfAnswer answer = WhatIfPoints(entered);
    EXPECT_EQ(answer.AnswerRow, 3);
    EXPECT_EQ(answer.Sentence, "The next report rated 5 puts you 0.80 points above the cutoff.");
}

// Cycles ending in 2015 or later, and cycles whose next one does, carry the line of the later
// rules.
TEST_F(WhatIf, theLaterRulesLine)
{
    const std::pair<const char *, bool> rows[] = {
        {"03/31/2001", false},
        {"12/31/2013", false},
        {"12/31/2014", true}, // the next cycle ends in 2015
        {"01/01/2015", true},
        {"12/31/9999", true},
    };
    for (const auto &[cycle, later] : rows) {
        SCOPED_TRACE(cycle);
        PointsInput entered = secondExample();
        entered.CycleText = cycle;
        EXPECT_EQ(WhatIfPoints(entered).RulesLine, later ? kLaterRulesLine : "");
    }
}

// A case that does not compute fails as ComputePoints fails, with the same message.
TEST_F(WhatIf, aCaseThatDoesNotComputeFailsAsComputePointsDoes)
{
    struct Row
    {
        const char *label;
        std::function<void(PointsInput &)> change;
    };
    const Row rows[] = {
        {"a bad cycle", [](PointsInput &in) { in.CycleText = "13/45/2001"; }},
        {"a bad grade", [](PointsInput &in) { in.GradeText = "E-6"; }},
        {"service after the cycle", [](PointsInput &in) { in.ServiceText = "04/01/2001"; }},
        {"decorations too large", [](PointsInput &in) { in.MsmText = "1e38"; }},
        {"a text too long", [](PointsInput &in) { in.AmText = std::string(10001, '1'); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        PointsInput entered = secondExample();
        row.change(entered);
        const std::string expected = test::errorOf([&] { ComputePoints(entered); });
        ASSERT_NE(expected, "no error");
        EXPECT_EQ(test::errorOf([&] { WhatIfPoints(entered); }), expected);
    }
}

TEST(WhatIfChangeText, aChangeCarriesItsSign)
{
    EXPECT_EQ(FormatPointsChange(Extended::fromInt(5)), "+5.00");
    EXPECT_EQ(FormatPointsChange(Extended()), "0.00");
    EXPECT_EQ(FormatPointsChange(-Extended::fromDouble(2.5)), "-2.50");
    // A change too small for a cent keeps its sign, as FormatPoints keeps it for '-0.00'.
    EXPECT_EQ(FormatPointsChange(Extended::fromDouble(0.001)), "+0.00");
    EXPECT_EQ(FormatPointsChange(Extended::fromDouble(1e37)), "+1.0E+0037");
}

} // namespace
} // namespace tallix
