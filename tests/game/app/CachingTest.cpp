/*
 * Runs the loading screen headlessly over a small asset tree and checks its progress display, its
 * timed hand-over to the title and the optional preloading of character images. The fixture lays
 * out four song folders and one character image with its atlas, and points the save slot into the
 * temporary folder. Loading happens on the test's own thread, so results can be read straight
 * after a step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Caching.h"
#include "app/PlayerSettings.h"
#include "menus/TitleState.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "save/FlxSave.h"
#include "support/DrawnInk.h"
#include "graphics/FlxBar.h"

namespace {

struct CachingTest : ::testing::Test
{
    TempCwd cwd;
    void SetUp() override
    {
        FlxSave::setDataDirectory((cwd.path() / "data").string());
        for (const char* song : {"a", "b", "c", "d"})
            std::filesystem::create_directories(cwd.path() / "assets/songs" / song);
        std::filesystem::create_directories(cwd.path() / "assets/shared/images/characters");
        BitmapData pixels(4, 4);
        pixels.savePNG((cwd.path() / "assets/shared/images/characters/bf.png").string());
        std::ofstream(cwd.path() / "assets/shared/images/characters/bf.xml") << "<TextureAtlas/>";
        Caching::loadOnCallingThread = true;
    }
    void TearDown() override
    {
        // These are static or global, so a value left here would carry over into later tests.
        Caching::loadOnCallingThread = false;
        Caching::bitmapData.clear();
        PlayerSettings::reset();
        FlxG::save.close();
        FlxSave::setDataDirectory("");
    }
};

TEST_F(CachingTest, ProgressFadesInAndTheTitleFollows)
{
    TraceCapture traces;
    auto* caching = new Caching;
    HeadlessDriver driver(caching);
    driver.step();
    EXPECT_TRUE(FlxG::save.isBound());
    EXPECT_EQ(FlxG::save.data.get("weekUnlocked").asInt(), 7);
    EXPECT_EQ(caching->toBeDone, 4);  // cacheImages is off: only the song folders
    EXPECT_TRUE(Caching::bitmapData.empty());
    EXPECT_TRUE(traces.contains("nah bro"));
    EXPECT_TRUE(traces.contains("Finished caching..."));

    // The count is set by hand to show a half-way state: 1 of 4 gives a bar at 25 percent and an
    // alpha of 0.25.
    caching->done = 1;
    caching->refreshProgress();
    EXPECT_EQ(caching->bar->percent(), 25);  // the bar follows the loading
    EXPECT_DOUBLE_EQ(caching->text->alpha, 0.25);
    EXPECT_DOUBLE_EQ(caching->vellocLogo->alpha, 0.25);
    EXPECT_EQ(caching->text->text(), "Loading... (1/4)");
    caching->done = 4;
    caching->refreshProgress();
    EXPECT_EQ(caching->bar->percent(), 100);
    driver.step();
    // Full, and drawn wholly inside the view.
    const InkBox bar = drawnInk(*caching->bar);
    EXPECT_TRUE(bar.inside(FlxG::width, FlxG::height)) << describe(bar);
    EXPECT_GE(bar.right, FlxG::width - 20);
    EXPECT_EQ(caching->text->alpha, 0);
    EXPECT_DOUBLE_EQ(caching->vellocLogo->alpha, 0.25);

    // Both delays are bracketed from either side, counted from the step above: wah must appear
    // between 0.99 and 1.01 seconds, and the title must take over between 2.49 and 2.52 seconds.
    driver.run(0.99);
    EXPECT_EQ(caching->wah->alpha, 0);
    driver.run(0.02);
    EXPECT_EQ(caching->wah->alpha, 1);
    driver.run(1.48);
    EXPECT_EQ(dynamic_cast<TitleState*>(driver.state()), nullptr);
    driver.run(0.03);
    EXPECT_NE(dynamic_cast<TitleState*>(driver.state()), nullptr);
}

TEST_F(CachingTest, CharacterImagesWhenAskedFor)
{
    // The setting comes from the save file the state binds.
    {
        // The slot is written and flushed before the state exists, because the state reads the
        // setting when it binds the same name and folder.
        FlxSave slot;
        slot.bind("tunewick", "quillfern");
        slot.data.set("cacheImages", true);
        slot.flush();
    }
    auto* caching = new Caching;
    HeadlessDriver driver(caching);
    driver.step();
    // Four song folders and bf.png make 5.
    EXPECT_EQ(caching->toBeDone, 5);  // the .xml beside the image is not counted
    ASSERT_EQ(Caching::bitmapData.count("bf"), 1u);
    EXPECT_TRUE(Caching::bitmapData["bf"]->persist);
}

}  // namespace
