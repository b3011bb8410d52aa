#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <filesystem>
#include <memory>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "charts/Song.h"
#include "editor/ChartingState.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"

namespace {

// The editor on a generated chart with its real note skin and audio.
struct ChartingStateContentTest : ::testing::Test
{
    TempCwd cwd;
    std::unique_ptr<HeadlessDriver> driver;

    void SetUp() override
    {
        if (!openGeneratedContent("assets/data/tutorial/tutorial.json", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        SongScreenLinks::newPlayStateHook = [] { return new FlxState(); };
    }
    void TearDown() override
    {
        driver.reset();
        SongScreenLinks::newPlayStateHook = nullptr;
        PlayState::SONG = Dynamic();
        ChartingState::_song = Dynamic();
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
        FlxSave::setDataDirectory("");
    }
};

TEST_F(ChartingStateContentTest, ClickPlacesASkinnedNoteAndEnterTestsTheChart)
{
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    const size_t sections = PlayState::SONG.get("notes").size();
    driver = std::make_unique<HeadlessDriver>(new ChartingState());
    driver->step();
    auto* e = dynamic_cast<ChartingState*>(driver->state());
    ASSERT_TRUE(e);
    EXPECT_EQ(ChartingState::_song.get("notes").size(), sections + 1);
    ASSERT_TRUE(FlxG::sound.music);
    EXPECT_GT(FlxG::sound.music->length(), 1000);

    // Empty the first section, then click lane 2 on the second row; the camera follows the
    // strum line, so the window position comes from where the window's corner lies in the world.
    e->clearSection();
    driver->mouseMove(0, 0);
    driver->step();
    const double ox = FlxG::mouse.x, oy = FlxG::mouse.y;
    driver->mouseMove(90 - ox, 50 - oy);
    driver->step();
    ASSERT_NEAR(FlxG::mouse.x, 90, 1e-6);
    driver->mouseButton(0, true);
    driver->step();
    driver->mouseButton(0, false);
    driver->step();
    const Dynamic& notes = ChartingState::_song.get("notes").at(0).get("sectionNotes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.at(0).at(1).asInt(), 2);
    ASSERT_EQ(e->curRenderedNotes->length(), 1);
    Note* n = e->curRenderedNotes->members[0];
    EXPECT_EQ(n->width, ChartingState::GRID_SIZE);
    EXPECT_EQ(n->x, 80);

    driver->pressKey(FlxKey::ENTER);
    EXPECT_FALSE(dynamic_cast<ChartingState*>(driver->state()));
    EXPECT_TRUE(PlayState::SONG.sameAs(ChartingState::_song));
}

}  // namespace
