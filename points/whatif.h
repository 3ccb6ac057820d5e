#pragma once
// What would change the figures: for a case that computes, the answers to "one more medal",
// "the next report" and "the next cycle", each the engine's own computation (ComputePoints) on
// the changed input, so that every figure is the engine's to the last bit; the months until
// the time caps; and the one sentence that a member looks for.
//
//   cycle 03/31/2001, service 06/20/1985, rank 09/15/1998, grade 6, medals 1, 2, 3,
//   cutoff 299.75, reports A 5, B 5, C 4, D 5, E 3 (total 182.50, 117.25 needed)
//     One more MSM            TIS 31.50, TIG 15.50, Dec 19.00, EPR 121.50, Total 187.50,
//                             Points Needed 112.25, Needed/Test 56.13, change +5.00
//     Next report rated 5     the report becomes row A, row A becomes B, ..., row J drops out:
//                             EPR 124.80, Total 185.80
//     Next cycle, 03/31/2002  TIS 33.50, TIG 21.50, Total 190.50
//   "None of these changes reaches the cutoff: with the best of them, the next cycle
//    (03/31/2002), 109.25 points are still needed."

#include "points/dates.h"
#include "points/extended.h"
#include "points/points.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

enum class WhatIfChange {
    Medal, // one more medal of a kind: Which is 0 (MSM), 1 (CM) or 2 (AM)
    Report, // the next report: Which is its rating, 5 to 1
    NextCycle, // the end of the cycle one year later: Which is 0
};

struct WhatIfRow
{
    WhatIfChange Change = WhatIfChange::Medal;
    int Which = 0;
    // "One more MSM", "Next report rated 5", "Next cycle, 03/31/2002" (the date as the date
    // settings write it; "Next cycle" alone when it is out of the date range).
    std::string Label;
    // The same change as a sentence says it: "one more MSM", "the next report rated 5", "the
    // next cycle (03/31/2002)".
    std::string Phrase;
    // The input as entered with the change made; Result is ComputePoints of it.
    PointsInput Input;
    // False only where the next cycle's end lies beyond the date range: then Result, the changes
    // and their texts are empty, OutOfRange is set and Note says so.
    bool Computed = false;
    PointsResult Result;
    // Result's total and points needed less those of the case as entered, in extended
    // precision, and as text: FormatPoints with a '+' before a value above zero ("+5.00",
    // "0.00", "-2.50").
    Extended TotalChange;
    std::string TotalChangeText;
    Extended PointsNeededChange;
    std::string PointsNeededChangeText;
    // Medal rows: the decorations were above their cap of 25 points with the medal added, so
    // the cap holds them at 25.
    bool CapHolds = false;
    bool OutOfRange = false;
    // Empty, or what the row has to say besides its figures: "the decorations cap of 25 points
    // holds", "the end of the cycle one year later is out of the date range (to 12/31/9999)".
    std::string Note;
};

// Months until one of the time caps is reached, from the working of the case as entered.
struct WhatIfCap
{
    std::string Score; // "TIS" or "TIG"
    std::int64_t CapMonths = 0; // 240 or 300 for TIS by grade, 120 for TIG
    std::int64_t Months = 0; // the months with the part month, before the cap
    std::int64_t MonthsToCap = 0; // CapMonths less Months, 0 once the cap is reached
    bool Reached = false; // Months is at the cap or above it
    std::string Caption; // "Months until the TIS cap of 240 months"
    std::string Text; // "51", or "reached"
};

struct WhatIfAnswer
{
    PointsResult AsEntered; // ComputePoints of the case as entered
    // In this order: one more MSM, CM, AM; the next report rated 5, 4, 3, 2, 1; the next cycle.
    std::vector<WhatIfRow> Rows;
    std::array<WhatIfCap, 2> Caps; // TIS, then TIG
    // The first row, in the order of Rows, whose points needed are zero or below; -1 for none,
    // and -1 too when the case as entered needs no points.
    int AnswerRow = -1;
    // The one sentence: "One more MSM puts you 2.17 points above the cutoff.", "One more AM puts
    // you at the cutoff.", "None of these changes reaches the cutoff: ...", or, when the case as
    // entered needs no points, "As entered, your figures put you 43.17 points above the cutoff."
    std::string Sentence;
    // LaterRulesLine() when the case's cycle or the next one ends in the year of the later rules
    // or after; else empty.
    std::string RulesLine;
};

// The columns of a table of the rows, in the order of WhatIfRowTexts: the change, the seven
// figures (in the order TIS, TIG, Dec, EPR, Total, Points Needed, Needed/Test), the change of
// the total against the case as entered.
inline constexpr std::array<const char *, 9> kWhatIfColumns {
    "Change", "TIS", "TIG", "Dec", "EPR", "Total", "Points Needed", "Needed/Test", "Total change",
};

// The page's caption of the foldable part that shows the rows.
inline constexpr char kWhatIfSectionCaption[] = "What would change these figures";

// The rows of a case. Fails as ComputePoints fails on the case as entered, with the same
// error and message; the changed inputs do not fail (a next cycle out of the date range is a
// row that says so). The dates are read and written under the settings given, or under
// dateSettings() by the first form.
WhatIfAnswer WhatIfPoints(const PointsInput &input);
WhatIfAnswer WhatIfPoints(const PointsInput &input, const DateSettings &settings);

// A row as the command line and the page write it: the label, the seven figures in the order
// of kWhatIfColumns, the change of the total and of the points needed, and the note when there
// is one; a row that is not computed gives its label and its note only.
std::vector<std::string> WhatIfRowTexts(const WhatIfRow &row);

// The end of a cycle one year on: the same month and day, 29 February becoming 28 February.
// False when that year lies beyond the date range.
bool NextCycleDate(const CivilDate &cycle, CivilDate &next);

// A change of points as text: FormatPoints, with '+' before a value above zero.
std::string FormatPointsChange(Extended change);

} // namespace tallix
