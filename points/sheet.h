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
inline constexpr char kSheetNote[]
    = "These are the rules that this program computes. Check them against the rules of "
      "your own promotion cycle.";
// The page's words around the sheet: the caption of the foldable part under the results that
// shows it, and of the link printed on it that opens the same case on the page again.
inline constexpr char kSheetSectionCaption[] = "How these figures came about";
inline constexpr char kSheetCaseLinkCaption[] = "This case on the page:";
// The link's name for a screen reader, which would otherwise spell out its whole address.
inline constexpr char kSheetCaseLinkName[] = "This case on the page";

// The sheet of the working. computedOn, when not empty, is the date of the computation as the
// front end writes it. Input texts appear as typed, with each control character (a tab, a line
// end) shown as '?' so that every item stays on one line.
std::vector<SheetItem> ReviewSheet(const PointsWorking &working, std::string_view computedOn = {});

// The sheet as plain text, one item a line, without line ends: a Title or Heading alone, a
// Note alone, the other items indented by two blanks as "Caption: figure, figure" (an empty
// figure leaves its blank out: "Estimated cutoff:").
std::vector<std::string> ReviewSheetLines(const std::vector<SheetItem> &sheet);
std::vector<std::string> ReviewSheetLines(const PointsWorking &working,
                                          std::string_view computedOn = {});

} // namespace tallix
