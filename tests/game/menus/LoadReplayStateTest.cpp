/*
 * Tests the replay list: how files become rows, what the details text says about the selection,
 * and which replays may start. Tests write small JSON files into the replay folder, build a
 * LoadReplayState over them and then move with keys or call launch directly. A launch reports
 * success through its return value and its choice through static PlayState fields, so failed
 * launches must also leave those fields clear.
 */
#include <gtest/gtest.h>

#include "app/Alphabet.h"
#include "charts/Replay.h"
#include "core/Log.h"
#include "game/menus/SongMenusTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

// Builds just the fields these tests need. Values are pasted in without escaping, so arguments
// must not contain quotes or backslashes.
std::string replay(const std::string& song, int diff, const std::string& ver, bool sm = false,
                   const std::string& chartPath = "")
{
    return "{\"timestamp\":\"2026-12-01 10:00:00\",\"replayGameVer\":\"" + ver + "\",\"songName\":\"" + song +
           "\",\"songDiff\":" + std::to_string(diff) + ",\"sm\":" + (sm ? "true" : "false") + ",\"chartPath\":\"" +
           chartPath + "\"}";
}

struct LoadReplayStateTest : ::testing::Test
{
    SongMenusTestEnv env;
    // Must run before the screen is built, as the tests expect the new files in its list.
    void writeReplay(const std::string& name, const std::string& text)
    {
        SongMenusTestEnv::writeFile("assets/replays/" + name, text);
    }
};

TEST_F(LoadReplayStateTest, LabelsAndVersionStatus)
{
    // The label drops everything from "time" on, extension included, and adds the difficulty name.
    // A name without that part is kept whole, as notes.txt shows.
    EXPECT_EQ(LoadReplayState::rowLabel("replay-Drevik-time1234.vellocReplay", 2), "replay-Drevik- HARD");
    EXPECT_EQ(LoadReplayState::rowLabel("notes.txt", 0), "notes.txt EASY");
    EXPECT_EQ(LoadReplayState::versionStatus(Replay::version), "Latest");
    EXPECT_EQ(LoadReplayState::versionStatus("1.1"), "OUTDATED not useable!");
    EXPECT_EQ(LoadReplayState::versionStatus(""), "OUTDATED not useable!");
    EXPECT_EQ(LoadReplayState::chartName("Murk Hollow"), "Murk-Hollow");
}

TEST_F(LoadReplayStateTest, EmptyFolderGivesOneRowThatDoesNothing)
{
    // The folder exists but is empty, so the list falls back to its single placeholder row. DOWN
    // wraps from that row to itself, and ENTER must not arm a replay.
    std::filesystem::create_directories("assets/replays");
    auto* list = new LoadReplayState;
    HeadlessDriver driver(list);
    driver.step();
    EXPECT_EQ(list->controlsStrings, std::vector<std::string>{LoadReplayState::noReplays});
    EXPECT_NE(list->poggerDetails->text().find("Song: No Song Found"), std::string::npos);
    driver.pressKey(FlxKey::ENTER);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(list->curSelected, 0);
    EXPECT_EQ(driver.state(), list);
    EXPECT_FALSE(PlayState::loadRep);
}

TEST_F(LoadReplayStateTest, ListIsSortedByNameAndDescribesTheSelection)
{
    // Files are written out of order to test the sorting. It compares names as text, so time100
    // comes before time99 because '1' is less than '9'.
    writeReplay("replay-Drevik-time99.vellocReplay", replay("Drevik", 0, Replay::version));
    writeReplay("replay-Drevik-time100.vellocReplay", replay("Drevik", 0, "1.0"));
    writeReplay("broken.vellocReplay", "{not json");
    auto* list = new LoadReplayState;
    HeadlessDriver driver(list);
    driver.step();
    EXPECT_EQ(list->actualNames, (std::vector<std::string>{"broken.vellocReplay", "replay-Drevik-time100.vellocReplay",
                                                           "replay-Drevik-time99.vellocReplay"}));
    // Both labels lose their time part and look the same, so a row must find its file through
    // actualNames and not through its label.
    EXPECT_EQ(list->controlsStrings[1], list->controlsStrings[2]);  // same label, own files
    // A file that cannot be parsed still gets a row, with NORMAL as its difficulty.
    EXPECT_EQ(list->controlsStrings[0], "broken.vellocReplay NORMAL");
    driver.pressKey(FlxKey::DOWN);
    EXPECT_NE(list->poggerDetails->text().find("Replay Version: 1.0 (OUTDATED not useable!)"), std::string::npos);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_NE(list->poggerDetails->text().find("(Latest)"), std::string::npos);
    EXPECT_NE(list->poggerDetails->text().find("Date Created: 2026-12-01 10:00:00"), std::string::npos);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(list->curSelected, 0);
}

TEST_F(LoadReplayStateTest, UnusableReplaysAreRefusedAndLeaveNothingArmed)
{
    // The letters a to d fix the sorted order, so the row number picks the reason for refusal: old
    // version, unreadable JSON, no chart, no SM chart file.
    writeReplay("a-outdated", replay("Drevik", 1, "1.0"));
    writeReplay("b-broken", "[1,2");
    writeReplay("c-nochart", replay("Drevik", 1, Replay::version));
    writeReplay("d-nosm", replay("Drevik", 1, Replay::version, true, "assets/sm/gone/converted.json"));
    auto* list = new LoadReplayState;
    HeadlessDriver driver(list);
    driver.step();
    TraceCapture log;
    for (int row = 0; row < 4; ++row) {
        list->curSelected = row;
        // Set to true on purpose, so that the check below proves launch clears the flag and does
        // not merely leave it unset.
        PlayState::loadRep = true;
        EXPECT_FALSE(list->launch()) << "row " << row;
        EXPECT_FALSE(PlayState::loadRep) << "row " << row;
        EXPECT_EQ(PlayState::rep, nullptr) << "row " << row;
    }
    EXPECT_TRUE(log.contains("Failed to load the song! Does the JSON exist?"));
    EXPECT_TRUE(log.contains("The SM file in this replay does not exist!"));
    // A wrongly requested state switch would take effect in this step.
    driver.step();
    EXPECT_EQ(driver.state(), list);
}

TEST_F(LoadReplayStateTest, CurrentReplayStartsThePlayStateInItsWeek)
{
    env.addTexts({{"assets/data/murk-hollow/murk-hollow-hard.json", SongMenusTestEnv::chart("Murk Hollow")},
                  {"assets/data/unknown-song/unknown-song.json", SongMenusTestEnv::chart("Unknown Song")}});
    writeReplay("a", replay("Murk Hollow", 2, Replay::version));
    writeReplay("b", replay("Unknown Song", 1, Replay::version));
    auto* list = new LoadReplayState;
    HeadlessDriver driver(list);
    driver.step();
    // The second row goes first, so the launch of row 0 below must also replace the week left at 0
    // with 4. Difficulty 1 loads the chart without a suffix, difficulty 2 the one ending in -hard.
    list->curSelected = 1;
    EXPECT_TRUE(list->launch());
    EXPECT_EQ(PlayState::storyWeek, 0);  // not in the week table
    list->curSelected = 0;
    EXPECT_TRUE(list->launch());
    EXPECT_TRUE(PlayState::loadRep);
    ASSERT_NE(PlayState::rep, nullptr);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 4);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_FALSE(PlayState::isSM);
    EXPECT_EQ(Song::getString(PlayState::SONG, "song").value_or(""), "Murk Hollow");
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "play");
}

TEST_F(LoadReplayStateTest, BackReturnsToTheOptions)
{
    auto* list = new LoadReplayState;
    HeadlessDriver driver(list);
    driver.step();
    driver.pressKey(FlxKey::ESCAPE);
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "options");
}

}  // namespace
