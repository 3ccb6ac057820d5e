#pragma once
// The working of one computation: the steps that ComputePoints takes, as data, so that a
// user can hold each figure against an official score notice. ExplainPoints runs the very
// steps of ComputePoints and records them on the way; its Result is what ComputePoints
// returns, bit for bit, and it fails exactly where and as ComputePoints fails.
//
//   cycle 03/31/2001, service 06/20/1985, rank 09/15/1998, grade 6
//     Tis: 189 whole months, 31 - 20 = 11 days left, no part month, 189 months of 240
//          at 1/6: 31.50
//     Tig: 30 whole months, rank day 15, a part month, 31 months of 120 at 1/2: 15.50

#include "points/dates.h"
#include "points/extended.h"
#include "points/points.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tallix {

// Time in service or time in grade.
struct TimeWorking
{
    // The two dates used, as read and written back under the date settings ('06/20/1985');
    // From is the date of service or of rank. Only the cycle's year and month play a part.
    CivilDate From;
    std::string FromText;
    CivilDate Cycle;
    std::string CycleText;
    // Months from From's month, counted, to the cycle's month, not counted.
    std::int64_t WholeMonths = 0;
    // The figure that the part-month rule holds against 14: for service the days of the cycle
    // month (DaysInCycleMonth; February always 28) less the day of service, for rank the day
    // of rank itself. The part month counts when it is more than 14.
    int DaysInCycleMonth = 0;
    std::int64_t PartMonthFigure = 0;
    bool PartMonth = false;
    // WholeMonths plus the part month, then the cap (240 or 300 months of service by grade,
    // 120 months in grade): CapReached when the months were above it and became it.
    std::int64_t MonthsBeforeCap = 0;
    std::int64_t CapMonths = 0;
    bool CapReached = false;
    std::int64_t Months = 0;
    // Points a month: 1 / RateDivisor (6 or 12 for service, 2 for grade); Rate is the value
    // used, for service the Real48 nearest to the fraction.
    int RateDivisor = 0;
    Extended Rate;
    // Months times Rate: the figure and text of ComputePoints.
    Extended Points;
    std::string Text;
};

// One kind of medal: the count read from its text (stored as the engine stores it), its
// weight and the points it adds (count times weight, before the cap).
struct MedalWorking
{
    Extended Count;
    int Weight = 0;
    Extended Points;
};

struct DecorationsWorking
{
    // 5-point (MSM), 3-point (CM) and 1-point (AM) medals, in this order.
    std::array<MedalWorking, 3> Medals;
    // The stored sum before the cap of 25 points; CapReached when it was above the cap.
    Extended Sum;
    int CapPoints = 0;
    bool CapReached = false;
    Extended Points;
    std::string Text;
};

// A rated performance report: its row (0 is A, the most recent), rating, weight, the points
// of the rating alone (27 times it) and the row's entry in the sum (weight times those).
struct ReportWorking
{
    int Row = 0;
    int Rating = 0;
    int Weight = 0;
    int RatingPoints = 0;
    int Entry = 0;
};

struct ReportsWorking
{
    std::vector<ReportWorking> Rated;
    std::vector<int> NotRated; // rows, 0 is A
    // The stored sums of the entries and of the weights; Points is Sum / Weight, or 0 with no
    // division when nothing is rated.
    Extended Sum;
    Extended Weight;
    Extended Points;
    std::string Text;
};

struct PointsWorking
{
    PointsInput Input; // the inputs as passed
    std::int32_t Grade = 0; // the grade read
    bool GradeAboveSeven = false; // decides the TIS rate (1/12, else 1/6) and cap (300, else 240)
    TimeWorking Tis;
    TimeWorking Tig;
    DecorationsWorking Decorations;
    ReportsWorking Reports;
    Extended Cutoff; // the cutoff read and stored
    std::string CutoffText; // FormatPoints of it
    // The seven figures and texts, exactly as ComputePoints gives them.
    PointsResult Result;
};

// As ComputePoints, with the working: the same errors with the same messages, in the same
// order. The dates are read under the settings given, or under dateSettings() by the first
// form.
PointsWorking ExplainPoints(const PointsInput &input);
PointsWorking ExplainPoints(const PointsInput &input, const DateSettings &settings);

} // namespace tallix
