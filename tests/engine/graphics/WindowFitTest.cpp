/*
 * Checks how a window size is turned into a zoom and a logical game size, and where a fixed
 * 1280x720 picture sits inside a window of another shape.
 */
#include <gtest/gtest.h>

#include "graphics/WindowFit.h"

TEST(WindowFit, StartFitTable)
{
    struct Case
    {
        int w, h;
        double zoom;
        int gw, gh;
    } cases[] = {
        {1280, 720, 1, 1280, 720},   {1920, 1080, 1.5, 1280, 720}, {1600, 720, 1, 1600, 720},
        {1000, 720, 0.78125, 1280, 922}, {800, 600, 0.625, 1280, 960}, {1366, 768, 768.0 / 720, 1281, 720},
    };
    // The tighter side sets the zoom and the other side grows: 1000x720 gives 1000/1280 = 0.78125,
    // then 720/0.78125 = 921.6, expected as 922.
    for (const Case& c : cases) {
        GameFit f = fitGame(c.w, c.h);
        EXPECT_DOUBLE_EQ(f.zoom, c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(f.gameWidth, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(f.gameHeight, c.gh) << c.w << "x" << c.h;
    }
}

TEST(WindowFit, ZeroSizedWindowKeepsTheLogicalGame)
{
    GameFit f = fitGame(0, 0);
    EXPECT_EQ(f.zoom, 1);
    EXPECT_EQ(f.gameWidth, 1280);
    EXPECT_EQ(f.gameHeight, 720);
}

TEST(WindowFit, LetterboxTable)
{
    struct Case
    {
        int w, h;
        double x, y, bw, bh;
    } cases[] = {
        {1280, 1024, 0, 152, 1280, 720},
        {2560, 1080, 320, 0, 1920, 1080},
        {1000, 700, 0, 68.75, 1000, 562},
        {1280, 720, 0, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        // For 1000x700 the scaled height is 562.5: the bar is (700 - 562.5)/2 = 68.75, while the
        // height drops to 562.
        Letterbox b = letterbox(c.w, c.h, 1280, 720);
        EXPECT_DOUBLE_EQ(b.x, c.x) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.y, c.y) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.width, c.bw) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.height, c.bh) << c.w << "x" << c.h;
    }
}
