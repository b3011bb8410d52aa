/*
 * Numbers and dynamic values become text here, with fromDynamic picking the function by type and
 * leaving arrays and records to Json.
 */
#include "util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "util/Json.h"

namespace NumberText {

std::string fromFloat(double v)
{
    // The C library would print these as "nan" and "inf", so both are named before formatting.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::string(buf, static_cast<size_t>(n));
}

double asWritten(double v)
{
    if (!std::isfinite(v)) return v;
    // The sum 0.1 + 0.2 (0.30000000000000004) is written as "0.3" and so comes back as 0.3.
    return std::strtod(fromFloat(v).c_str(), nullptr);
}

std::string fromInt(long long v)
{
    char buf[24];
    // to_chars adds no terminator, so r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string fromDynamic(const Dynamic& v)
{
    switch (v.type()) {
    case Dynamic::Type::Null: return "null";
    case Dynamic::Type::Bool: return v.asBool() ? "true" : "false";
    case Dynamic::Type::Int: return fromInt(v.asInt());
    case Dynamic::Type::Float: return fromFloat(v.asFloat());
    case Dynamic::Type::String: return v.asString();
    case Dynamic::Type::Array:
    case Dynamic::Type::Record: return Json::stringify(v, Json::Layout::Compact);
    }
    return "null";
}

}  // namespace NumberText
