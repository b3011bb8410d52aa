/*
 * Records vector shapes and text, draws them into bitmaps and checks single pixels and bounds.
 * Drawing calls are collected, and render paints them over what the bitmap already holds; bounds
 * takes in half the stroke width on each side. In the container test the children's own positions
 * count, while the container's position is left out.
 */
#include <gtest/gtest.h>

#include "graphics/BitmapData.h"
#include "graphics/FlxText.h"
#include "graphics/VectorGraphics.h"

TEST(VectorGraphics, FilledRectWithOutlineAndLinesComposeWithoutClearing)
{
    BitmapData b(40, 30, true, 0xFF102030);
    Graphics g;
    g.lineStyle(1, 0x000000, 1);
    g.beginFill(0x00FF00);
    g.drawRect(10, 10, 6, 6);
    g.endFill();
    g.lineStyle(2, 0xFF0000, 1);
    g.moveTo(0, 25);
    g.lineTo(40, 25);
    g.render(b, 0, 0);
    EXPECT_EQ(b.getPixel32(13, 13), 0xFF00FF00u);  // inside the fill
    uint32_t edge = b.getPixel32(10, 13);  // half outline over half fill
    // The fill covers the whole pixel, so none of the background's red 0x10 is left; the black
    // stroke, 9.5..10.5, darkens half of it.
    EXPECT_EQ(edge & 0xFF0000, 0u);
    EXPECT_LT((edge >> 8) & 0xFF, 0xFF);
    EXPECT_EQ(b.getPixel32(20, 25), 0xFFFF0000u);  // 2 px line centred on y = 25
    EXPECT_EQ(b.getPixel32(20, 24), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(20, 5), 0xFF102030u);   // untouched

    double x0, y0, x1, y1;
    ASSERT_TRUE(g.bounds(x0, y0, x1, y1));
    EXPECT_DOUBLE_EQ(x0, 0 - 1);
    EXPECT_DOUBLE_EQ(x1, 40 + 1);
    EXPECT_DOUBLE_EQ(y0, 9.5);

    g.clear();
    EXPECT_FALSE(g.bounds(x0, y0, x1, y1));
}

TEST(VectorGraphics, PathFillAndTranslucentStrokes)
{
    BitmapData b(20, 20, true, 0);
    Graphics g;
    g.beginFill(0x0000FF, 1);
    g.moveTo(0, 0);
    g.lineTo(20, 0);
    g.lineTo(0, 20);
    g.endFill();  // closed and filled: a triangle
    g.render(b, 0, 0);
    EXPECT_EQ(b.getPixel32(3, 3), 0xFF0000FFu);
    // 17 + 17 exceeds 20, so this point lies beyond the slanted edge.
    EXPECT_EQ(b.getPixel32(17, 17), 0u);

    BitmapData c(10, 4, true, 0);
    Graphics band;
    band.lineStyle(1, 0xFFFFFF, 0.3);
    band.drawRect(0, 2, 10, 0);  // a rectangle of height 0: only its outline shows
    band.render(c, 0, 0);
    uint32_t p = c.getPixel32(5, 2);
    // Both long edges fall on y = 2 and each covers half of the row: 0.3 * 0.5 = 0.15. They blend
    // one after the other, 0.15 + 0.15 * 0.85 = 0.2775.
    EXPECT_NEAR((p >> 24) / 255.0, 0.3 * 0.5 + 0.3 * 0.5 * (1 - 0.3 * 0.5), 0.02);
}

TEST(VectorGraphics, ContainerBoundsIncludeChildrenAndDrawAtOwnOrigin)
{
    DisplayContainer graph;
    graph.x = 50;  // ignored when drawn into a bitmap
    auto axis = std::make_shared<Shape>();
    axis->x = 10;
    axis->graphics.lineStyle(1, 0xFFFFFF, 0.5);
    axis->graphics.moveTo(0, 0);
    axis->graphics.lineTo(0, 40);
    axis->graphics.moveTo(0, 40);
    axis->graphics.lineTo(100, 40);
    auto label = std::make_shared<TextField>();
    label->x = 10;
    label->y = 10;
    label->text = "Early (-166ms)";
    graph.addChild(label);
    graph.addChild(axis);
    EXPECT_DOUBLE_EQ(label->width(), FlxText::measureString("Early (-166ms)", "", 12).x + 4);
    EXPECT_DOUBLE_EQ(graph.width(), std::max(101.0, label->width()));

    graph.graphics.lineStyle(1, 0, 1);
    graph.graphics.beginFill(0x00FFFF);
    graph.graphics.drawRect(120, 0, 4, 4);  // a dot further right widens the graph
    graph.graphics.endFill();
    // The dot's stroke ends at 124 + 0.5 and the axis's begins at 10 - 0.5.
    EXPECT_DOUBLE_EQ(graph.width(), 124.5 - 9.5);

    BitmapData b(130, 50, true, 0);
    drawDisplayObject(b, graph);
    EXPECT_EQ(b.getPixel32(122, 2), 0xFF00FFFFu);
    EXPECT_GT(b.getPixel32(10, 20) >> 24, 0u);  // the axis at x = 10
    // Had graph.x counted, the axis would stand here, at 50 + 10.
    EXPECT_EQ(b.getPixel32(60, 20), 0u);
}
