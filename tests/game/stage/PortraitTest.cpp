/*
 * Tests a portrait on its own: how it is scaled and placed, how frames are chosen, and how its
 * timed effects run. The portraits are local objects never added to the state, yet running the
 * driver moves and fades them, so the effects advance with the engine's clock and not through the
 * portrait's own update. Each effect sets its starting value at once and reaches the end value
 * after its duration.
 */
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "game/stage/DialogueTestEnv.h"

namespace {

using PortraitTest = DialogueFixture;

TEST_F(PortraitTest, BuildsHiddenWithItsBottomOnTheReferenceLine)
{
    Portrait p(100, 155, "bf");
    EXPECT_FALSE(p.visible);
    EXPECT_DOUBLE_EQ(p.resize, 0.9);
    EXPECT_DOUBLE_EQ(p.width, 3);  // int(4 x 0.9)
    EXPECT_DOUBLE_EQ(p.refx, 100);
    // The reference is the bottom edge, so frames of different heights stand on one line;
    // playFrame restores y + height to it.
    EXPECT_DOUBLE_EQ(p.refy, 155 + p.height);
    EXPECT_TRUE(p.antialiasing);
    EXPECT_EQ(p.animation.name(), "default");

    // Starts from a frame other than "default", so that keeping the old frame can be told from
    // falling back to the first one.
    p.playFrame("fear");
    p.flipX = true;
    p.playFrame("happy");  // not a frame of this sheet: the frame stays, the place resets
    EXPECT_TRUE(p.visible);
    EXPECT_FALSE(p.flipX);
    EXPECT_EQ(p.animation.name(), "fear");
    EXPECT_DOUBLE_EQ(p.y + p.height, p.refy);
    p.playFrame();
    EXPECT_EQ(p.animation.name(), "fear");

    TraceCapture cap;
    Portrait stranger(0, 0, "someoneElse");  // the fallback sheet, which defines no frames
    EXPECT_DOUBLE_EQ(stranger.resize, 0.35);
    EXPECT_EQ(stranger.animation.curAnim, nullptr);
    Portrait narrator(0, 9999, "noChar");
    EXPECT_DOUBLE_EQ(narrator.resize, 0.35);
    EXPECT_TRUE(narrator.animation.exists("default"));
    // The animation is defined but not started, unlike "bf", which begins on "default".
    EXPECT_EQ(narrator.animation.curAnim, nullptr);
}

TEST_F(PortraitTest, EffectsMoveFromAndToTheirPlaces)
{
    struct Case
    {
        const char* name;
        void (Portrait::*effect)(double);
        double startX, endX;
    };
    // refx 100, width 3; the mirrored place is 1280 - 100 - 3.
    const Case cases[] = {
        {"enterStageLeft", &Portrait::effectEnterStageLeft, -3, 100},
        {"enterStageRight", &Portrait::effectEnterStageRight, 1280, 100},
        {"exitStageLeft", &Portrait::effectExitStageLeft, 100, -3},
        {"exitStageRight", &Portrait::effectExitStageRight, 100, 1280},
        {"toLeft", &Portrait::effectToLeft, 1177, 100},
        {"toRight", &Portrait::effectToRight, 100, 1177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Portrait p(100, 155, "bf");
        p.playFrame("default");
        (p.*c.effect)(0.5);
        EXPECT_DOUBLE_EQ(p.x, c.startX);
        driver->run(0.25);
        EXPECT_GT(std::abs(p.x - c.startX), 0);
        // 0.25 + 0.3 = 0.55 s is past the 0.5 s duration, so the move is complete before the
        // portrait goes out of scope.
        driver->run(0.3);
        EXPECT_DOUBLE_EQ(p.x, c.endX);
    }
}

TEST_F(PortraitTest, FadesFlipsAndHide)
{
    Portrait p(100, 155, "gf");
    p.playFrame("default");
    p.effectFadeOut(0.5);
    driver->run(0.25);
    EXPECT_NEAR(p.alpha, 0.5, 0.05);
    p.hide();  // stops the fade and restores full alpha
    // Runs beyond the rest of the fade: a tween that was still alive would pull alpha down again.
    driver->run(0.5);
    EXPECT_DOUBLE_EQ(p.alpha, 1);
    EXPECT_FALSE(p.visible);

    // A duration that is not a number takes the default second.
    p.effectFadeIn(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(p.alpha, 0);
    driver->run(0.5);
    EXPECT_NEAR(p.alpha, 0.5, 0.05);
    driver->run(0.6);
    EXPECT_DOUBLE_EQ(p.alpha, 1);

    p.effectFlipDirection();
    p.effectFlipDirection();  // set, not toggled
    EXPECT_TRUE(p.flipX);
    p.effectFlipRight();
    EXPECT_DOUBLE_EQ(p.x, p.mirroredX());
    EXPECT_TRUE(p.flipX);
}

}  // namespace
