/*
 * Turns milliseconds since 1970 into local-time text and reads the present time from the system
 * clock.
 */
#include "util/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Date {

std::string toString(double epochMillis)
{
    // floor rather than a plain cast keeps times before 1970 in the right second: -500 ms gives
    // -1, not 0.
    std::time_t secs = static_cast<std::time_t>(std::floor(epochMillis / 1000.0));
    std::tm local{};
    localtime_r(&secs, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string now()
{
    return toString(nowMillis());
}

double nowMillis()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Date
