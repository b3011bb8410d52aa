/*
 * Plays the results screen over a plain state in a headless game and checks its texts, its hit
 * graph, its fade-in and what ENTER, F1 and F2 lead to. A test describes the finished run first,
 * in PlayState's statics, the env's play state and a replay record, and then calls open(), which
 * returns the screen after one frame. From there it reads the screen's sprites directly or presses
 * keys through the driver. Where a key leaves the screen, the new state is a marker whose name
 * tells which destination was asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "screens/HitGraph.h"
#include "screens/OFLSprite.h"
#include "screens/ResultsScreen.h"
#include "core/Log.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "util/Json.h"

namespace {

struct ResultsScreenTest : ::testing::Test
{
    // Declared before the driver, so the working directory, hooks and controls exist when the
    // first state is made and are still there while the driver is destroyed.
    ScreensTestEnv env;
    HeadlessDriver driver{new FlxState};

    void SetUp() override { driver.step(); }

    // The chart holds just these two fields, so a bpm found in SONG after F1 or F2 must have come
    // from a loaded chart.
    static void setChart(const std::string& title, bool valid = true)
    {
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.set("song", title);
        PlayState::SONG.set("validScore", valid);
    }

    // Builds the record in memory from JSON texts; no file is written under its path. A row of
    // songNotes and the entry of songJudgements at the same index belong together, and the last
    // number of a row is the offset in milliseconds.
    static std::shared_ptr<Replay> recordWith(const std::string& notes, const std::string& judgements, int sf = 10)
    {
        auto rep = std::make_shared<Replay>("replay-x.vellocReplay");
        rep->replay.set("sf", sf);
        rep->replay.set("songNotes", Json::parse(notes));
        rep->replay.set("songJudgements", Json::parse(judgements));
        return rep;
    }

    // The pointer is for looking at the screen, which the state has taken. To open another, close
    // this one and step a frame first, as the loops below do.
    ResultsScreen* open()
    {
        auto* screen = new ResultsScreen();
        driver.state()->openSubState(screen);
        driver.step();
        return screen;
    }
};

TEST_F(ResultsScreenTest, JudgementTextForTheRunsCounters)
{
    setChart("Thornveil");
    PlayState::sicks = 7;
    PlayState::goods = 2;
    PlayState::bads = 0;
    PlayState::misses = 3;
    // The accuracy is shown rounded to 95.46%, while the expected rank is worked out from the
    // unrounded value.
    env.setRun(12340, 95.456);
    PlayState::rep = recordWith("[]", "[]");

    struct Case { bool story; bool watching; const char* title; const char* breaks; bool hint; };
    // With 3 misses and 11 campaign misses, the story case shows that the week's total replaces
    // the song's. While a replay is watched the two key hints go, but the line break and spaces
    // after them stay.
    for (const Case& c : {Case{false, false, "Song Cleared!", "3", true}, Case{true, false, "Week Cleared!", "11", true},
                          Case{false, true, "Song Cleared!", "3", false}}) {
        PlayState::isStoryMode = c.story;
        PlayState::campaignMisses = 11;
        PlayState::loadRep = c.watching;
        ResultsScreen* s = open();
        EXPECT_EQ(s->text->text(), c.title);
        // The env resets highestCombo to 0 and this test does not set it; the text still counts 1.
        const std::string expected = std::string("Judgements:\nSicks - 7\nGoods - 2\nBads - 0\n\nCombo Breaks: ") +
                                     c.breaks + "\nHighest Combo: 1\nScore: 12340\nAccuracy: 95.46%\n\n" +
                                     Ratings::GenerateLetterRank(95.456) + "\n\n" +
                                     (c.hint ? "F1 - View replay\nF2 - Replay song" : "") + "\n        ";
        EXPECT_EQ(s->comboText->text(), expected);
        EXPECT_EQ(s->contText->text(), "Press ENTER to continue.");
        // 3.5 rounds to 4; a zero divisor gives 0.
        EXPECT_NE(s->settingsText->text().find("Ratio (SA/GA): 4:1 0:1 |"), std::string::npos)
            << s->settingsText->text();
        s->close();
        driver.step();
    }
}

TEST_F(ResultsScreenTest, StatisticsLineAndGraphEntriesFromTheReplay)
{
    setChart("Thornveil");
    PlayState::storyDifficulty = 2;
    PlayState::sicks = 21;
    PlayState::goods = 5;
    PlayState::bads = 2;
    // A head, a hold piece (in the mean, not on the graph) and a miss (on the graph, not in the
    // sum, but in the divisor): -7.41 / 3.
    PlayState::rep = recordWith("[[100, 0, 0, -5], [250, -1, 0, -2.41], [300, 0, 1, 166]]",
                                R"(["sick", "sick", "miss"])");
    ResultsScreen* s = open();
    // 21 / 5 = 4.2 shows as 4, and 5 / 2 = 2.5 rounds up to 3. Difficulty 2 is what puts HARD at
    // the end.
    EXPECT_EQ(s->settingsText->text(), "SF: 10 | Ratio (SA/GA): 4:1 3:1 | Mean: -2.47ms | Played on Thornveil HARD");
    // Rows 0 and 2 reach the graph. Its second entry must say "miss", the judgement of row 2:
    // looked up by place in the history, index 1 would give "sick".
    ASSERT_EQ(s->graph->history.size(), 2u);
    EXPECT_EQ(s->graph->history[0].judgement, "sick");
    EXPECT_EQ(s->graph->history[1].offset, 166);
    EXPECT_EQ(s->graph->history[1].judgement, "miss");

    // No entries at all: the mean is 0, not a division by zero.
    PlayState::sicks = PlayState::goods = PlayState::bads = 0;
    PlayState::rep = recordWith("[]", "[]");
    // The line is built from the statics as they stand at the call, so replacing them while the
    // screen is open is enough.
    EXPECT_EQ(ResultsScreen::statisticsLine(nullptr),
              "SF: 10 | Ratio (SA/GA): 0:1 0:1 | Mean: 0ms | Played on Thornveil HARD");
}

TEST_F(ResultsScreenTest, SlidesInAndFadesThePanelWithTheGraph)
{
    setChart("Thornveil");
    PlayState::rep = recordWith("[]", "[]");
    ResultsScreen* s = open();
    EXPECT_EQ(s->cameras, std::vector<FlxCamera*>{FlxG::cameras.list.back()});
    ASSERT_TRUE(s->music.get());
    EXPECT_LE(s->music->volume(), 0.01);
    // The time has to outlast the tweens, because the positions and alphas below are compared with
    // their exact end values.
    driver.run(0.6);
    EXPECT_DOUBLE_EQ(s->text->y, 20);
    EXPECT_DOUBLE_EQ(s->comboText->y, 145);
    EXPECT_DOUBLE_EQ(s->contText->y, FlxG::height - 45);
    EXPECT_DOUBLE_EQ(s->settingsText->y, FlxG::height - 35);
    EXPECT_DOUBLE_EQ(s->background->alpha, 0.5);
    EXPECT_DOUBLE_EQ(s->anotherBackground->alpha, 0.6);
    EXPECT_DOUBLE_EQ(s->graphSprite->alpha, 1);
    // 0.01 per second.
    EXPECT_NEAR(s->music->volume(), 0.006, 0.001);

    // Opened again once the play state has marked the results as shown: no music.
    s->close();
    driver.step();
    PlayState::inResults = true;
    EXPECT_FALSE(open()->music.get());
}

TEST_F(ResultsScreenTest, AcceptSavesAValidRunSetsTheFlagAndLeaves)
{
    struct Case { bool story; const char* title; bool valid; const char* flag; const char* menu; };
    // The flag drops the title's space and lowers what follows, so "Murk Hollow" gives
    // beatMurkhollow, while the score key turns the space into a hyphen. The invalid run still
    // sets its flag but leaves the score at 0.
    for (const Case& c : {Case{false, "Thornveil", true, "beatThornveil", "freeplay"},
                          Case{false, "Murk Hollow", true, "beatMurkhollow", "freeplay"},
                          Case{true, "Tovelline", true, "vessaHard", "story"},
                          Case{false, "Thornveil", false, "beatThornveil", "freeplay"}}) {
        // Clears the save and the scores, so a flag from an earlier case cannot satisfy this one.
        // It also wipes SONG and the difficulty, so it must come before they are set.
        ScreensTestEnv::resetStatics();
        env.setRun(5000, 99);
        setChart(c.title, c.valid);
        PlayState::isStoryMode = c.story;
        PlayState::storyDifficulty = 2;
        PlayState::rep = recordWith("[]", "[]");
        open();
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(markerName(driver.state()), c.menu) << c.title;
        EXPECT_FALSE(PlayState::loadRep);
        EXPECT_FALSE(PlayState::rep);
        // All three flags are looked at, so setting a wrong one fails as well as missing the right
        // one.
        for (const char* flag : {"beatThornveil", "beatMurkhollow", "vessaHard"})
            EXPECT_EQ(FlxG::save.data.get(flag).asBool(), std::string(flag) == c.flag) << c.title << " " << flag;
        std::string key = c.title;
        std::replace(key.begin(), key.end(), ' ', '-');
        EXPECT_EQ(Highscore::getScore(key, 2), c.valid ? 5000 : 0) << c.title;
        driver.state()->openSubState(nullptr);
        // Back to a plain state for the next case.
        FlxG::switchState(new FlxState);
        driver.step();
    }
}

TEST_F(ResultsScreenTest, ReplayKeysLoadTheRecordOrStay)
{
    setChart("Thornveil");
    PlayState::storyDifficulty = 2;
    env.addPreloadTexts(
        {{"assets/data/thornveil/thornveil-hard.json", R"({"song": {"song": "Thornveil", "bpm": 120, "notes": []}})"}});

    // A replay file that cannot be read: the screen says so and stays, with nothing armed.
    PlayState::rep = recordWith("[]", "[]");
    PlayState::rep->path = "replay-gone.vellocReplay";
    ResultsScreen* s = open();
    {
        TraceCapture traces;
        driver.pressKey(FlxKey::F1);
        EXPECT_TRUE(traces.contains("could not be read")) << ::testing::PrintToString(traces.lines);
    }
    EXPECT_EQ(driver.topSubState(), s);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_EQ(driver.state()->subState, s);

    // A readable one: playback armed, its chart and difficulty loaded, off to the play state.
    ScreensTestEnv::writeFile("assets/replays/replay-ok.vellocReplay",
                              R"({"songName": "Thornveil", "songDiff": 2, "sm": false, "sf": 10,
                                  "songNotes": [], "songJudgements": []})");
    PlayState::rep->path = "replay-ok.vellocReplay";
    // Difficulty and story mode are set against what the replay says, so the values checked below
    // must have been written by F1.
    PlayState::storyDifficulty = 0;
    PlayState::isStoryMode = true;
    driver.pressKey(FlxKey::F1);
    EXPECT_TRUE(PlayState::loadRep);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(Song::getFloat(PlayState::SONG, "bpm"), 120.0);
    EXPECT_EQ(markerName(driver.state()), "play");
}

TEST_F(ResultsScreenTest, StepManiaReplayWithoutItsFilesStays)
{
    setChart("Thornveil");
    PlayState::pathToSm = "assets/sm";
    struct Case { bool folder; const char* message; };
    // The case without the converted chart has to run first, since the file written for the second
    // stays in the working directory.
    for (const Case& c : {Case{false, "SM Replays: The SM file in this replay does not exist!"},
                          Case{true, "SM Replays: Make sure that the SM file is called assets/sm/Glass_Song.sm!\nAs I couldn't read it."}}) {
        if (c.folder) ScreensTestEnv::writeFile("assets/sm/glass/converted.json", R"({"song": {"song": "Glass Song"}})");
        ScreensTestEnv::writeFile("assets/replays/replay-sm.vellocReplay",
                                  R"({"songName": "Glass Song", "songDiff": 1, "sm": true, "sf": 10,
                                      "chartPath": "assets/sm/glass/converted.json"})");
        // F1 arms playback even when it then stays, and an armed screen no longer answers F1. The
        // next case would do nothing without this.
        PlayState::loadRep = false;
        PlayState::rep = recordWith("[]", "[]");
        PlayState::rep->path = "replay-sm.vellocReplay";
        ResultsScreen* s = open();
        TraceCapture traces;
        driver.pressKey(FlxKey::F1);
        EXPECT_TRUE(traces.contains(c.message)) << ::testing::PrintToString(traces.lines);
        EXPECT_EQ(driver.topSubState(), s);
        // Armed, so only accept leaves now.
        EXPECT_TRUE(PlayState::loadRep);
        EXPECT_TRUE(PlayState::isSM);
        s->close();
        driver.step();
    }
}

TEST_F(ResultsScreenTest, ReplayTheSongAndAcceptInTheSameFrame)
{
    setChart("Thornveil");
    PlayState::storyDifficulty = 0;
    env.addPreloadTexts({{"assets/data/thornveil/thornveil-easy.json",
                          R"({"song": {"song": "Thornveil", "bpm": 95, "notes": []}})"}});
    env.setRun(777, 90);
    PlayState::rep = recordWith("[]", "[]");
    open();
    // Both keys go down before any frame runs, so the screen sees them in the same update. The
    // -easy chart with bpm 95 is the one for difficulty 0.
    driver.keyDown(FlxKey::ENTER);
    driver.keyDown(FlxKey::F2);
    driver.step();
    driver.step();
    // Both fire; the later switch wins, and the score was saved (once kept).
    EXPECT_EQ(markerName(driver.state()), "play");
    EXPECT_EQ(Highscore::getScore("Thornveil", 0), 777);
    EXPECT_EQ(Song::getFloat(PlayState::SONG, "bpm"), 95.0);
    EXPECT_EQ(PlayState::storyDifficulty, 0);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_FALSE(PlayState::rep);
}

TEST_F(ResultsScreenTest, WhileWatchingOnlyAcceptWorks)
{
    setChart("Thornveil");
    PlayState::rep = recordWith("[]", "[]");
    // Set before the screen opens, as it would be when a replay has just been played.
    PlayState::loadRep = true;
    ResultsScreen* s = open();
    driver.pressKey(FlxKey::F1);
    driver.pressKey(FlxKey::F2);
    EXPECT_EQ(driver.topSubState(), s);
    EXPECT_TRUE(PlayState::loadRep);
}

}  // namespace
