#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

// Diagnostics: trace lines go to standard error with the file and line they come from.
// Tests capture them with TraceCapture.
void trace(std::string_view text, std::source_location where = std::source_location::current());

// While alive, every trace line (text only, without the source position) is also appended to
// `lines`. Captures nest; the innermost one receives the lines.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines;
    bool contains(std::string_view fragment) const;
    // Set false to keep captured lines off standard error.
    bool echo = false;

private:
    TraceCapture* previous;
};
