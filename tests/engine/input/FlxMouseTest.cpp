/*
 * Checks how the mouse turns window positions into game, screen and world positions, and how its
 * wheel, buttons and cursor follow update(). A window position first loses the letterbox bars and
 * the window scale, which gives the game position; a camera's placement, zoom and scroll then lead
 * to the world. Moves refresh the game position at once, while wheel and button events wait for
 * update(). The Mouse fixture lends its own camera to FlxG::camera and puts the old one back.
 */
#include <gtest/gtest.h>

#include "core/FlxG.h"
#include "core/FlxObject.h"
#include "graphics/FlxCamera.h"
#include "input/FlxMouse.h"
#include "platform/Backend.h"
#include "platform/NullBackend.h"

namespace {

TEST(FlxMouseConversion, GameToWorldTable)
{
    struct Case {
        // gx and gy are the game position fed in, and wx and wy the world position expected for
        // the given camera.
        double gx, gy;
        FlxMouseCameraView view;
        double wx, wy;
    };
    auto view = [](double x, double y, double w, double h, double zoom, double sx, double sy) {
        FlxMouseCameraView v;
        v.x = x, v.y = y, v.width = w, v.height = h, v.zoom = zoom, v.scrollX = sx, v.scrollY = sy;
        return v;
    };
    const Case cases[] = {
        {100, 50, view(0, 0, 1280, 720, 1, 0, 0), 100, 50},
        {100, 50, view(0, 0, 1280, 720, 1, 30, -20), 130, 30},
        // Zoom 2 about the centre: the centre stays, other points halve their distance to it.
        {640, 360, view(0, 0, 1280, 720, 2, 0, 0), 640, 360},
        {0, 0, view(0, 0, 1280, 720, 2, 0, 0), 320, 180},
        {1280, 720, view(0, 0, 1280, 720, 0.5, 0, 0), 1920, 1080},
        {0, 0, view(0, 0, 1280, 720, 1.05, 100, 0), 100 + 640 - 640 / 1.05, 360 - 360 / 1.05},
        // A camera placed on the screen.
        {110, 220, view(100, 200, 400, 300, 1, 0, 0), 10, 20},
        {300, 350, view(100, 200, 400, 300, 2, 5, 5), 205, 155},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy << " zoom " << c.view.zoom);
        // The position is taken relative to the camera, scaled about the camera's centre and
        // shifted by the scroll. For the last row, 300 - 100 = 200 is the centre of a 400 wide
        // camera, so zoom 2 leaves it alone and scroll 5 makes it 205.
        FlxPoint w = FlxMouse::gameToWorld(c.gx, c.gy, c.view);
        EXPECT_NEAR(w.x, c.wx, 1e-9);
        EXPECT_NEAR(w.y, c.wy, 1e-9);
        FlxPoint s = FlxMouse::gameToScreen(c.gx, c.gy, c.view);
        // The screen position is the world position without the scroll, so one table serves both
        // conversions.
        EXPECT_NEAR(s.x, c.wx - c.view.scrollX, 1e-9);
        EXPECT_NEAR(s.y, c.wy - c.view.scrollY, 1e-9);
    }
}

TEST(FlxMouseConversion, InvertsTheCameraDrawing)
{
    FlxCamera cam(40, 30, 800, 600, 1.3);
    cam.scroll.set(-12, 77);
    FlxPoint world{250, 310};
    // The point takes the camera's drawing path to the screen and must come back through the
    // mouse's path. If one of them changed its zoom or scroll rule alone, the cursor would miss
    // what is drawn.
    FlxPoint onScreen = cam.toGameScreen(cam.toCameraSpace(world.x, world.y));
    FlxPoint back = FlxMouse::gameToWorld(onScreen.x, onScreen.y, FlxMouseCameraView::of(cam));
    EXPECT_NEAR(back.x, world.x, 1e-9);
    EXPECT_NEAR(back.y, world.y, 1e-9);
}

TEST(FlxMouseConversion, Letterbox)
{
    struct Case { int ww, wh, gw, gh; double scale, ox, oy; };
    // The smaller ratio becomes the scale and the leftover is split evenly: 640x720 gives 640/1280
    // = 0.5, a picture 360 high and bars of (720 - 360)/2 = 180.
    const Case cases[] = {
        {1280, 720, 1280, 720, 1, 0, 0},
        {1920, 1080, 1280, 720, 1.5, 0, 0},
        {1280, 1000, 1280, 720, 1, 0, 140},
        {2000, 720, 1280, 720, 1, 360, 0},
        {640, 720, 1280, 720, 0.5, 0, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh);
        auto v = FlxMouseViewport::letterbox(c.ww, c.wh, c.gw, c.gh);
        EXPECT_DOUBLE_EQ(v.scaleX, c.scale);
        EXPECT_DOUBLE_EQ(v.scaleY, c.scale);
        EXPECT_DOUBLE_EQ(v.offsetX, c.ox);
        EXPECT_DOUBLE_EQ(v.offsetY, c.oy);
    }
    // A window of size zero falls back to scale 1, because window positions are later divided by
    // the scale.
    auto none = FlxMouseViewport::letterbox(0, 0, 1280, 720);
    EXPECT_DOUBLE_EQ(none.scaleX, 1);
}

class Mouse : public ::testing::Test
{
protected:
    FlxMouse mouse;
    FlxCamera cam{0, 0, 1280, 720, 1};
    FlxCamera* savedCamera = nullptr;

    void SetUp() override
    {
        // FlxG::camera is global and `cam` dies with the fixture, so the old pointer is kept and
        // restored.
        savedCamera = FlxG::camera;
        FlxG::camera = &cam;
    }
    void TearDown() override { FlxG::camera = savedCamera; }
};

TEST_F(Mouse, PositionGoesThroughLetterboxZoomAndScroll)
{
    mouse.setViewport(FlxMouseViewport::letterbox(1920, 1200, 1280, 720));  // scale 1.5, bars of 60
    // 960/1.5 = 640 and (600 - 60)/1.5 = 360, the centre of the game, known without an update.
    mouse.handleMove(960, 600);
    EXPECT_DOUBLE_EQ(mouse.gameX, 640);
    EXPECT_DOUBLE_EQ(mouse.gameY, 360);
    mouse.handleMove(0, 60 + 1.5 * 100);
    cam.zoom = 2;
    cam.scroll.set(1000, 0);
    // The camera changed after the last move, so x and y are brought up to date by update() even
    // though the mouse stood still.
    mouse.update();
    EXPECT_DOUBLE_EQ(mouse.x, 1000 + 320);
    // Game y is 100, and zoom 2 halves its distance to the centre: 360 + (100 - 360)/2 = 230.
    EXPECT_DOUBLE_EQ(mouse.y, 180 + 50);
    EXPECT_DOUBLE_EQ(mouse.screenX, 320);
    FlxCamera other(0, 0, 1280, 720, 1);
    // The other camera has no zoom or scroll, so the game position (0, 100) comes back unchanged.
    EXPECT_DOUBLE_EQ(mouse.getWorldPosition(&other).x, 0);
    EXPECT_DOUBLE_EQ(mouse.getScreenPosition(&other).y, 100);
}

TEST_F(Mouse, WheelBelongsToOneUpdate)
{
    mouse.handleWheel(1);
    mouse.handleWheel(1);
    // Wheel events add up until the next update: 1 + 1 - 3 = -1.
    mouse.handleWheel(-3);
    EXPECT_EQ(mouse.wheel, 0);
    mouse.update();
    EXPECT_EQ(mouse.wheel, -1);
    mouse.update();
    EXPECT_EQ(mouse.wheel, 0) << "a second update in the same frame sees no wheel";
    mouse.handleWheel(2);
    // Reset also drops wheel movement that has not been delivered yet.
    mouse.reset();
    mouse.update();
    EXPECT_EQ(mouse.wheel, 0);
}

TEST_F(Mouse, LeftButtonStates)
{
    BackendEvent e;
    e.type = BackendEvent::Type::MouseDown;
    e.button = 0;
    EXPECT_TRUE(mouse.handleEvent(e));
    mouse.update();
    EXPECT_TRUE(mouse.justPressed());
    EXPECT_TRUE(mouse.pressed());
    mouse.update();
    EXPECT_FALSE(mouse.justPressed());
    EXPECT_TRUE(mouse.pressed());
    e.type = BackendEvent::Type::MouseUp;
    mouse.handleEvent(e);
    mouse.update();
    EXPECT_TRUE(mouse.justReleased());
    EXPECT_FALSE(mouse.pressed());

    e.type = BackendEvent::Type::MouseDown;
    // The button queries without an argument mean the left button, 0. Button 2 has its own state,
    // read through checkButton().
    e.button = 2;
    mouse.handleEvent(e);
    mouse.update();
    EXPECT_FALSE(mouse.pressed()) << "the right button is not the left";
    EXPECT_TRUE(mouse.checkButton(2, FlxInputState::JUST_PRESSED));
}

TEST_F(Mouse, OverlapsUsesTheObjectsCameraAndScrollFactor)
{
    FlxObject box(100, 100, 50, 50);
    mouse.handleMove(120, 120);
    EXPECT_TRUE(mouse.overlaps(box));
    mouse.handleMove(150, 120);  // right edge is outside
    EXPECT_FALSE(mouse.overlaps(box));
    // The box covers 100 up to but not including 150 on both axes, so 149.5 still counts as
    // inside.
    mouse.handleMove(100, 149.5);
    EXPECT_TRUE(mouse.overlaps(box));

    // Scrolled camera: a world object moves away, a HUD object (scroll factor 0) stays.
    FlxCamera scrolled(0, 0, 1280, 720, 1);
    scrolled.scroll.set(100, 0);
    box.cameras = {&scrolled};
    // With scroll 100 the mouse at 120 points at world x 220, past the box. At 20 it points at
    // 120, inside it.
    mouse.handleMove(120, 120);
    EXPECT_FALSE(mouse.overlaps(box));
    mouse.handleMove(20, 120);
    EXPECT_TRUE(mouse.overlaps(box));
    // With factor 0 the scroll no longer moves the box, so it is back at screen x 100 to 150: the
    // mouse at 20 misses and at 120 hits.
    box.scrollFactor.set(0, 0);
    EXPECT_FALSE(mouse.overlaps(box));
    mouse.handleMove(120, 120);
    EXPECT_TRUE(mouse.overlaps(box));
}

TEST_F(Mouse, CursorVisibilityReachesThePlatform)
{
    NullBackend platform;
    Backend* saved = FlxG::backend;
    FlxG::backend = &platform;
    mouse.visible = false;
    mouse.update();
    EXPECT_FALSE(platform.cursorVisible());
    mouse.visible = true;
    mouse.update();
    EXPECT_TRUE(platform.cursorVisible());

    NullBackend next;  // a new platform is told too
    // `visible` is still true from before, so comparing it with its last value alone would skip
    // this backend and leave its cursor hidden.
    next.setCursorVisible(false);
    FlxG::backend = &next;
    mouse.update();
    EXPECT_TRUE(next.cursorVisible());
    // Both platforms are local to this test, so the global pointer must be restored before they go
    // out of scope.
    FlxG::backend = saved;
}

}  // namespace
