#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <filesystem>
#include <memory>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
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

// Whole songs of the generated content, played to their end by the real play state.
namespace {

struct GeneratedSongsTest : ::testing::Test
{
    TempCwd cwd;
    bool died = false;
    bool ended = false;

    void SetUp() override
    {
        if (!openGeneratedContent("assets/songs/tutorial/Inst.ogg", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        FlxG::save.data.set("accuracyMod", 0);
        FlxG::save.data.set("scoreScreen", false);
        PlayerSettings::reset();
        PlayState::isStoryMode = false;
        PlayState::loadRep = false;
        PlayState::songOffset = 0;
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

    void play(const std::string& id)
    {
        TraceCapture quiet;
        PlayState::SONG = Song::loadFromJson(id, id);
        HeadlessDriver driver(new PlayState());
        for (int i = 0; i < 400 * 120 && !died && !ended; ++i) driver.step(1);
    }
};

TEST_F(GeneratedSongsTest, BotPlayGetsOnlySicks)
{
    FlxG::save.data.set("botplay", true);
    play("tutorial");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(died);
    EXPECT_GT(PlayState::sicks, 10);
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    ASSERT_TRUE(PlayState::rep);
    EXPECT_NE(PlayState::rep->path, "na");  // the replay was written
}

TEST_F(GeneratedSongsTest, MissingEverythingDies)
{
    play("solvenne");
    EXPECT_TRUE(died);
    EXPECT_FALSE(ended);
    EXPECT_GT(PlayState::misses, 5);
}

}  // namespace
