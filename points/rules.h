#pragma once
// The promotion rules that the engine computes, as figures: the weights of the reports and
// medals, the rates and the caps. The engine computes with them, and the review sheet and the
// help state them from here.

namespace tallix {

// Each rating of a report is worth this many points (a 5 is worth 135, a 1 is worth 27).
inline constexpr int kPointsPerRating = 27;
// The weight of each report row, A (most recent) first. The EPR points are the sum of
// weight * 27 * rating over the rated rows divided by the sum of their weights.
inline constexpr int kReportWeights[10] = {50, 45, 40, 35, 30, 25, 20, 15, 10, 5};

// Points of one 5-point (MSM), 3-point (CM) and 1-point (AM) medal, and the cap of their sum.
inline constexpr int kMedalWeights[3] = {5, 3, 1};
inline constexpr int kDecorationsCap = 25;

// Time in service: 1/6 point a month and at most 240 months up to this grade, 1/12 point and
// at most 300 months above it.
inline constexpr int kHighestGradeAtSixth = 7;
inline constexpr int kTisDivisor = 6;
inline constexpr int kTisCapMonths = 240;
inline constexpr int kTisDivisorAboveGrade = 12;
inline constexpr int kTisCapMonthsAboveGrade = 300;

// Time in grade: 1/2 point a month, at most 120 months.
inline constexpr int kTigDivisor = 2;
inline constexpr int kTigCapMonths = 120;

// A part month counts when its figure is above this: for service the days of the cycle month
// (February always counting kFebruaryDays) less the day of service, for rank the day of rank.
inline constexpr int kPartMonthDays = 14;
inline constexpr int kFebruaryDays = 28;

// The rules above are those of the weighted promotion system as they stood before the changes
// of this year (the sheet's closing note names the era).
inline constexpr int kLaterRulesYear = 2015;

// For a cycle ending in kLaterRulesYear or later: how the official rules differ, as the public
// record states it.
inline constexpr char kLaterRulesLine[]
    = "The official rules of a cycle ending in 2015 or later differ: in 2015 the TIS and TIG "
      "points were reduced by one third, in 2016 by another third, and they were eliminated "
      "from the 17E7, 17E6, 17E5, 17E9 and 18E8 promotion cycles on; the weighted report "
      "points rose to at most 250, from the last three reports only.";

// True for a cycle ending in a year under the later rules.
constexpr bool LaterRulesApply(int cycleYear) noexcept
{
    return cycleYear >= kLaterRulesYear;
}

} // namespace tallix
