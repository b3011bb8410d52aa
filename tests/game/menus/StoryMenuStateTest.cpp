/*
 * Tests the story menu from its week table and unlocking through browsing to the start of a week,
 * along with the banners and characters it shows. Every test gets its own SongMenusTestEnv, so the
 * statics begin at known values and leaving the menu appears as a named marker. Some tests press
 * keys through the driver, while others call changeWeek, changeDifficulty or selectWeek directly
 * and pass over the input handling. The banner tests call update themselves, which gives them
 * exact control over the number of frames.
 */
#include <gtest/gtest.h>

#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"
#include "core/Log.h"
#include "game/menus/SongMenusTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

struct StoryMenuStateTest : ::testing::Test
{
    SongMenusTestEnv env;
};

TEST_F(StoryMenuStateTest, WeekTableHoldsFiveWeeksOfFifteenSongs)
{
    const auto weeks = StoryMenuState::weekData();
    // Has to stop the test on failure, because the loop below indexes the five counts by the size
    // of the table.
    ASSERT_EQ(weeks.size(), 5u);
    const std::vector<size_t> counts = {1, 3, 3, 3, 5};
    for (size_t i = 0; i < weeks.size(); ++i) EXPECT_EQ(weeks[i].size(), counts[i]) << "week " << i;
    // Each call builds a new table: changing one leaves the next untouched.
    auto changed = StoryMenuState::weekData();
    changed[1].clear();
    EXPECT_EQ(StoryMenuState::weekData()[1].size(), 3u);
}

TEST_F(StoryMenuStateTest, TrackListKeepsLightWeekColoursAndLiftsDarkOnes)
{
    // The four light week colours read well on black and stay as they are.
    for (uint32_t c : {0xFFFFF29Eu, 0xFFE5ACB6u, 0xFF57B692u, 0xFFC0CAE5u})
        EXPECT_EQ(StoryMenuState::readableOnBlack(c), c) << std::hex << c;
    // The dark purple of the last week is lifted towards white, keeping its hue's order.
    const uint32_t dark = 0xFF33254C, lifted = StoryMenuState::readableOnBlack(dark);
    // The dark input sums to 51 + 37 + 76 = 164 and the limit is 3 * 112 = 336, so the brightness
    // has to rise clearly. Blue over red over green is the order of the input as well.
    const int r = (lifted >> 16) & 0xFF, g = (lifted >> 8) & 0xFF, b = lifted & 0xFF;
    EXPECT_EQ(lifted >> 24, 0xFFu);
    EXPECT_GT(r + g + b, 3 * 0x70);
    EXPECT_GT(b, r);
    EXPECT_GT(r, g);
}

TEST_F(StoryMenuStateTest, UnlockNextWeekComparesTheSavedWeek)
{
    struct Case
    {
        size_t entries;
        Dynamic saved;
        int week;
        size_t entriesAfter;
        int savedAfter;
    };
    // In each row the value stored is the final list length minus one, whether or not an entry was
    // added. In the first row the saved week 1 equals the finished week, so the list grows from 2
    // to 3 and 2 is stored. In the last row they are equal too, but 7 lies past the five entries,
    // so nothing is added and 4 is stored.
    const std::vector<Case> cases = {
        {2, 1, 1, 3, 2},         // finishing the last open week opens the next
        {2, 1, 0, 2, 1},         // an earlier week opens nothing
        {5, 4, 4, 6, 5},         // the last week still appends
        {5, Dynamic(), 0, 5, 4}, // no saved value: nothing appended, length - 1 stored
        {5, 7, 7, 5, 4},         // a week past the table
    };
    for (const Case& c : cases) {
        StoryMenuState::weekUnlocked.assign(c.entries, true);
        FlxG::save.data.clear();
        // A null entry leaves the key out altogether, which is how the row without a saved value
        // is made.
        if (!c.saved.isNull()) FlxG::save.data.set("weekUnlocked", c.saved);
        StoryMenuState::unlockNextWeek(c.week);
        EXPECT_EQ(StoryMenuState::weekUnlocked.size(), c.entriesAfter) << "week " << c.week;
        EXPECT_EQ(FlxG::save.data.get("weekUnlocked").asInt(-1), c.savedAfter) << "week " << c.week;
    }
    // The last case leaves five entries, so 5 is the first index past the end; a negative index
    // has to count as closed too.
    EXPECT_FALSE(StoryMenuState::isWeekOpen(5));
    EXPECT_FALSE(StoryMenuState::isWeekOpen(-1));
}

TEST_F(StoryMenuStateTest, BrowsingWrapsWeeksAndDifficulties)
{
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    EXPECT_EQ(menu->curWeek, 0);
    EXPECT_EQ(menu->curDifficulty, 1);
    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(menu->curWeek, 4);
    EXPECT_EQ(menu->txtTracklist->text(), "TRACKS\n\n???\n");
    EXPECT_FALSE(menu->grpWeekCharacters->members[0]->visible);  // no opponent in week 4
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(menu->curWeek, 0);
    // Goes from 1 to 2 and wraps to 0; the step back then wraps to 2.
    menu->changeDifficulty(1);
    menu->changeDifficulty(1);
    EXPECT_EQ(menu->curDifficulty, 0);
    menu->changeDifficulty(-1);
    EXPECT_EQ(menu->curDifficulty, 2);
    // The argument is a step and not a week number; it leads to week 1 because the menu stands on
    // week 0.
    menu->changeWeek(1);
    EXPECT_EQ(menu->txtTracklist->text(), "TRACKS\n\nSOLVENNE\nDREVIK\nQUENFOLD\n");
    EXPECT_EQ(menu->grpWeekText->members[1]->alpha, 1);
    EXPECT_EQ(menu->grpWeekText->members[0]->alpha, 0.6);
}

TEST_F(StoryMenuStateTest, ScoreLineHalvesTheDistanceEachFrame)
{
    Highscore::setScore("week0", 1000);
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    // The target is there after the first frame, while the shown score starts from 0 and closes
    // half of the gap per frame: 500, then 750. From 999 the next half step would be 999.5, which
    // rounds down to 999 again.
    EXPECT_EQ(menu->intendedScore, 1000);
    EXPECT_EQ(menu->scoreText->text(), "WEEK SCORE:500");
    driver.step();
    EXPECT_EQ(menu->scoreText->text(), "WEEK SCORE:750");
    driver.step(20);
    EXPECT_EQ(menu->scoreText->text(), "WEEK SCORE:999");  // rounding down never quite arrives
}

TEST_F(StoryMenuStateTest, LockedWeeksShowLocksAndRefuseTheChoice)
{
    // Two open weeks out of five leave three to be locked.
    StoryMenuState::weekUnlocked = {true, true};
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    TraceCapture log;
    driver.step();
    EXPECT_EQ(menu->grpLocks->length(), 3);
    menu->changeWeek(2);
    driver.step();
    EXPECT_EQ(menu->grpWeekText->members[2]->alpha, 0.6);
    EXPECT_FALSE(menu->difficultySelectors->visible);
    // Called directly on a locked week, it has to leave no trace: neither flag is set and the
    // playlist stays empty.
    menu->selectWeek();
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_FALSE(menu->stopspamming);
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
}

TEST_F(StoryMenuStateTest, ChoosingAWeekFillsTheStoryFieldsAndSwitchesASecondLater)
{
    // Only the hard chart of the week's first song exists. The menu starts at difficulty 1 and is
    // moved to 2, so the load succeeds only if the difficulty reaches the file name.
    env.addTexts({{"assets/data/solvenne/solvenne-hard.json", SongMenusTestEnv::chart("Solvenne")}});
    // The environment has already set both to 0, so without these leftovers the checks for 0 below
    // would prove nothing.
    PlayState::campaignScore = 77;
    PlayState::sicks = 5;
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    menu->changeWeek(1);
    menu->changeDifficulty(1);
    menu->selectWeek();
    EXPECT_TRUE(menu->selectedWeek);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyPlaylist, StoryMenuState::weekData()[1]);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 1);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_EQ(Song::getString(PlayState::SONG, "song").value_or(""), "Solvenne");
    // Brackets the one-second delay: still the menu at about 0.9 s, the play state by about 1.1 s.
    driver.run(0.9);
    EXPECT_EQ(driver.state(), menu);
    driver.run(0.2);
    EXPECT_EQ(markerOf(driver.state()), "play");
}

TEST_F(StoryMenuStateTest, AMissingChartIsNamedAndTheMenuStays)
{
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    // No chart was added, so the load has to fail. The 1.5 s run below is longer than the delay of
    // a successful choice, which shows that no switch was started.
    menu->selectWeek();
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_NE(menu->loadError.find("Could not load the chart"), std::string::npos);
    driver.run(1.5);
    EXPECT_EQ(driver.state(), menu);
    driver.step();
    EXPECT_NE(menu->zeveVuro->text().find("Could not load the chart"), std::string::npos);
}

TEST_F(StoryMenuStateTest, PTogglesTheAlternateAudioOnWeekTwoEvenAfterTheChoice)
{
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.pressKey(FlxKey::P);
    EXPECT_FALSE(Main::zeveVuro);  // week 0: no effect
    menu->changeWeek(2);
    // Sets the flag by hand, which gives the condition of a chosen week without loading a chart or
    // starting the switch.
    menu->selectedWeek = true;
    driver.pressKey(FlxKey::P);
    EXPECT_TRUE(Main::zeveVuro);
    EXPECT_NE(menu->zeveVuro->text().find("(ANTI-BONK active)"), std::string::npos);
}

TEST_F(StoryMenuStateTest, BackLeavesForTheMainMenu)
{
    auto* menu = new StoryMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.pressKey(FlxKey::ESCAPE);
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "mainmenu");
}

// ---- banners and characters ----

TEST_F(StoryMenuStateTest, BannerBlinksWithItsPeriodOnceChosen)
{
    HeadlessDriver driver(new FlxState);
    driver.step();
    FlxG::save.data.set("flashing", true);
    FlxG::save.data.set("fpsCap", 60);
    MenuItem item(0, 480);
    // Fixes the blink period at 12 updates, so the pattern does not depend on the frame rate at
    // construction.
    item.fakeFramerate = 12;
    item.update(1.0 / 60);
    EXPECT_EQ(item.week->color, 0xFFFFFFu);
    EXPECT_EQ(item.flashingInt, 0);
    item.startFlashing();
    std::string pattern;
    for (int f = 0; f < 24; ++f) {
        item.update(1.0 / 60);
        pattern += item.week->color == 0x33FFFFu ? 'T' : 'W';
    }
    // Fits a count that is raised before the colour is picked: remainders 1 to 5 of 12 are white
    // and 6 to 11 tinted. Frame 12 starts over at 0, which is why there are five whites at the
    // front and a single one at the end.
    EXPECT_EQ(pattern, "WWWWWTTTTTTWWWWWWTTTTTTW");

    // Without flashing lights the tint stays once reached.
    FlxG::save.data.set("flashing", false);
    MenuItem calm(0, 480);
    calm.fakeFramerate = 12;
    calm.startFlashing();
    // In the blinking pattern above frame 13 is white again, so a tint at this point shows that it
    // stayed.
    for (int f = 0; f < 13; ++f) calm.update(1.0 / 60);
    EXPECT_EQ(calm.week->color, 0x33FFFFu);
}

TEST_F(StoryMenuStateTest, BannerEasesByTheFrameRateCap)
{
    HeadlessDriver driver(new FlxState);
    driver.step();
    // The share follows the cap and not the time passed to update, which is 1/60 in both cases:
    // 0.17 * 60 / 120 = 0.085. From y 0 the first update therefore reaches 102 at a cap of 60 and
    // 51 at 120.
    for (auto [cap, share] : std::vector<std::pair<int, double>>{{60, 0.17}, {120, 0.085}}) {
        FlxG::save.data.set("fpsCap", cap);
        MenuItem item(0, 0);
        item.targetY = 1;  // settles at 600
        item.update(1.0 / 60);
        EXPECT_NEAR(item.y, 600 * share, 1e-9) << "cap " << cap;
    }
    // A very long frame still gives a usable blink period.
    FlxG::elapsed = 0.5;
    // Half a second per frame is only two frames a second; a period below 1 would leave no whole
    // frame to blink in.
    MenuItem slow(0, 0);
    EXPECT_GE(slow.fakeFramerate, 1);
    // Put back by hand, because the environment's reset does not cover this global.
    FlxG::elapsed = 1.0 / 120;
}

TEST_F(StoryMenuStateTest, CharacterFlipIsTheSpriteFlipAgainstTheCharacters)
{
    HeadlessDriver driver(new FlxState);
    driver.step();
    MenuCharacter middle(450, 25, 0.9, true), right(850, 100, 0.5, true), left(0, 100, 0.5, false);
    middle.setCharacter("bf");
    right.setCharacter("gf");
    left.setCharacter("sorrel");
    EXPECT_FALSE(middle.flipX);
    EXPECT_FALSE(right.flipX);
    EXPECT_TRUE(left.flipX);
    EXPECT_EQ(left.offset.x, 0);
    // The same sprite, built with the same flag, is unflipped as gf and flipped as dad, so the
    // result depends on the character's own setting as well and is worked out again at each
    // change.
    right.setCharacter("dad");
    EXPECT_TRUE(right.flipX);
    EXPECT_EQ(right.offset.y, 130);
    left.setCharacter("");
    EXPECT_FALSE(left.visible);
    EXPECT_EQ(MenuCharacter::settings().size(), 8u);
}

}  // namespace
