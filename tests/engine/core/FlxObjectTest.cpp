#include <gtest/gtest.h>

#include "core/FlxObject.h"
#include "graphics/FlxCamera.h"

namespace {

TEST(FlxObject, MotionIntegratesVelocityAccelerationAndDrag)
{
    struct Case
    {
        double v, a, drag, dt;
        double wantV, wantX;
    };
    const Case cases[] = {
        {10, 0, 0, 0.5, 10, 5},        // constant velocity
        {0, 4, 0, 0.5, 2, 0.5},        // x += (0 + 2) / 2 * 0.5
        {10, 0, 4, 0.5, 8, 4.5},       // drag slows toward 0
        {-10, 0, 4, 0.5, -8, -4.5},
        {1, 0, 4, 0.5, 0, 0.25},       // drag stops at 0, never reverses
        {10, -4, 100, 0.5, 8, 4.5},    // drag is ignored while accelerating
    };
    for (const Case& c : cases) {
        FlxObject o;
        o.velocity.x = c.v;
        o.acceleration.x = c.a;
        o.drag.x = c.drag;
        o.update(c.dt);
        EXPECT_DOUBLE_EQ(o.velocity.x, c.wantV) << c.v << " " << c.a << " " << c.drag;
        EXPECT_DOUBLE_EQ(o.x, c.wantX) << c.v << " " << c.a << " " << c.drag;
        EXPECT_DOUBLE_EQ(o.y, 0);
    }
}

TEST(FlxObject, ScreenPositionFollowsCameraScrollTimesScrollFactor)
{
    FlxCamera cam;
    cam.scroll.set(100, 50);
    FlxObject o(300, 200, 1, 1);
    EXPECT_EQ(o.getScreenPosition(&cam), FlxPoint(200, 150));
    o.scrollFactor.set(0.5, 0);
    EXPECT_EQ(o.getScreenPosition(&cam), FlxPoint(250, 200));
}

TEST(FlxObject, MotionMembersAreReachableByName)
{
    FlxObject o;
    EXPECT_TRUE(o.setProperty("velocity.x", Dynamic(3.5)));
    EXPECT_TRUE(o.setProperty("acceleration.y", Dynamic(2)));
    EXPECT_TRUE(o.setProperty("drag.x", Dynamic(1)));
    EXPECT_EQ(o.velocity.x, 3.5);
    EXPECT_EQ(o.acceleration.y, 2);
    Dynamic v;
    ASSERT_TRUE(o.getProperty("drag.x", v));
    EXPECT_EQ(v.asFloat(), 1);
    Dynamic none;
    EXPECT_TRUE(o.callMethod("setPosition", {Dynamic(4), Dynamic(5)}, none));
    EXPECT_EQ(o.x, 4);
    EXPECT_EQ(o.y, 5);
}

}  // namespace
