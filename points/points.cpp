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

// The steps of ComputePoints, numbered as the rules number them. With a working, each step
// also writes down what it read, decided and stored; the figures are the same either way.
PointsResult computePoints(const PointsInput &input, const DateSettings &settings,
                           PointsWorking *working)
{
    checkTextLengths(input);
    for (const EprRating rating : input.Ratings) {
        if (rating > 5)
            throw std::invalid_argument("an EPR rating lies above 5");
    }
    if (working)
        working->Input = input;

    // 1. EPR sum and weight of the rated rows.
    Stored eprSum;
    Stored eprWeight;
    for (int row = 0; row < kRows; ++row) {
        const int rating = input.Ratings[static_cast<std::size_t>(row)];
        if (rating == NotRated) {
            if (working)
                working->Reports.NotRated.push_back(row);
            continue;
        }
        const int weight = kReportWeights[row];
        const int entry = kPointsPerRating * weight * rating;
        eprSum = eprSum.value() + whole(entry);
        eprWeight = eprWeight.value() + whole(weight);
        if (working)
            working->Reports.Rated.push_back(
                ReportWorking {row, rating, weight, kPointsPerRating * rating, entry});
    }

    // 2. Decorations, each medal value stored before it is used; capped above only.
    Stored medal;
    Stored decorations;
    const auto addMedals = [&](const std::string &text, int weight, std::size_t kind) {
        medal = ParseNumberText(text);
        const Extended points = medal.value() * whole(weight);
        // The first kind starts the sum; adding to the +0 start would turn a -0 into +0.
        decorations = kind == 0 ? points : points + decorations.value();
        if (working)
            working->Decorations.Medals[kind] = MedalWorking {medal.value(), weight, points};
    };
    addMedals(input.MsmText, kMedalWeights[0], 0);
    addMedals(input.CmText, kMedalWeights[1], 1);
    addMedals(input.AmText, kMedalWeights[2], 2);
    if (working) {
        working->Decorations.Sum = decorations.value();
        working->Decorations.CapPoints = kDecorationsCap;
    }
    if (decorations.value() > whole(kDecorationsCap)) {
        decorations = whole(kDecorationsCap);
        if (working)
            working->Decorations.CapReached = true;
    }

    // 3. EPR points; no division when nothing is rated.
    Stored eprPoints;
    if (eprSum.value() != Extended())
        eprPoints = eprSum.value() / eprWeight.value();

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

    // 9. TIS months: from the service month, counted, to the cycle month, not counted.
    Stored tisMonths;
    tisMonths = countMonths(service, cycle, "Date of service '%s' is after the end of the cycle",
                            input.ServiceText);
    // 10. TIG months: the same count from the rank month.
    Stored tigMonths;
    tigMonths = countMonths(rank, cycle, "Date of rank '%s' is after the end of the cycle",
                            input.RankText);
    if (working) {
        TimeWorking &tis = working->Tis;
        TimeWorking &tig = working->Tig;
        recordDate(service, settings, tis.From, tis.FromText);
        recordDate(cycle, settings, tis.Cycle, tis.CycleText);
        recordDate(rank, settings, tig.From, tig.FromText);
        tig.Cycle = tis.Cycle;
        tig.CycleText = tis.CycleText;
        tis.WholeMonths = tisMonths.value().toInt64();
        tig.WholeMonths = tigMonths.value().toInt64();
        tis.DaysInCycleMonth = tig.DaysInCycleMonth = daysInCycleMonth;
        tis.PartMonthFigure = daysInCycleMonth - service.Day;
        tig.PartMonthFigure = rank.Day;
    }

    // 11. Part month of service, by the days of the cycle month.
    if (daysInCycleMonth - service.Day > kPartMonthDays) {
        tisMonths = tisMonths.value() + whole(1);
        if (working)
            working->Tis.PartMonth = true;
    }
    // 12. Part month of rank, by the rank day itself.
    if (rank.Day > kPartMonthDays) {
        tigMonths = tigMonths.value() + whole(1);
        if (working)
            working->Tig.PartMonth = true;
    }

    // 13. Grade; the TIS factor is 1/12 above grade 7, else 1/6.
    const std::int32_t grade = ParseIntegerText(input.GradeText);
    const bool aboveSeven = grade > kHighestGradeAtSixth;
    const Stored tisFactor(aboveSeven ? kTwelfth : kSixth);

    if (working) {
        working->Grade = grade;
        working->GradeAboveSeven = aboveSeven;
        working->Tis.MonthsBeforeCap = tisMonths.value().toInt64();
        working->Tig.MonthsBeforeCap = tigMonths.value().toInt64();
        working->Tis.CapMonths = aboveSeven ? kTisCapMonthsAboveGrade : kTisCapMonths;
        working->Tig.CapMonths = kTigCapMonths;
    }
    // 14. TIG months capped at 120.
    if (tigMonths.value() > whole(kTigCapMonths)) {
        tigMonths = whole(kTigCapMonths);
        if (working)
            working->Tig.CapReached = true;
    }
    // 15. TIS months capped at 300 above grade 7, at 240 up to it.
    if (grade > kHighestGradeAtSixth && tisMonths.value() > whole(kTisCapMonthsAboveGrade)) {
        tisMonths = whole(kTisCapMonthsAboveGrade);
        if (working)
            working->Tis.CapReached = true;
    }
    if (grade <= kHighestGradeAtSixth && tisMonths.value() > whole(kTisCapMonths)) {
        tisMonths = whole(kTisCapMonths);
        if (working)
            working->Tis.CapReached = true;
    }

    // 16. Total of the four scores, added in this order and stored.
    const Extended half = Extended::fromDouble(0.5);
    Stored total;
    total = ((eprPoints.value() + decorations.value()) + tigMonths.value() * half)
        + tisMonths.value() * tisFactor.value();

    // 17. Figures: the first three as stored, the others unrounded from the stored values.
    PointsResult result;
    result.EprPoints = eprPoints.value();
    result.DecPoints = decorations.value();
    result.TisPoints = tisMonths.value() * tisFactor.value();
    result.TigPoints = tigMonths.value() * half;
    result.TotalPoints = total.value();
    result.PointsNeeded = cutoff.value() - total.value();
    result.NeededPerTest = (cutoff.value() - total.value()) * half;

    // 18. Each figure's text.
    result.EprText = FormatPoints(result.EprPoints);
    result.DecText = FormatPoints(result.DecPoints);
    result.TisText = FormatPoints(result.TisPoints);
    result.TigText = FormatPoints(result.TigPoints);
    result.TotalText = FormatPoints(result.TotalPoints);
    result.PointsNeededText = FormatPoints(result.PointsNeeded);
    result.NeededPerTestText = FormatPoints(result.NeededPerTest);

    if (working) {
        ReportsWorking &reports = working->Reports;
        reports.Sum = eprSum.value();
        reports.Weight = eprWeight.value();
        reports.Points = result.EprPoints;
        reports.Text = result.EprText;
        working->Decorations.Points = result.DecPoints;
        working->Decorations.Text = result.DecText;
        TimeWorking &tis = working->Tis;
        tis.Months = tisMonths.value().toInt64();
        tis.RateDivisor = aboveSeven ? kTisDivisorAboveGrade : kTisDivisor;
        tis.Rate = tisFactor.value();
        tis.Points = result.TisPoints;
        tis.Text = result.TisText;
        TimeWorking &tig = working->Tig;
        tig.Months = tigMonths.value().toInt64();
        tig.RateDivisor = kTigDivisor;
        tig.Rate = half;
        tig.Points = result.TigPoints;
        tig.Text = result.TigText;
        working->Cutoff = cutoff.value();
        working->CutoffText = FormatPoints(cutoff.value());
        working->Result = result;
    }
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
