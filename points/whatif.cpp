#include "points/whatif.h"

#include "points/explain.h"
#include "points/numbers.h"
#include "points/real48.h"
#include "points/rules.h"
#include "points/text.h"

#include <algorithm>
#include <utility>

namespace tallix {

namespace {

constexpr const char *kMedalNames[3] = {"MSM", "CM", "AM"};
constexpr std::string PointsInput::*kMedalTexts[3]
    = {&PointsInput::MsmText, &PointsInput::CmText, &PointsInput::AmText};
constexpr int kLastYear = 9999; // of the date range, 1 January 0001 to 31 December 9999

// FormatPoints without the blank that the exponent form puts before a positive value, for a
// figure inside a sentence or after a '+'.
std::string plainPoints(Extended x)
{
    std::string text = FormatPoints(x);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// A count below 2^41 as a text that the engine reads back as exactly that count: its digits
// when it is a whole number (the usual case), else its exact decimal expansion. A Real48 has 40
// significant bits, so each step below is exact: a fraction times 10 keeps its lowest bit one
// place higher, and there are as many decimals as the lowest bit lies places below the point.
std::string countText(Extended count)
{
    const bool negative = count.signBit() && !count.isZero();
    const Extended magnitude = negative ? -count : count;
    const auto floorOf = [](Extended x) {
        const Extended nearest = x.roundToInteger();
        return nearest > x ? nearest - Extended::fromInt(1) : nearest;
    };
    const Extended whole = floorOf(magnitude);
    std::string text = Concat({negative ? "-" : "", std::to_string(whole.toInt64())});
    Extended fraction = magnitude - whole;
    if (!fraction.isZero())
        text += '.';
    const Extended ten = Extended::fromInt(10);
    while (!fraction.isZero()) {
        fraction = fraction * ten;
        const Extended digit = floorOf(fraction);
        text += static_cast<char>('0' + digit.toInt64());
        fraction = fraction - digit;
    }
    return text;
}

// The pattern with every one- or two-letter year written with four digits, for a date that the
// short year would not bring back.
DateSettings fullYearSettings(DateSettings settings)
{
    std::string pattern;
    const std::string &from = settings.DatePattern;
    for (std::size_t i = 0; i < from.size();) {
        std::size_t run = 1;
        while (i + run < from.size() && from[i + run] == from[i])
            ++run;
        const bool year = from[i] == 'y' || from[i] == 'Y';
        pattern += year && run <= 2 ? std::string("yyyy") : from.substr(i, run);
        i += run;
    }
    settings.DatePattern = pattern;
    return settings;
}

// The date as the settings write it, so that the engine reads back the same date.
std::string dateText(const CivilDate &date, const DateSettings &settings)
{
    const DateValue value = MakeDate(date.Year, date.Month, date.Day);
    std::string text = FormatDateText(value, settings);
    try {
        if (ParseDateText(text, settings) == value)
            return text;
    } catch (const ConversionError &) {
    }
    return FormatDateText(value, fullYearSettings(settings));
}

std::string capitalized(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Fills the row's figures from ComputePoints of its input and its changes against the case as
// entered.
void computeRow(WhatIfRow &row, const PointsResult &asEntered, const DateSettings &settings)
{
    row.Result = ComputePoints(row.Input, settings);
    row.Computed = true;
    row.TotalChange = row.Result.TotalPoints - asEntered.TotalPoints;
    row.TotalChangeText = FormatPointsChange(row.TotalChange);
    row.PointsNeededChange = row.Result.PointsNeeded - asEntered.PointsNeeded;
    row.PointsNeededChangeText = FormatPointsChange(row.PointsNeededChange);
}

// 1. One more medal of the kind: the count as read and stored, plus one, as a whole number.
WhatIfRow medalRow(const PointsWorking &working, std::size_t kind, const DateSettings &settings)
{
    WhatIfRow row;
    row.Change = WhatIfChange::Medal;
    row.Which = static_cast<int>(kind);
    row.Label = Concat({"One more ", kMedalNames[kind]});
    row.Phrase = Concat({"one more ", kMedalNames[kind]});
    row.Input = working.Input;
    // The engine is to store the count stored plus one, rounded as it rounds; where that is the
    // count itself (from 2^41 on one medal is lost in the rounding), the text stays as typed.
    const Extended count = working.Decorations.Medals[kind].Count;
    const Real48 more = Real48::store(count + Extended::fromInt(1));
    if (!(more == Real48::store(count)))
        row.Input.*kMedalTexts[kind] = countText(more.load());
    computeRow(row, working.Result, settings);
    // The cap is read from the row's own working: its decorations were above the cap.
    row.CapHolds = ExplainPoints(row.Input, settings).Decorations.CapReached;
    if (row.CapHolds)
        row.Note = Concat({"the decorations cap of ", std::to_string(kDecorationsCap), " points holds"});
    return row;
}

// 2. The next report: row A, every rated row one row down, row J's rating dropping out.
WhatIfRow reportRow(const PointsWorking &working, int rating, const DateSettings &settings)
{
    WhatIfRow row;
    row.Change = WhatIfChange::Report;
    row.Which = rating;
    const std::string digit = std::to_string(rating);
    row.Label = Concat({"Next report rated ", digit});
    row.Phrase = Concat({"the next report rated ", digit});
    row.Input = working.Input;
    std::array<EprRating, 10> &ratings = row.Input.Ratings;
    std::copy_backward(ratings.begin(), ratings.end() - 1, ratings.end());
    ratings[0] = static_cast<EprRating>(rating);
    computeRow(row, working.Result, settings);
    return row;
}

// 3. The next cycle, ending a year later on the same month and day.
WhatIfRow nextCycleRow(const PointsWorking &working, const DateSettings &settings)
{
    WhatIfRow row;
    row.Change = WhatIfChange::NextCycle;
    row.Input = working.Input;
    CivilDate next;
    if (!NextCycleDate(working.Tis.Cycle, next)) {
        row.Label = "Next cycle";
        row.Phrase = "the next cycle";
        row.OutOfRange = true;
        row.Note = Concat({"the end of the cycle one year later is out of the date range (to ",
                           dateText(CivilDate {kLastYear, 12, 31}, settings), ")"});
        return row;
    }
    row.Input.CycleText = dateText(next, settings);
    row.Label = Concat({"Next cycle, ", row.Input.CycleText});
    row.Phrase = Concat({"the next cycle (", row.Input.CycleText, ")"});
    computeRow(row, working.Result, settings);
    return row;
}

// 4. The months until a time cap, from the working.
WhatIfCap capOf(const TimeWorking &time, const char *score)
{
    WhatIfCap cap;
    cap.Score = score;
    cap.CapMonths = time.CapMonths;
    cap.Months = time.MonthsBeforeCap;
    cap.Reached = time.MonthsBeforeCap >= time.CapMonths;
    cap.MonthsToCap = cap.Reached ? 0 : time.CapMonths - time.MonthsBeforeCap;
    cap.Caption
        = Concat({"Months until the ", cap.Score, " cap of ", std::to_string(cap.CapMonths), " months"});
    cap.Text = cap.Reached ? "reached" : std::to_string(cap.MonthsToCap);
    return cap;
}

// "puts you 2.17 points above the cutoff", or "at the cutoff" when that rounds to no cent.
std::string aboveCutoff(Extended pointsNeeded)
{
    const std::string above = plainPoints(-pointsNeeded);
    return above == "0.00" || above == "-0.00" ? "at the cutoff"
                                               : Concat({above, " points above the cutoff"});
}

// 5. The sentence: the first change, in the order of the rows, that needs no more points.
void answer(WhatIfAnswer &result)
{
    const Extended zero;
    if (result.AsEntered.PointsNeeded <= zero) {
        result.Sentence = Concat(
            {"As entered, your figures put you ", aboveCutoff(result.AsEntered.PointsNeeded), "."});
        return;
    }
    const WhatIfRow *best = nullptr;
    for (std::size_t i = 0; i < result.Rows.size(); ++i) {
        const WhatIfRow &row = result.Rows[i];
        if (!row.Computed)
            continue;
        if (row.Result.PointsNeeded <= zero) {
            result.AnswerRow = static_cast<int>(i);
            result.Sentence = Concat(
                {capitalized(row.Phrase), " puts you ", aboveCutoff(row.Result.PointsNeeded), "."});
            return;
        }
        if (!best || row.Result.PointsNeeded < best->Result.PointsNeeded)
            best = &row;
    }
    result.Sentence = Concat({"None of these changes reaches the cutoff: with the best of them, ",
                              best->Phrase, ", ", plainPoints(best->Result.PointsNeeded),
                              " points are still needed."});
}

} // namespace

bool NextCycleDate(const CivilDate &cycle, CivilDate &next)
{
    if (cycle.Year >= kLastYear)
        return false;
    next = CivilDate {static_cast<std::uint16_t>(cycle.Year + 1), cycle.Month, cycle.Day};
    if (next.Month == 2 && next.Day == 29)
        next.Day = 28;
    return true;
}

std::string FormatPointsChange(Extended change)
{
    return Concat({change > Extended() ? "+" : "", plainPoints(change)});
}

WhatIfAnswer WhatIfPoints(const PointsInput &input)
{
    return WhatIfPoints(input, dateSettings());
}

WhatIfAnswer WhatIfPoints(const PointsInput &input, const DateSettings &settings)
{
    const PointsWorking working = ExplainPoints(input, settings);
    WhatIfAnswer result;
    result.AsEntered = working.Result;
    for (std::size_t kind = 0; kind < std::size(kMedalNames); ++kind)
        result.Rows.push_back(medalRow(working, kind, settings));
    for (int rating = 5; rating >= 1; --rating)
        result.Rows.push_back(reportRow(working, rating, settings));
    result.Rows.push_back(nextCycleRow(working, settings));
    result.Caps = {capOf(working.Tis, "TIS"), capOf(working.Tig, "TIG")};
    answer(result);
    const WhatIfRow &nextCycle = result.Rows.back();
    const bool later = LaterRulesApply(working.Tis.Cycle.Year)
        || (nextCycle.Computed && LaterRulesApply(working.Tis.Cycle.Year + 1));
    if (later)
        result.RulesLine = kLaterRulesLine;
    return result;
}

std::vector<std::string> WhatIfRowTexts(const WhatIfRow &row)
{
    std::vector<std::string> texts {row.Label};
    if (row.Computed) {
        const PointsResult &r = row.Result;
        for (const std::string *text : {&r.TisText, &r.TigText, &r.DecText, &r.EprText,
                                        &r.TotalText, &r.PointsNeededText, &r.NeededPerTestText})
            texts.push_back(*text);
        texts.push_back(row.TotalChangeText);
        texts.push_back(row.PointsNeededChangeText);
    }
    if (!row.Note.empty())
        texts.push_back(row.Note);
    return texts;
}

} // namespace tallix
