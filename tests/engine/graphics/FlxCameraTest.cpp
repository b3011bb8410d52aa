#include <gtest/gtest.h>

#include <cmath>

#include "core/FlxG.h"
#include "core/FlxGroup.h"
#include "core/FlxObject.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxCameraFrontEnd.h"

TEST(FlxCamera, DefaultsAndZoomAboutTheCentre)
{
    FlxCamera cam;
    EXPECT_EQ(cam.width, FlxG::width);
    EXPECT_EQ(cam.height, FlxG::height);
    EXPECT_EQ(cam.zoom, 1);
    EXPECT_EQ(cam.bgColor, 0xFF000000u);
    FlxCamera zeroZoom(0, 0, 100, 50, 0);
    EXPECT_EQ(zeroZoom.zoom, 1);

    FlxCamera hud(280, 10, 200, 100, 2);
    // The centre stays put; other points move away from it.
    FlxPoint c = hud.toGameScreen({100, 50});
    EXPECT_DOUBLE_EQ(c.x, 380);
    EXPECT_DOUBLE_EQ(c.y, 60);
    FlxPoint tl = hud.toGameScreen({50, 25});
    EXPECT_DOUBLE_EQ(tl.x, 280);
    EXPECT_DOUBLE_EQ(tl.y, 10);
    EXPECT_DOUBLE_EQ(hud.viewLeft(), 50);
    EXPECT_DOUBLE_EQ(hud.viewWidth(), 100);

    // Tweens and scripts reach the fields by name; a colour may come as a signed 32-bit value.
    ASSERT_TRUE(hud.setProperty("zoom", Dynamic(1.3)));
    EXPECT_DOUBLE_EQ(hud.zoom, 1.3);
    ASSERT_TRUE(hud.setProperty("bgColor", Dynamic(int(0xFF000000u - 0x100000000ll))));
    EXPECT_EQ(hud.bgColor, 0xFF000000u);
    Dynamic a;
    ASSERT_TRUE(hud.getProperty("angle", a));
    EXPECT_EQ(a.asFloat(), 0);
    hud.zoom = 2;

    hud.scroll.set(10, 20);
    FlxPoint p = hud.toCameraSpace(100, 100, {0.5, 0});
    EXPECT_DOUBLE_EQ(p.x, 95);
    EXPECT_DOUBLE_EQ(p.y, 100);
}

TEST(FlxCamera, FollowLerpsTowardTheTargetCentre)
{
    FlxCamera cam(0, 0, 200, 100);
    FlxObject target(500, 300, 2, 2);
    cam.focusOn({100, 50});
    EXPECT_EQ(cam.scroll, FlxPoint(0, 0));
    cam.follow(&target, FlxCameraFollowStyle::LOCKON, 0.25);
    cam.update(1.0 / 60);
    // goal = (501 - 100, 301 - 50) = (401, 251)
    EXPECT_DOUBLE_EQ(cam.scroll.x, 401 * 0.25);
    EXPECT_DOUBLE_EQ(cam.scroll.y, 251 * 0.25);
    cam.update(1.0 / 60);
    EXPECT_DOUBLE_EQ(cam.scroll.x, 401 * 0.25 + (401 - 401 * 0.25) * 0.25);
    // A lerp above 1 snaps; follow(nullptr) stops.
    cam.follow(&target, FlxCameraFollowStyle::LOCKON, 3);
    cam.update(0.1);
    EXPECT_EQ(cam.scroll, FlxPoint(401, 251));
    cam.follow(nullptr);
    target.x = 0;
    cam.update(0.1);
    EXPECT_EQ(cam.scroll, FlxPoint(401, 251));
    // A destroyed target is let go.
    {
        FlxObject gone(0, 0, 0, 0);
        cam.follow(&gone, FlxCameraFollowStyle::LOCKON, 1);
    }
    cam.update(0.1);
    EXPECT_EQ(cam.scroll, FlxPoint(401, 251));
}

TEST(FlxCamera, FlashAndFadeTiming)
{
    FlxCamera cam(0, 0, 10, 10);
    int flashDone = 0, fadeDone = 0;
    cam.flash(0xFFFFFFFF, 1, [&] { ++flashDone; });
    EXPECT_DOUBLE_EQ(cam.flashAlpha(), 1);
    cam.update(0.25);
    EXPECT_NEAR(cam.flashAlpha(), 0.75, 1e-9);
    // A second flash without force is ignored while the first runs.
    cam.flash(0xFFFF0000, 4);
    EXPECT_EQ(cam.flashColor(), 0xFFFFFFFFu);
    cam.update(0.5);
    cam.update(0.25);
    EXPECT_EQ(cam.flashAlpha(), 0);
    EXPECT_EQ(flashDone, 1);
    cam.update(1);
    EXPECT_EQ(flashDone, 1);

    cam.fade(0xFF000000, 2, false, [&] { ++fadeDone; });
    cam.update(1);
    EXPECT_NEAR(cam.fadeAlpha(), 0.5, 1e-5);
    cam.update(1.5);
    EXPECT_EQ(cam.fadeAlpha(), 1);  // a finished fade-out stays covered
    EXPECT_EQ(fadeDone, 1);
    cam.update(5);
    EXPECT_EQ(cam.fadeAlpha(), 1);
    EXPECT_EQ(fadeDone, 1);
    // Fade in from the colour; a callback may start the next effect.
    cam.fade(0xFF000000, 0.5, true, [&] {
        ++fadeDone;
        cam.fade(0xFFFFFFFF, 1);
    });
    cam.update(0.25);
    EXPECT_NEAR(cam.fadeAlpha(), 0.5, 1e-5);
    cam.update(0.25);
    EXPECT_EQ(fadeDone, 2);
    EXPECT_EQ(cam.fadeColor(), 0xFFFFFFFFu);
    cam.stopFX();
    EXPECT_EQ(cam.fadeAlpha(), 0);
}

TEST(FlxCamera, ShakeStaysWithinIntensityAndEnds)
{
    FlxCamera cam(0, 0, 1000, 500);
    bool done = false;
    cam.shake(0.002, 0.1, [&] { done = true; });
    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        cam.update(0.01);
        FlxPoint o = cam.shakeOffset();
        EXPECT_LE(std::abs(o.x), 2.0);
        EXPECT_LE(std::abs(o.y), 1.0);
        moved = moved || o.x != 0 || o.y != 0;
    }
    EXPECT_TRUE(moved);
    cam.update(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(cam.shakeOffset(), FlxPoint(0, 0));
}

TEST(FlxCameraFrontEnd, ResetAddAndDefaultCameras)
{
    FlxCameraFrontEnd cams;
    FlxCamera* game = cams.reset(new FlxCamera());
    EXPECT_EQ(FlxG::camera, game);
    FlxCamera* hud = cams.add(new FlxCamera());
    hud->bgColor = 0;
    ASSERT_EQ(cams.list.size(), 2u);
    EXPECT_EQ(cams.list[1], hud);
    // Until a state chooses, objects without cameras draw on all of them.
    EXPECT_EQ(FlxCamera::defaultCameras, cams.list);
    FlxCamera::defaultCameras = {game};
    FlxCamera* third = cams.add(new FlxCamera());
    EXPECT_EQ(FlxCamera::defaultCameras, std::vector<FlxCamera*>{game});
    cams.remove(third);
    EXPECT_EQ(cams.list.size(), 2u);
    // Reset deletes the old cameras and starts over with one.
    FlxCamera* fresh = cams.reset();
    EXPECT_EQ(cams.list, std::vector<FlxCamera*>{fresh});
    EXPECT_EQ(FlxCamera::defaultCameras, std::vector<FlxCamera*>{fresh});
    EXPECT_EQ(FlxG::camera, fresh);
    cams.remove(fresh);
    EXPECT_EQ(FlxG::camera, nullptr);
    EXPECT_TRUE(FlxCamera::defaultCameras.empty());
}

// A camera added as no default draw target never joins the defaults, and does not stop the
// defaults from following the cameras added after it.
TEST(FlxCameraFrontEnd, AddWithoutDefaultDrawTarget)
{
    FlxCameraFrontEnd cams;
    FlxCamera* game = cams.reset(new FlxCamera());
    FlxCamera* overlay = cams.add(new FlxCamera(), false);
    EXPECT_EQ(cams.list, (std::vector<FlxCamera*>{game, overlay}));
    EXPECT_EQ(FlxCamera::defaultCameras, std::vector<FlxCamera*>{game});
    EXPECT_FALSE(cams.isDefaultDrawTarget(overlay));
    EXPECT_TRUE(cams.isDefaultDrawTarget(game));
    FlxCamera* hud = cams.add(new FlxCamera());
    EXPECT_EQ(FlxCamera::defaultCameras, (std::vector<FlxCamera*>{game, hud}));
    EXPECT_EQ(FlxG::camera, game);

    // A state's own choice of defaults is kept by later adds either way.
    FlxCamera::defaultCameras = {hud};
    FlxCamera* extra = cams.add(new FlxCamera());
    EXPECT_EQ(FlxCamera::defaultCameras, std::vector<FlxCamera*>{hud});
    cams.remove(extra);
    cams.remove(overlay);
    EXPECT_FALSE(cams.isDefaultDrawTarget(overlay));

    // After a reset everything added counts as a default again.
    FlxCamera* fresh = cams.reset();
    FlxCamera* again = cams.add(new FlxCamera());
    EXPECT_EQ(FlxCamera::defaultCameras, (std::vector<FlxCamera*>{fresh, again}));
    cams.remove(again);
    cams.remove(fresh);
}

// The topmost camera of a state's own skips an overlay's camera above it; objects name cameras
// weakly, so one that names a deleted camera draws nowhere and never reads it.
TEST(FlxCameraFrontEnd, TopmostOwnCameraAndCamerasGoneUnderTheirObjects)
{
    FlxCameraFrontEnd cams;
    FlxCamera* game = cams.reset(new FlxCamera());
    FlxCamera* hud = cams.add(new FlxCamera());
    FlxCamera* wipe = cams.add(new FlxCamera(), false);
    EXPECT_EQ(cams.list.back(), wipe);
    EXPECT_EQ(cams.topmost(), hud);

    struct Probe : FlxBasic
    {
        std::vector<FlxCamera*> seen;
        void draw() override { seen = FlxCamera::defaultCameras; }
    };
    FlxTypedGroup<Probe> overlay;
    auto* probe = overlay.add(new Probe());
    overlay.cameras = {wipe, hud};
    overlay.draw();
    EXPECT_EQ(probe->seen, (std::vector<FlxCamera*>{wipe, hud}));

    cams.remove(wipe);  // deleted while the overlay still names it
    EXPECT_EQ(overlay.cameras.live(), std::vector<FlxCamera*>{hud});
    EXPECT_EQ(overlay.cameras.front(), hud);
    overlay.draw();
    EXPECT_EQ(probe->seen, std::vector<FlxCamera*>{hud});

    overlay.cameras = {hud};
    cams.remove(hud);
    EXPECT_FALSE(overlay.cameras.empty());
    EXPECT_EQ(overlay.cameras.front(), nullptr);
    overlay.draw();
    EXPECT_TRUE(probe->seen.empty()) << "members of an object whose cameras are gone draw nowhere";
    EXPECT_EQ(cams.topmost(), game);
    cams.remove(game);
    EXPECT_EQ(cams.topmost(), nullptr);
}
