#pragma once
// The points engine: one computation from the window's texts and ratings to the seven
// figures and their display texts.

#include "points/dates.h"
#include "points/extended.h"

#include <array>
#include <cstdint>
#include <string>

namespace tallix {

// The rating of one performance report: 1 to 5, or NotRated (N/A or nothing chosen).
enum EprRating : std::uint8_t { NotRated = 0 };

struct PointsInput
{
    std::string CycleText; // end of the promotion cycle, a date text
    std::string ServiceText; // date of service
    std::string RankText; // date of rank
    std::string GradeText; // current pay grade, the number after "E-"
    std::string MsmText; // number of 5-point medals
    std::string CmText; // number of 3-point medals
    std::string AmText; // number of 1-point medals
    std::string CutoffText; // estimated cutoff score
    std::array<EprRating, 10> Ratings {}; // index 0 is row A, the most recent report
};

// The seven figures in the order in which the window writes them.
struct PointsResult
{
    Extended EprPoints;
    std::string EprText;
    Extended DecPoints;
    std::string DecText;
    Extended TisPoints;
    std::string TisText;
    Extended TigPoints;
    std::string TigText;
    Extended TotalPoints;
    std::string TotalText;
    Extended PointsNeeded;
    std::string PointsNeededText;
    Extended NeededPerTest;
    std::string NeededPerTestText;
};

// Throws ConversionError first for a text longer than kMaxInputTextLength characters (see
// design.h; the first such text in the window's order), then for a bad date or grade text
// (dates first, in the order cycle, service, rank; a date of service or rank after the cycle's
// month is reported where its month is counted), FloatOverflowError for a figure too large to store. Ratings above 5
// are a caller's fault and throw std::invalid_argument. The dates are read under the settings
// given, or under dateSettings() by the first form.
PointsResult ComputePoints(const PointsInput &input);
PointsResult ComputePoints(const PointsInput &input, const DateSettings &settings);

} // namespace tallix
