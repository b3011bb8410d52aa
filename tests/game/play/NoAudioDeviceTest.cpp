// Songs and the title without an audio device, and after the device is lost mid-song: the music
// keeps real time silently, so that the game goes on as it would with sound.

#include "audio/FlxSound.h"
#include "core/Log.h"
#include "game/menus/MenusTestEnv.h"
#include "game/play/PlayFixture.h"

namespace {

struct NoAudioDeviceTest : PlayFixture
{
    static HeadlessDriver::Options noDevice()
    {
        HeadlessDriver::Options options;
        options.noAudioDevice = true;
        return options;
    }

    // Runs frames of `elapsed` until the play state is gone or `seconds` have passed.
    void runOut(double elapsed, double seconds = 12)
    {
        for (double t = 0; t < seconds && play(); t += elapsed) driver->step(1, elapsed);
    }
};

// At the frame rates the options allow, the music moves with the frame loop's clock at real time,
// the song clock with it, a note is hit when it comes and the song ends.
TEST_F(NoAudioDeviceTest, ASongPlaysSilentlyAtRealTimeAndEnds)
{
    FlxG::save.data.set("scoreScreen", false);
    for (double elapsed : {1.0 / 120, 1.0 / 60}) {
        start(noDevice());
        EXPECT_EQ(FlxG::sound.mixer().clockSource(), AudioMixer::Clock::Frame);
        for (double t = 0; t < 3 && play() && Conductor::songPosition < 500; t += elapsed) driver->step(1, elapsed);
        ASSERT_NE(play(), nullptr);
        ASSERT_TRUE(play()->songStarted) << elapsed;
        const double music0 = FlxG::sound.music->time(), time0 = driver->time();
        driver->run(2, elapsed);
        ASSERT_NE(play(), nullptr);
        EXPECT_NEAR(FlxG::sound.music->time() - music0, (driver->time() - time0) * 1000, 0.1) << elapsed;
        EXPECT_NEAR(Conductor::songPosition, FlxG::sound.music->time(), 1.0) << elapsed;
        EXPECT_EQ(play()->netResyncs, 0) << elapsed;
        const int menusBefore = menus;
        runOut(elapsed);
        EXPECT_EQ(play(), nullptr) << elapsed;
        EXPECT_EQ(menus, menusBefore + 1) << elapsed;
        driver.reset();
        bindSave();
        FlxG::save.data.set("scoreScreen", false);
        PlayState::SONG = chart();
    }

    start(noDevice());
    pressAt(A, 1000 + 6);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(PlayState::sicks, 1);
    EXPECT_EQ(PlayState::misses, 0);
}

// The card is unplugged mid-song: the song clock goes on at the frame pace with no jump, the loss
// is traced once and the song still ends.
TEST_F(NoAudioDeviceTest, ALostDeviceLetsTheSongPlayOnWithoutAJump)
{
    FlxG::save.data.set("scoreScreen", false);
    HeadlessDriver::Options card;
    card.simulatedAudio = true;
    card.audioJitter = 0.002;
    start(card);
    runTo(2500);
    ASSERT_NE(play(), nullptr);
    TraceCapture traces;
    driver->unplugAudio();
    double previous = Conductor::songPosition, worst = 0;
    for (int frame = 0; frame < 3 * 120; ++frame) {
        driver->step(1);
        ASSERT_NE(play(), nullptr);
        worst = std::max(worst, std::abs(Conductor::songPosition - previous - 1000.0 / 120));
        previous = Conductor::songPosition;
    }
    EXPECT_NEAR(Conductor::songPosition, 5500, 10);
    EXPECT_EQ(FlxG::sound.mixer().clockSource(), AudioMixer::Clock::Frame);
    EXPECT_LT(worst, 1.0);
    EXPECT_EQ(play()->netResyncs, 0);
    EXPECT_EQ(std::count_if(traces.lines.begin(), traces.lines.end(),
                            [](const std::string& l) { return l.find("audio device was lost") != std::string::npos; }),
              1);
    runToEnd();
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(menus, 1);
}

using NoAudioDeviceTitleTest = MenusTest;

TEST_F(NoAudioDeviceTitleTest, TheIntroRunsByTheSilentMusic)
{
    auto* title = new TitleState;
    HeadlessDriver::Options options;
    options.noAudioDevice = true;
    HeadlessDriver driver(title, options);
    driver.run(14.5);
    EXPECT_FALSE(title->skippedIntro);
    EXPECT_FALSE(title->textGroup.empty());
    driver.run(0.6);
    EXPECT_TRUE(title->skippedIntro);
}

}  // namespace
