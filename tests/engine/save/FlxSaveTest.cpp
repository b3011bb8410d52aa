/*
 * Takes FlxSave through its life on disk: bind a slot, change its data, flush, and read the file
 * back, often through a second object. The fixture points XDG_DATA_HOME at a fresh temporary
 * folder before each test and restores it afterwards, so the tests share no files. They also cover
 * the cases where nothing may be written, where a file is damaged or cut short, and where the
 * folder cannot be used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Log.h"
#include "save/FlxSave.h"
#include "util/FileSystem.h"
#include "util/Json.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own data folder through XDG_DATA_HOME.
class FlxSaveTest : public ::testing::Test
{
protected:
    fs::path home;
    std::string oldXdg;
    // Tells an unset variable from one set to an empty text, so that TearDown can put back the
    // exact state.
    bool hadXdg = false;

    void SetUp() override
    {
        if (const char* v = std::getenv("XDG_DATA_HOME")) {
            hadXdg = true;
            oldXdg = v;
        }
        // mkdtemp replaces the X's in place, so it needs the writable buffer from data(), and
        // pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "bw-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(home);
    }
    std::string slotFile() const { return (home / "quillfern" / "tunewick.sav").string(); }
    // Counts direct entries, folders included. A missing folder counts as 0, since
    // directory_iterator would throw on it.
    size_t filesIn(const fs::path& dir) const
    {
        if (!fs::exists(dir)) return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

}  // namespace

TEST_F(FlxSaveTest, UnboundSlotReadsNullAndNeverWrites)
{
    FlxSave save;
    EXPECT_TRUE(save.data.get("fps").isNull());
    EXPECT_FALSE(save.data.get("fps").asBool());
    save.data.set("fps", true);
    EXPECT_FALSE(save.flush());
    FlxSave::flushAll();
    EXPECT_EQ(filesIn(home), 0u);
    EXPECT_TRUE(save.data.get("fps").asBool());  // kept in memory
}

TEST_F(FlxSaveTest, ValuesSurviveAWriteAndARead)
{
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("tunewick", "quillfern"));
        EXPECT_EQ(save.filePath(), slotFile());
        Dynamic& d = save.data;
        d.set("downscroll", false);
        d.set("frames", 0);
        d.set("scrollSpeed", 2.0);
        d.set("offset", 0.1);
        d.set("name", "");
        d.set("autosave", std::string(200000, 'n'));
        Dynamic scores = Dynamic::record();
        scores.set("tutorial-hard", 123456);
        d.set("songScores", scores);
        Dynamic binds = Dynamic::record();
        binds.set("upBind", "W");
        d.set("binds", binds);
        d.set("gone", 5);
        d.set("gone", nullptr);  // a null write deletes
        ASSERT_TRUE(save.flush());
    }
    // The fraction must be kept in the text: written as a plain 2, the value would read back as an
    // int and fail the isFloat check below.
    EXPECT_NE(FileSystem::readText(slotFile()).find("2.0"), std::string::npos);

    FlxSave again;
    ASSERT_TRUE(again.bind("tunewick", "quillfern"));
    const Dynamic& d = again.data;
    EXPECT_TRUE(d.get("downscroll").isBool());
    // The default passed in is the opposite of the stored value, so a lost key would show up as
    // true.
    EXPECT_FALSE(d.get("downscroll").asBool(true));
    EXPECT_TRUE(d.get("frames").isInt());
    EXPECT_TRUE(d.get("scrollSpeed").isFloat());
    EXPECT_EQ(d.get("scrollSpeed").asFloat(), 2.0);
    EXPECT_EQ(d.get("offset").asFloat(), 0.1);
    EXPECT_TRUE(d.get("name").isString());
    EXPECT_EQ(d.get("autosave").stringView().size(), 200000u);
    EXPECT_EQ(d["songScores"]["tutorial-hard"], Dynamic(123456));
    EXPECT_EQ(d["binds"]["upBind"].asString(), "W");
    EXPECT_FALSE(d.has("gone"));
    EXPECT_TRUE(d.get("missing").isNull());
    EXPECT_FALSE(again.isDirty());
}

TEST_F(FlxSaveTest, BindingTheSameSlotAgainKeepsTheRecord)
{
    FlxSave save;
    ASSERT_TRUE(save.bind("tunewick", "quillfern"));
    // Copying a Dynamic record copies a handle to the same data, which lets sameAs tell whether
    // bind kept the record. The 3 set below is not flushed, so it would be lost if bind started
    // over from the file.
    Dynamic before = save.data;
    save.data.set("weekUnlocked", 3);
    ASSERT_TRUE(save.bind("tunewick", "quillfern"));
    EXPECT_TRUE(save.data.sameAs(before));
    EXPECT_EQ(save.data.get("weekUnlocked").asInt(), 3);
}

TEST_F(FlxSaveTest, FlushWritesOnlyWhenSomethingChanged)
{
    FlxSave save;
    ASSERT_TRUE(save.bind("tunewick", "quillfern"));
    EXPECT_FALSE(save.isDirty());
    EXPECT_TRUE(save.flush());
    EXPECT_FALSE(fs::exists(slotFile()));  // nothing to write yet

    Dynamic scores = Dynamic::record();
    scores.set("a", 1);
    save.data.set("songScores", scores);
    ASSERT_TRUE(save.flush());
    // With the file removed, a write by the next flush would show up as a new file.
    fs::remove(slotFile());
    EXPECT_TRUE(save.flush());
    EXPECT_FALSE(fs::exists(slotFile())) << "a clean slot must not write";

    // Each kind of change below the record marks the slot dirty, nested maps included.
    auto writes = [&](auto change) {
        change();
        bool dirty = save.isDirty();
        save.flush();
        return dirty && fs::exists(slotFile()) && !save.isDirty();
    };
    // scores is still the map stored in the record, so this change reaches the slot without any
    // call on save.data.
    EXPECT_TRUE(writes([&] { scores.set("b", 2); }));
    EXPECT_TRUE(writes([&] { scores.set("a", 5); }));
    EXPECT_TRUE(writes([&] { save.data.remove("songScores"); }));
    // The map gets exactly one change before it is stored, which the removal below relies on.
    Dynamic once = Dynamic::record();
    once.set("x", 1);
    EXPECT_TRUE(writes([&] { save.data.set("once", once); }));
    // Removing a child changed exactly once leaves the sum of all versions as it was.
    EXPECT_TRUE(writes([&] { save.data.remove("once"); }));
    EXPECT_TRUE(writes([&] { save.data.set("fps", true); }));
}

TEST_F(FlxSaveTest, FlushAllWritesEveryBoundSlot)
{
    FlxSave a, b;
    ASSERT_TRUE(a.bind("one", "quillfern"));
    ASSERT_TRUE(b.bind("two", "quillfern"));
    a.data.set("k", 1);
    b.data.set("k", 2);
    FlxSave::flushAll();
    EXPECT_EQ(Json::parse(FileSystem::readText((home / "quillfern" / "one.sav").string()))["k"], Dynamic(1));
    EXPECT_EQ(Json::parse(FileSystem::readText((home / "quillfern" / "two.sav").string()))["k"], Dynamic(2));
}

TEST_F(FlxSaveTest, LeftoverTemporaryFileDoesNotHarmTheRealOne)
{
    {
        FlxSave save;
        ASSERT_TRUE(save.bind("tunewick", "quillfern"));
        save.data.set("weekUnlocked", 4);
        ASSERT_TRUE(save.flush());
    }
    // A write killed half-way leaves only its temporary file behind.
    FileSystem::writeText(slotFile() + ".tmp", "{\"weekUnlocked\": 1, \"cut");
    FlxSave save;
    ASSERT_TRUE(save.bind("tunewick", "quillfern"));
    // The value comes from the real file, 4, not from the cut temporary one, which says 1. The
    // flush further down has to cope with the leftover name and leaves no .tmp behind.
    EXPECT_EQ(save.data.get("weekUnlocked").asInt(), 4);
    save.data.set("weekUnlocked", 5);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(Json::parse(FileSystem::readText(slotFile()))["weekUnlocked"], Dynamic(5));
    EXPECT_FALSE(fs::exists(slotFile() + ".tmp"));
}

TEST_F(FlxSaveTest, DamagedFileIsKeptAsideAndTheSlotStartsEmpty)
{
    fs::create_directories(home / "quillfern");
    // One text is JSON that breaks off, the other is valid JSON whose top level is a list, not a
    // record. Both count as damage.
    for (const char* damaged : {"{\"weekUnlocked\": 3,", "[1, 2]"}) {
        // Clears out the previous round's files, so the search below cannot pick up the older
        // copy.
        for (auto& e : fs::directory_iterator(home / "quillfern")) fs::remove(e.path());
        FileSystem::writeText(slotFile(), damaged);
        TraceCapture traces;
        FlxSave save;
        ASSERT_TRUE(save.bind("tunewick", "quillfern"));
        EXPECT_TRUE(save.data.members().empty()) << damaged;
        EXPECT_TRUE(traces.contains("damaged")) << damaged;
        EXPECT_FALSE(fs::exists(slotFile()));
        std::string aside;
        for (auto& e : fs::directory_iterator(home / "quillfern"))
            if (e.path().filename().string().starts_with("tunewick.sav.bad-")) aside = e.path().string();
        ASSERT_FALSE(aside.empty()) << damaged;
        EXPECT_EQ(FileSystem::readText(aside), damaged);
        EXPECT_TRUE(traces.contains(aside));

        save.data.set("weekUnlocked", 1);
        EXPECT_TRUE(save.flush());
        EXPECT_EQ(FileSystem::readText(aside), damaged) << "the damaged copy is never overwritten";
    }
}

TEST_F(FlxSaveTest, UnwritableFolderLeavesTheSlotInMemory)
{
    fs::create_directories(home / "quillfern");
    // A regular file in the path blocks folder creation even for root, whom permission bits would
    // not stop.
    FileSystem::writeText((home / "blocked").string(), "");  // a file where a folder should be
    TraceCapture traces;
    FlxSave save;
    EXPECT_FALSE(save.bind("tunewick", "blocked/deeper"));
    EXPECT_FALSE(save.isBound());
    save.data.set("fps", true);
    EXPECT_FALSE(save.flush());
    EXPECT_TRUE(traces.contains("memory only"));
}

TEST_F(FlxSaveTest, DataFolderComesFromTheOverrideThenTheEnvironment)
{
    EXPECT_EQ(FlxSave::dataDirectory(), home.string());
    FlxSave::setDataDirectory((home / "driver").string());
    FlxSave save;
    ASSERT_TRUE(save.bind("tunewick", "quillfern"));
    EXPECT_EQ(save.filePath(), (home / "driver" / "quillfern" / "tunewick.sav").string());
    FlxSave::setDataDirectory("");
    // The XDG rules accept absolute paths only, so the lookup moves on to HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    const char* oldHome = std::getenv("HOME");
    // The text is copied because setenv may invalidate the pointer from getenv; oldHome is later
    // tested only for null.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(FlxSave::dataDirectory(), home.string() + "/.local/share");

    FlxSave odd;
    // In the folder a slash separates parts and a part that is just .. becomes _, giving a/_/b. In
    // the slot name the slash and the space each become _, giving .._escape_me, so neither name
    // climbs out of the data folder.
    bool bound = odd.bind("../escape me", "a/../b");
    std::string file = odd.filePath();
    // HOME is restored before the assertions, since a failed ASSERT_TRUE returns at once and
    // TearDown does not restore this variable.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    ASSERT_TRUE(bound);
    EXPECT_EQ(file, home.string() + "/.local/share/a/_/b/.._escape_me.sav");
}
