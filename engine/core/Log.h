#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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
    // How much a capture that lasts a whole run keeps: the first `head` lines and at least the
    // last `tail` ones (up to twice as many, so that dropping costs no more per line than keeping),
    // each cut to `lineBytes`. One line between the two says how many were left out.
    struct Limit
    {
        size_t head = 0;
        size_t tail = 0;
        size_t lineBytes = 0;
    };

    TraceCapture();  // keeps every line
    explicit TraceCapture(Limit limit);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines;
    bool contains(std::string_view fragment) const;
    // Set false to keep captured lines off standard error.
    bool echo = false;

    // Lines left out by the limit.
    size_t dropped() const { return droppedLines; }

private:
    friend void trace(std::string_view, std::source_location);
    explicit TraceCapture(std::optional<Limit> bound);
    void add(std::string_view text);

    TraceCapture* previous;
    std::optional<Limit> limit;
    size_t droppedLines = 0;
};
