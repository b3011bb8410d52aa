/*
 * Checks sprite sizing, access by name, the quad built for a camera and the loading of frames. The
 * sizing and drawing tests need no image: their frames have a null graphic, so just the geometry
 * counts. Sizing follows one path, in which setGraphicSize changes the scale, updateHitbox derives
 * the hitbox and offset from it, and centerOffsets re-centres for the current frame. The drawing
 * test stops at the DrawQuad and checks its numbers, and the loading test writes its own PNG files
 * to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"

namespace
{
FlxFramesPtr solid(int w, int h)
{
    return FlxAtlasFrames::fromGrid(nullptr, w, h, 0, 0);
}

FlxFramesPtr atlas()
{
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/atlas/trimmed.xml", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return FlxAtlasFrames::fromSparrowText(nullptr, ss.str());
}
}  // namespace

TEST(FlxSpriteSize, SetGraphicSizeScalesWithoutTouchingHitbox)
{
    struct Case
    {
        int w, h;
        double sx, sy;
    };
    const Case cases[] = {
        {50, 0, 0.5, 0.5},   // height follows width's factor
        {0, 100, 2, 2},      // width follows height's factor
        {200, 25, 2, 0.5},   // both given
        {-5, 0, 3, 3},       // both <= 0: unchanged (from the starting 3, 3)
    };
    for (const auto& c : cases) {
        FlxSprite s;
        s.setFrames(solid(100, 50));
        // Starting at 3 tells a scale left alone from one reset to 1. The new factor comes from
        // the frame, 50 / 100 = 0.5, and not from the current scale.
        s.scale.set(3, 3);
        s.setGraphicSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(s.scale.x, c.sx) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s.scale.y, c.sy) << c.w << "x" << c.h;
        EXPECT_EQ(s.width, 100);
        EXPECT_EQ(s.height, 50);
    }
}

TEST(FlxSpriteSize, UpdateHitboxCentreOffsetsAndScreenCenter)
{
    FlxSprite s(10, 20);
    s.setFrames(solid(100, 50));
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.origin, FlxPoint(50, 25));
    s.setGraphicSize(50);
    s.updateHitbox();
    EXPECT_DOUBLE_EQ(s.width, 50);
    EXPECT_DOUBLE_EQ(s.height, 25);
    // Half the difference between frame and hitbox: (100 - 50) / 2 = 25 and (50 - 25) / 2 = 12.5.
    EXPECT_EQ(s.offset, FlxPoint(25, 12.5));
    EXPECT_EQ(s.origin, FlxPoint(50, 25));

    s.scale.set(-2, 1);  // a mirrored scale still gives a positive hitbox
    s.updateHitbox();
    EXPECT_DOUBLE_EQ(s.width, 200);
    EXPECT_EQ(s.offset, FlxPoint(-50, 0));

    s.centerOffsets();
    EXPECT_EQ(s.offset, FlxPoint(-50, 0));
    // With true the position moves by the offset as well: 10 + -50 = -40.
    s.centerOffsets(true);
    EXPECT_DOUBLE_EQ(s.x, -40);

    s.screenCenter();
    EXPECT_DOUBLE_EQ(s.x, (FlxG::width - 200) / 2.0);
    EXPECT_DOUBLE_EQ(s.y, (FlxG::height - 50) / 2.0);
    s.x = 5;
    s.screenCenter(FlxAxes::Y);
    EXPECT_DOUBLE_EQ(s.x, 5);
    // Half the 100 px frame counts here, giving 55, although the hitbox is 200 px wide.
    EXPECT_EQ(s.getGraphicMidpoint(), FlxPoint(5 + 50, s.y + 25));
}

TEST(FlxSpriteSize, CentreOffsetsFollowLargerConfirmFrame)
{
    // A receptor: hitbox from its static frame; "confirm" is larger and re-centres.
    FlxSprite s;
    s.setFrames(atlas());
    s.animation.addByPrefix("static", "GF Dancing Beat0000");
    s.animation.addByPrefix("confirm", "confirm", 24, false);
    s.setGraphicSize(7);  // 14 -> 7: scale 0.5
    s.updateHitbox();
    EXPECT_DOUBLE_EQ(s.width, 7);
    EXPECT_DOUBLE_EQ(s.height, 8);
    s.animation.play("confirm");
    // Playing an animation leaves the 7 x 8 hitbox alone, so the offset has to be worked out again
    // after each switch: 6.5 across for the 20 px frame, 3.5 for the 14 px one.
    s.centerOffsets();
    EXPECT_EQ(s.offset, FlxPoint((20 - 7) / 2.0, (16 - 8) / 2.0));
    s.animation.play("static");
    s.centerOffsets();
    EXPECT_EQ(s.offset, FlxPoint((14 - 7) / 2.0, (16 - 8) / 2.0));
}

TEST(FlxSpriteSize, EmptySpriteIsSafe)
{
    FlxSprite s;
    // Without frames there is no size to scale from and no animation to find, yet each call has to
    // return and leave the width at 0.
    s.setFrames(nullptr);
    s.setGraphicSize(10, 10);
    s.updateHitbox();
    s.animation.play("idle");
    s.update(1);
    s.draw();
    EXPECT_EQ(s.frame(), nullptr);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.pixels(), nullptr);
}

TEST(FlxSpriteReflection, MembersAndPointsByName)
{
    FlxSprite s;
    s.setFrames(solid(40, 20));
    Reflectable& r = s;
    // A dotted name reaches the coordinate inside a point, and whole numbers are accepted for
    // floating-point fields.
    EXPECT_TRUE(r.setProperty("acceleration.y", 550));
    EXPECT_TRUE(r.setProperty("velocity.x", -12));
    EXPECT_TRUE(r.setProperty("flipX", true));
    EXPECT_TRUE(r.setProperty("alpha", 0.25));
    EXPECT_EQ(s.acceleration.y, 550);
    EXPECT_EQ(s.velocity.x, -12);
    EXPECT_TRUE(s.flipX);
    Dynamic v;
    ASSERT_TRUE(r.getProperty("drag", v));
    EXPECT_TRUE(v.has("x"));
    ASSERT_TRUE(r.getProperty("width", v));
    EXPECT_EQ(v.asFloat(), 40);
    Dynamic res;
    ASSERT_TRUE(r.callMethod("setGraphicSize", {Dynamic(80)}, res));
    EXPECT_DOUBLE_EQ(s.scale.y, 2);
    EXPECT_FALSE(r.setProperty("nosuch", 1));
}

TEST(FlxSpriteDraw, TrimmedFrameLandsInSourceBoxAndFlipsWithinIt)
{
    FlxCamera cam;
    cam.scroll.set(10, 0);
    FlxSprite s(100, 50);
    s.setFrames(atlas());
    s.animation.addByPrefix("a", "GF Dancing Beat0000");
    s.animation.play("a");
    s.scrollFactor.set(0.5, 1);
    DrawQuad q;
    ASSERT_TRUE(s.buildDrawQuad(&cam, q));
    EXPECT_EQ(q.srcX, 0);
    EXPECT_EQ(q.srcWidth, 10);
    FlxPoint tl = q.transform.transformPoint(0, 0);
    // The camera's scroll of 10 counts half, so the source box starts at 100 - 5 = 95; the trim of
    // 2 and 3 px puts the visible part at 97, 53.
    EXPECT_NEAR(tl.x, 100 - 5 + 2, 1e-9);
    EXPECT_NEAR(tl.y, 50 + 3, 1e-9);

    s.flipX = true;  // mirrored inside the 14 px source box: the trim lands on the other side
    ASSERT_TRUE(s.buildDrawQuad(&cam, q));
    // Measured from the left of the box, the trimmed edge at 2 moves to 14 - 2 = 12 and the one at
    // 12 moves to 2.
    EXPECT_NEAR(q.transform.transformPoint(0, 0).x, 95 + 12, 1e-9);
    EXPECT_NEAR(q.transform.transformPoint(10, 0).x, 95 + 2, 1e-9);

    s.flipX = false;
    s.offset.set(4, 0);
    s.clipRect = FlxSpriteRect{0, 0, 7, 16};  // frame pixels: cuts the trimmed rect to 2..7
    ASSERT_TRUE(s.buildDrawQuad(&cam, q));
    EXPECT_EQ(q.srcWidth, 5);
    EXPECT_NEAR(q.transform.transformPoint(0, 0).x, 95 - 4 + 2, 1e-9);
    s.clipRect = FlxSpriteRect{0, 0, 1, 16};  // nothing of the trimmed rect left
    EXPECT_FALSE(s.buildDrawQuad(&cam, q));

    s.clipRect.reset();
    s.color = 0xFF800080;
    s.alpha = 0.5;
    ASSERT_TRUE(s.buildDrawQuad(&cam, q));
    EXPECT_NEAR(q.red, 128 / 255.0, 1e-9);
    EXPECT_EQ(q.green, 0);
    EXPECT_EQ(q.alpha, 0.5);
}

TEST(FlxSpriteLoad, ImageFilesAtlasesGridsAndMissingImages)
{
    auto dir = std::filesystem::temp_directory_path() / "bw_sprite_load";
    std::filesystem::create_directories(dir);
    std::string png = (dir / "sheet.png").string();
    ASSERT_TRUE(BitmapData(64, 34, true, 0xFF00FF00).savePNG(png));

    FlxSprite atlasSprite;
    atlasSprite.setFrames(FlxAtlasFrames::fromSparrow(png, std::string(BW_FIXTURES_DIR) + "/atlas/trimmed.xml"));
    ASSERT_NE(atlasSprite.graphic(), nullptr);
    EXPECT_EQ(atlasSprite.numFrames(), 7);
    EXPECT_EQ(atlasSprite.pixels()->width(), 64);

    // A description made for a larger image: frames are cut to the texture, sizes kept.
    std::string small = (dir / "small.png").string();
    ASSERT_TRUE(BitmapData(32, 16, true, 0xFF00FF00).savePNG(small));
    {
        TraceCapture cut;
        auto f = FlxAtlasFrames::fromSparrow(small, std::string(BW_FIXTURES_DIR) + "/atlas/trimmed.xml");
        const FlxFrame* hair = f->getByName("GF Dancing Beat Hair blowing0000");  // x 30, width 14
        // Its rect starts at x 30 in a 32 px texture, so 2 of the 14 px remain; sourceWidth keeps
        // 14, so the layout does not change.
        EXPECT_EQ(hair->width, 2);
        EXPECT_EQ(hair->sourceWidth, 14);
        EXPECT_EQ(f->getByName("confirm0000")->height, 0);
        EXPECT_TRUE(cut.contains("cut to fit"));
    }

    FlxSprite grid;
    grid.loadGraphic(png, true, 17, 17);  // 3 x 2 cells
    EXPECT_EQ(grid.numFrames(), 6);
    EXPECT_EQ(grid.width, 17);
    grid.animation.add("b", {4});
    grid.animation.play("b");
    // Cells count along the rows: with 3 columns, index 4 is row 1, column 1, hence 17, 17.
    EXPECT_EQ(grid.frame()->x, 17);
    EXPECT_EQ(grid.frame()->y, 17);

    FlxSprite whole(0, 0, png);
    EXPECT_EQ(whole.width, 64);
    EXPECT_EQ(whole.height, 34);

    FlxSprite made;
    made.makeGraphic(30, 10, 0xFF000000);
    EXPECT_EQ(made.width, 30);
    EXPECT_EQ(made.pixels()->getPixel32(29, 9), 0xFF000000u);

    // A missing file leaves the sprite empty and a line in the log; construction itself goes
    // through.
    TraceCapture cap;
    FlxSprite missing(0, 0, (dir / "nope.png").string());
    EXPECT_EQ(missing.frame(), nullptr);
    EXPECT_EQ(missing.width, 0);
    EXPECT_FALSE(cap.lines.empty());
    std::filesystem::remove_all(dir);
}
