#pragma once

#include <string>

#include "util/Dynamic.h"

// The one number-to-text rule: Floats as "%.15g" (no trailing zeros, whole values without a
// point), Ints in plain decimal, "NaN", "Infinity", "-Infinity"; null, true and false by name.
namespace NumberText {

std::string fromFloat(double v);
// The Float that reads back from fromFloat's text: what a file written with it keeps.
double asWritten(double v);
std::string fromInt(long long v);
// The display text of any dynamic value (arrays and records as compact JSON).
std::string fromDynamic(const Dynamic& v);

}  // namespace NumberText
