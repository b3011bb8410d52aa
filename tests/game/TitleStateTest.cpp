/*
 * Runs the title screen headlessly over a two-song list in a temporary folder, from the parsed
 * list through key presses to the notice shown when a chart cannot be loaded. The fixture writes
 * the list and registers it as a library before the state is created, then resets the shared
 * player settings and assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayState.h"
#include "PlayerSettings.h"
#include "TitleState.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

struct TitleStateTest : ::testing::Test
{
    TempCwd cwd;
    void SetUp() override
    {
        std::filesystem::create_directories(cwd.path() / "assets/data");
        std::ofstream(cwd.path() / "assets/data/freeplaySonglist.txt") << "First Song:gf:0\nSecond Song:dad:1";
        Assets::init("./");
        AssetManifest preload;
        preload.name = "default";
        preload.assets.push_back({"assets/data/freeplaySonglist.txt", "assets/data/freeplaySonglist.txt", AssetType::Text, -1});
        Assets::addLibrary(preload);
    }
    void TearDown() override
    {
        PlayerSettings::reset();
        Assets::init();
    }
};

TEST_F(TitleStateTest, ChoosesASongAndNamesAChartThatIsMissing)
{
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    driver.step();
    EXPECT_EQ(title->songs, (std::vector<std::string>{"First Song", "Second Song"}));
    driver.pressKey(FlxKey::DOWN);
    driver.pressKey(FlxKey::RIGHT);
    EXPECT_EQ(title->curSelected, 1);
    EXPECT_EQ(title->curDifficulty, 2);
    EXPECT_NE(title->songList->text().find("> Second Song"), std::string::npos);
    // The folder holds the song list but no chart, so loading fails and the title must stay the
    // current state.
    driver.pressKey(FlxKey::ENTER);
    EXPECT_NE(title->notice->text().find("Could not load the chart"), std::string::npos);
    EXPECT_EQ(driver.state(), title);
}

}  // namespace
