/*
 * Checks number rounding and range mapping, colour parsing and channel packing, and rectangle
 * edges against fixed values, many of them at a boundary where a small change in the rule would
 * show.
 */
#include <gtest/gtest.h>

#include "math/FlxColor.h"
#include "math/FlxMath.h"
#include "math/FlxRect.h"

TEST(FlxMath, RoundDecimalRoundsHalvesUp)
{
    struct Case
    {
        double v;
        int places;
        double expected;
    };
    // 1.005 * 100 is 100.49999999999999 in doubles, so it goes down, while 2.675 * 100 comes out
    // as 267.5 and goes up. Halves move towards positive infinity, so -12.5 becomes -12 rather
    // than -13.
    for (Case c : {Case{1.005, 2, 1.0}, Case{2.675, 2, 2.68}, Case{0.125, 2, 0.13}, Case{-0.125, 2, -0.12},
                   Case{-1.5, 0, -1}, Case{99.999, 2, 100}, Case{12.3456, 0, 12}})
        EXPECT_DOUBLE_EQ(FlxMath::roundDecimal(c.v, c.places), c.expected) << c.v << " to " << c.places;
}

TEST(FlxMath, RemapBoundLerp)
{
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(25, 0, 100, 100, 0), 75);
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(150, 0, 100, 0, 10), 15);  // not clamped
    // An empty source range gives the start of the target range instead of dividing by zero.
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(5, 2, 2, 7, 9), 7);
    EXPECT_DOUBLE_EQ(FlxMath::bound(-1, 0, 2), 0);
    EXPECT_DOUBLE_EQ(FlxMath::bound(3, 0, 2), 2);
    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 20, 0.25), 12.5);
}

TEST(FlxColor, TextAndChannels)
{
    EXPECT_EQ(FlxColor::fromString("#4e7093"), FlxColor(0xFF4E7093u));
    EXPECT_EQ(FlxColor::fromString("0x80FF0000"), FlxColor(0x80FF0000u));
    EXPECT_EQ(FlxColor::fromString("#FFffFF"), FlxColor::WHITE);
    EXPECT_EQ(FlxColor::fromString("cyan"), FlxColor::CYAN);
    for (const char* bad : {"", "#", "#12345", "#12345g", "4e7093", "nocolour"})
        EXPECT_FALSE(FlxColor::fromString(bad).has_value()) << bad;

    // Channels are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
    FlxColor c = FlxColor::fromRGB(300, -5, 0x40, 0x7F);
    EXPECT_EQ(c, FlxColor(0x7FFF0040u));
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.alpha(), 0x7F);
    EXPECT_EQ(c.rgb(), 0xFF0040u);
    EXPECT_EQ(c.opaque().alpha(), 255);
    // Halfway is 127.5, which rounds up to 0x80.
    EXPECT_EQ(FlxColor::interpolate(FlxColor::BLACK, FlxColor::WHITE, 0.5), FlxColor(0xFF808080u));
    EXPECT_EQ(FlxColor::TRANSPARENT.value, 0u);
}

TEST(FlxRect, IntersectionAndOverlap)
{
    FlxRect a = FlxRect::get(0, 0, 10, 10);
    EXPECT_EQ(a.intersection({5, 5, 10, 10}), FlxRect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection({20, 0, 5, 5}).isEmpty());
    EXPECT_FALSE(a.overlaps({10, 0, 5, 5}));  // touching edges do not overlap
    EXPECT_TRUE(a.containsPoint(0, 9.5));
    // The left edge belongs to the rectangle, the right edge does not.
    EXPECT_FALSE(a.containsPoint(10, 5));
}
