// ComputePoints held against a plain reference formula of the four scores with their caps and
// part months, in two ways on the same data:
// - as texts of any kind: the dates and the grade read by the reference readers decide which
//   error comes first, with its whole message, and otherwise the EPR, TIS and TIG figures and
//   texts (they do not depend on the medal and cutoff texts);
// - as numbers that make a case of valid dates and whole medal counts and a cutoff in quarters,
//   for which the reference works out all seven figures as exact fractions and, wherever no
//   rounding can tip them, their texts.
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
// the same seven figures to the bit and the same texts.
PointsResult computeExplained(const PointsInput &in, const DateSettings &settings,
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
    return r;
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

void checkFigure(const char *name, const Extended &figure, const std::string &text,
                 const Figure &expected, const std::string &what)
{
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
// that all the figures share (the weight times 2^45, room for 1/12's last place and quarters).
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
    e.Denominator = static_cast<__int128>(w) << 45;
    const long double value = static_cast<long double>(sum) / static_cast<long double>(w);
    // sum / w is exact in binary when w's odd part divides sum; otherwise the quotient is
    // rounded, and then rounded once more into a Real48.
    std::int64_t odd = w;
    while (odd % 2 == 0)
        odd /= 2;
    const long double bound = sum % odd == 0 ? 0 : value * 0x1p-39L;
    e.Points = Figure {static_cast<__int128>(sum) << 45, e.Denominator, value, bound};
    return e;
}

// Months from a date's month to the cycle's month, that month included and the cycle's not;
// negative when the date's month comes later.
std::int64_t monthsTo(const Ymd &from, const Ymd &cycle)
{
    return (cycle.Year * 12 + cycle.Month) - (from.Year * 12 + from.Month);
}

struct TimeFigures
{
    Figure Tis;
    Figure Tig;
};

// The months of service and in grade with the part months, before the caps.
std::pair<std::int64_t, std::int64_t> referenceMonths(const Ymd &cycle, const Ymd &service,
                                                      const Ymd &rank)
{
    const int cycleMonthDays
        = cycle.Month == 2 ? 28 : tallix::fuzz::referenceMonthLength(2001, cycle.Month);
    return {monthsTo(service, cycle) + (cycleMonthDays - service.Day > 14 ? 1 : 0),
            monthsTo(rank, cycle) + (rank.Day > 14 ? 1 : 0)};
}

// The TIS and TIG figures: months counted, a part month for service when the cycle month has
// more than 14 days after the service day (February counting 28) and for rank on a rank day
// after the 14th, the caps, and 1/6 or 1/12 a month of service by grade.
TimeFigures referenceTime(const Ymd &cycle, const Ymd &service, const Ymd &rank, int grade,
                          __int128 denominator)
{
    auto [tis, tig] = referenceMonths(cycle, service, rank);
    tig = std::min<std::int64_t>(tig, 120);
    tis = std::min<std::int64_t>(tis, grade > 7 ? 300 : 240);
    const int factorExponent = grade > 7 ? 43 : 42;
    const __int128 tisNumerator
        = static_cast<__int128>(tis * kFactorSignificand) * (denominator >> factorExponent);
    const long double tisValue
        = std::ldexp(static_cast<long double>(tis * kFactorSignificand), -factorExponent);
    return {Figure {tisNumerator, denominator, tisValue, 0},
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
    PointsResult r;
    try {
        r = computeExplained(in, settings, what);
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
    for (const std::string_view text : {r.EprText, r.DecText, r.TisText, r.TigText, r.TotalText,
                                        r.PointsNeededText, r.NeededPerTestText})
        FUZZ_CHECK(tallix::fuzz::isPointsText(text), what + " gave " + quoted(text));
    FUZZ_CHECK(r.DecPoints <= Extended::fromInt(25), what + " Dec " + r.DecText);
    const Epr epr = referenceEpr(in.Ratings);
    checkFigure("EPR", r.EprPoints, r.EprText, epr.Points, what);
    const TimeFigures time = referenceTime(*cycle, *service, *rank, *grade, epr.Denominator);
    checkFigure("TIS", r.TisPoints, r.TisText, time.Tis, what);
    checkFigure("TIG", r.TigPoints, r.TigText, time.Tig, what);

    WhatIfFacts facts;
    facts.Cycle = *cycle;
    facts.Delimiter = delimiter;
    const auto [tisMonths, tigMonths] = referenceMonths(*cycle, *service, *rank);
    facts.TisMonths = tisMonths;
    facts.TigMonths = tigMonths;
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

// The numbers, in this order: ten ratings (bytes modulo 6); the MSM, CM and AM counts (signed
// bytes); the cutoff in quarters (a signed 16-bit number); the grade (a byte modulo 16, less
// 3); the cycle's year (100 to 9999), month and day; for the service and the rank each the
// months before the cycle (-1 to 1199) and the day.
void checkExactCase(tallix::fuzz::FuzzReader &reader)
{
    PointsInput in;
    for (auto &rating : in.Ratings)
        rating = static_cast<EprRating>(reader.byte() % 6);
    const int msm = static_cast<std::int8_t>(reader.byte());
    const int cm = static_cast<std::int8_t>(reader.byte());
    const int am = static_cast<std::int8_t>(reader.byte());
    const int quarters = static_cast<std::int16_t>(reader.u16());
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
    char cutoff[16];
    std::snprintf(cutoff, sizeof cutoff, "%s%d.%02d", quarters < 0 ? "-" : "",
                  std::abs(quarters) / 4, std::abs(quarters) % 4 * 25);
    in.CutoffText = cutoff;
    const std::string what = describe(in);

    const DateSettings settings {"mm/dd/yyyy", '/'};
    PointsResult r;
    try {
        r = computeExplained(in, settings, what);
    } catch (const ConversionError &e) {
        FUZZ_CHECK(monthsTo(service, cycle) < 0 || monthsTo(rank, cycle) < 0,
                   what + " failed: " + quoted(e.message()));
        checkWhatIfFails(in, settings, what);
        return;
    }
    FUZZ_CHECK(monthsTo(service, cycle) >= 0 && monthsTo(rank, cycle) >= 0,
               what + " went through with a date after the cycle");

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
    const Figure cut {quarters * (q / 4), q, static_cast<long double>(quarters) / 4, 0};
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

    WhatIfFacts facts;
    facts.MedalTexts = std::array<std::string, 3> {std::to_string(msm + 1), std::to_string(cm + 1),
                                                   std::to_string(am + 1)};
    facts.Cycle = cycle;
    const auto [tisMonths, tigMonths] = referenceMonths(cycle, service, rank);
    facts.TisMonths = tisMonths;
    facts.TigMonths = tigMonths;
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
