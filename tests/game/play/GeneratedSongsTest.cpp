/*
 * Plays whole generated songs to their end and judges the result from the play state's static
 * counters, which remain readable after the driver is gone. Most tests set save options and call
 * play, which loads a chart and steps until a hook reports death or the return to free play. The
 * pixel test runs its own loop instead, because it alters the song and presses keys. The last
 * suite repeats the bot run for each chart of each catalogue song.
 */
#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"

// Whole songs of the generated content, played to their end by the real play state.
namespace {

struct GeneratedSongsTest : ::testing::Test
{
    TempCwd cwd;
    bool died = false;
    bool ended = false;

    void SetUp() override
    {
        // When the content is absent the test body does not run, so tests may rely on its files
        // being there.
        if (!openGeneratedContent("assets/songs/tutorial/Inst.ogg", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        bindSave();
        PlayerSettings::reset();
        PlayState::isStoryMode = false;
        PlayState::loadRep = false;
        PlayState::songOffset = 0;
        PlayState::newGameOverSubstate = [this](double, double) {
            died = true;
            return new FlxSubState();
        };
        SongScreenLinks::newFreeplay = [this] {
            ended = true;
            return new FlxState();
        };
    }

    // The driver closes the slot when it goes; every run binds it again.
    static void bindSave()
    {
        // The order matters: the slot is bound, emptied and initialised, and only then are the
        // test's own values written, so they stay in force.
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        FlxG::save.data.set("accuracyMod", 0);
        FlxG::save.data.set("scoreScreen", false);
    }

    void TearDown() override
    {
        PlayState::newGameOverSubstate = nullptr;
        SongScreenLinks::newFreeplay = nullptr;
        PlayState::SONG = Dynamic();
        PlayState::rep.reset();
        PlayStateChangeables::botPlay = false;
        PlayerSettings::reset();
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
    }

    void play(const std::string& id, const std::string& folder = "")
    {
        TraceCapture quiet;
        // Without a folder the id names both: play("tutorial") reads chart "tutorial" from folder
        // "tutorial", while the chart suite passes a chart name and its song's folder.
        PlayState::SONG = Song::loadFromJson(id, folder.empty() ? id : folder);
        // A local driver, so its state is gone on return. Callers look only at the flags and at
        // statics.
        HeadlessDriver driver(new PlayState());
        // Up to 15 minutes of frames: the longest song and its end.
        for (int i = 0; i < 900 * 120 && !died && !ended; ++i) driver.step(1);
    }
};

TEST_F(GeneratedSongsTest, BotPlayGetsOnlySicks)
{
    FlxG::save.data.set("botplay", true);
    play("tutorial");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(died);
    EXPECT_GT(PlayState::sicks, 10);
    // One comparison covers four counters: none goes below zero, so a zero sum means each is zero.
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    ASSERT_TRUE(PlayState::rep);
    EXPECT_NE(PlayState::rep->path, "na");  // the replay was written
}

TEST_F(GeneratedSongsTest, MissingEverythingDies)
{
    // Bot play is not switched on and no key is sent, so the notes go by unplayed until health
    // runs out.
    play("solvenne");
    EXPECT_TRUE(died);
    EXPECT_FALSE(ended);
    EXPECT_GT(PlayState::misses, 5);
}

// The pixel note style over the generated art: notes, holds, receptors, the count-in, ratings and
// digits all found, and a played song judged. Week 6 on a pixel stage uses every pixel asset.
TEST_F(GeneratedSongsTest, PixelStyleSongIsDrawnAndJudged)
{
    // Captures from before the song is loaded until after the driver is gone, so that the search
    // for missing assets at the end covers the whole run.
    TraceCapture traces;
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    PlayState::SONG.remove("noteStyle");  // week 6 picks the pixel style by itself
    PlayState::storyWeek = 6;
    Paths::currentLevel = "week6";
    {
        HeadlessDriver driver(new PlayState());
        driver.step(1);
        // Changed after the first frame, when the state and its notes already exist; code that
        // reads the stage later sees "school".
        PlayState::curStage = "school";
        auto* p = dynamic_cast<PlayState*>(driver.state());
        ASSERT_NE(p, nullptr);
        // A copy of the list, taken before the song moves on and the state takes notes out of its
        // own.
        std::vector<Note*> all(p->unspawnNotes.begin(), p->unspawnNotes.end());
        ASSERT_FALSE(all.empty());
        for (Note* n : all) {
            EXPECT_EQ(n->frameWidth, n->isSustainNote ? 7 : 17);
            EXPECT_GT(n->numFrames(), 4);
        }
        // Every head note of the player is pressed on time and held for its length.
        struct Press { double at; int lane; bool down; };
        // Holds plain times and lanes rather than notes, so nothing here depends on a note still
        // existing when its key is due.
        std::vector<Press> presses;
        for (Note* n : all)
            if (n->mustPress && !n->isSustainNote) {
                presses.push_back({n->strumTime, n->noteData, true});
                // A tap of length 0 is released 60 ms after its press and a hold of 400 ms after
                // 460 ms, so a hold is never let go before its end.
                presses.push_back({n->strumTime + std::max(30.0, n->sustainLength + 60), n->noteData, false});
            }
        // Stable, so events at the same time keep the order they were added in. If a tap at 1000
        // is released at 1060 and the next note in its lane starts at 1060, the release still
        // comes first and the new press counts as a fresh one.
        std::stable_sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
        // Key codes indexed by lane: lane 0 sends 37 and lane 1 sends 40.
        const int keys[] = {37, 40, 38, 39};
        size_t next = 0;
        for (int i = 0; i < 200 * 120 && !ended && !died; ++i) {
            // A frame lasts about 8.3 ms, so looking 4 ms ahead sends each event within about half
            // a frame of its time. For a note at 1000, position 996 already fires, while 995.9
            // waits for about 1004.2. The loop lets chords and releases share one frame.
            while (next < presses.size() && presses[next].at <= Conductor::songPosition + 4) {
                if (presses[next].down) driver.keyDown(keys[presses[next].lane]);
                else driver.keyUp(keys[presses[next].lane]);
                ++next;
            }
            driver.step(1);
            if (i == 1) {
                ASSERT_EQ(PlayState::playerStrums->length(), 4);
                PlayState::playerStrums->forEach([](FlxSprite* r) { EXPECT_EQ(r->frameWidth, 17); });
            }
        }
    }
    // TearDown does not touch these two, so they are put back here for the tests that follow.
    Paths::currentLevel.reset();
    PlayState::storyWeek = 0;
    EXPECT_TRUE(ended);
    EXPECT_GT(PlayState::sicks, 10);
    EXPECT_EQ(PlayState::misses, 0);
    for (const std::string& line : traces.lines) {
        EXPECT_EQ(line.find("Could not find"), std::string::npos) << line;
        EXPECT_EQ(line.find("Cannot load sound"), std::string::npos) << line;
    }
}

// The song ids of the catalogue the generator makes the songs from.
std::vector<std::string> catalogueSongIds()
{
    std::vector<std::string> ids;
    // Read while the tests are being registered, before a fixture exists. If the file cannot be
    // opened, the list stays empty and no song tests are created.
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/content/songs.txt");
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 matches only at the start of the line, so this is a
        // prefix test.
        if (line.rfind("song ", 0) != 0) continue;
        std::string id;
        // "song Some Tune" becomes "some-tune". The cast is needed because tolower is undefined
        // for negative char values.
        for (char c : line.substr(5)) id += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
        ids.push_back(id);
    }
    return ids;
}

// Every chart of every song can be finished: bot play ends it with nothing but "sick" and no death.
struct EveryChartTest : GeneratedSongsTest, ::testing::WithParamInterface<std::string>
{
};

TEST_P(EveryChartTest, BotPlayFinishesWithOnlySicks)
{
    const std::string id = GetParam();
    const std::filesystem::path folder = std::filesystem::path(BW_CONTENT_DIR) / "assets/data" / id;
    std::vector<std::string> charts;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") charts.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the charts run in the same order everywhere.
    std::sort(charts.begin(), charts.end());
    ASSERT_FALSE(charts.empty()) << folder;
    for (const std::string& chart : charts) {
        bindSave();
        FlxG::save.data.set("botplay", true);
        // The flags survive from the previous chart. Left set, they would end the loop in play
        // before its first frame.
        died = ended = false;
        play(chart, id);
        EXPECT_TRUE(ended) << chart;
        EXPECT_FALSE(died) << chart;
        // Shows that notes were judged, so that the zero sum below cannot come from a chart where
        // nothing was hit.
        EXPECT_GT(PlayState::sicks, 0) << chart;
        EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0) << chart;
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, EveryChartTest, ::testing::ValuesIn(catalogueSongIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may not contain dashes, so "some-tune" is listed as
                             // "some_tune".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
