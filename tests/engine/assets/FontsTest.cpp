/*
 * Builds tiny font files in memory and checks how the registry names, orders and looks up fonts.
 * One test feeds bytes straight to the family-name reader, one registers fonts saved under a
 * temporary asset root, and one registers bytes handed over in memory and measures text with them.
 * The registry and the asset root are shared by the whole process, so the tests that touch them
 * point Assets at their own directory, reset Fonts, and undo both at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/Assets.h"
#include "assets/Fonts.h"
#include "core/Log.h"
#include "graphics/FlxText.h"

namespace fs = std::filesystem;

namespace {

// The smallest sfnt file the registry reads: one "name" table with the given family records
// (name id 1 or 16), Windows Unicode English.
std::vector<uint8_t> fontWithNames(const std::vector<std::pair<int, std::string>>& names, uint32_t tag = 0x00010000)
{
    // Font files are big-endian, so the high byte goes first: 0x0409 is stored as 04 09.
    auto put16 = [](std::vector<uint8_t>& v, int x) {
        v.push_back(uint8_t(x >> 8));
        v.push_back(uint8_t(x));
    };
    auto put32 = [&](std::vector<uint8_t>& v, uint32_t x) {
        put16(v, int(x >> 16));
        put16(v, int(x & 0xFFFF));
    };
    std::vector<uint8_t> strings, table;
    put16(table, 0);
    put16(table, int(names.size()));
    // Where the strings start, counted from the table's own start: a 6-byte header plus 12 bytes
    // per record, so 18 for one name.
    put16(table, 6 + 12 * int(names.size()));
    for (const auto& [id, text] : names) {
        put16(table, 3);
        put16(table, 1);
        put16(table, 0x409);
        put16(table, id);
        // Length in bytes, not characters: each letter becomes one 16-bit unit, so "Cut" gives 6.
        put16(table, int(text.size() * 2));
        // The offset counts from the start of the string area, so it must be taken before this
        // name's letters are appended.
        put16(table, int(strings.size()));
        for (char c : text) put16(strings, c);
    }
    table.insert(table.end(), strings.begin(), strings.end());
    std::vector<uint8_t> font;
    put32(font, tag);
    put16(font, 1);
    put16(font, 0);
    put16(font, 0);
    put16(font, 0);
    put32(font, 0x6E616D65);
    put32(font, 0);
    // The table begins after the 12-byte file header and its single 16-byte directory entry, 28
    // bytes in.
    put32(font, 28);
    put32(font, uint32_t(table.size()));
    font.insert(font.end(), table.begin(), table.end());
    return font;
}

}  // namespace

TEST(Fonts, ReadsTheFamilyNameFromTheFile)
{
    EXPECT_EQ(Fonts::familyName(fontWithNames({{1, "VCR OSD Mono"}})), "VCR OSD Mono");
    // The typographic family wins over the style-linked family; OpenType data reads the same.
    EXPECT_EQ(Fonts::familyName(fontWithNames({{1, "Pixel Arial 11 Bold Bold"}, {16, "Pixel Arial 11 Bold"}},
                                              0x4F54544F)),
              "Pixel Arial 11 Bold");
    // A name record of another id is not taken for a family.
    EXPECT_EQ(Fonts::familyName(fontWithNames({{2, "Regular"}})), "");
    EXPECT_EQ(Fonts::familyName({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}), "");
    auto truncated = fontWithNames({{1, "Cut"}});
    // The whole file is 52 bytes: 28 of header, 6 of table header, 12 of record and 6 of text. At
    // 40 the cut falls in the middle of the record.
    truncated.resize(40);
    EXPECT_EQ(Fonts::familyName(truncated), "");
}

TEST(Fonts, RegistersTheGameFontsInOrderAndFallsBackToTheDefault)
{
    fs::path root = fs::temp_directory_path() / ("bw-fonts-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets/fonts");
    auto save = [&](const char* name, const std::string& family) {
        auto bytes = fontWithNames({{1, family}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // fonts are registered.
        std::ofstream(root / "assets/fonts" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    save("kgu-o.ttf", "Kgu Outline");
    save("pixel.otf", "Pixel Arial 11 Bold");
    save("rhp.ttf", "VCR OSD Mono");  // a clash: the earlier registration keeps the name
    save("vcr.ttf", "VCR OSD Mono");
    Assets::init(root.string());
    Fonts::reset();

    TraceCapture capture;
    Fonts::registerEmbeddedFonts();
    const auto& fonts = Fonts::registered();
    // Stops here if entries are missing, since the indexing below needs four. The registry may
    // hold more, but these must come first.
    ASSERT_GE(fonts.size(), 4u);
    const char* order[] = {"assets/fonts/kgu-o.ttf", "assets/fonts/pixel.otf", "assets/fonts/rhp.ttf",
                           "assets/fonts/vcr.ttf"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fonts[size_t(i)].id, order[i]);
    EXPECT_EQ(fonts[1].family, "Pixel Arial 11 Bold");

    EXPECT_EQ(Fonts::resolve("Pixel Arial 11 Bold"), root.string() + "/assets/fonts/pixel.otf");
    EXPECT_EQ(Fonts::resolve("VCR OSD Mono"), root.string() + "/assets/fonts/rhp.ttf");
    EXPECT_EQ(Fonts::resolve("assets/fonts/vcr.ttf"), root.string() + "/assets/fonts/vcr.ttf");

    // An unknown family gives the default font, with one trace per name.
    std::string fallback = Fonts::resolve("Bubblegum Sans");
    EXPECT_EQ(fallback, Fonts::defaultFontFile());
    // Asked a second time only to show that the trace is not repeated.
    Fonts::resolve("Bubblegum Sans");
    int traces = 0;
    // Each comparison adds 0 or 1, which counts the lines that mention the name.
    for (const auto& line : capture.lines) traces += line.find("Bubblegum Sans") != std::string::npos;
    EXPECT_EQ(traces, 1);

    // Later tests must not find entries pointing into the directory deleted below.
    Fonts::reset();
    Assets::init();
    fs::remove_all(root);
}

namespace {

// A file that can't be opened gives an empty vector, which the caller checks for.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A font compiled into the program is registered from memory, wins over the file of the same id,
// and is what text measures with, by id and by family, with no file on disk.
TEST(Fonts, FontDataFromMemoryIsUsedByText)
{
    const std::string monoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::vector<uint8_t> mono = readFile(monoFile);
    ASSERT_FALSE(mono.empty()) << monoFile;
    std::string family = Fonts::familyName(mono);
    ASSERT_FALSE(family.empty());

    // An asset root without any font file: only the memory copy can serve "assets/fonts/vcr.ttf".
    fs::path root = fs::temp_directory_path() / ("bw-memfonts-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    Assets::init(root.string());
    Fonts::reset();

    EXPECT_FALSE(Fonts::registerFontData(nullptr, 0, "assets/fonts/none.ttf"));
    std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    EXPECT_FALSE(Fonts::registerFontData(junk.data(), junk.size(), "assets/fonts/junk.ttf"));
    ASSERT_TRUE(Fonts::registerFontData(mono.data(), mono.size(), "assets/fonts/vcr.ttf"));

    TraceCapture capture;
    Fonts::registerEmbeddedFonts();
    // No trace may mention the id, although no such file lies under the root.
    for (const auto& line : capture.lines) EXPECT_EQ(line.find("vcr.ttf"), std::string::npos) << line;
    const auto& fonts = Fonts::registered();
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].id, "assets/fonts/vcr.ttf");
    // Registering the embedded fonts afterwards must not add a second entry for the same id.
    EXPECT_EQ(std::count_if(fonts.begin(), fonts.end(), [](const Fonts::Entry& e) { return e.id == "assets/fonts/vcr.ttf"; }), 1);

    std::string name = Fonts::resolve("assets/fonts/vcr.ttf");
    EXPECT_EQ(Fonts::resolve(family), name);
    EXPECT_EQ(Fonts::resolve("vcr.ttf"), name);
    // The family the screens ask for, which the file does not carry.
    EXPECT_NE(Fonts::resolve("VCR OSD Mono"), name);
    Fonts::addAlias("VCR OSD Mono", "assets/fonts/vcr.ttf");
    EXPECT_EQ(Fonts::resolve("VCR OSD Mono"), name);
    // The same address, not just equal bytes: the registry refers to the caller's buffer. So mono
    // has to stay alive and unchanged until Fonts::reset() below.
    EXPECT_EQ(Fonts::fontData(name).data(), mono.data());
    EXPECT_FALSE(fs::exists(name));

    // Monospaced: narrow and wide letters measure alike, unlike the proportional default font.
    auto width = [](const std::string& text, const std::string& font) {
        FlxText t(0, 0, 0, text, 24);
        // An empty font name leaves the text on its default font.
        if (!font.empty()) t.setFont(font);
        return t.textWidth();
    };
    for (const std::string& font : {std::string("assets/fonts/vcr.ttf"), family}) {
        EXPECT_GT(width("iiii", font), 0) << font;
        EXPECT_DOUBLE_EQ(width("iiii", font), width("MMMM", font)) << font;
    }
    EXPECT_LT(width("iiii", ""), width("MMMM", ""));
    // The memory copy must measure exactly like the file its bytes were read from.
    EXPECT_DOUBLE_EQ(FlxText::measureString("MMMM", "assets/fonts/vcr.ttf", 24).x,
                     FlxText::measureString("MMMM", monoFile, 24).x);

    Fonts::reset();
    Assets::init();
    fs::remove_all(root);
}
