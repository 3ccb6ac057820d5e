#include "points/points.h"

#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/numbers.h"
#include "points/real48.h"
#include "points/rules.h"

#include <iterator>
#include <stdexcept>

namespace tallix {

namespace {

constexpr int kRows = 10;
static_assert(std::size(kReportWeights) == kRows);

// The Real48 values nearest to 1/6 and 1/12, both a little above the exact fractions.
constexpr Real48 kSixth = Real48::fromBytes({0x7E, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A});
constexpr Real48 kTwelfth = Real48::fromBytes({0x7D, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A});

Extended whole(std::int64_t n) noexcept
{
    return Extended::fromInt(n);
}

// A working value held as a Real48: every assignment rounds the value into the 6-byte form
// (and throws FloatOverflowError beyond its range, leaving the value as it was); the exact
// load of the stored bytes is kept, since all arithmetic works on it. Starts at 0.
class Stored
{
public:
    Stored() = default;
    explicit Stored(const Real48 &value) noexcept
        : m_value(value.load())
    {
    }
    Stored &operator=(Extended x)
    {
        m_value = Real48::store(x).load();
        return *this;
    }
    Extended value() const noexcept { return m_value; }

private:
    Extended m_value; // +0, the load of six zero bytes
};

struct DateParts
{
    std::int64_t Year;
    std::int64_t Month;
    std::int64_t Day;
    DateValue Value;
};

DateParts readDate(const std::string &text, const DateSettings &settings)
{
    const DateValue value = ParseDateText(text, settings);
    const CivilDate date = SplitDate(value);
    return DateParts {date.Year, date.Month, date.Day, value};
}

// The date as the working shows it: split, and written back under the settings.
void recordDate(const DateParts &date, const DateSettings &settings, CivilDate &parts,
                std::string &text)
{
    parts = SplitDate(date.Value);
    text = FormatDateText(date.Value, settings);
}

// Months counted forward from (from.Year, from.Month), that month included, until the
// cycle's month, which is not: the difference of the month indices, reached in one step
// (whole numbers below 120000, so the stored count is exact). A month after the cycle's would
// never be met; that is reported with the text given.
Extended countMonths(const DateParts &from, const DateParts &cycle, const char *pattern,
                     const std::string &text)
{
    const std::int64_t count = (cycle.Year * 12 + cycle.Month) - (from.Year * 12 + from.Month);
    if (count < 0)
        throw ConversionError(FormatConversionMessage(pattern, text));
    return whole(count);
}

// Refuses a text longer than the engine reads, naming its field; the texts are checked in the
// window's order before any is read, so that every front end gives the same message.
void checkTextLengths(const PointsInput &input)
{
    const std::array<const std::string *, kInputCaptions.size()> texts {
        &input.CycleText, &input.ServiceText, &input.RankText, &input.GradeText,
        &input.MsmText,   &input.CmText,      &input.AmText,   &input.CutoffText};
    for (std::size_t field = 0; field < texts.size(); ++field) {
        if (CountCharacters(*texts[field], kMaxInputTextLength) > kMaxInputTextLength)
            throw ConversionError(std::string("The text of '") + kInputCaptions[field]
                                  + "' is longer than " + std::to_string(kMaxInputTextLength)
                                  + " characters");
    }
}

// Step 1: the table entries and weights of the rated rows, each row recorded as it is added.
struct ReportsStep
{
    Stored Sum;
    Stored Weight;
    std::array<ReportWorking, kRows> Rated {};
    std::size_t RatedCount = 0;
};

ReportsStep sumReports(const std::array<EprRating, kRows> &ratings)
{
    ReportsStep step;
    for (int row = 0; row < kRows; ++row) {
        const int rating = ratings[static_cast<std::size_t>(row)];
        if (rating == NotRated)
            continue;
        const int weight = kReportWeights[row];
        const int entry = kPointsPerRating * weight * rating;
        step.Sum = step.Sum.value() + whole(entry);
        step.Weight = step.Weight.value() + whole(weight);
        step.Rated[step.RatedCount++]
            = ReportWorking {row, rating, weight, kPointsPerRating * rating, entry};
    }
    return step;
}

// Step 2: each medal value stored before it is used, the sum capped above only.
struct DecorationsStep
{
    std::array<MedalWorking, 3> Medals {};
    Extended Sum; // before the cap
    bool CapReached = false;
    Stored Points;
};

DecorationsStep addDecorations(const PointsInput &input)
{
    DecorationsStep step;
    const std::array<const std::string *, 3> texts {&input.MsmText, &input.CmText, &input.AmText};
    Stored medal;
    for (std::size_t kind = 0; kind < texts.size(); ++kind) {
        medal = ParseNumberText(*texts[kind]);
        const Extended points = medal.value() * whole(kMedalWeights[kind]);
        // The first kind starts the sum; adding to the +0 start would turn a -0 into +0.
        step.Points = kind == 0 ? points : points + step.Points.value();
        step.Medals[kind] = MedalWorking {medal.value(), kMedalWeights[kind], points};
    }
    step.Sum = step.Points.value();
    step.CapReached = step.Sum > whole(kDecorationsCap);
    if (step.CapReached)
        step.Points = whole(kDecorationsCap);
    return step;
}

void recordReports(ReportsWorking &working, const ReportsStep &step,
                   const std::array<EprRating, kRows> &ratings, const PointsResult &result)
{
    working.Rated.assign(step.Rated.begin(),
                         step.Rated.begin() + static_cast<std::ptrdiff_t>(step.RatedCount));
    for (int row = 0; row < kRows; ++row) {
        if (ratings[static_cast<std::size_t>(row)] == NotRated)
            working.NotRated.push_back(row);
    }
    working.Sum = step.Sum.value();
    working.Weight = step.Weight.value();
    working.Points = result.EprPoints;
    working.Text = result.EprText;
}

void recordDecorations(DecorationsWorking &working, const DecorationsStep &step,
                       const PointsResult &result)
{
    working.Medals = step.Medals;
    working.Sum = step.Sum;
    working.CapPoints = kDecorationsCap;
    working.CapReached = step.CapReached;
    working.Points = result.DecPoints;
    working.Text = result.DecText;
}

// The two time scores share one rule and differ only in its figures: TIS counts from the date
// of service, with the part month by the days left in the cycle month, its cap and rate by
// grade; TIG counts from the date of rank, with the part month by the rank day, 120 months at
// 1/2.
struct TimeRule
{
    int CapMonths = 0;
    int RateDivisor = 0;
    Extended Rate;
};

// One time score as its steps decide it, each figure once.
struct TimeScore
{
    std::int64_t WholeMonths = 0;
    std::int64_t PartMonthFigure = 0;
    bool PartMonth = false;
    std::int64_t MonthsBeforeCap = 0;
    bool CapReached = false;
    Stored Months;
    Extended Points; // months times the rate, not stored
};

// Steps 9 to 12 for one score: the whole months from a date's month, counted, to the cycle's,
// not counted; then one more when the part-month figure is above 14.
TimeScore countTime(const DateParts &from, const DateParts &cycle, std::int64_t partMonthFigure,
                    const char *afterCycle, const std::string &text)
{
    TimeScore score;
    score.Months = countMonths(from, cycle, afterCycle, text);
    score.WholeMonths = score.Months.value().toInt64();
    score.PartMonthFigure = partMonthFigure;
    score.PartMonth = partMonthFigure > kPartMonthDays;
    if (score.PartMonth)
        score.Months = score.Months.value() + whole(1);
    score.MonthsBeforeCap = score.Months.value().toInt64();
    return score;
}

// Steps 14, 15 and 17 for one score: the months capped, then the points unrounded.
void scoreTime(TimeScore &score, const TimeRule &rule)
{
    score.CapReached = score.Months.value() > whole(rule.CapMonths);
    if (score.CapReached)
        score.Months = whole(rule.CapMonths);
    score.Points = score.Months.value() * rule.Rate;
}

void recordTime(TimeWorking &time, const TimeScore &score, const TimeRule &rule,
                int daysInCycleMonth, const std::string &text)
{
    time.WholeMonths = score.WholeMonths;
    time.DaysInCycleMonth = daysInCycleMonth;
    time.PartMonthFigure = score.PartMonthFigure;
    time.PartMonth = score.PartMonth;
    time.MonthsBeforeCap = score.MonthsBeforeCap;
    time.CapMonths = rule.CapMonths;
    time.CapReached = score.CapReached;
    time.Months = score.Months.value().toInt64();
    time.RateDivisor = rule.RateDivisor;
    time.Rate = rule.Rate;
    time.Points = score.Points;
    time.Text = text;
}

// The steps of ComputePoints, numbered as the rules number them. Each figure is decided once;
// with a working, the working is filled from those values at the end.
PointsResult computePoints(const PointsInput &input, const DateSettings &settings,
                           PointsWorking *working)
{
    checkTextLengths(input);
    for (const EprRating rating : input.Ratings) {
        if (rating > 5)
            throw std::invalid_argument("an EPR rating lies above 5");
    }

    // 1. EPR sum and weight of the rated rows.
    const ReportsStep reports = sumReports(input.Ratings);
    // 2. Decorations, capped above only.
    const DecorationsStep decorations = addDecorations(input);

    // 3. EPR points; no division when nothing is rated.
    Stored eprPoints;
    if (reports.Sum.value() != Extended())
        eprPoints = reports.Sum.value() / reports.Weight.value();

    // 4. Cutoff, stored.
    Stored cutoff;
    cutoff = ParseNumberText(input.CutoffText);

    // 5. Cycle date: its year and month only.
    const DateParts cycle = readDate(input.CycleText, settings);
    // 6. Days in the cycle month; February counts 28 in every year, leap years too.
    const int daysInCycleMonth = cycle.Month == 2
        ? kFebruaryDays
        : DaysInMonth(static_cast<int>(cycle.Year), static_cast<int>(cycle.Month));
    // 7. Date of service: year, month and day.
    const DateParts service = readDate(input.ServiceText, settings);
    // 8. Date of rank: year, month and day.
    const DateParts rank = readDate(input.RankText, settings);

    // 9 and 11. TIS months, with the part month by the days of the cycle month.
    TimeScore tis
        = countTime(service, cycle, daysInCycleMonth - service.Day,
                    "Date of service '%s' is after the end of the cycle", input.ServiceText);
    // 10 and 12. TIG months, with the part month by the rank day itself.
    TimeScore tig = countTime(rank, cycle, rank.Day,
                              "Date of rank '%s' is after the end of the cycle", input.RankText);

    // 13. Grade: above 7 the TIS rate is 1/12 and its cap 300 months, else 1/6 and 240.
    const std::int32_t grade = ParseIntegerText(input.GradeText);
    const bool aboveSeven = grade > kHighestGradeAtSixth;
    const TimeRule tisRule = aboveSeven
        ? TimeRule {kTisCapMonthsAboveGrade, kTisDivisorAboveGrade, kTwelfth.load()}
        : TimeRule {kTisCapMonths, kTisDivisor, kSixth.load()};
    const TimeRule tigRule {kTigCapMonths, kTigDivisor, Extended::fromDouble(0.5)};

    // 14, 15 and 17. The caps, and the points of each time score.
    scoreTime(tig, tigRule);
    scoreTime(tis, tisRule);

    // 16. Total of the four scores, added in this order and stored.
    Stored total;
    total = ((eprPoints.value() + decorations.Points.value()) + tig.Points) + tis.Points;

    // 17. Figures: the first three as stored, the others unrounded from the stored values.
    PointsResult result;
    result.EprPoints = eprPoints.value();
    result.DecPoints = decorations.Points.value();
    result.TisPoints = tis.Points;
    result.TigPoints = tig.Points;
    result.TotalPoints = total.value();
    result.PointsNeeded = cutoff.value() - total.value();
    result.NeededPerTest = result.PointsNeeded * Extended::fromDouble(0.5);

    // 18. Each figure's text.
    result.EprText = FormatPoints(result.EprPoints);
    result.DecText = FormatPoints(result.DecPoints);
    result.TisText = FormatPoints(result.TisPoints);
    result.TigText = FormatPoints(result.TigPoints);
    result.TotalText = FormatPoints(result.TotalPoints);
    result.PointsNeededText = FormatPoints(result.PointsNeeded);
    result.NeededPerTestText = FormatPoints(result.NeededPerTest);

    if (!working)
        return result;
    working->Input = input;
    recordReports(working->Reports, reports, input.Ratings, result);
    recordDecorations(working->Decorations, decorations, result);
    working->Grade = grade;
    working->GradeAboveSeven = aboveSeven;
    recordDate(cycle, settings, working->Tis.Cycle, working->Tis.CycleText);
    recordDate(service, settings, working->Tis.From, working->Tis.FromText);
    recordDate(rank, settings, working->Tig.From, working->Tig.FromText);
    working->Tig.Cycle = working->Tis.Cycle;
    working->Tig.CycleText = working->Tis.CycleText;
    recordTime(working->Tis, tis, tisRule, daysInCycleMonth, result.TisText);
    recordTime(working->Tig, tig, tigRule, daysInCycleMonth, result.TigText);
    working->Cutoff = cutoff.value();
    working->CutoffText = FormatPoints(cutoff.value());
    working->Result = result;
    return result;
}

} // namespace

PointsResult ComputePoints(const PointsInput &input)
{
    return ComputePoints(input, dateSettings());
}

PointsResult ComputePoints(const PointsInput &input, const DateSettings &settings)
{
    return computePoints(input, settings, nullptr);
}

PointsWorking ExplainPoints(const PointsInput &input)
{
    return ExplainPoints(input, dateSettings());
}

PointsWorking ExplainPoints(const PointsInput &input, const DateSettings &settings)
{
    PointsWorking working;
    computePoints(input, settings, &working);
    return working;
}

} // namespace tallix
