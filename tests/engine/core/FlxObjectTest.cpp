#include <gtest/gtest.h>

#include "core/FlxGroup.h"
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

// Boxes overlap when they share area; touching edges do not. A 4-pixel line against a note
// box, as the chart editor tests its notes against the strum line.
TEST(FlxObject, OverlapsAnotherBoxOrAnyMemberOfAGroup)
{
    FlxObject note(100, 100, 40, 40);
    struct Case
    {
        double x, y, w, h;
        bool want;
    };
    const Case cases[] = {
        {0, 120, 400, 4, true},    // a line across the middle
        {0, 96, 400, 4, false},    // ends exactly at the top edge
        {0, 97, 400, 4, true},     // one pixel in
        {0, 140, 400, 4, false},   // starts exactly at the bottom edge
        {139.5, 100, 1, 1, true},  // inside the right edge
        {140, 100, 1, 1, false},   // touching it
        {110, 110, 5, 5, true},    // wholly inside
        {50, 50, 200, 200, true},  // wholly around
        {100, 100, 0, 0, false},   // no area
    };
    for (const auto& c : cases) {
        FlxObject other(c.x, c.y, c.w, c.h);
        EXPECT_EQ(note.overlaps(other), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(other.overlaps(note), c.want) << "reversed";
    }
    FlxObject line(0, 120, 400, 4);
    line.exists = false;
    EXPECT_FALSE(note.overlaps(line));

    // A group: any existing member; null slots and nested groups are fine.
    FlxTypedGroup<FlxObject> notes;
    notes.add(new FlxObject(0, 0, 10, 10));
    notes.members.push_back(nullptr);
    FlxObject* hit = notes.add(new FlxObject(0, 118, 10, 10));
    FlxObject strumLine(0, 120, 400, 4);
    EXPECT_TRUE(strumLine.overlaps(notes));
    hit->exists = false;
    EXPECT_FALSE(strumLine.overlaps(notes));
    FlxGroup outer;
    auto* inner = new FlxTypedGroup<FlxObject>();
    inner->add(new FlxObject(390, 121, 4, 4));
    outer.add(inner);
    EXPECT_TRUE(strumLine.overlaps(outer));
    inner->exists = false;
    EXPECT_FALSE(strumLine.overlaps(outer));
}

// In screen space each box stands where its camera shows it, with its own scroll factor: a HUD
// box (factor 0) and a world box meet on screen though apart in the world.
TEST(FlxObject, OverlapsInScreenSpaceAndPoints)
{
    FlxCamera cam;
    cam.scroll.set(1000, 0);
    FlxObject hud(10, 10, 20, 20);
    hud.scrollFactor.set(0, 0);
    FlxObject world(1015, 15, 20, 20);
    EXPECT_FALSE(hud.overlaps(world));
    EXPECT_TRUE(hud.overlaps(world, true, &cam));
    hud.cameras = {&cam};  // its first camera by default
    EXPECT_TRUE(hud.overlaps(world, true));

    struct Case
    {
        double px, py;
        bool world, screen;
    };
    const Case cases[] = {
        {1015, 15, true, false},  // top-left corner, in
        {1035, 15, false, false}, // right edge, out
        {1034.9, 34.9, true, false},
        {15, 15, false, true},    // the box's place on screen
        {35, 15, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(world.overlapsPoint({c.px, c.py}), c.world) << c.px << "," << c.py;
        EXPECT_EQ(world.overlapsPoint({c.px, c.py}, true, &cam), c.screen) << c.px << "," << c.py << " on screen";
    }
    world.exists = false;
    EXPECT_FALSE(world.overlapsPoint({1015, 15}));
}

}  // namespace
