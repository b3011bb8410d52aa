#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Alphabet.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"

namespace {

// A tiny "alphabet" atlas: every glyph frame is 30x40, bold ones 50x60.
struct AlphabetTest : ::testing::Test
{
    TempCwd cwd;
    HeadlessDriver driver{new FlxState};

    void SetUp() override
    {
        std::filesystem::create_directories(cwd.path() / "assets/images");
        BitmapData(400, 100).savePNG((cwd.path() / "assets/images/alphabet.png").string());
        std::ofstream xml(cwd.path() / "assets/images/alphabet.xml");
        xml << "<TextureAtlas imagePath=\"alphabet.png\">\n";
        const char* plain[] = {"a lowercase", "b lowercase", "A capital", "B capital", "L capital", "e lowercase",
                               "v lowercase", "l lowercase", "1", "-", "space", "period"};
        for (const char* name : plain)
            xml << "<SubTexture name=\"" << name << "0000\" x=\"0\" y=\"0\" width=\"30\" height=\"40\"/>\n";
        for (const char* name : {"A bold", "B bold", "C bold", "D bold"})
            xml << "<SubTexture name=\"" << name << "0000\" x=\"0\" y=\"0\" width=\"50\" height=\"60\"/>\n";
        xml << "</TextureAtlas>\n";
    }

    static std::vector<double> xs(const Alphabet& a)
    {
        std::vector<double> out;
        for (auto* c : a.listOAlphabets)
            out.push_back(c->x);
        return out;
    }
};

TEST_F(AlphabetTest, LaidOutAtOnce)
{
    Alphabet bold(0, 0, "AB CD", true);
    EXPECT_EQ(xs(bold), (std::vector<double>{0, 50, 140, 190}));

    Alphabet dashed(0, 0, "A-B");
    EXPECT_EQ(xs(dashed), (std::vector<double>{0, 70}));

    Alphabet level(0, 0, "Level 1");
    EXPECT_EQ(level.listOAlphabets.size(), 5u);
    EXPECT_EQ(level.listOAlphabets[0]->y, 110 - 40);
}

TEST_F(AlphabetTest, LineWiderThanTheScreenBreaksBeforeAWord)
{
    // 50 px bold glyphs, 40 px gaps: the room is the game's width less 140 (1140 px).
    std::string words;
    for (int i = 0; i < 6; ++i) words += (i ? " " : "") + std::string("ABCD");  // 6 x 200 + 5 x 40 = 1400
    Alphabet row(0, 0, words, true);
    ASSERT_EQ(row.listOAlphabets.size(), 24u);
    double right = 0;
    for (auto* c : row.listOAlphabets) right = std::max(right, c->x + c->width);
    EXPECT_LE(right, 1140);
    // Four words (920 px) fit the first line; the fifth starts the second at the left, and the
    // sixth follows it there.
    EXPECT_EQ(row.listOAlphabets[15]->y, row.listOAlphabets[0]->y);
    EXPECT_EQ(row.listOAlphabets[16]->x, 0);
    EXPECT_EQ(row.listOAlphabets[16]->y, row.listOAlphabets[0]->y + Alphabet::lineStep);
    EXPECT_EQ(row.listOAlphabets[20]->x, 240);
    EXPECT_EQ(row.listOAlphabets[23]->y, row.listOAlphabets[16]->y);

    Alphabet fits(0, 0, "AB CD", true);  // short lines are laid out as before
    EXPECT_EQ(xs(fits), (std::vector<double>{0, 50, 140, 190}));
    std::string oneWord(30, 'A');  // a single word wider than the room stays whole
    Alphabet whole(0, 0, oneWord, true);
    EXPECT_EQ(whole.listOAlphabets.back()->y, whole.listOAlphabets.front()->y);
    Alphabet longFirst(0, 0, oneWord + " BB CC", true);  // the words after it go on below
    ASSERT_EQ(longFirst.listOAlphabets.size(), 34u);
    EXPECT_EQ(longFirst.listOAlphabets[29]->y, longFirst.listOAlphabets[0]->y);
    EXPECT_EQ(longFirst.listOAlphabets[30]->x, 0);
    EXPECT_EQ(longFirst.listOAlphabets[33]->y, longFirst.listOAlphabets[0]->y + Alphabet::lineStep);
}

TEST_F(AlphabetTest, TypedOneGlyphPerTick)
{
    driver.step();
    auto* typed = new Alphabet(0, 0, "A-B\nb 1", false, true);
    driver.state()->add(typed);
    driver.run(2);
    // A, the dash and B on the first line; b, the blank and 1 on the second.
    ASSERT_EQ(typed->listOAlphabets.size(), 6u);
    const auto& g = typed->listOAlphabets;
    EXPECT_EQ(g[0]->x, 90);
    EXPECT_EQ(g[1]->x, 90 + 33);
    EXPECT_EQ(g[2]->x, 90 + 66);
    EXPECT_EQ(g[3]->x, 90);  // new line starts over
    EXPECT_EQ(g[3]->row, 1);
    EXPECT_EQ(g[3]->y, 110 - 40 + 60);
    // The blank takes the gap of 20 as it is placed; the next glyph follows its width + 3.
    EXPECT_EQ(g[4]->x, 90 + 33 + 20);
    EXPECT_EQ(g[5]->x, 90 + 33 + 20 + 33);
}

TEST_F(AlphabetTest, MenuGlideAndRetype)
{
    Alphabet line(10, 20, "ab");
    line.isMenuItem = true;
    line.update(1.0 / 120);
    EXPECT_DOUBLE_EQ(line.x, 10 + 0.3 * (90 - 10));
    EXPECT_DOUBLE_EQ(line.y, 20 + 0.3 * (720 * 0.48 - 20));
    line.reType("ba");
    EXPECT_EQ(line.x, 10);
    EXPECT_EQ(line.y, 20);
    EXPECT_EQ(line.listOAlphabets.size(), 2u);

    Alphabet empty(0, 0, "", false, true);
    EXPECT_TRUE(empty.listOAlphabets.empty());
}

}  // namespace
