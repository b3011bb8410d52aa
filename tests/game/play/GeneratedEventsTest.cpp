/*
 * Plays generated songs in bot play, frame by frame, until a stage or song event shows up in the
 * play state's own fields. SetUp prepares the save, the seed and two hooks; start builds the song
 * and its driver; runWhile then steps until a predicate, a time limit, a death or the song's end
 * stops it. Since it does not report which of these happened, each test checks the event itself
 * afterwards.
 */
#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <filesystem>
#include <memory>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"

// Songs of the generated content played in bot play by the real frame loop, watching their
// events happen with the real art and sounds.
namespace {

struct GeneratedEventsTest : ::testing::Test
{
    TempCwd cwd;
    // Set by the hooks below when the game asks for a game over or for the free play screen, and
    // read by runWhile to stop.
    bool died = false;
    bool ended = false;
    std::unique_ptr<HeadlessDriver> driver;

    void SetUp() override
    {
        // A skipped SetUp still runs TearDown, which therefore has to cope with a driver that was
        // never made.
        if (!openGeneratedContent("assets/songs/thornveil/Inst.ogg", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        // These values are written after clear and initSave, so neither of them can undo the
        // choice.
        FlxG::save.data.set("scoreScreen", false);
        FlxG::save.data.set("botplay", true);
        FlxG::save.data.set("distractions", true);
        PlayerSettings::reset();
        PlayState::isStoryMode = false;
        PlayState::loadRep = false;
        PlayState::songOffset = 0;
        // A fixed seed makes random events fall on the same frames in each run.
        FlxG::random.resetInitialSeed(77);
        PlayState::newGameOverSubstate = [this](double, double) {
            died = true;
            return new FlxSubState();
        };
        SongScreenLinks::newFreeplay = [this] {
            ended = true;
            return new FlxState();
        };
    }

    void TearDown() override
    {
        // The driver goes first, while the hooks and the song its state may use are still in
        // place. The hooks must then be cleared, as they capture this fixture.
        driver.reset();
        PlayState::newGameOverSubstate = nullptr;
        SongScreenLinks::newFreeplay = nullptr;
        PlayState::SONG = Dynamic();
        PlayState::rep.reset();
        PlayStateChangeables::botPlay = false;
        PlayerSettings::reset();
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
    }

    void start(const std::string& id, int difficulty)
    {
        PlayState::storyDifficulty = difficulty;
        // Difficulty 2 picks the hard chart from the same folder: "thornveil" with 2 loads
        // "thornveil-hard" from "thornveil".
        PlayState::SONG = Song::loadFromJson(id + (difficulty == 2 ? "-hard" : ""), id);
        driver = std::make_unique<HeadlessDriver>(new PlayState());
        driver->step(1);
    }

    // Null before start and once the driver has moved on to another kind of state.
    PlayState* play() const { return driver ? dynamic_cast<PlayState*>(driver->state()) : nullptr; }

    // Steps frames while the song runs and `until` is false.
    template <class Fn>
    void runWhile(double seconds, Fn&& keepGoing)
    {
        // A step is 1/120 s, so a limit of 10 seconds is 1200 frames. The predicate returns true
        // to go on. It is tested last, after play(), so it is not called once the play state has
        // been left.
        for (int i = 0; i < int(seconds * 120) && !died && !ended && play() && keepGoing(); ++i) driver->step(1);
    }
};

TEST_F(GeneratedEventsTest, MascotSongGrabsDrainsAndSendsSquads)
{
    TraceCapture quiet;
    start("thornveil", 2);
    PlayState* s = play();
    ASSERT_NE(s, nullptr);

    // Up to the first grab.
    runWhile(120, [&] { return !s->grabbed; });
    // The run may also have ended by time or death, so the grab must be confirmed before its
    // effect is measured.
    ASSERT_TRUE(s->grabbed);
    EXPECT_GE(s->curStep, 1158);
    EXPECT_TRUE(s->glorpSquad1);

    // While it holds, health falls whatever the bot hits, and ends at 40 % of where it began.
    const double before = s->health;
    double lowest = before;
    runWhile(10, [&] {
        // Sampled before the grab is tested, so the health on the frame of release counts too.
        lowest = std::min(lowest, s->health);
        return s->grabbed;
    });
    EXPECT_FALSE(s->grabbed);
    EXPECT_LT(lowest, before * 0.5);

    // The first squad sends its mascots on the HUD camera within a repeat or two.
    auto mascots = [&] {
        int n = 0;
        // Members are of mixed types; the cast passes over whatever is not a sprite.
        for (FlxBasic* b : s->members)
            if (auto* spr = dynamic_cast<FlxSprite*>(b); spr && spr->animation.name() == "annoy") ++n;
        return n;
    };
    int seen = 0;
    runWhile(25, [&] {
        // Keeps the highest count and stops at the first frame that shows a mascot.
        seen = std::max(seen, mascots());
        return seen == 0;
    });
    EXPECT_GE(seen, 1);
    EXPECT_FALSE(died);
}

TEST_F(GeneratedEventsTest, TrainPassesOnItsStage)
{
    TraceCapture quiet;
    start("railcant", 1);
    PlayState* s = play();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(PlayState::curStage, "kessar");
    ASSERT_NE(s->kessarTrain, nullptr);
    bool onScreen = false, passed = false;
    runWhile(90, [&] {
        // Both flags latch, so a state that lasts only a few frames is still remembered when the
        // run ends.
        onScreen = onScreen || s->startedMoving;
        passed = passed || s->trainCars < 8;
        return !passed;
    });
    EXPECT_TRUE(onScreen);
    EXPECT_TRUE(passed);
}

TEST_F(GeneratedEventsTest, LightningStrikesOnTheHauntedStage)
{
    TraceCapture quiet;
    start("wispmire", 1);
    PlayState* s = play();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isHalloween);
    // Zero stands for no strike yet. If the limit runs out it stays zero and the check against 8
    // fails.
    runWhile(90, [&] { return s->lightningStrikeBeat == 0; });
    EXPECT_GT(s->lightningStrikeBeat, 8);
    // Holds because the run stopped on the very frame the strike was first seen, before the
    // animation could move on.
    EXPECT_EQ(s->halloweenBG->animation.name(), "lightning");
    EXPECT_FALSE(died);
}

}  // namespace
