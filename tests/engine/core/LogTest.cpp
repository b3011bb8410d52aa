#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

namespace {

std::vector<std::string> numbered(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

// A bounded capture keeps the first lines and the latest ones, in order, with one line between
// them that counts what was left out; a capture without a limit keeps every line.
TEST(TraceCapture, ALimitKeepsTheFirstAndTheLatestLinesAndCountsTheRest)
{
    struct Case
    {
        int lines;
        std::vector<std::string> kept;
        size_t dropped;
    };
    const std::vector<std::string> first = numbered(1, 3);
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {3, numbered(1, 3), 0},
        {7, numbered(1, 7), 0},  // head and twice the tail fit
        {8, join(join(first, {"... 2 trace lines left out ..."}), numbered(6, 8)), 2},
        {1000, join(join(first, {"... 994 trace lines left out ..."}), numbered(998, 1000)), 994},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TraceCapture capture({.head = 3, .tail = 2, .lineBytes = 10});
        for (int i = 1; i <= c.lines; ++i) trace(std::to_string(i));
        EXPECT_EQ(capture.lines, c.kept);
        EXPECT_EQ(capture.dropped(), c.dropped);
    }

    TraceCapture cut({.head = 1, .tail = 0, .lineBytes = 4});
    trace("abcdefgh");
    trace("left out");
    trace("left out");
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"abcd", "... 2 trace lines left out ..."}));

    TraceCapture all;
    for (int i = 1; i <= 1000; ++i) trace(std::to_string(i));
    EXPECT_EQ(all.lines, numbered(1, 1000));
}

}  // namespace
