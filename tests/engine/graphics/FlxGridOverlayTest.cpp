/*
 * Builds two-colour grids as bitmaps and as a sprite, and samples pixels in neighbouring cells to
 * check the pattern, partial cells and refused sizes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/BitmapData.h"
#include "graphics/FlxGridOverlay.h"
#include "graphics/FlxSprite.h"

TEST(FlxGridOverlay, CheckerboardStripesAndTooSmall)
{
    auto grid = FlxGridOverlay::createGrid(40, 40, 320, 100, true, 0xFF515151, 0xFF3D3D3D);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getPixel32(0, 0), 0xFF515151u);
    EXPECT_EQ(grid->getPixel32(40, 0), 0xFF3D3D3Du);
    EXPECT_EQ(grid->getPixel32(0, 40), 0xFF3D3D3Du);  // rows alternate
    EXPECT_EQ(grid->getPixel32(40, 40), 0xFF515151u);
    // Two full rows end at y = 80, so y = 99 lies in the third row, which starts with the first
    // colour again.
    EXPECT_EQ(grid->getPixel32(0, 99), 0xFF515151u);  // the partial last row is filled
    auto stripes = FlxGridOverlay::createGrid(10, 10, 40, 40, false, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(stripes->getPixel32(0, 15), 0xFFFFFFFFu);
    EXPECT_EQ(stripes->getPixel32(15, 15), 0xFF000000u);
    EXPECT_FALSE(FlxGridOverlay::createGrid(0, 10));
    // A 50-pixel cell doesn't fit into 40, so no sprite is made.
    EXPECT_EQ(FlxGridOverlay::create(50, 50, 40, 40), nullptr);

    std::unique_ptr<FlxSprite> sprite(FlxGridOverlay::create(40, 40, 320, 640));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 320);
    EXPECT_EQ(sprite->height, 640);
    sprite->destroy();
}
