/*
 * Checks the test harness itself: a temporary working directory, and a driver that steps the game
 * without a real window. The driver sets up the shared FlxG state when it is built and puts it
 * back when it is destroyed, so the tests wrap it in a block or lambda and look at what remains.
 * Audio and rendering are then checked against a simulated card and an offscreen GL frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxRenderer.h"

namespace {

TEST(HeadlessDriver, TempCwdIsFreshAndGoesAway)
{
    auto before = std::filesystem::current_path();
    std::filesystem::path made;
    {
        TempCwd cwd;
        made = cwd.path();
        EXPECT_EQ(std::filesystem::current_path(), made);
        EXPECT_TRUE(std::filesystem::is_empty(made));
        // Leaves nested directories behind, so the clean-up has to remove a whole tree and not
        // just an empty directory.
        std::filesystem::create_directories("assets/replays");
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(HeadlessDriver, LeavesTheEngineCleanForTheNextRun)
{
    {
        auto* s = new LogState();
        HeadlessDriver driver(s);
        driver.step(1);
        FlxG::stage.addEventListener("keyDown", [](const KeyboardEvent&) {});
        FlxG::fixedTimestep = false;
        driver.focusLost();
        driver.step(1);
    }
    // FlxG is shared by the whole process, so the listener, the time step mode and the lost focus
    // set above would otherwise carry over into the next test.
    EXPECT_EQ(FlxG::game, nullptr);
    EXPECT_EQ(FlxG::state, nullptr);
    EXPECT_EQ(FlxG::backend, nullptr);
    EXPECT_FALSE(FlxG::stage.hasEventListener("keyDown"));
    EXPECT_TRUE(FlxG::fixedTimestep);
    EXPECT_TRUE(FlxG::window.focused());
}

// The simulated card calls the mixer back buffer by buffer at its own rate: music runs at that
// rate on the device clock, and the same seed plays the same run again.
TEST(HeadlessDriver, SimulatedCardPlaysAtItsOwnRateRepeatably)
{
    auto once = [] {
        HeadlessDriver::Options card;
        card.simulatedAudio = true;
        card.audioRate = 0.95;
        card.audioJitter = 0.002;
        HeadlessDriver driver(new LogState(), card);
        driver.step(1200);  // ten seconds for the device clock to settle
        FlxSound* music = FlxG::sound.playMusic(SoundData::fromPcm(std::vector<float>(44100 * 10, 0.0f), 1, 44100));
        driver.step(12);
        const double frames = driver.audioFramesPlayed(), time = music->time();
        driver.step(240);
        // 240 steps are two seconds at 120 a second: 2 * 0.95 * 44100 = 83790 frames, or 1900 ms
        // of music. The jitter must leave no mark on the frame count.
        EXPECT_NEAR(driver.audioFramesPlayed() - frames, 2 * 0.95 * 44100, 1e-6);
        EXPECT_NEAR(music->time() - time, 2 * 0.95 * 1000, 1.0);
        EXPECT_NEAR(FlxG::sound.mixer().clockRate(), 0.95, 1e-3);
        return music->time();
    };
    EXPECT_EQ(once(), once());
}

// Real rendering through SDL's offscreen driver: a sub-state's background fills its camera.
TEST(HeadlessDriver, OffscreenGLReadsFramesBack)
{
    HeadlessDriver::Options options;
    options.offscreenGL = true;
    options.width = 320;
    options.height = 180;
    auto* s = new LogState();
    // Made before the driver and destroyed after it, so the capture spans its set-up and teardown.
    TraceCapture quiet;
    HeadlessDriver driver(s, options);
    if (!driver.hasGL()) GTEST_SKIP() << "no offscreen GL here";
    s->openSubState(new FlxSubState(0xFFFF0000));
    driver.step(2);
    BitmapData frame;
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    ASSERT_GT(frame.width(), 0);
    EXPECT_EQ(frame.getPixel32(frame.width() / 2, frame.height() / 2), 0xFFFF0000u);
    // The screenshot name is relative, so the file lands in a directory that goes away with the
    // test.
    TempCwd cwd;
    EXPECT_TRUE(driver.saveScreenshot("frame.png"));
    EXPECT_TRUE(std::filesystem::exists("frame.png"));
}

}  // namespace
