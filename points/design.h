#pragma once
// The main window's design, for everything that shows or reproduces it: the fixed date
// pattern, the default inputs and the order of the seven result texts.

#include "points/dates.h"
#include "points/points.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallix {

// The pattern of every date text once the main window exists, whatever the locale says.
inline constexpr char kDesignDatePattern[] = "mm/dd/yyyy";

// The settings of the main window: its fixed pattern with the given separator.
inline DateSettings designDateSettings(char delimiter)
{
    return DateSettings {kDesignDatePattern, delimiter};
}

// The window's default dates and grade; the medal counts and the cutoff are empty and no
// report is rated.
inline constexpr CivilDate kDefaultCycleDate {2000, 5, 1};
inline constexpr CivilDate kDefaultServiceDate {1989, 2, 1};
inline constexpr CivilDate kDefaultRankDate {1996, 12, 1};
inline constexpr char kDefaultGradeText[] = "5";

// A designed date written under the settings given ('05/01/2000', or '05.01.2000' with a full
// stop as separator), so that it reads back as the same date.
inline std::string designedDateText(const CivilDate &date, const DateSettings &settings)
{
    return FormatDateText(MakeDate(date.Year, date.Month, date.Day), settings);
}

// The window's default inputs, the dates written under the settings given.
inline PointsInput defaultInput(const DateSettings &settings)
{
    // Built whole: assigning the texts one by one trips a false -Wrestrict of GCC 12 at -O3.
    return PointsInput {designedDateText(kDefaultCycleDate, settings),
                        designedDateText(kDefaultServiceDate, settings),
                        designedDateText(kDefaultRankDate, settings),
                        kDefaultGradeText,
                        {},
                        {},
                        {},
                        {},
                        {}};
}

// The longest text that the engine reads in any of the eight texts of an input, in characters
// as the message rule counts them (one for each UTF-8 character, and one for each stray byte):
// far above any real date or number, and low enough that an edit holding it stays cheap to
// draw. The window's plain edits hold one character more, so that a longer paste is refused by
// the same message in the window as on the command line and on the page.
inline constexpr std::size_t kMaxInputTextLength = 10000;

// The captions of the eight texts of an input in the window's order (the order of
// PointsInput), without their colons, as the message of a text over the limit names them.
inline constexpr std::array<const char *, 8> kInputCaptions {
    "End of Cycle (MM/DD/YYYY)", "Date of Service (MM/DD/YYYY)", "Date of Rank (MM/DD/YYYY)",
    "Current Pay Grade",         "# of MSM",                     "# of CM",
    "# of AM",                   "Appox Cutoff",
};

// The seven results in the order in which the window writes them (the order of Texts): their
// captions and the names of the caption and of the figure.
struct ResultDesign
{
    const char *Caption;
    const char *CaptionName;
    const char *ValueName;
};
enum ResultIndex : std::size_t {
    kEprResult,
    kDecResult,
    kTisResult,
    kTigResult,
    kTotalResult,
    kPointsNeededResult,
    kNeededPerTestResult,
};
inline constexpr std::array<ResultDesign, 7> kResults {{
    {"EPR:", "Label14", "EPRLabel"},
    {"Dec:", "Label13", "DecLabel"},
    {"TIS:", "Label11", "TISLabel"},
    {"TIG:", "Label12", "TIGLabel"},
    {"Your Total:", "Label15", "TotalLabel"},
    {"Points Needed:", "Label16", "PNLabel"},
    {"Needed/Test:", "Label17", "TestLabel"},
}};

// The seven result texts in the window's order: EPR, Dec, TIS, TIG, Total, Points needed,
// Needed per test. They view the result, which must outlive them.
inline std::array<std::string_view, 7> Texts(const PointsResult &result)
{
    return {result.EprText,   result.DecText,          result.TisText,          result.TigText,
            result.TotalText, result.PointsNeededText, result.NeededPerTestText};
}
std::array<std::string_view, 7> Texts(const PointsResult &&) = delete;

} // namespace tallix
