#include <gtest/gtest.h>

#include "app/TextTicker.h"
#include "graphics/FlxText.h"

namespace {

TEST(TextTicker, RestsSlidesAndRestsAgain)
{
    struct Case { double overflow, time, shift; };
    const double rest = TextTicker::rest, speed = TextTicker::speed;
    const Case cases[] = {
        {0, 5, 0},                          // a line that fits never moves
        {-30, 5, 0},
        {180, 0, 0},                        // rests at its place first
        {180, rest - 0.01, 0},
        {180, rest + 1, speed},             // slides left...
        {180, rest + 3, 180},               // ...until its end shows, and rests there
        {180, 2 * rest + 180 / speed - 0.01, 180},
        {180, 2 * rest + 180 / speed + 0.5, 0},  // then starts over
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextTicker::shift(c.overflow, c.time), c.shift) << c.overflow << " at " << c.time;
}

TEST(TextTicker, MovesTheTextAndStartsOverForANewOne)
{
    FlxText line(0, 0, 0, std::string(200, 'x'), 16);
    ASSERT_GT(line.width, 300);
    TextTicker ticker(5, 300);
    ticker.update(line, 0);
    EXPECT_DOUBLE_EQ(line.x, 5);
    ticker.update(line, TextTicker::rest + 1);
    EXPECT_DOUBLE_EQ(line.x, 5 - TextTicker::speed);
    line.setText("short");
    ticker.update(line, 1);
    EXPECT_DOUBLE_EQ(line.x, 5);
}

}  // namespace
