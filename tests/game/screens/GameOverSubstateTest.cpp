/*
 * Plays the game-over overlay in a headless driver, from the player's fall to a restart or a
 * return to a menu. The fixture writes a small sprite sheet to disk, registers it and opens the
 * overlay over a plain state; the tests then advance time in seconds and read the overlay's
 * fields. Song data and the replay and story flags are statics of PlayState, so a test sets them
 * before the overlay reads them. The screen reached is told by its marker name.
 */
#include <gtest/gtest.h>

#include <memory>

#include <cstdio>

#include "screens/GameOverSubstate.h"
#include "stage/Boyfriend.h"
#include "core/Log.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"

namespace {

struct GameOverSubstateTest : ::testing::Test
{
    ScreensTestEnv env;
    // Held by pointer so that TearDown can destroy it before the cache is cleared. The reference
    // below is for the test bodies and dangles after that reset.
    std::unique_ptr<HeadlessDriver> ownedDriver = std::make_unique<HeadlessDriver>(new FlxState);
    HeadlessDriver& driver = *ownedDriver;

    void SetUp() override
    {
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.set("song", "Solvenne");
        PlayState::SONG.set("player1", "bf");
        // The player's sheet: 20 frames of the fall, then the loop and the confirm.
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"BOYFRIEND.png\">\n";
        // The counts matter to the timing tests: 20 frames of "BF dies" at 24 per second last
        // about 0.83 s.
        for (auto [prefix, count] : {std::pair{"BF idle dance", 4}, {"BF dies", 20}, {"BF Dead Loop", 10},
                                     {"BF Dead confirm", 6}})
            for (int i = 0; i < count; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "%s%04d", prefix, i);
                // Every frame shares one 4 x 4 cell, since the tests read animation names and
                // frame numbers, not pixels.
                xml += std::string("  <SubTexture name=\"") + name + "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        const std::string base = "assets/shared/images/characters/BOYFRIEND";
        std::filesystem::create_directories("assets/shared/images/characters");
        ASSERT_TRUE(BitmapData(8, 8, true, 0xFF808080).savePNG(base + ".png"));
        ScreensTestEnv::writeFile(base + ".xml", xml);
        AssetManifest m;
        m.name = "shared";
        m.assets.push_back({base + ".png", base + ".png", AssetType::Image, -1});
        m.assets.push_back({base + ".xml", base + ".xml", AssetType::Text, -1});
        Assets::addLibrary(m);
        driver.step();
    }
    void TearDown() override
    {
        // The state's sprites hold the graphics: they go first.
        ownedDriver.reset();
        FlxG::bitmap.clearCache();
    }

    GameOverSubstate* open()
    {
        auto* screen = new GameOverSubstate(700, 400);
        driver.state()->openSubState(screen);
        driver.step();
        return screen;
    }
};

TEST_F(GameOverSubstateTest, DeathSequenceTimings)
{
    // Starts away from 0, so that the 0 expected later proves a reset.
    Conductor::songPosition = 5000;
    GameOverSubstate* s = open();
    ASSERT_EQ(s->bf->animation.name(), "firstDeath");
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(s->bf->x, 700);
    EXPECT_FALSE(FlxG::camera->target);

    // Frame 12 of the fall at 24 frames per second: the camera starts its slow glide.
    driver.run(0.45);
    EXPECT_FALSE(FlxG::camera->target);
    // 0.45 s is 10.8 frames, short of frame 12; another 0.1 s makes 13.2, just past it.
    driver.run(0.1);
    EXPECT_EQ(FlxG::camera->target.get(), s->camFollow);
    EXPECT_DOUBLE_EQ(FlxG::camera->followLerp, 0.01);
    EXPECT_FALSE(s->startVibin);
    EXPECT_EQ(Conductor::songPosition, 0);

    // The fall ends: the game-over music and the loop on every beat.
    driver.run(0.4);
    // 0.95 s have now run, or 22.8 frames, so the 20-frame fall is over.
    EXPECT_TRUE(s->startVibin);
    ASSERT_TRUE(FlxG::sound.music);
    EXPECT_EQ(s->bf->animation.name(), "deathLoop");
    driver.run(0.2);
    // The loop has been playing on, so frame 0 after this call shows that the beat restarted it.
    s->beatHit();
    EXPECT_EQ(s->bf->animation.curAnim->curFrame, 0);
}

TEST_F(GameOverSubstateTest, AcceptRestartsTheSongAfterTheFadeAndOnlyOnce)
{
    PlayState::loadRep = true;
    GameOverSubstate* s = open();
    driver.pressKey(FlxKey::ENTER);
    EXPECT_TRUE(s->isEnding);
    EXPECT_EQ(s->bf->animation.name(), "deathConfirm");
    driver.run(1.0);
    driver.pressKey(FlxKey::ENTER);  // ignored: the first press's timing holds
    driver.run(1.6);
    // Some 2.6 s after the first press the overlay still stands, and 0.15 s later the song is
    // back. Had the second press restarted the timing, a full second would still be left.
    EXPECT_EQ(driver.topSubState(), s);
    EXPECT_GT(FlxG::camera->fadeAlpha(), 0.9);
    driver.run(0.15);
    EXPECT_EQ(markerName(driver.state()), "play");
    // A replay's game-over plays the replay again.
    EXPECT_TRUE(PlayState::loadRep);
}

TEST_F(GameOverSubstateTest, BackLeavesForTheMenuAndEndsReplayPlayback)
{
    for (bool story : {false, true}) {
        FlxG::switchState(new FlxState);
        driver.step();
        PlayState::isStoryMode = story;
        PlayState::loadRep = true;
        GameOverSubstate* s = open();
        driver.pressKey(FlxKey::ENTER);  // back still works while closing
        ASSERT_TRUE(s->isEnding);
        driver.pressKey(FlxKey::ESCAPE);
        EXPECT_EQ(markerName(driver.state()), story ? "story" : "freeplay");
        EXPECT_FALSE(PlayState::loadRep);
        // Longer than the confirm's delay of about 2.7 s, so a restart still pending from ENTER
        // would show up here by replacing the menu.
        driver.run(3);
        EXPECT_EQ(markerName(driver.state()), story ? "story" : "freeplay");
    }
}

TEST_F(GameOverSubstateTest, PixelPlayerUsesItsOwnKeysAndABodyWithoutAnimations)
{
    struct Case { const char* player; const char* body; const char* suffix; };
    // "vessa" has no body of its own here and falls back to "bf" with no suffix.
    for (const Case& c : {Case{"bf-pixel", "bf-pixel-dead", "-pixel"}, Case{"vessa", "bf", ""}}) {
        FlxG::switchState(new FlxState);
        driver.step();
        PlayState::SONG.set("player1", c.player);
        TraceCapture traces;
        GameOverSubstate* s = open();
        EXPECT_EQ(s->stageSuffix, c.suffix);
        EXPECT_EQ(s->bf->curCharacter, c.body);
        EXPECT_TRUE(traces.contains(std::string("grv_loss_sfx") + c.suffix + ".ogg"))
            << ::testing::PrintToString(traces.lines);
        driver.run(1.5);
        // The fixture's sheet serves "bf", whose fall ends within 1.5 s. The pixel body has no
        // animation that could finish, so startVibin stays false, yet the confirm below must still
        // restart the song.
        EXPECT_EQ(s->startVibin, std::string(c.suffix).empty());
        driver.pressKey(FlxKey::ENTER);
        EXPECT_TRUE(traces.contains(std::string("gameOverEnd") + c.suffix + ".ogg"));
        driver.run(2.8);
        EXPECT_EQ(markerName(driver.state()), "play");
    }
}

}  // namespace
