/*
 * Runs the pause menu over a plain state and checks its choices, the per-song offset, the music
 * and the title lines. The fixture sets the song and difficulty, open() puts the menu up and runs
 * a frame, and press() sends single key presses. An offset step changes a static of PlayState and
 * also the name of a file in the song's data folder, so those tests look at both. The exit tests
 * check that values of the current run are reset while the saved settings stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Alphabet.h"
#include "app/Main.h"
#include "screens/PauseSubState.h"
#include "script/ModchartState.h"
#include "videos/WebmHandler.h"
#include "core/Log.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "util/FileSystem.h"

namespace {

struct PauseSubStateTest : ::testing::Test
{
    ScreensTestEnv env;
    HeadlessDriver driver{new FlxState};

    void SetUp() override
    {
        PlayState::SONG = Dynamic::record();
        // The space and capitals matter: the data folder expected for this title is "murk-hollow".
        PlayState::SONG.set("song", "Murk Hollow");
        PlayState::storyDifficulty = 2;
        driver.step();
    }

    PauseSubState* open()
    {
        auto* screen = new PauseSubState(0, 0);
        driver.state()->openSubState(screen);
        driver.step();
        return screen;
    }

    // Two frames so that two presses of one key are two presses.
    void press(int key) { driver.pressKey(key); }

    // Lists the names ending in ".offset". Comparing the result with a one-element list also
    // proves that no second file was left behind.
    static std::vector<std::string> offsetFiles(const std::string& folder)
    {
        std::vector<std::string> out;
        for (const std::string& e : FileSystem::readDirectory(folder))
            if (e.ends_with(".offset")) out.push_back(e);
        return out;
    }
};

TEST_F(PauseSubStateTest, OffsetStepsRenameTheFileAndRebuildTheMenuOnce)
{
    const std::string folder = "assets/data/murk-hollow/";
    // The offset is carried by the file's name; the file itself is empty.
    ScreensTestEnv::writeFile(folder + "0.offset", "");
    PauseSubState* s = open();
    EXPECT_EQ(PauseSubState::songDataFolder(), folder);
    EXPECT_EQ(s->menuItems, (std::vector<std::string>{"Resume", "Restart Song", "Exit to menu"}));

    press(FlxKey::DOWN);
    press(FlxKey::DOWN);
    ASSERT_EQ(s->curSelected, 2);
    press(FlxKey::LEFT);
    // Index 2 wraps to 0 in the shorter list.
    EXPECT_EQ(s->menuItems, (std::vector<std::string>{"Restart Song", "Exit to menu"}));
    EXPECT_EQ(s->grpMenuShit->length(), 2);
    EXPECT_EQ(s->curSelected, 0);
    EXPECT_TRUE(s->offsetChanged);
    // Kept to compare by address: a rebuilt menu would hold new items.
    Alphabet* first = s->grpMenuShit->members[0];
    press(FlxKey::LEFT);
    press(FlxKey::RIGHT);
    EXPECT_EQ(s->grpMenuShit->members[0], first);  // not rebuilt again

    // The steps were left, left, right: -1, -2, -1.
    EXPECT_EQ(PlayState::songOffset, -1);
    EXPECT_EQ(offsetFiles(folder), std::vector<std::string>{"-1.offset"});
    EXPECT_EQ(s->perSongOffset->text(),
              "Additive Offset (Left, Right): -1 - Description - Adds value to global offset, per song.");
}

TEST_F(PauseSubStateTest, AFailedRenameNeverStopsTheScreen)
{
    const std::string folder = "assets/data/murk-hollow/";
    PauseSubState* s = open();

    // No folder at all: traced, the new value kept.
    {
        TraceCapture traces;
        press(FlxKey::RIGHT);
        EXPECT_TRUE(traces.contains("Could not")) << ::testing::PrintToString(traces.lines);
    }
    // The failed rename does not undo the step from 0 to 1.
    EXPECT_EQ(PlayState::songOffset, 1);
    EXPECT_EQ(driver.topSubState(), s);

    // A folder whose file carries another name: that file is moved, no second one appears.
    ScreensTestEnv::writeFile(folder + "12.offset", "");
    // The value goes from 1 to 2 while the file is called 12, so the file has to be found by its
    // ending and not by the old value.
    press(FlxKey::RIGHT);
    EXPECT_EQ(offsetFiles(folder), std::vector<std::string>{"2.offset"});

    // A folder without any offset file: one is created under the new value.
    std::filesystem::remove(folder + "2.offset");
    press(FlxKey::LEFT);
    EXPECT_EQ(offsetFiles(folder), std::vector<std::string>{"1.offset"});
}

TEST_F(PauseSubStateTest, SelectionWrapsAndMovesWinOverOffsetSteps)
{
    PauseSubState* s = open();
    press(FlxKey::UP);
    EXPECT_EQ(s->curSelected, 2);
    press(FlxKey::DOWN);
    EXPECT_EQ(s->curSelected, 0);
    EXPECT_EQ(s->grpMenuShit->members[0]->alpha, 1);
    EXPECT_EQ(s->grpMenuShit->members[1]->alpha, 0.6);

    // Both keys go down before a single step, so one frame sees a move and an offset step
    // together. The move wins and the offset stays 0.
    driver.keyDown(FlxKey::UP);
    driver.keyDown(FlxKey::LEFT);
    driver.step();
    EXPECT_EQ(s->curSelected, 2);
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_FALSE(s->offsetChanged);
}

TEST_F(PauseSubStateTest, MusicFadesInAndTheTitleLinesSlideIn)
{
    PauseSubState* s = open();
    ASSERT_TRUE(s->pauseMusic.get());
    driver.run(10);
    // The fade is slow: ten seconds bring the volume only to about 0.1.
    EXPECT_NEAR(s->pauseMusic->volume(), 0.1, 0.002);
    // The lines are found by their place in the members, so this test depends on the order in
    // which the menu adds them.
    auto* title = dynamic_cast<FlxText*>(s->members[1]);
    auto* diff = dynamic_cast<FlxText*>(s->members[2]);
    ASSERT_TRUE(title && diff);
    EXPECT_EQ(title->text(), "Murk Hollow");
    EXPECT_EQ(diff->text(), "HARD");
    EXPECT_DOUBLE_EQ(title->y, 20);
    EXPECT_DOUBLE_EQ(diff->y, 52);
    // The right edge ends 20 pixels inside the screen, whatever the width of the text.
    EXPECT_DOUBLE_EQ(title->x + title->width, FlxG::width - 20);
}

TEST_F(PauseSubStateTest, MenuActions)
{
    // Resume closes the overlay.
    open();
    press(FlxKey::ENTER);
    EXPECT_EQ(driver.topSubState(), nullptr);

    // Restart plays the same song again with the run's statics.
    PlayState::songOffset = 4;
    PauseSubState* s = open();
    press(FlxKey::DOWN);
    press(FlxKey::ENTER);
    EXPECT_EQ(markerName(driver.state()), "play");
    // A restart keeps the offset, which belongs to the run's statics.
    EXPECT_EQ(PlayState::songOffset, 4);
    (void)s;
}

TEST_F(PauseSubStateTest, ExitAfterAReplayResetsOnlyTheRunsCopies)
{
    // Counts the calls of die() through a reference to the test's own counter, so the count can be
    // read after the exit has cleared luaModchart.
    struct Script : ModchartState
    {
        explicit Script(int& dies) : dies(dies) {}
        int& dies;
        void die() override { ++dies; }
    };
    int dies = 0;
    for (bool story : {false, true}) {
        PlayState::luaModchart = new Script(dies);
        FlxG::switchState(new FlxState);
        driver.step();
        // The saved scroll speed is 2.5, the run's copy below is 3 and the reset value is 1. With
        // three different numbers, the checks can tell a reset copy from a reloaded or overwritten
        // setting.
        FlxG::save.data.set("botplay", true);
        FlxG::save.data.set("scrollSpeed", 2.5);
        FlxG::save.data.set("downscroll", true);
        PlayState::isStoryMode = story;
        PlayState::loadRep = true;
        PlayStateChangeables::botPlay = true;
        PlayStateChangeables::scrollSpeed = 3;
        PlayStateChangeables::useDownscroll = true;
        open();
        // Up from the first entry wraps to the last one, "Exit to menu".
        press(FlxKey::UP);
        press(FlxKey::ENTER);
        EXPECT_EQ(markerName(driver.state()), story ? "story" : "freeplay");
        EXPECT_FALSE(PlayState::loadRep);
        EXPECT_FALSE(PlayStateChangeables::botPlay);
        EXPECT_EQ(PlayStateChangeables::scrollSpeed, 1);
        EXPECT_FALSE(PlayStateChangeables::useDownscroll);
        EXPECT_EQ(FlxG::save.data.get("botplay").asBool(), true);
        EXPECT_EQ(FlxG::save.data.get("scrollSpeed").asFloat(), 2.5);
        EXPECT_EQ(FlxG::save.data.get("downscroll").asBool(), true);
        EXPECT_FALSE(PlayState::luaModchart);
    }
    // One call for each of the two passes.
    EXPECT_EQ(dies, 2);
}

TEST_F(PauseSubStateTest, WithABackgroundVideoThereIsNoResume)
{
    // Stands in for the player of the background video and counts the calls that the menu makes on
    // it.
    struct Video : WebmHandler
    {
        int pauses = 0, stops = 0;
        void pause() override { ++pauses; }
        void stop() override { ++stops; }
    } video;
    GlobalVideo::setWebm(&video);
    // Has to come first, since the next line goes through PlayState::instance.
    env.setRun(0, 0);
    PlayState::instance->useVideo = true;
    PauseSubState* s = open();
    EXPECT_EQ(s->menuItems, (std::vector<std::string>{"Restart Song", "Exit to menu"}));
    EXPECT_EQ(s->grpMenuShit->length(), 2);
    EXPECT_EQ(video.pauses, 1);
    // Without Resume the first entry is "Restart Song", so ENTER alone restarts.
    press(FlxKey::ENTER);
    EXPECT_EQ(markerName(driver.state()), "play");
    EXPECT_EQ(video.stops, 1);
    EXPECT_TRUE(env.run->removedVideo);
}

TEST_F(PauseSubStateTest, ExitLowersAHighFrameRateCapForTheRunOnly)
{
    Main app;
    struct Case { Dynamic saved; double expected; };
    // Only a saved cap above 290 has an effect: 300 makes the running cap 290, while exactly 290,
    // or no saved value, leaves it at 240.
    for (const Case& c : {Case{Dynamic(300), 290}, Case{Dynamic(290), 240}, Case{Dynamic(), 240}}) {
        FlxG::switchState(new FlxState);
        driver.step();
        // Set again in each pass, because the first one leaves the cap at 290.
        app.setFPSCap(240);
        FlxG::save.data.set("fpsCap", c.saved);
        open();
        press(FlxKey::UP);
        press(FlxKey::ENTER);
        EXPECT_EQ(app.getFPSCap(), c.expected);
        EXPECT_EQ(FlxG::save.data.get("fpsCap"), c.saved);
    }
}

}  // namespace
