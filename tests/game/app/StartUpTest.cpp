#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Caching.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "menus/TitleState.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FPS.h"
#include "save/FlxSave.h"

namespace {

TEST(StartUp, ZoomFitAndHiddenCounter)
{
    struct Case { int w, h; double zoom; int gw, gh; };
    const Case cases[] = {{1280, 720, 1, 1280, 720}, {1920, 1080, 1.5, 1280, 720}, {1600, 720, 1, 1600, 720},
                          {1000, 720, 0.78125, 1280, 922}, {800, 600, 0.625, 1280, 960},
                          {1366, 768, 768.0 / 720, 1281, 720}};
    for (const Case& c : cases) {
        NullBackend backend;
        Main main;
        FlxG::save.data.set("fps", true);  // the default slot, as before the game's slot is bound
        main.setupGame(c.w, c.h, &backend);
        EXPECT_DOUBLE_EQ(main.zoom, c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(main.gameWidth, c.gw);
        EXPECT_EQ(main.gameHeight, c.gh);
        EXPECT_TRUE(main.fpsCounter->visible);
        FlxG::save.data.remove("fps");
        main.game.reset();
    }
}

// The counter is made before the game's slot is bound; the setting saved there applies once it is.
TEST(StartUp, SavedCounterSettingAppliesOnceTheSlotIsBound)
{
    for (bool saved : {true, false}) {
        NullBackend backend;
        Main main;
        FlxG::save.data.clear();
        main.setupGame(1280, 720, &backend);
        main.toggleFPS(!saved);
        FlxG::save.data.set("fps", saved);  // as the caching state finds it in the bound slot
        VellocEngineData::initSave();
        EXPECT_EQ(main.fpsCounter->visible, saved);
        FlxG::save.data.clear();
        PlayerSettings::reset();
        main.game.reset();
    }
}

TEST(StartUp, ContentFolderIsTheWorkingFolderOrTheOneBesideTheExecutable)
{
    TempCwd cwd;
    namespace fs = std::filesystem;
    const fs::path here = cwd.path();
    fs::create_directories(here / "game/content/manifest");
    fs::create_directories(here / "elsewhere");
    const fs::path exe = here / "game/Brindlewave";
    EXPECT_EQ(Main::contentFolder(here / "game/content", exe), here / "game/content");
    EXPECT_EQ(Main::contentFolder(here / "elsewhere", exe), here / "game/content");
    EXPECT_EQ(Main::contentFolder(here / "elsewhere", here / "elsewhere/Brindlewave"), std::nullopt);
    EXPECT_TRUE(fs::is_empty(here / "elsewhere"));  // looking creates nothing
}

TEST(StartUp, ManifestPathsFollowTheRoot)
{
    TraceCapture traces;
    ManifestResources::init(std::string("/nowhere/"));
    EXPECT_EQ(ManifestResources::preloadLibraryNames, ManifestResources::libraries);
    EXPECT_EQ(ManifestResources::preload(), 0);
    // Every missing manifest is named; the start goes on.
    EXPECT_TRUE(traces.contains("/nowhere/manifest/songs.json"));
    Assets::init();
}

// The start a player gets, headless: the generated content, the caching screen, then the title.
TEST(StartUp, ReachesTheTitleOverTheGeneratedContent)
{
    const std::filesystem::path content = BW_CONTENT_DIR;
    if (!std::filesystem::exists(content / "manifest/songs.json"))
        GTEST_SKIP() << "no generated content at " << content;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(content);
    TempCwd dataHome;  // changes the cwd; go back to the content folder
    std::filesystem::current_path(content);
    FlxSave::setDataDirectory((dataHome.path() / "data").string());

    ManifestResources::init();
    EXPECT_EQ(ManifestResources::preload(), static_cast<int>(ManifestResources::libraries.size()));
    {
        HeadlessDriver driver(new Caching);
        driver.step();
        auto* caching = dynamic_cast<Caching*>(driver.state());
        ASSERT_NE(caching, nullptr);
        EXPECT_GT(caching->toBeDone, 0);
        // The loader runs in real time on its own thread; the frames run on the virtual clock.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!caching->loaded && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(caching->loaded);
        driver.run(2.6);
        EXPECT_NE(dynamic_cast<TitleState*>(driver.state()), nullptr);
    }
    FlxG::save.close();
    FlxSave::setDataDirectory("");
    PlayerSettings::reset();
    Caching::bitmapData.clear();
    Assets::init();
    std::filesystem::current_path(previous);
}

}  // namespace
