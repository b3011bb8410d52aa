/*
 * Checks that chart text becomes a Dynamic song whose members keep their order, that unusable text
 * raises ChartError, and that unusable tempos are replaced during the read. parseChartText takes a
 * name for its messages along with the text, while parseJSONshit takes the text alone and is
 * stricter about what follows the JSON. loadFromJson puts the path and library lookup in front of
 * that. The lookup depends on static state in Paths and Assets, so the test struct puts that state
 * back after each test.
 */
#include <gtest/gtest.h>

#include "app/Paths.h"
#include "charts/Song.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "game/charts/ChartsTestEnv.h"
#include "util/Json.h"

namespace {

// Names are relative to the charts folder: "no-song.json" becomes BW_FIXTURES_DIR plus
// "/charts/no-song.json".
std::string fixture(const std::string& name)
{
    return ChartsTestEnv::readFile(std::string(BW_FIXTURES_DIR) + "/charts/" + name);
}

struct SongTest : ::testing::Test
{
    ChartsTestEnv env;
    void TearDown() override
    {
        // These are static and outlive the test object. A level or folder mapping left set would
        // change where the next test in the same process looks for its charts.
        Paths::currentLevel.reset();
        Paths::songFolders.clear();
        Assets::init();
    }

    // Registers the files as the given library below the test folder.
    void addLibrary(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        AssetManifest m;
        m.name = name;
        // The id doubles as the path, so the manifest entry points at the file just written.
        for (auto& [id, text] : files) {
            ChartsTestEnv::writeFile(id, text);
            m.assets.push_back({id, id, AssetType::Text, -1});
        }
        Assets::addLibrary(m);
    }
};

TEST_F(SongTest, KeepsTheFilesMembersInOrderWithUnknownsAndNoDefaults)
{
    Dynamic song = Song::parseChartText(fixture("unknown-members.json"), "unknown-members.json");
    // The vectors compare by position, so a reader that sorted the members would fail here even
    // with the same set of names.
    EXPECT_EQ(song.keys(), (std::vector<std::string>{"song", "notes", "bpm", "speed", "player1", "validScore",
                                                     "mapperNote", "needsVoices"}));
    // validScore is set true in its own place, whatever the file held.
    EXPECT_EQ(Song::getBool(song, "validScore"), true);
    EXPECT_EQ(song["mapperNote"], Json::parse(R"({"by": "someone", "rev": 3})"));
    EXPECT_EQ(song["notes"][0]["editorColour"], Dynamic("red"));

    // Absent members stay absent and the accessors say so.
    EXPECT_FALSE(song.has("opponentHealth"));
    // The accessors give an optional, so an absent member can be told from one that holds 0, false
    // or an empty string.
    EXPECT_EQ(Song::getFloat(song, "opponentHealth"), std::nullopt);
    EXPECT_EQ(Song::getString(song, "gfVersion"), std::nullopt);
    EXPECT_EQ(Song::getBool(song["notes"][0], "altAnim"), std::nullopt);
    EXPECT_EQ(Song::getFloat(song, "speed"), 2.1);
    EXPECT_EQ(Song::getFloat(song, "bpm"), 150.0);
    EXPECT_EQ(Song::getInt(song["notes"][0], "lengthInSteps"), 16);
    EXPECT_EQ(Song::getString(song, "song"), "My Song");
    EXPECT_EQ(Song::getBool(song, "needsVoices"), true);
    // A member of another type is not taken for a value.
    EXPECT_EQ(Song::getFloat(song, "player1"), std::nullopt);

    // Written one-space indented as the editor does, it reads back the same.
    Dynamic again = Song::parseJSONshit("{\"song\": " + Json::stringify(song, Json::Layout::Indented) + "}");
    // song is the inner record, so the text above wraps it in a "song" member again before it is
    // read back.
    EXPECT_EQ(again, song);
}

TEST_F(SongTest, NoteEntriesWithAndWithoutType)
{
    Dynamic song = Song::parseChartText(fixture("unknown-members.json"), "x");
    const Dynamic& notes = song["notes"][0]["sectionNotes"];
    // An entry holds time, lane and sustain, then a type that may be left out. notes[1] reads as
    // 150.5, 6, 300 and "sanity"; notes[0] has no type and gives nullopt for it.
    auto plain = SectionNote::read(notes[0]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->strumTime, 0);
    EXPECT_EQ(plain->noteData, 1);
    EXPECT_EQ(plain->noteType, std::nullopt);
    auto typed = SectionNote::read(notes[1]);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->strumTime, 150.5);
    EXPECT_EQ(typed->noteData, 6);
    EXPECT_EQ(typed->sustainLength, 300);
    EXPECT_EQ(typed->noteType, "sanity");
    // In turn: too few values, a time written as a string, an object, and null. read answers
    // nullopt instead of throwing, so a caller can pass over a single entry.
    for (const char* bad : {"[0, 1]", "[\"0\", 1, 0]", "{\"t\": 0}", "null"})
        EXPECT_EQ(SectionNote::read(Json::parse(bad)), std::nullopt) << bad;
}

TEST_F(SongTest, TrailingBytesAfterTheLastBraceAreIgnored)
{
    Dynamic song = Song::parseChartText(fixture("trailing-bytes.json"), "trailing-bytes.json");
    EXPECT_EQ(song["song"], Dynamic("Trail"));
    EXPECT_EQ(song.keys(), (std::vector<std::string>{"song", "notes", "bpm", "validScore"}));
}

TEST_F(SongTest, BadChartsRaiseAClearErrorNamingTheFile)
{
    struct
    {
        std::string text;
        const char* why;
    } cases[] = {
        {fixture("no-brace.json"), "holds no \"}\""},
        {"", "the file is empty"},
        {" \n\t ", "the file is empty"},
        {fixture("no-song.json"), "no \"song\" member"},
        {fixture("truncated.json"), "JSON error"},
        {"{\"song\": 5}", "not a record"},
    };
    for (auto& c : cases) {
        // A new capture for each case: the cases share one path, so a trace left from an earlier
        // case would otherwise satisfy the check below.
        TraceCapture traces;
        try {
            Song::parseChartText(c.text, "data/bad/bad.json");
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const ChartError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("data/bad/bad.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            EXPECT_TRUE(traces.contains("data/bad/bad.json"));
        }
    }
    // parseChartText drops what follows the last "}", but parseJSONshit does not: the same kind of
    // tail is an error here although the record before it is well formed.
    EXPECT_THROW(Song::parseJSONshit("{\"song\": {}} trailing"), ChartError);
}

// A tempo of 0, below 0, of another type or absent stops the song clock (every position turns
// NaN) and one of 1e12 runs it away: the reader mends them, tracing the chart and the section.
TEST_F(SongTest, UnusableTemposAreMendedWhereTheChartIsRead)
{
    struct
    {
        const char* bpm;  // the song's "bpm" member as written, or none
        double read;
        bool mended;
    } songTempos[] = {{"150", 150, false},  {"0.5", 0.5, false},   {"5000", 5000, false},
                      {"0", 100, true},     {"-120", 100, true},   {"\"fast\"", 100, true},
                      {"null", 100, true},  {nullptr, 100, true},  {"1202147483648", 5000, true}};
    for (auto& c : songTempos) {
        // A null pointer leaves the member out, which is a different case from "null", a member
        // holding JSON null.
        const std::string member = c.bpm ? std::string(", \"bpm\": ") + c.bpm : "";
        TraceCapture traces;
        Dynamic song = Song::parseChartText("{\"song\": {\"song\": \"T\", \"notes\": []" + member + "}}", "t.json");
        EXPECT_EQ(Song::getFloat(song, "bpm"), c.read) << (c.bpm ? c.bpm : "none");
        // Checked both ways: a mended tempo must be traced, and a usable one such as 0.5 must not
        // be.
        EXPECT_EQ(traces.contains("\"t.json\" has the tempo"), c.mended) << (c.bpm ? c.bpm : "none");
    }

    // Sections: a bad tempo becomes the one in force before it, walked as the song clock walks
    // the changes; a section without a tempo that changes none keeps having none.
    const std::string chart = R"({"song": {"song": "T", "bpm": 120, "notes": [
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 0},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 180},
        {"lengthInSteps": 16, "changeBPM": true},
        {"lengthInSteps": 16, "changeBPM": false, "bpm": -4},
        {"lengthInSteps": 16},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 99999},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 90}]}})";
    // The tempo in force starts at 120. Section 0 holds 0 and gets 120, section 1 sets 180,
    // section 2 has none and gets 180, section 3 holds -4 and gets 180 though it changes nothing,
    // and section 5 is held to 5000. Both readers must agree on this.
    for (bool autosave : {false, true}) {
        TraceCapture traces;
        Dynamic song = autosave ? Song::parseJSONshit(chart) : Song::parseChartText(chart, "sections.json");
        const Dynamic& notes = song["notes"];
        EXPECT_EQ(Song::getFloat(notes[0], "bpm"), 120);
        EXPECT_EQ(Song::getFloat(notes[1], "bpm"), 180);
        EXPECT_EQ(Song::getFloat(notes[2], "bpm"), 180);
        EXPECT_EQ(Song::getFloat(notes[3], "bpm"), 180);
        EXPECT_FALSE(notes[4].has("bpm"));
        EXPECT_EQ(Song::getFloat(notes[5], "bpm"), 5000);
        EXPECT_EQ(Song::getFloat(notes[6], "bpm"), 90);
        // parseJSONshit is given no name, so messages naming "sections.json" can come from
        // parseChartText alone.
        if (!autosave) {
            EXPECT_TRUE(traces.contains("\"sections.json\": section 0 has the tempo 0; it is read at 120"));
            EXPECT_TRUE(traces.contains("\"sections.json\": section 2 has the tempo none; it is read at 180"));
        }
    }
}

TEST_F(SongTest, EveryTruncationLoadsOrFailsCleanly)
{
    const std::string text = fixture("unknown-members.json");
    TraceCapture quiet;
    int loaded = 0;
    // n runs from 0, the empty text, up to and including size(), the whole text.
    for (size_t n = 0; n <= text.size(); ++n) {
        try {
            // The view copies nothing and has no terminator at its end. The bytes after the cut
            // are still in memory, so a reader that ignored the length would load text it was not
            // given.
            Song::parseChartText(std::string_view(text).substr(0, n), "cut.json");
            ++loaded;
        } catch (const ChartError&) {
        }
    }
    // Only the whole text and the text cut inside its trailing blanks or after its last "}" load.
    EXPECT_GE(loaded, 1);
    // The bound depends on how the fixture ends: more trailing blanks in it would mean more cuts
    // that load.
    EXPECT_LT(loaded, 5);
}

TEST_F(SongTest, LoadFromJsonResolvesTheChartAsset)
{
    // Letters become lower case and spaces become hyphens. The folder comes from the second
    // argument and the file name from the first, so "-hard" reaches only the file name.
    EXPECT_EQ(Song::chartPath("My Song-hard", "My Song"), "assets/data/my-song/my-song-hard.json");
    // The mapping is looked up by the formatted name and replaces the folder alone: "two-words"
    // becomes "two", while the file stays two-words-easy.json.
    Paths::songFolders = {{"two-words", "two"}};
    EXPECT_EQ(Song::chartPath("Two Words-easy", "Two Words"), "assets/data/two/two-words-easy.json");

    Assets::init(env.dir.string() + "/");
    addLibrary("default", {{"assets/data/my-song/my-song-hard.json", fixture("unknown-members.json")}});
    Dynamic song = Song::loadFromJson("My Song-hard", "My Song");
    EXPECT_EQ(song["bpm"], Dynamic(150));
    EXPECT_EQ(song["validScore"], Dynamic(true));

    // Once a level is set, the week's library and then "shared" are searched first.
    addLibrary("shared", {{"assets/shared/data/my-song/my-song-hard.json", R"({"song":{"song":"Shared"}})"}});
    Paths::setCurrentLevel("Week2");
    // No library is registered for the week, so the search goes on to "shared". "default" still
    // holds a chart for this song, and the title tells which library answered.
    EXPECT_EQ(Song::loadFromJson("My Song-hard", "My Song")["song"], Dynamic("Shared"));

    TraceCapture traces;
    try {
        Song::loadFromJson("Missing", "Missing");
        ADD_FAILURE() << "a missing chart loaded";
    } catch (const ChartError& e) {
        // The message must give the resolved path, not just the names that were asked for.
        EXPECT_NE(std::string(e.what()).find("assets/data/missing/missing.json"), std::string::npos) << e.what();
    }
}

}  // namespace
