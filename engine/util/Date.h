#pragma once

#include <string>

// Wall-clock time.
namespace Date {

// Local time now as "YYYY-MM-DD HH:MM:SS".
std::string now();
// The local time of `epochMillis` in the same form.
std::string toString(double epochMillis);
// Milliseconds since 1970-01-01 UTC, with the fraction.
double nowMillis();

}  // namespace Date
