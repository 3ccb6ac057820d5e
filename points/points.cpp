#include "points/points.h"

#include "points/dates.h"
#include "points/errors.h"
#include "points/numbers.h"
#include "points/real48.h"

#include <stdexcept>

namespace tallix {

namespace {

constexpr int kRows = 10;
// The weight of each row, A (most recent) first; a rating r in a row is worth
// 27 * weight * r, so that the EPR points, sum / weight, lie between 27 and 135.
constexpr int kRowWeights[kRows] = {50, 45, 40, 35, 30, 25, 20, 15, 10, 5};
constexpr int kEntryFactor = 27;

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
};

DateParts readDate(const std::string &text, const DateSettings &settings)
{
    const CivilDate date = SplitDate(ParseDateText(text, settings));
    return DateParts {date.Year, date.Month, date.Day};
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

} // namespace

PointsResult ComputePoints(const PointsInput &input)
{
    return ComputePoints(input, dateSettings());
}

PointsResult ComputePoints(const PointsInput &input, const DateSettings &settings)
{
    for (const EprRating rating : input.Ratings) {
        if (rating > 5)
            throw std::invalid_argument("an EPR rating lies above 5");
    }

    // 1. EPR sum and weight of the rated rows.
    Stored eprSum;
    Stored eprWeight;
    for (int row = 0; row < kRows; ++row) {
        const int rating = input.Ratings[static_cast<std::size_t>(row)];
        if (rating == NotRated)
            continue;
        const int weight = kRowWeights[row];
        eprSum = eprSum.value() + whole(kEntryFactor * weight * rating);
        eprWeight = eprWeight.value() + whole(weight);
    }

    // 2. Decorations, each medal value stored before it is used; capped above only.
    Stored medal;
    Stored decorations;
    medal = ParseNumberText(input.MsmText);
    decorations = medal.value() * whole(5);
    medal = ParseNumberText(input.CmText);
    decorations = medal.value() * whole(3) + decorations.value();
    medal = ParseNumberText(input.AmText);
    decorations = medal.value() + decorations.value();
    if (decorations.value() > whole(25))
        decorations = whole(25);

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
        ? 28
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

    // 11. Part month of service, by the days of the cycle month.
    if (daysInCycleMonth - service.Day > 14)
        tisMonths = tisMonths.value() + whole(1);
    // 12. Part month of rank, by the rank day itself.
    if (rank.Day > 14)
        tigMonths = tigMonths.value() + whole(1);

    // 13. Grade; the TIS factor is 1/12 above grade 7, else 1/6.
    const std::int32_t grade = ParseIntegerText(input.GradeText);
    const Stored tisFactor(grade > 7 ? kTwelfth : kSixth);

    // 14. TIG months capped at 120.
    if (tigMonths.value() > whole(120))
        tigMonths = whole(120);
    // 15. TIS months capped at 300 above grade 7, at 240 up to it.
    if (grade > 7 && tisMonths.value() > whole(300))
        tisMonths = whole(300);
    if (grade < 8 && tisMonths.value() > whole(240))
        tisMonths = whole(240);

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
    return result;
}

} // namespace tallix
