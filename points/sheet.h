#pragma once
// The review sheet: the working of one computation (explain.h) laid out as captioned figures,
// in the same words for every edition. The desktop draws the items on a page, the command
// line and the page write them as lines of text (ReviewSheetLines).
//
//   Time in service (TIS)                                       a Heading
//     Date of service: 06/20/1985                                a Figure
//     Whole months (the month of service counts, the cycle month does not): 189
//     ...
//     TIS points: 31.50

#include "points/explain.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

enum class SheetItemKind {
    Title, // the sheet's title, first
    Date, // when it was computed (only when a date is given), a caption and one figure
    Heading, // the inputs, each score, the total
    Columns, // captions of the figure columns of the Figure items that follow, up to the next
             // Heading: Figures holds one caption per column
    Figure, // a caption and its figures, the last figure in the rightmost column
    Note, // the closing remark
};

struct SheetItem
{
    SheetItemKind Kind;
    std::string Caption;
    std::vector<std::string> Figures;
    friend bool operator==(const SheetItem &, const SheetItem &) = default;
};

// The sheet's fixed words, for the front ends that name it.
inline constexpr char kSheetTitle[] = "Tallix Computer: review sheet";
// The closing note names the era of the rules (rules.h).
inline constexpr char kSheetNote[]
    = "These are the rules of the weighted promotion system as they stood before the 2015 "
      "changes, which this program computes. Check them against the rules of your own "
      "promotion cycle.";
// The page's words around the sheet: the caption of the foldable part under the results that
// shows it, and of the link printed on it that opens the same case on the page again.
inline constexpr char kSheetSectionCaption[] = "How these figures came about";
inline constexpr char kSheetCaseLinkCaption[] = "This case on the page:";

// The sheet of the working. computedOn, when not empty, is the date of the computation as the
// front end writes it. Input texts appear as typed, with each control character (a tab, a line
// end) shown as '?' so that every item stays on one line. For a cycle ending in 2015 or later a
// Note with kLaterRulesLine (rules.h) stands before the closing note; where the printed scores
// do not add up to the printed total, a Note with SumDiffersLine follows "Your Total".
std::vector<SheetItem> ReviewSheet(const PointsWorking &working, std::string_view computedOn = {});

// The same sheet for a front end whose fields may have changed since the computation: where
// shownNow differs from the computed input, StaleSheetNote stands after the Title (and Date),
// so that the sheet never shows inputs that the window no longer shows without saying so.
std::vector<SheetItem> ReviewSheet(const PointsWorking &working, std::string_view computedOn,
                                   const PointsInput &shownNow);

// The fields whose texts or ratings differ between the two inputs, in the window's order, by
// their captions (kInputCaptions, without colons), the ratings as one entry: "EPR rating of
// row B" or "EPR ratings of rows B and D".
std::vector<std::string> ChangedFields(const PointsInput &computed, const PointsInput &shownNow);

// A Note saying that the sheet is that of the last computation and which fields differ now:
// "This is the sheet of the last computation. Changed since, and not yet computed: # of MSM
// and EPR rating of row B." Nothing when no field differs.
std::optional<SheetItem> StaleSheetNote(const PointsInput &computed, const PointsInput &shownNow);

// The line for a result whose four printed scores, TIS + TIG + Dec + EPR, do not add up to the
// printed total (70.46 + 3.00 + 1.58 + 8.00 make 83.04, "Your Total: 83.05"), since the total
// is the sum of the unrounded scores; empty where they add up or a text is not in the fixed
// form of two decimals.
std::string SumDiffersLine(const PointsResult &result);

// The sheet as plain text, one item a line, without line ends: a Title or Heading alone, a
// Note alone, the other items indented by two blanks as "Caption: figure, figure" (an empty
// figure leaves its blank out: "Estimated cutoff:").
std::vector<std::string> ReviewSheetLines(const std::vector<SheetItem> &sheet);
std::vector<std::string> ReviewSheetLines(const PointsWorking &working,
                                          std::string_view computedOn = {});

} // namespace tallix
