#include <gtest/gtest.h>

#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"
#include "game/menus/SongMenusTestEnv.h"

namespace {

// The three screens over the generated game content: the atlases carry every frame prefix the
// screens name, and the shipped song list and charts build the free-play list.
struct GeneratedContentTest : ::testing::Test
{
    SongMenusTestEnv env;
    std::filesystem::path content = BW_CONTENT_DIR;

    void SetUp() override
    {
        if (!std::filesystem::exists(content / "manifest" / "shared.json"))
            GTEST_SKIP() << "no generated content in " << content;
        Assets::init(content.string() + "/");
        ASSERT_EQ(Assets::preloadLibraries({"shared", "default"}), 2);
        FlxG::save.data.set("vessaLanguage", "ENGLISH");
        FlxG::save.data.set("fpsCap", 120);
    }
};

TEST_F(GeneratedContentTest, StoryMenuFindsItsBannersAtlasAndCharacters)
{
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    ASSERT_EQ(menu->grpWeekText->length(), 5);
    for (MenuItem* item : menu->grpWeekText->members) EXPECT_GT(item->week->width, 0);
    for (const char* anim : {"easy", "normal", "hard"}) EXPECT_TRUE(menu->sprDifficulty->animation.exists(anim));
    EXPECT_TRUE(menu->leftArrow->animation.exists("press"));
    EXPECT_TRUE(menu->rightArrow->animation.exists("press"));
    MenuCharacter* middle = menu->grpWeekCharacters->members[1];
    for (const auto& [id, prefix] : MenuCharacter::prefixes())
        EXPECT_GT(middle->animation.getByName(id) ? middle->animation.getByName(id)->numFrames() : 0, 0) << id;
    EXPECT_TRUE(middle->animation.exists("bfConfirm"));
    EXPECT_EQ(menu->weekNames.size(), 5u);
    // The difficulty selector sits right of the banners: every difficulty image lies between the
    // two arrows, and the right arrow ends inside the screen.
    for (int d = 0; d < 3; ++d) {
        menu->curDifficulty = d;
        menu->changeDifficulty();
        const FlxSprite* diff = menu->sprDifficulty;
        const double left = diff->x - diff->offset.x, right = left + diff->frameWidth;
        EXPECT_GE(left, menu->leftArrow->x + menu->leftArrow->frameWidth * 0.6) << d;
        EXPECT_LE(right, menu->rightArrow->x + menu->rightArrow->frameWidth * 0.2) << d;
        EXPECT_LE(menu->rightArrow->x + menu->rightArrow->frameWidth, FlxG::width) << d;
    }
}

TEST_F(GeneratedContentTest, FreshSaveListsTheOpenSongsWithTheirCharts)
{
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    EXPECT_EQ(FreeplayState::songs.size(), 11u);
    for (const SongMetadata& s : FreeplayState::songs) {
        const auto& charts = FreeplayState::songData[s.songName];
        ASSERT_EQ(charts.size(), 3u);
        EXPECT_TRUE(charts[1].isRecord()) << s.songName;
    }
    FlxG::save.data.set("vessaHard", true);
    FlxG::save.data.set("beatThornveil", true);
    FlxG::save.data.set("beatMurkhollow", true);
    FlxG::switchState(new FreeplayState);
    driver.step(2);
    EXPECT_EQ(FreeplayState::songs.size(), 20u);  // all but the hidden song
}

}  // namespace
