/*
 * Tests the asset manifests, the library lookup and the mod overlay against real files in a
 * temporary folder. The fixture points the global `Assets` state at that folder before each test
 * and resets it afterwards. Tests write files and manifests first and load the libraries after
 * that, mostly through `standardLibraries`. File contents are short marker texts, so a comparison
 * shows which copy was served.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "audio/SoundData.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace {

// A content root on disk: files, manifests and a mod folder, removed afterwards.
class AssetsTest : public ::testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart; the removal that
        // follows clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("bw-assets-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Assets::init(root.string());
    }
    void TearDown() override
    {
        // `Assets` is global, so it is pointed away from the folder before the folder disappears.
        Assets::init();
        fs::remove_all(root);
    }

    void write(const std::string& rel, const std::string& text)
    {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the caller's next step. Binary mode keeps the bytes exactly as given.
        std::ofstream(root / rel, std::ios::binary) << text;
    }

    // A manifest listing `files` (relative paths, ids equal to paths).
    void manifest(const std::string& lib, const std::vector<std::string>& files)
    {
        // The JSON is glued together without escaping, so library names and paths must not contain
        // quotes or backslashes.
        std::string text = R"({"version": 1, "name": ")" + lib + R"(", "assets": [)";
        for (size_t i = 0; i < files.size(); ++i) {
            // The comma goes before every entry but the first. The type comes from the path
            // through `typeForPath`, the same for each test.
            text += (i ? "," : "") + std::string(R"({"id": ")") + files[i] + R"(", "path": ")" + files[i] +
                    R"(", "type": ")" + AssetManifest::typeName(Assets::typeForPath(files[i])) + R"("})";
        }
        write("manifest/" + lib + ".json", text + "]}");
    }

    // The same image name exists in the preload, shared and week2 folders with different contents,
    // so that a lookup in the wrong library is noticed.
    void standardLibraries()
    {
        write("assets/data/introText.txt", "preload text");
        write("assets/images/x.png", "png");
        write("assets/shared/images/x.png", "shared png");
        write("assets/shared/sounds/wah.ogg", "not really ogg");
        write("assets/week2/images/x.png", "week2 png");
        write("assets/songs/my-song/Inst.ogg", "inst");
        manifest("default", {"assets/data/introText.txt", "assets/images/x.png"});
        manifest("shared", {"assets/shared/images/x.png", "assets/shared/sounds/wah.ogg"});
        manifest("week2", {"assets/week2/images/x.png"});
        manifest("songs", {"assets/songs/my-song/Inst.ogg"});
        // A failed ASSERT leaves only this helper; the test that called it records the failure but
        // carries on.
        ASSERT_EQ(Assets::preloadLibraries({"songs", "shared", "week2", "default"}), 4);
    }
};

}  // namespace

TEST(AssetManifest, RejectsBadManifestsNamingTheFile)
{
    struct Case
    {
        const char* text;
        const char* fault;
    };
    // Each text is broken in one way, and `fault` is a fragment the error message must contain.
    // The sizes differ in kind: -1 is negative, 1e999 is too large for a double, and 1e300 fits a
    // double but no 64-bit integer.
    const Case cases[] = {
        {"{", "line 1"},
        {"[]", "not a JSON object"},
        {R"({"name":"shared","assets":[]})", "\"version\""},
        {R"({"version":2,"name":"shared","assets":[]})", "unsupported version 2"},
        {R"({"version":1,"name":"week1","assets":[]})", "named for \"shared\""},
        {R"({"version":1,"name":"shared"})", "\"assets\""},
        {R"({"version":1,"name":"shared","assets":[{"path":"a","type":"TEXT"}]})", "\"id\""},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"../etc/passwd","type":"TEXT"}]})", "relative"},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"/etc/passwd","type":"TEXT"}]})", "relative"},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"a","type":"PICTURE"}]})", "\"type\""},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"a","type":"TEXT","size":-1}]})", "size"},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"a","type":"TEXT","size":1e999}]})", "size"},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"a","type":"TEXT","size":1e300}]})", "size"},
        {R"({"version":1,"name":"shared","assets":[{"id":"a","path":"a","type":"TEXT"},{"id":"a","path":"b","type":"TEXT"}]})",
         "listed twice"},
    };
    for (const auto& c : cases) {
        try {
            AssetManifest::parse(c.text, "manifest/shared.json");
            // Non-fatal, so the remaining cases still run after one bad manifest has been
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ManifestError& e) {
            std::string what = e.what();
            // The message must name the file as well as the fault, since the text alone does not
            // tell which library it belongs to.
            EXPECT_NE(what.find("manifest/shared.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }
    // The valid counterpart: it shows that the parser does not simply reject everything and that
    // an unknown key such as `extra` is tolerated.
    auto ok = AssetManifest::parse(
        R"({"version":1,"name":"shared","extra":true,"assets":[{"id":"assets/shared/a.txt","path":"assets/shared/a.txt","type":"TEXT","size":3}]})",
        "manifest/shared.json");
    ASSERT_EQ(ok.assets.size(), 1u);
    EXPECT_EQ(ok.assets[0].type, AssetType::Text);
    EXPECT_EQ(ok.assets[0].size, 3);
}

TEST_F(AssetsTest, BadOrMissingManifestLeavesTheOtherLibrariesLoaded)
{
    // The array is opened with a bracket but closed by a brace, so the text is not valid JSON.
    write("manifest/shared.json", "{\"version\": 1, \"name\": \"shared\", \"assets\": [}");
    manifest("default", {});
    // Must exist before the load, because the checks below look for messages traced during it.
    TraceCapture capture;
    // Three libraries are requested: shared has a broken manifest, week1 has none, and default is
    // valid although it lists nothing, which leaves a count of 1.
    EXPECT_EQ(Assets::preloadLibraries({"shared", "week1", "default"}), 1);
    EXPECT_TRUE(capture.contains("Cannot parse asset manifest for library \"shared\""));
    EXPECT_TRUE(capture.contains("shared.json"));
    EXPECT_TRUE(capture.contains("Cannot open library \"week1\""));
    EXPECT_TRUE(Assets::hasLibrary("default"));
    EXPECT_FALSE(Assets::hasLibrary("shared"));
    // Loading a library without a manifest returns false and traces a message instead of throwing.
    EXPECT_FALSE(Assets::loadLibrary("week9"));
    EXPECT_TRUE(capture.contains("There is no asset library with an ID of \"week9\""));
}

TEST_F(AssetsTest, IdsInBothFormsWithExistsByType)
{
    standardLibraries();
    struct Case
    {
        const char* id;
        AssetType type;
        bool exists;
    };
    // The type is checked along with the id: a text file also counts as Binary but not as Image,
    // and an .ogg file counts as both Sound and Music.
    const Case cases[] = {
        {"assets/data/introText.txt", AssetType::Text, true},
        {"assets/data/introText.txt", AssetType::Binary, true},
        {"assets/data/introText.txt", AssetType::Image, false},
        {"assets/images/x.png", AssetType::Image, true},
        {"shared:assets/shared/images/x.png", AssetType::Image, true},
        {"shared:assets/shared/images/x.png", AssetType::Text, false},
        {"shared:assets/shared/sounds/wah.ogg", AssetType::Sound, true},
        {"shared:assets/shared/sounds/wah.ogg", AssetType::Music, true},
        {"songs:assets/songs/my-song/Inst.ogg", AssetType::Music, true},
        {"songs:assets/songs/my-song/Inst.ogg", AssetType::Sound, true},
        {"week2:assets/week2/images/x.png", AssetType::Image, true},
        {"week1:assets/week1/images/x.png", AssetType::Image, false},  // library not registered
        {"week2:assets/week2/images/y.png", AssetType::Image, false},
        {"assets/shared/images/x.png", AssetType::Image, false},  // the preload folder does not hold it
    };
    for (const auto& c : cases) EXPECT_EQ(Assets::exists(c.id, c.type), c.exists) << c.id;

    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "preload text");
    EXPECT_EQ(Assets::getPath("week2:assets/week2/images/x.png"), root.string() + "/assets/week2/images/x.png");
    // An id the library does not hold gives an empty path, not an exception.
    EXPECT_EQ(Assets::getPath("week2:assets/week2/images/none.png"), "");
    EXPECT_EQ(Assets::libraryAssetCount("default"), 2u);

    // The level's own library comes first, then shared, then the plain preload id. That last id is
    // returned without a check, as z.png shows: it exists nowhere. With an empty level, shared is
    // skipped even though it holds x.png.
    EXPECT_EQ(Assets::findInLevel("images/x.png", AssetType::Image, "week2"), "week2:assets/week2/images/x.png");
    EXPECT_EQ(Assets::findInLevel("images/x.png", AssetType::Image, "week1"), "shared:assets/shared/images/x.png");
    EXPECT_EQ(Assets::findInLevel("images/z.png", AssetType::Image, "week1"), "assets/images/z.png");
    EXPECT_EQ(Assets::findInLevel("images/x.png", AssetType::Image, ""), "assets/images/x.png");
}

TEST_F(AssetsTest, MissingAssetsRaiseOnlyForTextAndTraceOtherwise)
{
    standardLibraries();
    // Text is the strict case; the bytes and sounds below report a missing asset through an empty
    // result and a trace.
    EXPECT_THROW(Assets::getText("assets/data/missing.txt"), std::runtime_error);
    try {
        Assets::getText("week5:assets/week5/data/a.txt");
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("week5:assets/week5/data/a.txt"), std::string::npos);
    }

    TraceCapture capture;
    // The week5 library was never registered, so the result is empty and the trace names the
    // library.
    EXPECT_TRUE(Assets::getBytes("week5:assets/week5/images/a.png").empty());
    EXPECT_TRUE(capture.contains("There is no asset library with an ID of \"week5\""));
    EXPECT_EQ(Assets::getSound("shared:assets/shared/sounds/none.ogg"), nullptr);
    EXPECT_TRUE(capture.contains("shared:assets/shared/sounds/none.ogg"));
    // Listed but not Ogg Vorbis: no sound, a trace, no crash.
    EXPECT_EQ(Assets::getSound("shared:assets/shared/sounds/wah.ogg"), nullptr);
    EXPECT_TRUE(capture.contains("Cannot load sound \"shared:assets/shared/sounds/wah.ogg\""));
}

TEST_F(AssetsTest, ModOverlayReplacesFilesAndAddsModOnlyOnes)
{
    standardLibraries();
    // A mod folder mirrors the assets folder.
    write("mods/introMod/data/introText.txt", "modded text");
    write("mods/introMod/shared/images/x.png", "modded png");
    write("mods/introMod/data/modOnly.txt", "only in the mod");
    write("mods/introMod/songs/newSong/Inst.ogg", "a new song's audio");
    write("mods/other/data/introText.txt", "second mod");

    // Without mods there is no folder to write to, so the path is empty.
    EXPECT_EQ(Assets::modFilePath("assets/data/x/x.json"), "");
    // The order is the priority: both introMod and other replace introText.txt, and the text of
    // introMod, listed first, is expected. The third name has no folder, and the first mod is
    // still served.
    Assets::initMods((root / "mods").string(), {"introMod", "other", "absent"});
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "modded text");
    EXPECT_EQ(Assets::getText("shared:assets/shared/images/x.png"), "modded png");
    // No mod has a counterpart for this file, so the base copy is served.
    EXPECT_EQ(Assets::getText("week2:assets/week2/images/x.png"), "week2 png");
    EXPECT_TRUE(Assets::exists("assets/data/modOnly.txt", AssetType::Text));
    EXPECT_EQ(Assets::getText("assets/data/modOnly.txt"), "only in the mod");
    // This song is not in the songs manifest; the mod file alone makes the id readable. `getText`
    // serves only to compare the contents.
    EXPECT_EQ(Assets::getText("songs:assets/songs/newSong/Inst.ogg"), "a new song's audio");
    // Where a file for an id goes, whether or not it is there yet.
    EXPECT_EQ(Assets::modFilePath("assets/data/x/x.json"), (root / "mods").string() + "/introMod/data/x/x.json");
    EXPECT_EQ(Assets::modFilePath("songs:assets/songs/y/Inst.ogg"), (root / "mods").string() + "/introMod/songs/y/Inst.ogg");
    // A mod id may not climb out of its folder.
    EXPECT_FALSE(Assets::exists("assets/../../../manifest/default.json"));
    EXPECT_EQ(Assets::modFilePath("assets/../../x.json"), "");

    // Clearing the mods brings the base text back and makes the mod-only id unknown again, so the
    // overlay leaves no trace in the loaded libraries.
    Assets::clearMods();
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "preload text");
    EXPECT_FALSE(Assets::exists("assets/data/modOnly.txt"));
}
