#include <gtest/gtest.h>

#include "graphics/FPS.h"

TEST(FPS, CountsFramesOfTheLastSecondEvenWhenHidden)
{
    FPS fps(10, 3, 0xFFFFFF);
    fps.visible = false;
    EXPECT_EQ(fps.currentFPS(), 1);  // never 0: callers divide by it
    for (int i = 0; i < 240; ++i) fps.tick(1.0 / 120);
    EXPECT_EQ(fps.currentFPS(), 120);
    EXPECT_EQ(fps.text(), "FPS: 120");
    for (int i = 0; i < 60; ++i) fps.tick(1.0 / 60);
    EXPECT_EQ(fps.currentFPS(), 60);
    // A long stall leaves only the frame after it.
    fps.tick(3);
    EXPECT_EQ(fps.currentFPS(), 1);
    // The frame loop ticks every live counter.
    FPS other;
    FPS::tickAll(0.5);
    FPS::tickAll(0.25);
    EXPECT_EQ(other.currentFPS(), 2);
    EXPECT_EQ(fps.currentFPS(), 3);
}
