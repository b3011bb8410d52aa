/*
 * Stateless rounding to decimal places and linear mapping between ranges.
 */
#include "math/FlxMath.h"

#include <cmath>

double FlxMath::roundDecimal(double value, int places)
{
    double mult = std::pow(10.0, places);
    // 1.25 at one place: floor(12.5 + 0.5) / 10 gives 1.3.
    return std::floor(value * mult + 0.5) / mult;
}

double FlxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2)
{
    if (stop1 == start1) return start2;
    return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}
