#include <gtest/gtest.h>

#include "charts/Replay.h"
#include "screens/HitGraph.h"
#include "screens/OFLSprite.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/BitmapData.h"
#include "util/Json.h"

namespace {

struct HitGraphTest : ::testing::Test
{
    ScreensTestEnv env;
    HeadlessDriver driver{new FlxState};

    void useSafeFrames(int sf, const std::string& ana = R"({"anaArray": []})")
    {
        PlayState::rep = std::make_shared<Replay>("r.vellocReplay");
        PlayState::rep->replay.set("sf", sf);
        PlayState::rep->replay.set("ana", Json::parse(ana));
    }

    static BitmapData render(const HitGraph& g)
    {
        BitmapData bmp(520, 260, true, 0x00000000);
        drawDisplayObject(bmp, g);
        return bmp;
    }
};

TEST_F(HitGraphTest, RangeLabelsAndBandsFollowTheSafeFrames)
{
    useSafeFrames(10);
    HitGraph g(780, 45, 495, 240);
    EXPECT_EQ(g.maxValue, 261);
    EXPECT_EQ(g.minValue, -261);
    EXPECT_DOUBLE_EQ(g.valueY(0), 119);
    EXPECT_NEAR(g.valueY(166), 42.7, 0.05);
    EXPECT_NEAR(g.valueY(-166), 195.3, 0.05);
    EXPECT_EQ(g.upperLabel->text, "Early (-166ms)");
    EXPECT_EQ(g.lowerLabel->text, "Late (166ms)");
    EXPECT_EQ(g.upperLabel->y, 10);
    EXPECT_EQ(g.lowerLabel->y, 220);
    EXPECT_EQ(g._axis->x, 10);

    // The band at +45 ms: a 495 x 1 strip from x 11 at y(45), over the outline's faint black.
    g.update();
    BitmapData bmp = render(g);
    const int bandY = static_cast<int>(g.valueY(45));
    const uint32_t band = bmp.getPixel(200, bandY);
    EXPECT_GT((band >> 8) & 0xFF, 0x80u) << std::hex << band;
    EXPECT_EQ(band & 0xFF00FF, 0u) << std::hex << band;
    EXPECT_EQ(bmp.getPixel32(8, bandY) >> 24, 0u);  // left of the axis: nothing

    // Safe frames 0: the range is +-95 ms and every band lies on the middle line.
    useSafeFrames(0);
    HitGraph flat(0, 0, 495, 240);
    EXPECT_EQ(flat.maxValue, 95);
    EXPECT_EQ(flat.upperLabel->text, "Early (0ms)");
    EXPECT_DOUBLE_EQ(flat.valueY(0), 119);
}

TEST_F(HitGraphTest, DotsStandAtTheirTimeAndOffsetInTheJudgementColour)
{
    useSafeFrames(10, R"({"anaArray": [
        {"hitTime": 0, "nearestNote": [0, 3, 0], "hit": true, "hitJudge": "sick", "key": 3},
        {"hitTime": -5, "nearestNote": null, "hit": false, "hitJudge": "", "key": 0}]})");
    ScreensTestEnv::playSilentMusic(10000);
    struct Case { double offset; const char* judgement; double time; uint32_t rgb; };
    const Case cases[] = {{50, "good", 5000, 0x00FF00}, {-60, "sick", 2500, 0x00FFFF}, {-200, "bad", 7500, 0xFF0000},
                          {10, "shit", 9000, 0x8B0000}, {120, "miss", 1000, 0x580000}, {-20, "odd", 6000, 0xFFFFFF}};

    for (bool inputShow : {false, true}) {
        FlxG::save.data.set("inputShow", inputShow);
        HitGraph g(780, 45, 495, 240);
        for (const Case& c : cases) g.addToHistory(c.offset, c.judgement, c.time);
        g.update();
        BitmapData bmp = render(g);
        for (const Case& c : cases) {
            const int px = static_cast<int>(g.fitX(c.time) + 2), py = static_cast<int>(g.valueY(c.offset) + 2);
            EXPECT_EQ(bmp.getPixel(px, py), c.rgb) << c.judgement;
        }
        // Press at time 0 on lane 3: x 11, at the height of 75 ms; the negative time draws nothing.
        const uint32_t press = bmp.getPixel32(12, static_cast<int>(g.valueY(75)) + 1);
        if (inputShow) EXPECT_GT(press >> 24, 0u);
        else EXPECT_EQ(press >> 24, 0u);
    }

    // Offsets beyond the range are not clamped; a note at time 0 sits left of the axis.
    HitGraph g(0, 0, 495, 240);
    EXPECT_LT(g.valueY(400), 0);
    EXPECT_EQ(g.fitX(0), 0);
}

TEST_F(HitGraphTest, WithoutMusicEveryTimeLandsOnZero)
{
    useSafeFrames(10);
    ASSERT_TRUE(!FlxG::sound.music || FlxG::sound.music->length() == 0);
    HitGraph g(0, 0, 495, 240);
    EXPECT_EQ(g.fitX(60000), 0);
}

TEST_F(HitGraphTest, SpriteCopiesAtBuildAndOnTwoUpdatesThenStops)
{
    useSafeFrames(10);
    auto g = std::make_shared<HitGraph>(0, 0, 495, 240);
    g->alpha = 0;  // faded through the sprite, not the graph
    OFLSprite sprite(770, 45, 460, 240, g);
    auto pixels = sprite.pixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 460);
    // The axes were copied though the graph itself is transparent: the vertical axis at x 10.
    EXPECT_GT(pixels->getPixel32(10, 100) >> 24, 0u);

    g->addToHistory(0, "sick", 0);
    g->update();
    sprite.update(0.01);
    EXPECT_EQ(pixels->getPixel(2, static_cast<int>(g->valueY(0)) + 2), 0x00FFFFu);
    sprite.update(0.01);
    EXPECT_EQ(sprite._frameCount, 2);
    const uint64_t version = pixels->version();
    sprite.update(0.01);
    EXPECT_EQ(pixels->version(), version);
}

}  // namespace
