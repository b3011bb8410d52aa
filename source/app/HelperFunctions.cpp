/*
 * Stateless number helpers: decimal rounding by way of a clamped int32, and Euclid's algorithm.
 */
#include "app/HelperFunctions.h"

#include <cmath>
#include <cstdint>
#include <limits>

double HelperFunctions::truncateFloat(double number, int precision)
{
    double p = std::pow(10.0, precision);
    double n = std::floor(number * p + 0.5);
    // NaN would pass both clamps below, and converting it to int32 is undefined.
    if (std::isnan(n)) return n;
    // Beyond int32 the scaled value saturates rather than wrapping to a wrong sign.
    if (n < std::numeric_limits<int32_t>::min()) n = std::numeric_limits<int32_t>::min();
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
    return static_cast<double>(static_cast<int32_t>(n)) / p;
}

int HelperFunctions::GCD(int a, int b)
{
    // GCD(12, 18) goes through (18, 12), (12, 6), (6, 0).
    while (b != 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    return a < 0 ? -a : a;
}
