// ComputePoints held against a plain reference formula of the four scores with their caps and
// part months, in two ways on the same data:
// - as texts of any kind: the dates and the grade read by the reference readers decide which
//   error comes first, with its whole message, and otherwise the EPR, TIS and TIG figures and
//   texts (they do not depend on the medal and cutoff texts);
// - as numbers that make a case of valid dates and whole medal counts and a cutoff with up to
//   nine decimals, for which the reference works out the stored cutoff to the bit and all seven
//   figures as exact fractions and, wherever no rounding can tip them, their texts.
// In both ways every figure that lies exactly on a half cent has the text of the written rule
// (away from zero), and the working's dates, months, part months and caps are those of a month
// count made one month at a time, as the rules describe it.
// Both ways WhatIfPoints is held against it too: the same error, or rows whose inputs are the
// case changed as the fuzzer changes it itself (one more medal, the next report, the next
// cycle) and whose figures are ComputePoints' of those inputs to the bit, the caps' months and
// the row that the sentence names.
//
// Data as texts, one line each: ten ratings (each character taken modulo 6, so '0' to '5'
// read as themselves) followed by '.' to make '.' the date delimiter; then the cycle, service,
// rank, grade, MSM, CM, AM and cutoff texts. Missing lines are empty texts. The numbers are
// described at exactCase().

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_dates.h"
#include "fuzz/reference_numbers.h"

#include "points/dates.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/extended_host.h"
#include "points/points.h"
#include "points/numbers.h"
#include "points/real48.h"
#include "points/whatif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

using namespace tallix;
using tallix::fuzz::quoted;
using tallix::fuzz::Ymd;

namespace {

constexpr int kClockYear = 2026;
// The weight of each row, A (most recent) first; a rating r in a row is worth 27 * weight * r.
constexpr int kWeights[10] = {50, 45, 40, 35, 30, 25, 20, 15, 10, 5};
// The Real48 values nearest to 1/6 and 1/12 (7E AB AA AA AA 2A and 7D AB AA AA AA 2A) are
// this significand times 2^-42 and 2^-43.
constexpr std::int64_t kFactorSignificand = 0xAAAAAAAAABll;
constexpr int kDenominatorShift = 72;

std::string_view nextLine(std::string_view &data)
{
    const std::size_t end = data.find('\n');
    const std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    return line;
}

std::string describe(const PointsInput &in)
{
    std::string out;
    for (const auto r : in.Ratings)
        out += static_cast<char>('0' + r);
    for (const std::string *t : {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText,
                                 &in.MsmText, &in.CmText, &in.AmText, &in.CutoffText})
        out += " " + quoted(*t);
    return out;
}

// The type and message of what a computation throws, "" when it goes through.
template<class F> std::string outcomeOf(F &&f)
{
    try {
        f();
    } catch (const Error &e) {
        return std::string(typeid(e).name()) + ": " + e.message();
    }
    return {};
}

// ComputePoints, with ExplainPoints held against it: the same error with the same message, or
// the same seven figures to the bit and the same texts. Gives the working.
PointsWorking computeExplained(const PointsInput &in, const DateSettings &settings,
                               const std::string &what)
{
    PointsWorking working;
    const std::string explained = outcomeOf([&] { working = ExplainPoints(in, settings); });
    PointsResult r;
    try {
        r = ComputePoints(in, settings);
    } catch (const Error &e) {
        const std::string computed = std::string(typeid(e).name()) + ": " + e.message();
        FUZZ_CHECK(explained == computed,
                   what + " ExplainPoints gave " + quoted(explained) + ", not " + quoted(computed));
        throw;
    }
    FUZZ_CHECK(explained.empty(), what + " ExplainPoints failed: " + quoted(explained));
    const PointsResult &e = working.Result;
    const Extended PointsResult::*figures[]
        = {&PointsResult::EprPoints,    &PointsResult::DecPoints,   &PointsResult::TisPoints,
           &PointsResult::TigPoints,    &PointsResult::TotalPoints, &PointsResult::PointsNeeded,
           &PointsResult::NeededPerTest};
    for (const auto figure : figures)
        FUZZ_CHECK((e.*figure).identical(r.*figure), what + " ExplainPoints gave other bits");
    const std::string PointsResult::*texts[] = {
        &PointsResult::EprText,          &PointsResult::DecText,   &PointsResult::TisText,
        &PointsResult::TigText,          &PointsResult::TotalText, &PointsResult::PointsNeededText,
        &PointsResult::NeededPerTestText};
    for (const auto text : texts)
        FUZZ_CHECK(e.*text == r.*text, what + " ExplainPoints gave the text " + quoted(e.*text));
    FUZZ_CHECK(working.Tis.Points.identical(r.TisPoints)
                   && working.Tig.Points.identical(r.TigPoints)
                   && working.Decorations.Points.identical(r.DecPoints)
                   && working.Reports.Points.identical(r.EprPoints),
               what + " the working's scores differ from the figures");
    return working;
}

std::optional<Ymd> readDate(const std::string &text, char delimiter);

// WhatIfPoints fails where ComputePoints fails, with the same error and message.
void checkWhatIfFails(const PointsInput &in, const DateSettings &settings, const std::string &what)
{
    const std::string computed = outcomeOf([&] { ComputePoints(in, settings); });
    const std::string whatIf = outcomeOf([&] { WhatIfPoints(in, settings); });
    FUZZ_CHECK(whatIf == computed,
               what + " WhatIfPoints gave " + quoted(whatIf) + ", not " + quoted(computed));
}

// What the fuzzer knows of a case that computed, to hold the what-if rows against.
struct WhatIfFacts
{
    // The medal texts that one more medal of each kind must write, or nothing where the fuzzer
    // checks only that the text reads back as the count read plus one.
    std::optional<std::array<std::string, 3>> MedalTexts;
    // The end of the cycle, read by the reference reader, and its text's settings.
    Ymd Cycle;
    char Delimiter = '/';
    // The months of service and in grade with the part month, before the caps, when known.
    std::optional<std::int64_t> TisMonths;
    std::optional<std::int64_t> TigMonths;
    int Grade = 0;
    // The decorations' sum before the cap, for whole counts.
    std::optional<int> DecorationsSum;
};

// The what-if rows of a case that computed to r.
void checkWhatIf(const PointsInput &in, const DateSettings &settings, const PointsResult &r,
                 const WhatIfFacts &facts, const std::string &what)
{
    WhatIfAnswer answer;
    const std::string failed = outcomeOf([&] { answer = WhatIfPoints(in, settings); });
    FUZZ_CHECK(failed.empty(), what + " WhatIfPoints failed: " + quoted(failed));
    FUZZ_CHECK(answer.Rows.size() == 9, what + " WhatIfPoints gave other rows");
    FUZZ_CHECK(answer.AsEntered.TotalPoints.identical(r.TotalPoints)
                   && answer.AsEntered.PointsNeeded.identical(r.PointsNeeded),
               what + " WhatIfPoints computed another case");

    std::array<PointsInput, 9> expected;
    expected.fill(in);
    // One more medal: the fuzzer's own text where it knows the count, else checked below.
    std::string PointsInput::*const medals[3]
        = {&PointsInput::MsmText, &PointsInput::CmText, &PointsInput::AmText};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const std::string &written = answer.Rows[kind].Input.*medals[kind];
        if (facts.MedalTexts) {
            expected[kind].*medals[kind] = (*facts.MedalTexts)[kind];
        } else {
            const Extended count = Real48::store(ParseNumberText(in.*medals[kind])).load();
            FUZZ_CHECK(Real48::store(ParseNumberText(written))
                           == Real48::store(count + Extended::fromInt(1)),
                       what + " one more medal wrote " + quoted(written));
            expected[kind].*medals[kind] = written;
        }
    }
    // The next report rated 5 to 1: row A, the others one row down, J's dropped.
    for (int rating = 5; rating >= 1; --rating) {
        PointsInput &shifted = expected[static_cast<std::size_t>(8 - rating)];
        for (std::size_t row = 9; row > 0; --row)
            shifted.Ratings[row] = in.Ratings[row - 1];
        shifted.Ratings[0] = static_cast<EprRating>(rating);
    }
    // The next cycle: a year on, 29 February to 28 February, nothing after 9999.
    const WhatIfRow &next = answer.Rows[8];
    Ymd nextCycle {facts.Cycle.Year + 1, facts.Cycle.Month, facts.Cycle.Day};
    if (nextCycle.Month == 2 && nextCycle.Day == 29)
        nextCycle.Day = 28;
    if (nextCycle.Year > 9999) {
        FUZZ_CHECK(!next.Computed && next.OutOfRange, what + " the next cycle lies beyond 9999");
    } else {
        const std::optional<Ymd> read = readDate(next.Input.CycleText, facts.Delimiter);
        FUZZ_CHECK(read && *read == nextCycle,
                   what + " the next cycle is " + quoted(next.Input.CycleText));
        expected[8].CycleText = next.Input.CycleText;
    }

    const Extended zero;
    int answerRow = -1;
    for (std::size_t i = 0; i < answer.Rows.size(); ++i) {
        const WhatIfRow &row = answer.Rows[i];
        if (!row.Computed)
            continue;
        const std::string rowWhat = what + " row " + row.Label;
        const PointsInput &e = expected[i];
        FUZZ_CHECK(row.Input.CycleText == e.CycleText && row.Input.ServiceText == e.ServiceText
                       && row.Input.RankText == e.RankText && row.Input.GradeText == e.GradeText
                       && row.Input.MsmText == e.MsmText && row.Input.CmText == e.CmText
                       && row.Input.AmText == e.AmText && row.Input.CutoffText == e.CutoffText
                       && row.Input.Ratings == e.Ratings,
                   rowWhat + " changed another input");
        PointsResult computed;
        const std::string rowFailed
            = outcomeOf([&] { computed = ComputePoints(e, settings); });
        FUZZ_CHECK(rowFailed.empty(), rowWhat + " does not compute: " + quoted(rowFailed));
        const Extended PointsResult::*figures[]
            = {&PointsResult::EprPoints,    &PointsResult::DecPoints,
               &PointsResult::TisPoints,    &PointsResult::TigPoints,
               &PointsResult::TotalPoints,  &PointsResult::PointsNeeded,
               &PointsResult::NeededPerTest};
        for (const auto figure : figures)
            FUZZ_CHECK((computed.*figure).identical(row.Result.*figure),
                       rowWhat + " gave other bits than ComputePoints");
        FUZZ_CHECK(row.TotalChange.identical(computed.TotalPoints - r.TotalPoints),
                   rowWhat + " the change of the total");
        if (i < 3 && facts.DecorationsSum) {
            static constexpr int kWeightsOfMedals[3] = {5, 3, 1};
            FUZZ_CHECK(row.CapHolds == (*facts.DecorationsSum + kWeightsOfMedals[i] > 25),
                       rowWhat + " the cap holds or not");
        }
        if (answerRow < 0 && computed.PointsNeeded <= zero)
            answerRow = static_cast<int>(i);
    }
    if (r.PointsNeeded <= zero)
        answerRow = -1;
    FUZZ_CHECK(answer.AnswerRow == answerRow, what + " the sentence names another change: "
                                                  + quoted(answer.Sentence));

    const std::int64_t tisCap = facts.Grade > 7 ? 300 : 240;
    const std::pair<const std::optional<std::int64_t> *, std::int64_t> caps[2]
        = {{&facts.TisMonths, tisCap}, {&facts.TigMonths, 120}};
    for (std::size_t c = 0; c < 2; ++c) {
        if (!*caps[c].first)
            continue;
        const std::int64_t toGo = std::max<std::int64_t>(caps[c].second - **caps[c].first, 0);
        FUZZ_CHECK(answer.Caps[c].CapMonths == caps[c].second
                       && answer.Caps[c].MonthsToCap == toGo,
                   what + " " + answer.Caps[c].Caption + ": " + answer.Caps[c].Text);
    }
}

// A figure as the exact fraction Numerator / Denominator, that value in long double, and how
// far the engine's figure may lie from it by its roundings (0: it is exact).
struct Figure
{
    __int128 Numerator;
    __int128 Denominator;
    long double Value;
    long double Bound;
};

// The text of a fraction with two decimals, an exact half rounded away from zero.
std::string referenceText(const Figure &f)
{
    const bool negative = f.Numerator < 0;
    const auto magnitude = static_cast<unsigned __int128>(negative ? -f.Numerator : f.Numerator);
    const auto denominator = static_cast<unsigned __int128>(f.Denominator);
    const unsigned __int128 cents = (200 * magnitude + denominator) / (2 * denominator);
    char text[64];
    std::snprintf(text, sizeof text, "%s%llu.%02u", negative ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned>(cents % 100));
    return text;
}

// Whether every value within the bound has the text of the exact one: no half cent and no
// change of sign in between.
bool textIsSettled(const Figure &f)
{
    if (f.Bound == 0)
        return true;
    const long double magnitude = std::fabs(f.Value);
    if (magnitude <= 2 * f.Bound)
        return false;
    const long double cents = magnitude * 100;
    const long double toHalf = std::fabs(cents - std::floor(cents) - 0.5L) / 100;
    return toHalf > f.Bound + magnitude * 1e-15L;
}

// A figure that lies exactly on a half cent, an odd multiple of 1/8 (no other binary value
// does), is written rounded away from zero: 58.625 as '58.63', -0.125 as '-0.13'. Below 10^14,
// where the 18 digits that FormatPoints writes hold every digit of it.
void checkHalfCent(const char *name, const Extended &figure, const std::string &text,
                   const std::string &what)
{
    const long double value = toHostLongDouble(figure);
    if (!(std::fabs(value) < 1e14L))
        return;
    const long double eighths = value * 8;
    if (eighths != std::floor(eighths))
        return;
    const auto k = static_cast<std::int64_t>(eighths);
    if (k % 2 == 0)
        return;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(k < 0 ? -k : k);
    const std::uint64_t cents = (magnitude * 25 + 1) / 2;
    char expected[48];
    std::snprintf(expected, sizeof expected, "%s%llu.%02u", k < 0 ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned>(cents % 100));
    FUZZ_CHECK(text == expected,
               what + " " + name + " on a half cent " + quoted(text) + ", not " + expected);
}

void checkFigure(const char *name, const Extended &figure, const std::string &text,
                 const Figure &expected, const std::string &what)
{
    checkHalfCent(name, figure, text, what);
    const long double value = toHostLongDouble(figure);
    char detail[160];
    std::snprintf(detail, sizeof detail, " %s %.21Lg, not %.21Lg (within %.3Lg)", name, value,
                  expected.Value, expected.Bound);
    FUZZ_CHECK(expected.Bound == 0 ? value == expected.Value
                                   : std::fabs(value - expected.Value) <= expected.Bound,
               what + detail);
    if (textIsSettled(expected))
        FUZZ_CHECK(text == referenceText(expected),
                   what + " " + name + " " + quoted(text) + ", not " + referenceText(expected));
}

// The EPR figure of the ratings: 27 times the mean rating weighted by row, over a denominator
// that all the figures share: the weight times 2^72, room for 1/12's last place (2^-43 a
// month) and for the last place of a stored cutoff of nine decimals (above 2^-70).
struct Epr
{
    __int128 Denominator;
    Figure Points;
};

Epr referenceEpr(const std::array<EprRating, 10> &ratings)
{
    std::int64_t sum = 0;
    std::int64_t weight = 0;
    for (std::size_t row = 0; row < ratings.size(); ++row) {
        if (ratings[row] != 0) {
            sum += 27 * kWeights[row] * ratings[row];
            weight += kWeights[row];
        }
    }
    const std::int64_t w = weight == 0 ? 1 : weight;
    Epr e;
    e.Denominator = static_cast<__int128>(w) << kDenominatorShift;
    const long double value = static_cast<long double>(sum) / static_cast<long double>(w);
    // sum / w is exact in binary when w's odd part divides sum; otherwise the quotient is
    // rounded, and then rounded once more into a Real48.
    std::int64_t odd = w;
    while (odd % 2 == 0)
        odd /= 2;
    const long double bound = sum % odd == 0 ? 0 : value * 0x1p-39L;
    e.Points
        = Figure {static_cast<__int128>(sum) << kDenominatorShift, e.Denominator, value, bound};
    return e;
}

// Months from a date's month to the cycle's month, that month included and the cycle's not;
// negative when the date's month comes later.
std::int64_t monthsTo(const Ymd &from, const Ymd &cycle)
{
    return (cycle.Year * 12 + cycle.Month) - (from.Year * 12 + from.Month);
}

// The same count made as the rules describe it, one month at a time from the date's month
// until the cycle's; only for a date whose month is not after the cycle's.
std::int64_t countedMonths(const Ymd &from, const Ymd &cycle)
{
    int year = from.Year;
    int month = from.Month;
    std::int64_t count = 0;
    while (year != cycle.Year || month != cycle.Month) {
        ++count;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return count;
}

// One time score's months as the working should show them.
struct TimeMonths
{
    std::int64_t Whole;
    int DaysInCycleMonth;
    std::int64_t PartMonthFigure;
    bool PartMonth;
    std::int64_t BeforeCap;
    std::int64_t Cap;
    std::int64_t Months;
    int RateDivisor;
};

// Months counted, then a part month when its figure is above 14 (for service the days of the
// cycle month, February counting 28, less the service day; for rank the rank day), then the
// cap: 300 months of service above grade 7, 240 up to it, 120 in grade.
TimeMonths referenceMonths(const Ymd &from, const Ymd &cycle, bool service, int grade)
{
    TimeMonths t {};
    t.Whole = countedMonths(from, cycle);
    t.DaysInCycleMonth
        = cycle.Month == 2 ? 28 : tallix::fuzz::referenceMonthLength(2001, cycle.Month);
    t.PartMonthFigure = service ? t.DaysInCycleMonth - from.Day : from.Day;
    t.PartMonth = t.PartMonthFigure > 14;
    t.BeforeCap = t.Whole + (t.PartMonth ? 1 : 0);
    t.Cap = !service ? 120 : grade > 7 ? 300 : 240;
    t.Months = std::min(t.BeforeCap, t.Cap);
    t.RateDivisor = !service ? 2 : grade > 7 ? 12 : 6;
    return t;
}

bool sameDate(const CivilDate &date, const Ymd &expected)
{
    return date.Year == expected.Year && date.Month == expected.Month && date.Day == expected.Day;
}

void checkTimeWorking(const char *name, const TimeWorking &time, const Ymd &from, const Ymd &cycle,
                      const TimeMonths &expected, const std::string &what)
{
    const std::string where = what + " the working's " + name + " ";
    FUZZ_CHECK(sameDate(time.From, from) && sameDate(time.Cycle, cycle), where + "dates");
    FUZZ_CHECK(time.WholeMonths == expected.Whole,
               where + std::to_string(time.WholeMonths) + " whole months, not "
                   + std::to_string(expected.Whole));
    FUZZ_CHECK(time.DaysInCycleMonth == expected.DaysInCycleMonth,
               where + std::to_string(time.DaysInCycleMonth) + " days in the cycle month");
    FUZZ_CHECK(time.PartMonthFigure == expected.PartMonthFigure
                   && time.PartMonth == expected.PartMonth,
               where + "part month " + std::to_string(time.PartMonthFigure) + " "
                   + std::to_string(time.PartMonth));
    FUZZ_CHECK(time.MonthsBeforeCap == expected.BeforeCap && time.CapMonths == expected.Cap
                   && time.CapReached == (expected.BeforeCap > expected.Cap)
                   && time.Months == expected.Months,
               where + std::to_string(time.MonthsBeforeCap) + " months of "
                   + std::to_string(time.CapMonths) + ", " + std::to_string(time.Months)
                   + " counted, not " + std::to_string(expected.Months));
    FUZZ_CHECK(time.RateDivisor == expected.RateDivisor, where + "rate");
}

struct TimeFigures
{
    TimeMonths TisMonths;
    TimeMonths TigMonths;
    Figure Tis;
    Figure Tig;
};

void checkWorking(const PointsWorking &working, const Ymd &cycle, const Ymd &service,
                  const Ymd &rank, int grade, const TimeFigures &time, const std::string &what)
{
    FUZZ_CHECK(working.Grade == grade && working.GradeAboveSeven == (grade > 7),
               what + " the working's grade");
    checkTimeWorking("TIS", working.Tis, service, cycle, time.TisMonths, what);
    checkTimeWorking("TIG", working.Tig, rank, cycle, time.TigMonths, what);
}

// The TIS and TIG figures: their months as referenceMonths counts them, and 1/6 or 1/12 a
// month of service by grade (the Real48 values nearest to them), 1/2 a month in grade.
TimeFigures referenceTime(const Ymd &cycle, const Ymd &service, const Ymd &rank, int grade,
                          __int128 denominator)
{
    const TimeMonths tisMonths = referenceMonths(service, cycle, true, grade);
    const TimeMonths tigMonths = referenceMonths(rank, cycle, false, grade);
    const std::int64_t tis = tisMonths.Months;
    const std::int64_t tig = tigMonths.Months;
    const int factorExponent = grade > 7 ? 43 : 42;
    const __int128 tisNumerator
        = static_cast<__int128>(tis * kFactorSignificand) * (denominator >> factorExponent);
    const long double tisValue
        = std::ldexp(static_cast<long double>(tis * kFactorSignificand), -factorExponent);
    return {tisMonths, tigMonths, Figure {tisNumerator, denominator, tisValue, 0},
            Figure {tig * (denominator / 2), denominator, static_cast<long double>(tig) / 2, 0}};
}

std::optional<Ymd> readDate(const std::string &text, char delimiter)
{
    return tallix::fuzz::referenceReadDate(text, tallix::fuzz::DateOrder::MonthDayYear, delimiter,
                                           kClockYear);
}

// Texts of any kind: the first failing step must raise its error, and a computation that
// goes through has the reference's EPR, TIS and TIG figures.
void checkTexts(const PointsInput &in, char delimiter)
{
    const std::string what = describe(in);
    const std::optional<Ymd> cycle = readDate(in.CycleText, delimiter);
    const std::optional<Ymd> service = readDate(in.ServiceText, delimiter);
    const std::optional<Ymd> rank = readDate(in.RankText, delimiter);
    const std::optional<std::int32_t> grade = tallix::fuzz::referenceReadInteger(in.GradeText);
    // The message of the first error in the engine's order, or "" for a date of service or rank
    // after the cycle (its message is the engine's own), or nothing.
    std::optional<std::string> error;
    const char *const dateMessage = "'%s' is not a valid date";
    if (!cycle)
        error = tallix::fuzz::expectedConversionMessage(dateMessage, in.CycleText);
    else if (!service)
        error = tallix::fuzz::expectedConversionMessage(dateMessage, in.ServiceText);
    else if (!rank)
        error = tallix::fuzz::expectedConversionMessage(dateMessage, in.RankText);
    else if (monthsTo(*service, *cycle) < 0 || monthsTo(*rank, *cycle) < 0)
        error = "";
    else if (!grade)
        error = tallix::fuzz::expectedConversionMessage("'%s' is not a valid integer value",
                                                        in.GradeText);

    const DateSettings settings {"mm/dd/yyyy", delimiter};
    PointsWorking working;
    try {
        working = computeExplained(in, settings, what);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(error, what + " failed: " + quoted(e.message()));
        FUZZ_CHECK(error->empty() || e.message() == *error,
                   what + " gave the message " + quoted(e.message()) + ", not " + quoted(*error));
        checkWhatIfFails(in, settings, what);
        return;
    } catch (const FloatOverflowError &) {
        // Medal or cutoff values out of range; the exact cases check the arithmetic.
        checkWhatIfFails(in, settings, what);
        return;
    }
    FUZZ_CHECK(!error, what + " went through, but should fail with " + quoted(*error));
    const PointsResult &r = working.Result;
    checkHalfCent("Dec", r.DecPoints, r.DecText, what);
    checkHalfCent("Total", r.TotalPoints, r.TotalText, what);
    checkHalfCent("Points needed", r.PointsNeeded, r.PointsNeededText, what);
    checkHalfCent("Needed per test", r.NeededPerTest, r.NeededPerTestText, what);
    for (const std::string_view text : {r.EprText, r.DecText, r.TisText, r.TigText, r.TotalText,
                                        r.PointsNeededText, r.NeededPerTestText})
        FUZZ_CHECK(tallix::fuzz::isPointsText(text), what + " gave " + quoted(text));
    FUZZ_CHECK(r.DecPoints <= Extended::fromInt(25), what + " Dec " + r.DecText);
    const Epr epr = referenceEpr(in.Ratings);
    checkFigure("EPR", r.EprPoints, r.EprText, epr.Points, what);
    const TimeFigures time = referenceTime(*cycle, *service, *rank, *grade, epr.Denominator);
    checkFigure("TIS", r.TisPoints, r.TisText, time.Tis, what);
    checkFigure("TIG", r.TigPoints, r.TigText, time.Tig, what);
    checkWorking(working, *cycle, *service, *rank, *grade, time, what);

    WhatIfFacts facts;
    facts.Cycle = *cycle;
    facts.Delimiter = delimiter;
    facts.TisMonths = time.TisMonths.BeforeCap;
    facts.TigMonths = time.TigMonths.BeforeCap;
    facts.Grade = *grade;
    checkWhatIf(in, settings, r, facts, what);
}

std::string dateText(const Ymd &d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.Month, d.Day, d.Year);
    return text;
}

// A date some months before the cycle's (or one after it, for -1), in the years 100 and up,
// which read back as written; the day taken modulo the month's length.
Ymd monthsBefore(const Ymd &cycle, int months, int day)
{
    const int index = std::max(cycle.Year * 12 + cycle.Month - 1 - months, 100 * 12);
    const int year = index / 12;
    const int month = index % 12 + 1;
    return Ymd {year, month, day % tallix::fuzz::referenceMonthLength(year, month) + 1};
}

// The cutoff text of a whole number with some decimals: -12345 with 3 decimals is '-12.345'.
std::string decimalText(std::int32_t digits, int decimals)
{
    std::string text = std::to_string(digits < 0 ? -static_cast<std::int64_t>(digits) : digits);
    if (decimals > 0) {
        if (text.size() <= static_cast<std::size_t>(decimals))
            text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    }
    return (digits < 0 ? "-" : "") + text;
}

// The Real48 that a cutoff of digits / 10^decimals is stored as, significand * 2^exponent: the
// decimal value rounded to 64 bits, ties to even (as ParseNumberText reads a text of up to 19
// digits and 27 decimals), then to 40 bits, a half away from zero.
struct StoredValue
{
    std::int64_t Significand; // signed, below 2^40 in magnitude
    int Exponent;
};

StoredValue referenceStoredCutoff(std::int32_t digits, int decimals)
{
    if (digits == 0)
        return {0, 0};
    const __int128 magnitude = digits < 0 ? -static_cast<__int128>(digits) : digits;
    __int128 power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    // The quotient magnitude * 2^shift / power with 64 bits: 2^63 <= it < 2^64.
    int shift = 0;
    while ((magnitude << shift) / power < (static_cast<__int128>(1) << 63))
        ++shift;
    auto quotient = static_cast<unsigned __int128>((magnitude << shift) / power);
    const __int128 remainder = (magnitude << shift) % power;
    if (2 * remainder > power || (2 * remainder == power && (quotient & 1) != 0))
        ++quotient;
    if (quotient >> 64 != 0) {
        quotient >>= 1;
        --shift;
    }
    auto significand = static_cast<std::int64_t>(quotient >> 24);
    if ((quotient >> 23) & 1)
        ++significand;
    int exponent = 24 - shift;
    if (significand >> 40 != 0) {
        significand >>= 1;
        ++exponent;
    }
    return {digits < 0 ? -significand : significand, exponent};
}

// The numbers, in this order: ten ratings (bytes modulo 6); the MSM, CM and AM counts (signed
// bytes); the cutoff's digits (a 32-bit number read as -2^24 to 2^24 - 1) and decimals (a byte
// modulo 10); the grade (a byte modulo 16, less 3); the cycle's year (100 to 9999), month and day;
// for the service and the rank each the months before the cycle (-1 to 1199) and the day.
void checkExactCase(tallix::fuzz::FuzzReader &reader)
{
    PointsInput in;
    for (auto &rating : in.Ratings)
        rating = static_cast<EprRating>(reader.byte() % 6);
    const int msm = static_cast<std::int8_t>(reader.byte());
    const int cm = static_cast<std::int8_t>(reader.byte());
    const int am = static_cast<std::int8_t>(reader.byte());
    const auto cutoffDigits = static_cast<std::int32_t>(reader.u32() % (1u << 25)) - (1 << 24);
    const int cutoffDecimals = reader.byte() % 10;
    const int grade = reader.byte() % 16 - 3;
    Ymd cycle;
    cycle.Year = reader.u16() % 9900 + 100;
    cycle.Month = reader.byte() % 12 + 1;
    cycle.Day = reader.byte() % tallix::fuzz::referenceMonthLength(cycle.Year, cycle.Month) + 1;
    const int serviceMonths = reader.u16() % 1201 - 1;
    const Ymd service = monthsBefore(cycle, serviceMonths, reader.byte());
    const int rankMonths = reader.u16() % 1201 - 1;
    const Ymd rank = monthsBefore(cycle, rankMonths, reader.byte());

    in.CycleText = dateText(cycle);
    in.ServiceText = dateText(service);
    in.RankText = dateText(rank);
    in.GradeText = std::to_string(grade);
    in.MsmText = std::to_string(msm);
    in.CmText = std::to_string(cm);
    in.AmText = std::to_string(am);
    in.CutoffText = decimalText(cutoffDigits, cutoffDecimals);
    const std::string what = describe(in);

    const DateSettings settings {"mm/dd/yyyy", '/'};
    PointsWorking working;
    try {
        working = computeExplained(in, settings, what);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(monthsTo(service, cycle) < 0 || monthsTo(rank, cycle) < 0,
                   what + " failed: " + quoted(e.message()));
        checkWhatIfFails(in, settings, what);
        return;
    }
    FUZZ_CHECK(monthsTo(service, cycle) >= 0 && monthsTo(rank, cycle) >= 0,
               what + " went through with a date after the cycle");
    const PointsResult &r = working.Result;

    const Epr epr = referenceEpr(in.Ratings);
    const __int128 q = epr.Denominator;
    const int decorations = std::min(5 * msm + 3 * cm + am, 25);
    const Figure dec {decorations * q, q, static_cast<long double>(decorations), 0};
    const TimeFigures time = referenceTime(cycle, service, rank, grade, q);
    const Figure &e = epr.Points;
    // The sum is rounded in extended precision and once more into a Real48.
    const long double parts
        = std::fabs(e.Value) + std::fabs(dec.Value) + time.Tig.Value + time.Tis.Value;
    const Figure total {e.Numerator + dec.Numerator + time.Tig.Numerator + time.Tis.Numerator, q,
                        e.Value + dec.Value + time.Tig.Value + time.Tis.Value,
                        e.Bound + parts * 0x1p-38L};
    const StoredValue stored = referenceStoredCutoff(cutoffDigits, cutoffDecimals);
    const int cutShift = kDenominatorShift + stored.Exponent;
    const Figure cut {static_cast<__int128>(stored.Significand) * (q >> kDenominatorShift)
                          * (static_cast<__int128>(1) << cutShift),
                      q, std::ldexp(static_cast<long double>(stored.Significand), stored.Exponent),
                      0};
    FUZZ_CHECK(toHostLongDouble(working.Cutoff) == cut.Value,
               what + " the cutoff was stored as "
                   + std::to_string(toHostLongDouble(working.Cutoff)));
    const Figure needed {cut.Numerator - total.Numerator, q, cut.Value - total.Value,
                         total.Bound + (std::fabs(cut.Value) + std::fabs(total.Value)) * 0x1p-60L};
    const Figure perTest {needed.Numerator, 2 * q, needed.Value / 2, needed.Bound / 2};

    checkFigure("EPR", r.EprPoints, r.EprText, e, what);
    checkFigure("Dec", r.DecPoints, r.DecText, dec, what);
    checkFigure("TIS", r.TisPoints, r.TisText, time.Tis, what);
    checkFigure("TIG", r.TigPoints, r.TigText, time.Tig, what);
    checkFigure("Total", r.TotalPoints, r.TotalText, total, what);
    checkFigure("Points needed", r.PointsNeeded, r.PointsNeededText, needed, what);
    checkFigure("Needed per test", r.NeededPerTest, r.NeededPerTestText, perTest, what);
    checkWorking(working, cycle, service, rank, grade, time, what);

    WhatIfFacts facts;
    facts.MedalTexts = std::array<std::string, 3> {std::to_string(msm + 1), std::to_string(cm + 1),
                                                   std::to_string(am + 1)};
    facts.Cycle = cycle;
    facts.TisMonths = time.TisMonths.BeforeCap;
    facts.TigMonths = time.TigMonths.BeforeCap;
    facts.Grade = grade;
    facts.DecorationsSum = 5 * msm + 3 * cm + am;
    checkWhatIf(in, settings, r, facts, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ScopedLocalClock clock([] { return CivilDate {kClockYear, 12, 22}; });

    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view ratings = nextLine(rest);
    PointsInput in;
    for (std::size_t i = 0; i < in.Ratings.size() && i < ratings.size(); ++i)
        in.Ratings[i] = static_cast<EprRating>(static_cast<unsigned char>(ratings[i]) % 6);
    const char delimiter = ratings.size() > 10 && ratings[10] == '.' ? '.' : '/';
    for (std::string *t : {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText, &in.MsmText,
                           &in.CmText, &in.AmText, &in.CutoffText})
        *t = std::string(nextLine(rest));
    checkTexts(in, delimiter);

    tallix::fuzz::FuzzReader reader(data, size);
    checkExactCase(reader);
    return 0;
}
