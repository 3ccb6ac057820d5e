#include "points.h"

namespace tallix {

PointsResult ComputePoints(const PointsInput &input)
{
    (void)input;
    return PointsResult();
}

} // namespace tallix
