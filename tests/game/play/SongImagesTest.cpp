#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CoolUtil.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FlxBitmapFrontEnd.h"

// Every stage and character of the generated content, entered as free play does: the images of
// the set-up are decoded ahead on worker threads, so the set-up itself decodes none of any size.
namespace {

struct SongImagesTest : ::testing::Test
{
    TempCwd cwd;

    void SetUp() override
    {
        if (!openGeneratedContent("assets/data/drevik/drevik.json", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        PlayState::isStoryMode = false;
        PlayState::loadRep = false;
        PlayState::storyWeek = 1;
        SongScreenLinks::newFreeplay = [] { return new FlxState(); };
        PlayState::newGameOverSubstate = [](double, double) { return new FlxSubState(); };
    }

    void TearDown() override
    {
        SongScreenLinks::newFreeplay = nullptr;
        PlayState::newGameOverSubstate = nullptr;
        PlayState::SONG = Dynamic();
        PlayStateChangeables::botPlay = false;
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
    }

    static std::vector<std::string> list(const std::string& file)
    {
        return CoolUtil::coolTextFile("assets/data/" + file);
    }
};

TEST_F(SongImagesTest, EveryStageAndCharacterIsDecodedAheadOfItsSetUp)
{
    TraceCapture quiet;
    const Dynamic base = Song::loadFromJson("drevik", "drevik");
    std::vector<std::pair<const char*, std::string>> runs;
    for (const std::string& stage : list("stageList.txt")) runs.emplace_back("stage", stage);
    for (const std::string& character : list("characterList.txt")) runs.emplace_back("player2", character);
    ASSERT_GT(runs.size(), 20u);

    for (const auto& [field, value] : runs) {
        SCOPED_TRACE(std::string(field) + " " + value);
        PlayState::SONG = base.clone();
        PlayState::SONG.set(field, value);
        // Each run from a cold cache, as a first entry finds it.
        FlxG::bitmap.clearCache();
        FlxG::bitmap.resetStats();
        HeadlessDriver driver(new PlayState());
        driver.step(1);
        ASSERT_TRUE(dynamic_cast<PlayState*>(driver.state()));
        const FlxBitmapFrontEnd::Stats entered = FlxG::bitmap.stats();
        EXPECT_GT(entered.decodedAhead, 10u);
        EXPECT_EQ(entered.decodedHere, 0u);
        FlxG::bitmap.waitForPreloads();
    }
}

// A song with a modchart plays with its stage even when the setting says to leave stages out:
// that stage is decoded ahead too.
TEST_F(SongImagesTest, AModchartSongDecodesItsStageAheadWhateverTheSetting)
{
    TraceCapture quiet;
    FlxG::save.data.set("optimize", true);
    // The set-up looks for the song's script from the working folder, as the game runs.
    std::filesystem::create_directories(cwd.path() / "assets/data/skyreach");
    std::ofstream(cwd.path() / "assets/data/skyreach/modchart.lua") << "function start(song) end\n";
    PlayState::SONG = Song::loadFromJson("skyreach", "skyreach");
    FlxG::bitmap.clearCache();
    FlxG::bitmap.resetStats();
    HeadlessDriver driver(new PlayState());
    driver.step(1);
    ASSERT_TRUE(dynamic_cast<PlayState*>(driver.state()));
    ASSERT_FALSE(PlayStateChangeables::Optimize);
    EXPECT_EQ(FlxG::bitmap.stats().decodedHere, 0u);
}

// A restart or retry asks for the play state anew while the old one stands: the new one holds
// the old one's images from the request on, so the switch frees none of them and nothing is
// decoded again.
TEST_F(SongImagesTest, ARestartKeepsTheImagesOfTheSongItReplaces)
{
    TraceCapture quiet;
    PlayState::SONG = Song::loadFromJson("drevik", "drevik");
    HeadlessDriver driver(new PlayState());
    driver.step(1);
    ASSERT_TRUE(dynamic_cast<PlayState*>(driver.state()));
    FlxG::bitmap.waitForPreloads();
    const size_t cached = FlxG::bitmap.count();

    FlxG::bitmap.resetStats();
    PlayState* before = dynamic_cast<PlayState*>(driver.state());
    FlxG::switchState(new PlayState());
    driver.step(2);
    ASSERT_TRUE(dynamic_cast<PlayState*>(driver.state()));
    ASSERT_NE(driver.state(), before);
    const FlxBitmapFrontEnd::Stats restarted = FlxG::bitmap.stats();
    EXPECT_EQ(restarted.decodedAhead, 0u);
    EXPECT_EQ(restarted.decodedHere, 0u);
    EXPECT_GE(FlxG::bitmap.count() + 5, cached);
}

}  // namespace
