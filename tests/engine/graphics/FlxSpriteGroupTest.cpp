/*
 * Checks how a sprite group hands its position, alpha, visibility and scroll factor on to its
 * members: written fields wait for the next update, draw or sync, while setPosition acts at once.
 */
#include <gtest/gtest.h>

#include "graphics/FlxFrames.h"
#include "graphics/FlxSpriteGroup.h"

namespace
{
FlxSprite* box(double x, double y, int w, int h)
{
    auto* s = new FlxSprite(x, y);
    s->setFrames(FlxAtlasFrames::fromGrid(nullptr, w, h, 0, 0));
    return s;
}
}  // namespace

TEST(FlxSpriteGroup, MembersFollowPositionAlphaVisibilityAndScroll)
{
    FlxSpriteGroup g(0, 600);
    FlxSprite* a = g.add(box(10, 0, 20, 10));
    FlxSprite* b = g.add(box(50, 5, 10, 10));
    EXPECT_DOUBLE_EQ(a->y, 600);
    EXPECT_DOUBLE_EQ(b->x, 50);
    EXPECT_DOUBLE_EQ(g.width, 50);   // 10..60
    EXPECT_DOUBLE_EQ(g.height, 15);  // 600..615

    g.y = 100;
    g.x = -5;
    g.alpha = 0.5;
    g.visible = false;
    g.scrollFactor.set(0, 0);
    g.update(0);
    EXPECT_DOUBLE_EQ(a->y, 100);
    EXPECT_DOUBLE_EQ(b->x, 45);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    EXPECT_FALSE(b->visible);
    EXPECT_EQ(b->scrollFactor, FlxPoint(0, 0));

    b->alpha = 0.8;  // members keep their own share of the group's fade
    // Halving the group's alpha from 0.5 to 0.25 halves b's 0.8 to 0.4.
    g.alpha = 0.25;
    g.draw();
    EXPECT_DOUBLE_EQ(a->alpha, 0.25);
    EXPECT_DOUBLE_EQ(b->alpha, 0.4);
    // Members must come back after a fade to 0, which multiplying their alpha of 0 by a ratio
    // could not do.
    g.alpha = 0;
    g.sync();
    g.alpha = 1;
    g.sync();
    EXPECT_DOUBLE_EQ(b->alpha, 1);

    g.setPosition(0, 0);  // applies at once
    EXPECT_DOUBLE_EQ(a->x, 10);
    FlxSprite* back = g.remove(a, true);
    EXPECT_EQ(g.length(), 1);
    EXPECT_DOUBLE_EQ(back->y, 0);
    back->destroy();
    delete back;
}
