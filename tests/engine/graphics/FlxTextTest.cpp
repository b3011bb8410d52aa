#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxText.h"

namespace
{
// Counts pixels whose colour (RGB) is exactly `rgb` with some alpha.
int countColour(const BitmapData& b, uint32_t rgb)
{
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            uint32_t p = b.getPixel32(x, y);
            if ((p >> 24) == 0xFF && (p & 0xFFFFFF) == rgb) ++n;
        }
    return n;
}
}  // namespace

TEST(FlxTextMeasure, GrowsWithTextAndSizeAndAutoSizesWithGutter)
{
    FlxText a(0, 0, 0, "Score: 0", 16);
    FlxText b(0, 0, 0, "Score: 123456", 16);
    FlxText c(0, 0, 0, "Score: 0", 32);
    ASSERT_GT(a.textWidth(), 0);
    EXPECT_GT(b.textWidth(), a.textWidth());
    EXPECT_GT(c.textWidth(), a.textWidth());
    EXPECT_GT(c.textHeight(), a.textHeight());
    EXPECT_DOUBLE_EQ(a.width, a.textWidth() + 4);
    EXPECT_EQ(a.frameWidth, static_cast<int>(a.width));
    EXPECT_EQ(a.frameHeight, static_cast<int>(a.height));

    double before = a.width;
    a.setText("Score: 123456");  // measured at once, no draw needed
    EXPECT_DOUBLE_EQ(a.width, b.width);
    EXPECT_GT(a.width, before);

    FlxText two(0, 0, 0, "one\ntwo", 16);
    EXPECT_EQ(two.numLines(), 2);
    EXPECT_DOUBLE_EQ(two.textHeight(), 2 * FlxText(0, 0, 0, "one", 16).textHeight());

    // Characters the font lacks (kana, arrows, accents) still take room.
    FlxText kana(0, 0, 0, "\xE3\x81\x82\xE2\x86\x92\xC3\xB1", 16);
    EXPECT_GT(kana.textWidth(), 16);
}

TEST(FlxTextMeasure, WrapsAtFieldWidth)
{
    const std::string words = "the quick brown fox jumps over the lazy dog";
    FlxText one(0, 0, 0, words, 16);
    FlxText wrapped(0, 0, 120, words, 16);
    EXPECT_EQ(one.numLines(), 1);
    EXPECT_GT(wrapped.numLines(), 2);
    EXPECT_DOUBLE_EQ(wrapped.width, 120);
    EXPECT_LE(wrapped.textWidth(), 120 - 4);
    EXPECT_DOUBLE_EQ(wrapped.textHeight(), wrapped.numLines() * one.textHeight());

    FlxText longWord(0, 0, 40, "abcdefghijklmnopqrstuvwxyz", 16);  // breaks inside the word
    EXPECT_GT(longWord.numLines(), 1);
    EXPECT_LE(longWord.textWidth(), 36);

    wrapped.setWordWrap(false);
    EXPECT_EQ(wrapped.numLines(), 1);
    EXPECT_DOUBLE_EQ(wrapped.width, 120);
}

TEST(FlxTextMeasure, JapaneseWrapsBetweenCharactersNotOnlyAtSpaces)
{
    // A short Latin word and a space, then a run of kanji without any: the first line goes on
    // into the run up to the field's edge instead of ending at the space.
    std::string text = "ab ";
    for (int i = 0; i < 30; ++i) text += "\xE6\x9C\xAC";  // 本
    FlxText wrapped(0, 0, 200, text, 16);
    wrapped.regenerate();
    const BitmapData& px = *wrapped.graphic()->bitmap;
    const int firstLineBottom = 2 + int(wrapped.textHeight() / wrapped.numLines());
    int right = 0;
    for (int y = 0; y < firstLineBottom; ++y)
        for (int x = 0; x < px.width(); ++x)
            if (px.getPixel32(x, y) >> 24) right = std::max(right, x);
    EXPECT_GT(right, 150) << "the first line ends at the space";
    EXPECT_LE(wrapped.textWidth(), 196);

    // A field exactly three characters wide holds three a line, the last one too.
    const std::string kana = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B";  // あいうえおか
    FlxText one(0, 0, 0, "\xE3\x81\x82", 16);
    const double perChar = one.textWidth();
    FlxText three(0, 0, 3 * perChar + 4, kana, 16);
    EXPECT_EQ(three.numLines(), 2);
}

TEST(FlxTextDraw, PixelsHaveTextAndOutlineColoursAndRedrawOnlyOnChange)
{
    FlxText t(0, 0, 0, "HI", 24);
    t.setFormat("", 24, 0xFFFF0000, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 0xFF0000FF);
    t.borderSize = 2;
    t.regenerate();
    auto px = t.pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->width(), static_cast<int>(t.width));
    EXPECT_GT(countColour(*px, 0xFF0000), 10);
    EXPECT_GT(countColour(*px, 0x0000FF), 10);

    uint64_t v = t.graphic()->bitmap->version();
    FlxGraphic* g = t.graphic();
    t.setText("HI");
    t.regenerate();
    EXPECT_EQ(t.graphic(), g);
    EXPECT_EQ(t.graphic()->bitmap->version(), v);

    t.color = 0x00FF00;  // written directly, picked up at the next draw
    t.regenerate();
    EXPECT_GT(countColour(*t.pixels(), 0x00FF00), 10);
    EXPECT_EQ(countColour(*t.pixels(), 0xFF0000), 0);
}

TEST(FlxTextDraw, DrawStringMatchesMeasure)
{
    BitmapData b(200, 60, true, 0);
    FlxPoint drawn = FlxText::drawString(b, 10, 5, "Early (-166ms)", "", 12, 0xFFFFFFFF);
    FlxPoint measured = FlxText::measureString("Early (-166ms)", "", 12);
    EXPECT_EQ(drawn, measured);
    EXPECT_GT(countColour(b, 0xFFFFFF), 5);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
}
