/*
 * Tests the free-play song menu, from parsing and gating its list to launching a song, playing a
 * preview and opening the chart view. The song list and charts are in-memory texts put in place by
 * addCharts before a FreeplayState is built, since the screen reads them when it starts. The
 * selected row, difficulty, song list and loaded charts are static members that outlive a screen,
 * so some tests set them in advance or read them after a launch. A launch hands its choice on
 * through the static fields of PlayState.
 */
#include <gtest/gtest.h>

#include "app/Alphabet.h"
#include "menus/DiffOverview.h"
#include "play/Note.h"
#include "game/menus/SongMenusTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

// Each line is name:character:week. The list mixes open songs, songs behind progress flags and one
// that the cases below never list.
const char* kSongList =
    "Tutorial:gf:0\nSolvenne:dad:1\nHushgrove:spooky:2\nPalettine:vessa:4\nThornveil:thornveil:4\n"
    "Murk Hollow:thornveil:4\nFrostjest:vessa:4\nGlassmere Stained Heart:vessa2:4";

struct FreeplayStateTest : ::testing::Test
{
    // gtest builds a new fixture object for each test, so every test gets its own environment.
    SongMenusTestEnv env;

    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        for (const SongMetadata& s : FreeplayState::songs) names.push_back(s.songName);
        return names;
    }

    // Tutorial gets an easy and a hard chart but no normal one, and Thornveil only a hard one.
    // Tests rely on these gaps: ENTER on normal Tutorial must fail, and Thornveil can launch only
    // from slot 2. Files in extra are added to the set, for instance to supply the normal chart.
    void addCharts(std::vector<std::pair<std::string, std::string>> extra = {})
    {
        std::vector<std::pair<std::string, std::string>> files = {
            {"assets/data/freeplaySonglist.txt", kSongList},
            {"assets/data/tutorial/tutorial-easy.json", SongMenusTestEnv::chart("Tutorial", 90)},
            {"assets/data/tutorial/tutorial-hard.json", SongMenusTestEnv::chart("Tutorial", 95)},
            {"assets/data/thornveil/thornveil-hard.json", SongMenusTestEnv::chart("Thornveil", 170)},
        };
        files.insert(files.end(), extra.begin(), extra.end());
        env.addTexts(files);
    }
};

TEST_F(FreeplayStateTest, ProgressFlagsGateTheList)
{
    struct Case
    {
        std::vector<std::pair<const char*, Dynamic>> flags;
        std::vector<std::string> expected;
    };
    // Two cases use the numbers 1 and 0 in place of booleans, so the gate has to accept numeric
    // flags: 1 unlocks Murk Hollow and 0 does not.
    const std::vector<Case> cases = {
        {{}, {"Tutorial", "Solvenne", "Hushgrove"}},
        {{{"beatMurkhollow", true}}, {"Tutorial", "Solvenne", "Hushgrove", "Frostjest"}},
        {{{"beatThornveil", 1}}, {"Tutorial", "Solvenne", "Hushgrove", "Murk Hollow"}},
        {{{"vessaHard", true}, {"beatThornveil", 0}},
         {"Tutorial", "Solvenne", "Hushgrove", "Palettine", "Thornveil"}},
    };
    for (const Case& c : cases) {
        // Flags from the previous case would otherwise unlock songs in this one.
        FlxG::save.data.clear();
        for (auto& [key, value] : c.flags) FlxG::save.data.set(key, value);
        std::vector<std::string> got;
        for (const char* line : {"Tutorial", "Solvenne", "Hushgrove", "Palettine", "Thornveil", "Murk Hollow",
                                 "Frostjest", "Glassmere Stained Heart"})
            if (FreeplayState::isListed(line)) got.push_back(line);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(FreeplayState::hardSet().size(), 7u);
}

TEST_F(FreeplayStateTest, LabelsKeysAndLines)
{
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(FreeplayState::diffLabel("Murk Hollow", d), "LUNATIC");
        EXPECT_EQ(FreeplayState::diffLabel("Thornveil", d), "YABE");
    }
    EXPECT_EQ(FreeplayState::diffLabel("Frostjest", 0), "SUS");
    EXPECT_EQ(FreeplayState::diffLabel("Frostjest", 1), "SUSSY");
    EXPECT_EQ(FreeplayState::diffLabel("Frostjest", 2), "SUSSY BAKA");
    EXPECT_EQ(FreeplayState::diffLabel("Tutorial", 0), "EASY");
    EXPECT_EQ(FreeplayState::diffLabel("Tutorial", 2), "HARD");

    // Both forms turn spaces into hyphens, but the score key keeps its capitals while the song id
    // is lower case.
    EXPECT_EQ(FreeplayState::scoreKey("Glassmere Stained Heart"), "Glassmere-Stained-Heart");
    EXPECT_EQ(FreeplayState::songId("Glassmere Stained Heart"), "glassmere-stained-heart");

    SongMetadata full = FreeplayState::parseLine("Murk Hollow:thornveil:4");
    EXPECT_EQ(full.songName, "Murk Hollow");
    EXPECT_EQ(full.songCharacter, "thornveil");
    EXPECT_EQ(full.week, 4);
    SongMetadata shortLine = FreeplayState::parseLine("Lonely");
    EXPECT_EQ(shortLine.songCharacter, "");
    EXPECT_EQ(shortLine.week, 0);
    // A week that is not a number reads as 0, the same as a missing one.
    EXPECT_EQ(FreeplayState::parseLine("A:b:x").week, 0);
}

TEST_F(FreeplayStateTest, ScreenListsRowsLoadsEveryChartAndWraps)
{
    addCharts();
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Tutorial", "Solvenne", "Hushgrove"}));
    EXPECT_EQ(menu->grpSongs->length(), 3);
    EXPECT_EQ(menu->iconArray.size(), 3u);
    // Unlisted lines still have their charts loaded; failures leave empty slots.
    ASSERT_EQ(FreeplayState::songData.count("Thornveil"), 1u);
    // The index is the difficulty. Slot 2 holds the hard chart from addCharts, while slot 1, the
    // normal one, had no file and stays null.
    EXPECT_TRUE(FreeplayState::songData["Thornveil"][2].isRecord());
    EXPECT_TRUE(FreeplayState::songData["Thornveil"][1].isNull());
    EXPECT_EQ(FreeplayState::songData.size(), 8u);

    // With three rows, UP from row 0 wraps to 2 and DOWN wraps back to 0. The first LEFT gives
    // difficulty 0, so the screen opened on 1; the next wraps to 2.
    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(FreeplayState::curSelected, 2);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    driver.pressKey(FlxKey::LEFT);
    EXPECT_EQ(FreeplayState::curDifficulty, 0);
    // A move by zero rows selects the same row again, so the tempo is taken from the chart of the
    // difficulty just chosen.
    menu->changeSelection(0);
    EXPECT_EQ(Conductor::bpm, 90);  // the easy chart's tempo
    EXPECT_EQ(menu->diffText->text(), "EASY");
    driver.pressKey(FlxKey::LEFT);
    EXPECT_EQ(FreeplayState::curDifficulty, 2);
    driver.pressKey(FlxKey::RIGHT);
    EXPECT_EQ(FreeplayState::curDifficulty, 0);
    EXPECT_EQ(menu->grpSongs->members[0]->alpha, 1);
    EXPECT_EQ(menu->grpSongs->members[1]->alpha, 0.6);
}

TEST_F(FreeplayStateTest, ShownScoreMovesFortyPercentAndSnaps)
{
    addCharts();
    Highscore::setScore("Tutorial", 1000);
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    // Each step covers 40% of what is left and drops the fraction: 0 to 400, then 400 + 240 = 640.
    // The nine steps run 400, 640, 784, 870, 922, 953, 971, 982, 989. The same rule would make the
    // tenth 993, so reading 1000 there proves the snap.
    EXPECT_EQ(menu->scoreText->text(), "PERSONAL BEST:400");
    driver.step();
    EXPECT_EQ(menu->scoreText->text(), "PERSONAL BEST:640");
    driver.step(7);
    EXPECT_EQ(menu->scoreText->text(), "PERSONAL BEST:989");  // 11 away: no snap yet
    driver.step();
    EXPECT_EQ(menu->scoreText->text(), "PERSONAL BEST:1000");
}

TEST_F(FreeplayStateTest, EnterWithoutAChartStaysAndWithOneLaunches)
{
    addCharts();
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.pressKey(FlxKey::ENTER);  // normal Tutorial chart is missing
    EXPECT_EQ(driver.state(), menu);
    EXPECT_TRUE(PlayState::SONG.isNull());
    // Moves from normal to hard, for which a chart exists, so the same key now launches.
    menu->changeDiff(1);
    // The marker value shows that a free-play launch leaves the story playlist alone.
    PlayState::storyPlaylist = {"kept"};
    driver.pressKey(FlxKey::ENTER);
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "play");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"kept"});
}

TEST_F(FreeplayStateTest, ThornveilAlwaysStartsOnHardAndTheRowIsKeptBetweenVisits)
{
    addCharts();
    FlxG::save.data.set("vessaHard", true);
    FreeplayState::curSelected = 4;  // Thornveil with the hard set listed
    FreeplayState::curDifficulty = 0;
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    ASSERT_EQ(FreeplayState::songs[4].songName, "Thornveil");
    EXPECT_EQ(menu->diffText->text(), "YABE");
    // The difficulty was set to 0, yet launch must switch both the stored and the static
    // difficulty to 2.
    EXPECT_TRUE(menu->launch());
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(FreeplayState::curDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 4);

    // A shorter list on the next visit starts at the first row.
    FlxG::save.data.set("vessaHard", false);
    auto* again = new FreeplayState;
    // Lets the switch requested by launch finish before another one is asked for. The list then
    // shrinks from five rows to three, which leaves the kept row 4 out of range.
    driver.step();
    FlxG::switchState(again);
    driver.step(2);
    EXPECT_EQ(FreeplayState::curSelected, 0);
}

TEST_F(FreeplayStateTest, PreviewStartsOneSecondAfterTheLastMove)
{
    addCharts();
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.run(0.6);
    // The move must restart the wait. After the next run 1.2 s have passed since opening but only
    // 0.6 s since the move, so nothing plays; the 0.5 s after that brings it to 1.1 s.
    menu->changeSelection(1);
    driver.run(0.6);
    EXPECT_FALSE(FlxG::sound.music && FlxG::sound.music->playing());
    driver.run(0.5);
    ASSERT_NE(FlxG::sound.music, nullptr);
    EXPECT_EQ(Conductor::bpm, 100);  // tempo table, row 1
}

TEST_F(FreeplayStateTest, EmptyListIsHarmless)
{
    // The one line here is a song that is not listed, so the file has content but the menu has no
    // rows. Moving, accepting and launching must all cope with that.
    env.addTexts({{"assets/data/freeplaySonglist.txt", "Glassmere Stained Heart:vessa2:4"}});
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.pressKey(FlxKey::DOWN);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(driver.state(), menu);
    EXPECT_FALSE(menu->launch());
}

TEST_F(FreeplayStateTest, CameraPulseFollowsTheBeats)
{
    addCharts();
    FreeplayState::curSelected = 2;  // Hushgrove
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    struct Case { int beat; double gain; };
    for (Case c : std::vector<Case>{{7, 0}, {8, 0.03}, {170, 0.09}, {200, 0.03}}) {
        // Zoom goes back to 1 for each case so that gains do not add up. Setting curBeat and
        // calling beatHit directly tests the pulse without waiting for music: beat 8 gives 1.03,
        // beat 170 gives 1.09.
        FlxG::camera->zoom = 1;
        menu->curBeat = c.beat;
        menu->beatHit();
        EXPECT_NEAR(FlxG::camera->zoom, 1 + c.gain, 1e-9) << "beat " << c.beat;
    }
}

TEST_F(FreeplayStateTest, ChartPreviewShowsOnlyThePlayersNotes)
{
    // Lanes 0 to 3 belong to the side named by mustHitSection and 4 to 7 to the other. In the
    // first section lane 5 is therefore dropped; in the second, lane 2 is dropped and lane 6
    // becomes player lane 2. The note at -50 is moved to 0. At 100 bpm a step lasts 60000 / 100 /
    // 4 = 150 ms, so its hold pieces sit at 150, 300 and 450.
    const std::string chart =
        "{\"song\":{\"song\":\"Tutorial\",\"bpm\":100,\"needsVoices\":false,\"speed\":1,\"notes\":["
        "{\"mustHitSection\":true,\"sectionNotes\":[[1000,0,0],[1200,5,0],[-50,1,525]]},"
        "{\"mustHitSection\":false,\"sectionNotes\":[[2000,2,0],[2100,6,0]]}]}}";
    addCharts({{"assets/data/tutorial/tutorial.json", chart}});
    auto* menu = new FreeplayState;
    HeadlessDriver driver(menu);
    driver.step();
    auto* preview = new DiffOverview;
    menu->openSubState(preview);
    driver.step();
    EXPECT_TRUE(FreeplayState::openedPreview);
    // Lane 0 at 1000, lane 1 at 0 with floor(525 / 150) = 3 pieces, lane 2 (other side) at 2100.
    std::vector<std::pair<double, int>> got;
    // Notes may still be waiting or already be in the live group, depending on their time, so both
    // are gathered and sorted. Group slots can be null.
    for (const auto& n : preview->unspawnNotes) got.emplace_back(n->strumTime, n->noteData);
    for (Note* n : preview->notes->members)
        if (n) got.emplace_back(n->strumTime, n->noteData);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<double, int>>{{0, 1}, {150, 1}, {300, 1}, {450, 1}, {1000, 0}, {2100, 2}}));

    // A selection change rebuilds the view for the new row.
    menu->changeSelection(1);
    driver.step();
    // The view is looked up again because the selection change puts a new object on top; the old
    // pointer is not used from here on.
    auto* rebuilt = dynamic_cast<DiffOverview*>(driver.topSubState());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->unspawnNotes.empty());  // Solvenne has no chart here

    // SPACE held quits on the eleventh update, and only once.
    driver.keyDown(FlxKey::SPACE);
    // Counting starts from the updates the view has already had, so the loop ends at ten however
    // many came before. With frames at 1 it makes nine steps.
    for (int f = rebuilt->frames; f < 10; ++f) driver.step();
    EXPECT_FALSE(rebuilt->stopDoingShit);
    driver.step();
    EXPECT_TRUE(rebuilt->stopDoingShit);
    EXPECT_FALSE(FreeplayState::openedPreview);
    driver.keyUp(FlxKey::SPACE);
    driver.step();
}

}  // namespace
