/*
 * Checks the asset paths built for each kind of file, and the small text and number helpers. A
 * path without an explicit library depends on the current level and on which registered library
 * lists the file; "library:" is put in front unless it lies in the preload folder. Level,
 * libraries, song tables and the Main::zeveVuro switch are all static, so the fixture restores
 * them after each test.
 */
#include <gtest/gtest.h>

#include "app/CoolUtil.h"
#include "app/HelperFunctions.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"

namespace {

struct PathsTest : ::testing::Test
{
    void SetUp() override
    {
        Assets::init("./");
        Paths::currentLevel.reset();
    }
    void TearDown() override
    {
        Assets::init("./");
        Paths::currentLevel.reset();
        Main::zeveVuro = false;
        Paths::alternateInstSong = SongNames::alternateInstSong;
        Paths::songFolders = SongNames::songFolders;
    }
    // Registers a library from a manifest made in memory, so no image has to exist on disk. The
    // entries carry the full "assets/..." path, as that is what follows the library prefix in the
    // results.
    static void library(const std::string& name, std::vector<std::string> files)
    {
        AssetManifest m;
        m.name = name;
        for (const std::string& f : files)
            m.assets.push_back({f, f, AssetType::Image, -1});
        Assets::addLibrary(m);
    }
};

TEST_F(PathsTest, SearchOrderOfTheLibraries)
{
    library("shared", {"assets/shared/images/x.png", "assets/shared/images/y.png"});
    library("week2", {"assets/week2/images/x.png"});
    // Before any level switch only the preload folder is used.
    EXPECT_EQ(Paths::image("x"), "assets/images/x.png");
    // The name is stored in lower case. Then x is listed in both libraries and the level wins, y
    // is found in "shared" only, and z is listed nowhere and gets the preload path without any
    // check.
    Paths::setCurrentLevel("Week2");
    EXPECT_EQ(Paths::currentLevel, "week2");
    EXPECT_EQ(Paths::image("x"), "week2:assets/week2/images/x.png");
    EXPECT_EQ(Paths::image("y"), "shared:assets/shared/images/y.png");
    EXPECT_EQ(Paths::image("z"), "assets/images/z.png");
    // A library given is taken untested.
    EXPECT_EQ(Paths::image("z", "week1"), "week1:assets/week1/images/z.png");
}

TEST_F(PathsTest, EveryForm)
{
    struct Case { std::string got, want; };
    // getLibraryPath treats "default" like no library at all, while the Force form keeps it as a
    // library name.
    const Case cases[] = {
        {Paths::getLibraryPath("a.txt", "default"), "assets/a.txt"},
        {Paths::getLibraryPath("a.txt"), "assets/a.txt"},
        {Paths::getLibraryPath("a.txt", "week1"), "week1:assets/week1/a.txt"},
        {Paths::getLibraryPathForce("a.txt", "default"), "default:assets/default/a.txt"},
        {Paths::txt("data/introText"), "assets/data/introText.txt"},
        {Paths::json("x"), "assets/data/x.json"},
        {Paths::xml("x"), "assets/data/x.xml"},
        {Paths::lua("x/modchart"), "assets/data/x/modchart.lua"},
        {Paths::luaImage("x/pic"), "assets/data/x/pic.png"},
        {Paths::sound("scrollMenu"), "assets/sounds/scrollMenu.ogg"},
        {Paths::sound("wah", "shared"), "shared:assets/shared/sounds/wah.ogg"},
        {Paths::music("freakyMenu"), "assets/music/freakyMenu.ogg"},
        {Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf"},
        {Paths::inst("My Song"), "songs:assets/songs/my-song/Inst.ogg"},
        {Paths::voices("My Song"), "songs:assets/songs/my-song/Voices.ogg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    std::string random = Paths::soundRandom("GF_", 1, 4);
    // Comparing as text works because the names differ in a single digit; both ends, 1 and 4, can
    // come up.
    EXPECT_TRUE(random >= "assets/sounds/GF_1.ogg" && random <= "assets/sounds/GF_4.ogg") << random;

    // This title has a folder of its own, "kessar"; the general rule would give "kessar-run".
    EXPECT_EQ(Paths::inst("Kessar Run"), "songs:assets/songs/kessar/Inst.ogg");
    // A title from a chart can never name a folder outside the song folders.
    for (const auto& [title, id] : std::vector<std::pair<std::string, std::string>>{
             {"../../x", "..-..-x"}, {"/etc", "-etc"}, {"a\\b", "a-b"}, {"..", "-"}, {".", "-"}, {"", "-"}})
        EXPECT_EQ(Paths::songFolder(title), id) << title;
    EXPECT_EQ(Paths::voices("Old-Ember"), "songs:assets/songs/oldember/Voices.ogg");
    // Naming the song is not enough: the other instrumental is used only once zeveVuro is on as
    // well, and the voices stay the same either way.
    Paths::alternateInstSong = "my-song";
    EXPECT_EQ(Paths::inst("My-Song"), "songs:assets/songs/my-song/Inst.ogg");
    Main::zeveVuro = true;
    EXPECT_EQ(Paths::inst("My-Song"), "songs:assets/songs/my-song/ZeveVuro.ogg");
    EXPECT_EQ(Paths::voices("My-Song"), "songs:assets/songs/my-song/Voices.ogg");
}

TEST(CoolUtil, LinesNumbersAndNames)
{
    // Each line loses its outer spaces and carriage return. The blank line in the middle is kept
    // as an empty entry, but the final line break adds none.
    EXPECT_EQ(CoolUtil::coolStringFile("a\r\n  b  \r\n\r\nc\r\n"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<int>{0, 1, 2}));
    // The first argument is the end and is left out, the second is the start: 5 and 2 give 2, 3,
    // 4, and equal bounds give nothing.
    EXPECT_EQ(CoolUtil::numberArray(5, 2), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(2, 2).empty());
    EXPECT_EQ(CoolUtil::difficultyFromInt(2), "Hard");
    EXPECT_EQ(CoolUtil::difficultyFromInt(3), std::nullopt);
    EXPECT_THROW(CoolUtil::coolTextFile("assets/data/none.txt"), std::runtime_error);
}

TEST(HelperFunctions, RoundingAndDivisors)
{
    // Despite the name it rounds, with halves going up: 37.5 becomes 38 and -37.5 becomes -37,
    // where std::round would give -38. 0.375 is exact in binary, so these are true halves.
    EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(-0.375, 2), -0.37);
    EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(12.5, 0), 13);
    EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(-2.5, 0), -2);
    EXPECT_EQ(HelperFunctions::GCD(12, 18), 6);
    // A zero leaves the other number, and the sign is dropped.
    EXPECT_EQ(HelperFunctions::GCD(-12, 0), 12);
    EXPECT_EQ(HelperFunctions::GCD(7, 13), 1);
}

}  // namespace
