// ExplainPoints against ComputePoints on the generated cases of the cross checks: the same
// errors with the same messages, the same seven figures to the bit, and a working whose parts
// add up to those figures.

#include "cli/batch.h"
#include "cli/gen-cases.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/points.h"
#include "points/real48.h"
#include "points/sheet.h"
#include "points/tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {
namespace {

// The case of a batch line, or nothing for a malformed one.
std::optional<PointsInput> caseOf(std::string_view line)
{
    std::vector<std::string> fields;
    // Runs until a field has no tab after it, so an empty line still gives one empty field.
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Splitting comes before unescaping, so an escaped tab stays inside its field. For the
        // last field tab is npos, and the huge length is cut by substr to the rest of the line.
        const std::optional<std::string> text = unescapeBatchText(line.substr(start, tab - start));
        if (!text)
            return std::nullopt;
        fields.push_back(*text);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (fields.size() != 9)
        return std::nullopt;
    const auto ratings = parseRatings(fields[8]);
    if (!ratings)
        return std::nullopt;
    // The first eight fields go in by position, so their order must match the members of
    // PointsInput.
    return PointsInput {fields[0], fields[1], fields[2], fields[3], fields[4],
                        fields[5], fields[6], fields[7], *ratings};
}

bool same(const Extended &a, const Extended &b)
{
    // No tolerance: a difference in the last bit counts as a disagreement.
    return a.identical(b);
}

// Where the working and the result disagree, what; empty when they agree.
std::string disagreement(const PointsWorking &w, const PointsResult &r)
{
    // The working carries its own result, which must match r before its parts are checked against
    // r below.
    const PointsResult &e = w.Result;
    if (!same(e.EprPoints, r.EprPoints) || !same(e.DecPoints, r.DecPoints)
        || !same(e.TisPoints, r.TisPoints) || !same(e.TigPoints, r.TigPoints)
        || !same(e.TotalPoints, r.TotalPoints) || !same(e.PointsNeeded, r.PointsNeeded)
        || !same(e.NeededPerTest, r.NeededPerTest))
        return "a figure differs in its bits";
    if (Texts(e) != Texts(r))
        return "a text differs";
    for (const TimeWorking *t : {&w.Tis, &w.Tig}) {
        if (t->MonthsBeforeCap != t->WholeMonths + (t->PartMonth ? 1 : 0))
            return "the part month does not add up";
        // The comparison is strict: months equal to the cap leave CapReached false, and Months is
        // the same number either way.
        if (t->CapReached != (t->MonthsBeforeCap > t->CapMonths)
            || t->Months != (t->CapReached ? t->CapMonths : t->MonthsBeforeCap))
            return "the cap does not add up";
    }
    // The points are checked both as recorded and as recomputed from months and rate, so a working
    // that shows the right score beside wrong factors is caught.
    if (!same(w.Tis.Points, r.TisPoints)
        || !same(Extended::fromInt(w.Tis.Months) * w.Tis.Rate, r.TisPoints))
        return "TIS is not its months times its rate";
    if (!same(w.Tig.Points, r.TigPoints)
        || !same(Extended::fromInt(w.Tig.Months) * w.Tig.Rate, r.TigPoints))
        return "TIG is not its months times its rate";
    // The cap is 25 points: a sum of 27 must give 25 with CapReached set, while a sum of exactly
    // 25 gives 25 with it clear.
    if (!same(w.Decorations.Points, r.DecPoints)
        || w.Decorations.CapReached != (w.Decorations.Sum > Extended::fromInt(25))
        || !same(w.Decorations.CapReached ? Extended::fromInt(25) : w.Decorations.Sum, r.DecPoints))
        return "Dec is not its sum or its cap";
    int entries = 0;
    int weights = 0;
    for (const ReportWorking &report : w.Reports.Rated) {
        entries += report.Entry;
        weights += report.Weight;
    }
    // Each of the ten ratings must land in one of the two lists, so their sizes add up to 10.
    if (!same(w.Reports.Sum, Extended::fromInt(entries))
        || !same(w.Reports.Weight, Extended::fromInt(weights))
        || w.Reports.Rated.size() + w.Reports.NotRated.size() != 10)
        return "the reports do not add up";
    if (!same(w.Reports.Points, r.EprPoints))
        return "EPR differs";
    // The total of the four figures of the sheet, added in the engine's order and stored.
    const Extended total = Real48::store(((w.Reports.Points + w.Decorations.Points)
                                          + Extended::fromInt(w.Tig.Months) * w.Tig.Rate)
                                         + Extended::fromInt(w.Tis.Months) * w.Tis.Rate)
                               .load();
    // Floating-point sums depend on their order, and storing as Real48 rounds once more. Adding in
    // another order or skipping the store could change the last bits and fail this check.
    if (!same(total, r.TotalPoints))
        return "the four scores do not add up to the total";
    // Uses the stored total from r, not the unrounded sum.
    if (!same(w.Cutoff - r.TotalPoints, r.PointsNeeded))
        return "the points needed are not the cutoff less the total";
    return {};
}

// The 100,000 cases in ten spans, each a test of its own so that they run side by side. Each
// span draws the cases before it too (drawing is cheap beside computing), so that every case is
// the one that the cross checks give to tallix-points.
constexpr int caseCount = 100000;
constexpr int spanLength = 10000;

class ExplainCases : public ::testing::TestWithParam<int>
{
};

TEST_P(ExplainCases, theWorkingGivesComputePointsBitsOnTheGeneratedCases)
{
    const int first = GetParam();
    const int end = first + spanLength;
    ScopedLocalClock clock([] { return CivilDate {2026, 12, 22}; });
    const DateSettings settings = designDateSettings('/');
    CaseWriter writer(20261222);
    for (int i = 0; i < first; ++i)
        writer.line();
    int computed = 0;
    int failed = 0;
    for (int i = first; i < end; ++i) {
        const std::string line = writer.line();
        const std::optional<PointsInput> input = caseOf(line);
        if (!input)
            continue;
        PointsResult result;
        PointsWorking working;
        const std::string computeError
            = test::errorOf([&] { result = ComputePoints(*input, settings); });
        const std::string explainError
            = test::errorOf([&] { working = ExplainPoints(*input, settings); });
        if (computeError != explainError) {
            ADD_FAILURE() << "case " << i << ": ComputePoints '" << computeError
                          << "', ExplainPoints '" << explainError << "'\n"
                          << line;
            return;
        }
        if (computeError != "no error") {
            ++failed;
            continue;
        }
        ++computed;
        if (const std::string what = disagreement(working, result); !what.empty()) {
            ADD_FAILURE() << "case " << i << ": " << what << "\n" << line;
            return;
        }
        for (const std::string &text : ReviewSheetLines(working)) {
            if (text.find_first_of("\n\r\t") != std::string::npos) {
                ADD_FAILURE() << "case " << i << ": a sheet line breaks\n" << line;
                return;
            }
        }
    }
    // Both kinds of case come up in numbers in every span, or the comparison proves little.
    EXPECT_GT(computed, spanLength / 2);
    EXPECT_GT(failed, spanLength / 20);
    std::printf("cases %d to %d: %d computed, %d failed alike\n", first, end - 1, computed,
                failed);
}

INSTANTIATE_TEST_SUITE_P(Spans, ExplainCases, ::testing::Range(0, caseCount, spanLength),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "from" + std::to_string(info.param);
                         });

} // namespace
} // namespace tallix
