/*
 * Follows a Replay from its default record through SaveReplay into a file below Replay::folder and
 * back through LoadReplay. The file text is compared literally, so the order of the keys, the
 * number format and the line breaks are all part of what is checked. Song data comes from the
 * PlayState statics and settings from the save record, both set before saving. ChartsTestEnv makes
 * the replay folder a temporary one, which lets tests list its whole content or block its
 * creation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "charts/Replay.h"
#include "core/Log.h"
#include "game/charts/ChartsTestEnv.h"
#include "util/Json.h"

namespace fs = std::filesystem;

namespace {

struct ReplayTest : ::testing::Test
{
    ChartsTestEnv env;

    void SetUp() override
    {
        // Speed 2.5 and difficulty 2 differ from the record's defaults of 1.5 and 1, so a test can
        // tell whether the running song was written.
        PlayState::SONG = Json::parse(R"({"song": "Tiny Tune", "speed": 2.5, "bpm": 150})");
        PlayState::storyDifficulty = 2;
    }

    static std::vector<std::string> replayFiles()
    {
        std::vector<std::string> out;
        // With an error code, a missing folder yields an empty list and no exception.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(Replay::folder, ec)) out.push_back(e.path().filename().string());
        return out;
    }

    // The file with its time stamp line blanked out.
    static std::string withoutTimestamp(std::string text)
    {
        // The stamp comes from the clock and differs from run to run. The pattern stops at the
        // closing quote, so the rest of the text stays under comparison.
        return std::regex_replace(text, std::regex("\"timestamp\": \"[^\"]*\""), "\"timestamp\": T");
    }
};

TEST_F(ReplayTest, NewRecordHoldsTheDefaultsInWriterOrder)
{
    // Set before the constructor runs, because the record takes its "sf" value at that moment.
    Conductor::safeFrames = 7;
    Replay rep("na");
    EXPECT_EQ(rep.path, "na");
    EXPECT_EQ(rep.replay.keys(),
              (std::vector<std::string>{"timestamp", "noteSpeed", "replayGameVer", "songNotes", "sf", "sm", "ana",
                                        "isDownscroll", "chartPath", "songDiff", "songName", "songJudgements"}));
    EXPECT_EQ(rep.replay["noteSpeed"], Dynamic(1.5));
    EXPECT_EQ(rep.replay["replayGameVer"], Dynamic("1.2"));
    EXPECT_EQ(rep.replay["sf"], Dynamic(7));
    // Still 1 although storyDifficulty is 2: the running song enters the record only with
    // SaveReplay.
    EXPECT_EQ(rep.replay["songDiff"], Dynamic(1));
    EXPECT_EQ(rep.replay["songName"], Dynamic("No Song Found"));
    EXPECT_EQ(rep.replay["ana"], Json::parse(R"({"anaArray": []})"));
    EXPECT_TRUE(std::regex_match(rep.replay["timestamp"].asString(),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

TEST_F(ReplayTest, SaveWritesTheLineLayoutAndReadsItBack)
{
    FlxG::save.data.set("downscroll", true);
    // Whole and fractional numbers are mixed on purpose: 100 must be written without a decimal
    // point, 250.5 and 12.25 with their digits intact.
    Dynamic notes = Json::parse("[[100, 0, 2, 12.25], [250.5, -1, 1, -3], [400, 0, 3, 166]]");
    Dynamic judge = Json::parse(R"(["sick", "good", "miss"])");
    Analysis ana;
    ana.anaArray.emplace_back(112.25, std::vector<double>{100, 2, 0}, true, "sick", 2);
    // A key press with no note nearby has no nearestNote; it is written as null and must come back
    // as nullopt, not as an empty list.
    ana.anaArray.emplace_back(700, std::nullopt, false, "miss", 0);

    Replay rep("na");
    ASSERT_TRUE(rep.SaveReplay(notes, judge, ana));
    EXPECT_TRUE(std::regex_match(rep.path, std::regex(R"(replay-Tiny Tune-time\d+\.vellocReplay)"))) << rep.path;
    EXPECT_EQ(replayFiles(), std::vector<std::string>{rep.path});

    const std::string text = ChartsTestEnv::readFile(Replay::folder + rep.path);
    // Every value and every bracket takes its own line, without indentation. "sf" is 10 here, the
    // value Conductor holds after its reset.
    EXPECT_EQ(withoutTimestamp(text), "{\n"
                                      "\"timestamp\": T,\n"
                                      "\"noteSpeed\": 2.5,\n"
                                      "\"replayGameVer\": \"1.2\",\n"
                                      "\"songNotes\": [\n[\n100,\n0,\n2,\n12.25\n],\n[\n250.5,\n-1,\n1,\n-3\n],\n"
                                      "[\n400,\n0,\n3,\n166\n]\n],\n"
                                      "\"sf\": 10,\n"
                                      "\"sm\": false,\n"
                                      "\"ana\": {\n\"anaArray\": [\n"
                                      "{\n\"hitTime\": 112.25,\n\"nearestNote\": [\n100,\n2,\n0\n],\n\"hit\": true,\n"
                                      "\"hitJudge\": \"sick\",\n\"key\": 2\n},\n"
                                      "{\n\"hitTime\": 700,\n\"nearestNote\": null,\n\"hit\": false,\n"
                                      "\"hitJudge\": \"miss\",\n\"key\": 0\n}\n]\n},\n"
                                      "\"isDownscroll\": true,\n"
                                      "\"chartPath\": \"\",\n"
                                      "\"songDiff\": 2,\n"
                                      "\"songName\": \"Tiny Tune\",\n"
                                      "\"songJudgements\": [\n\"sick\",\n\"good\",\n\"miss\"\n]\n"
                                      "}");

    // The record is what the file holds, read back (with the live analysis put back); written
    // again it gives the same text.
    EXPECT_TRUE(rep.loaded);
    EXPECT_EQ(Json::stringify(rep.replay, Json::Layout::Lines), text);
    auto again = Replay::LoadReplay(rep.path);
    ASSERT_TRUE(again->loaded);
    EXPECT_EQ(again->replay, Json::parse(text));
    // Rebuilds typed entries from the plain record, which shows that the file alone is enough to
    // restore the analysis.
    Analysis back = Analysis::fromDynamic(again->replay["ana"]);
    ASSERT_EQ(back.anaArray.size(), 2u);
    EXPECT_EQ(back.anaArray[0].hitTime, 112.25);
    EXPECT_EQ(back.anaArray[0].nearestNote, (std::vector<double>{100, 2, 0}));
    EXPECT_EQ(back.anaArray[1].nearestNote, std::nullopt);
    EXPECT_EQ(back.anaArray[1].hitJudge, "miss");
}

TEST_F(ReplayTest, EmptyRunStepManiaSongAndNoteSpeed)
{
    PlayState::isSM = true;
    PlayState::pathToSm = "assets/sm/tiny";
    FlxG::save.data.set("scrollSpeed", 1);
    Replay rep("na");
    ASSERT_TRUE(rep.SaveReplay(Dynamic::array(), Dynamic::array(), Analysis()));
    const std::string text = ChartsTestEnv::readFile(Replay::folder + rep.path);
    // An empty list stays on one line as [], unlike a filled one.
    EXPECT_NE(text.find("\"songNotes\": [],\n"), std::string::npos);
    EXPECT_NE(text.find("\"songJudgements\": []\n"), std::string::npos);
    EXPECT_NE(text.find("\"ana\": {\n\"anaArray\": []\n},\n"), std::string::npos);
    EXPECT_EQ(rep.replay["sm"], Dynamic(true));
    // The chart path is built from pathToSm and the name of the converted chart. For an ordinary
    // song it is "", as in the layout test.
    EXPECT_EQ(rep.replay["chartPath"], Dynamic("assets/sm/tiny/converted.json"));
    EXPECT_EQ(rep.replay["noteSpeed"], Dynamic(2.5));  // saved speed 1: the chart's

    // Any saved speed other than 1 goes before the chart's: 2.3 is recorded, not 2.5. The same
    // Replay object can save again, and its record then describes the later save.
    FlxG::save.data.set("scrollSpeed", 2.3);
    ASSERT_TRUE(rep.SaveReplay(Dynamic::array(), Dynamic::array(), Analysis()));
    EXPECT_EQ(rep.replay["noteSpeed"], Dynamic(2.3));
}

TEST_F(ReplayTest, SongNamesCannotLeaveTheReplayFolder)
{
    struct
    {
        const char* song;
        const char* safe;
    } cases[] = {
        {"Tiny Tune", "Tiny Tune"},   {"a/b\\c", "a-b-c"},          {"../../etc/x", ".--.--etc-x"},
        {"..", ".-"},                 {"v1.2_final-mix", "v1.2_final-mix"}, {"what?*:<>|\"", "what-------"},
    };
    // Path separators and reserved characters each become "-", and so does a dot that follows
    // another dot. "../" thus turns into ".--", while the single dots of "v1.2" stay, as do
    // spaces, "_" and "-".
    for (auto& c : cases) EXPECT_EQ(Replay::safeName(c.song), c.safe) << c.song;
    // The same song in the same millisecond names the same file: the later save replaces it.
    EXPECT_EQ(Replay::fileName("Tiny Tune", 1609459200123.0), "replay-Tiny Tune-time1609459200123.vellocReplay");
    EXPECT_EQ(Replay::fileName("a/b", 7), "replay-a-b-time7.vellocReplay");

    PlayState::SONG.set("song", "../../escape");
    Replay rep("na");
    ASSERT_TRUE(rep.SaveReplay(Dynamic::array(), Dynamic::array(), Analysis()));
    // Listing the folder shows that the file landed inside it and under the name the record
    // reports.
    EXPECT_EQ(replayFiles(), std::vector<std::string>{rep.path});
    EXPECT_EQ(rep.path.find('/'), std::string::npos);
    // The record keeps the real name.
    EXPECT_EQ(rep.replay["songName"], Dynamic("../../escape"));
}

TEST_F(ReplayTest, AFailedWriteIsTracedAndKeepsTheRecorder)
{
    // A plain file takes the folder's name, so the folder can't be created. This fails for every
    // user, whereas missing write permission would not stop root.
    ChartsTestEnv::writeFile("assets/replays", "a file where the folder should be");
    Replay rep("na");
    TraceCapture traces;
    EXPECT_FALSE(rep.SaveReplay(Dynamic::array(), Dynamic::array(), Analysis()));
    EXPECT_TRUE(traces.contains("Could not save the replay"));
    // Path and record still hold their start values, so a failed save leaves no half-changed
    // object behind.
    EXPECT_EQ(rep.path, "na");
    EXPECT_EQ(rep.replay["songName"], Dynamic("No Song Found"));
}

TEST_F(ReplayTest, BadFilesLoadAsNotLoadedWithTheDefaults)
{
    // copy_file doesn't create folders, so this one has to exist first. BW_FIXTURES_DIR has to be
    // an absolute path, since the working directory is now the temporary one.
    fs::create_directories(Replay::folder);
    fs::copy_file(std::string(BW_FIXTURES_DIR) + "/replays/replay-truncated.vellocReplay",
                  Replay::folder + "replay-truncated.vellocReplay");
    ChartsTestEnv::writeFile(Replay::folder + "replay-list.vellocReplay", "[1, 2]");

    // Three ways to fail: no file, JSON that breaks off, and valid JSON whose top level is a list,
    // not a record.
    for (const char* name : {"replay-missing.vellocReplay", "replay-truncated.vellocReplay", "replay-list.vellocReplay"}) {
        // A new capture per round lets the line numbers below start at 0 again.
        TraceCapture traces;
        auto rep = Replay::LoadReplay(name);
        EXPECT_FALSE(rep->loaded) << name;
        EXPECT_EQ(rep->replay["songName"], Dynamic("No Song Found")) << name;
        EXPECT_EQ(rep->replay["songDiff"], Dynamic(1)) << name;
        ASSERT_GE(traces.lines.size(), 3u);
        // rfind with position 0 tests whether the line begins with the text. Start and end are
        // checked separately, leaving open what stands between them.
        EXPECT_EQ(traces.lines[0].rfind("loading ", 0), 0u);
        EXPECT_NE(traces.lines[0].find("assets/replays/" + std::string(name) + " replay..."), std::string::npos);
        EXPECT_EQ(traces.lines[1].rfind("failed!\n", 0), 0u) << traces.lines[1];
        // The summary is traced after a failed load too, and then shows the defaults.
        EXPECT_EQ(traces.lines[2], "basic replay data:\nSong Name: No Song Found\nSong Diff: 1");
    }

    // Every truncation of a written replay is refused, never half-read.
    Replay full("na");
    ASSERT_TRUE(full.SaveReplay(Json::parse("[[100, 0, 2, 12.25]]"), Json::parse(R"(["sick"])"), Analysis()));
    const std::string text = ChartsTestEnv::readFile(Replay::folder + full.path);
    TraceCapture quiet;
    // The lengths run from 0, an empty file, to size - 2, which lacks just the last line break and
    // closing brace.
    for (size_t n = 0; n + 1 < text.size(); ++n) {
        ChartsTestEnv::writeFile(Replay::folder + "replay-cut.vellocReplay", text.substr(0, n));
        Replay cut("replay-cut.vellocReplay");
        EXPECT_FALSE(cut.LoadFromJSON()) << n;
        EXPECT_EQ(cut.replay["songName"], Dynamic("No Song Found"));
    }

    // A record missing members loads as it is: nothing is filled in.
    ChartsTestEnv::writeFile(Replay::folder + "replay-sparse.vellocReplay", R"({"songName": "Sparse"})");
    auto sparse = Replay::LoadReplay("replay-sparse.vellocReplay");
    EXPECT_TRUE(sparse->loaded);
    // Code that reads a loaded replay must therefore expect members to be absent even when loaded
    // is true.
    EXPECT_EQ(sparse->replay.keys(), std::vector<std::string>{"songName"});
}

}  // namespace
