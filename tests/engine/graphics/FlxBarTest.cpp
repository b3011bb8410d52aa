/*
 * Binds a bar to a named field of another object, or sets its value directly, and checks how that
 * value becomes a percentage, a fill length and pixels. A bound bar rereads the field on update,
 * so each change to the holder is followed by an update before checking.
 */
#include <gtest/gtest.h>

#include "graphics/BitmapData.h"
#include "graphics/FlxBar.h"

namespace
{
// The bar finds "health" by name through the reflection table, which chains to the FlxBasic table
// and is built once on first use.
struct Holder : FlxBasic
{
    double health = 1;
    static const ReflectTable& classTable()
    {
        static const ReflectTable t = [] {
            ReflectTable r("Holder", &FlxBasic::classTable());
            r.property("health", [](const Reflectable& o) { return Dynamic(static_cast<const Holder&>(o).health); });
            return r;
        }();
        return t;
    }
    const ReflectTable& reflectTable() const override { return classTable(); }
};
}  // namespace

TEST(FlxBar, PercentFollowsBoundFieldEachUpdate)
{
    Holder h;
    FlxBar bar(0, 0, FlxBarFillDirection::RIGHT_TO_LEFT, 100, 10, &h, "health", 0, 2);
    bar.createFilledBar(0xFFFF0000, 0xFF00FF00);
    EXPECT_DOUBLE_EQ(bar.percent(), 50);
    h.health = 0.39;  // 19.5 %: floored
    bar.update(0);
    EXPECT_DOUBLE_EQ(bar.percent(), 19);
    h.health = 5;  // clamped to max
    bar.update(0);
    EXPECT_DOUBLE_EQ(bar.value(), 2);
    EXPECT_DOUBLE_EQ(bar.percent(), 100);

    h.health = 0.5;
    bar.update(0);
    // Right to left: the fill covers the right quarter.
    EXPECT_EQ(bar.filledLength(), 25);
    auto px = bar.pixels();
    EXPECT_EQ(px->getPixel32(99, 5), 0xFF00FF00u);
    EXPECT_EQ(px->getPixel32(75, 5), 0xFF00FF00u);
    EXPECT_EQ(px->getPixel32(74, 5), 0xFFFF0000u);

    // Only destroy() is called; the object itself still exists, so writing health stays valid and
    // shows that the bar keeps its last value, 0.5.
    h.destroy();  // a destroyed parent is no longer read
    h.health = 2;
    bar.update(0);
    EXPECT_DOUBLE_EQ(bar.value(), 0.5);
}

TEST(FlxBar, UnboundBarDivisionsAndBorder)
{
    FlxBar bar(10, 20, FlxBarFillDirection::LEFT_TO_RIGHT, 50, 8, nullptr, "", 0, 90000, true);
    EXPECT_DOUBLE_EQ(bar.value(), 0);
    EXPECT_DOUBLE_EQ(bar.width, 50);
    EXPECT_DOUBLE_EQ(bar.height, 8);
    EXPECT_DOUBLE_EQ(bar.x, 10);
    bar.numDivisions = 10;
    bar.setValue(44999);  // 4.9999 of 10 divisions: 4 steps of 5 px
    EXPECT_EQ(bar.filledLength(), 20);
    bar.numDivisions = 1000;
    // At 1000 divisions a step is 0.05 px. The fill comes to just under 25 pixels and is rounded
    // to 25, not cut to 24.
    EXPECT_EQ(bar.filledLength(), 25);
    bar.createFilledBar(0xFF808080, 0xFF00FF00, true, 0xFFFFFFFF);
    auto px = bar.pixels();
    EXPECT_EQ(px->getPixel32(0, 4), 0xFFFFFFFFu);   // border
    EXPECT_EQ(px->getPixel32(10, 4), 0xFF00FF00u);  // filled
    EXPECT_EQ(px->getPixel32(30, 4), 0xFF808080u);  // empty
    bar.setRange(0, 10);  // the value is clamped into a new range
    EXPECT_DOUBLE_EQ(bar.value(), 10);
}
