/*
 * Runs the screen on which the judgement image is dragged to a new place, and checks both the
 * sprites and the saved position. A test writes its save values first and then calls open, because
 * the screen takes them over when it is created. The drag helper replays pointer input one frame
 * at a time, and the result is read back from the changedHit keys. A position counts as placed
 * only once changedHit is true; otherwise the default of 569, 310 applies.
 */
#include <gtest/gtest.h>

#include "options/GameplayCustomizeState.h"
#include "game/options/OptionsTestEnv.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "input/FlxKey.h"

namespace {

// The save in data is shared state reached through env, so env is declared first and outlives the
// driver. The screen pointer is only for looking at the state that was handed to the driver, and
// is null until open has run.
struct GameplayCustomizeStateTest : ::testing::Test
{
    OptionsTestEnv env;
    Dynamic& data = OptionsTestEnv::data();
    std::unique_ptr<HeadlessDriver> driver;
    GameplayCustomizeState* screen = nullptr;

    void open()
    {
        screen = new GameplayCustomizeState();
        driver = std::make_unique<HeadlessDriver>(screen);
        // The sprites and saved defaults exist only after this first frame, so the image below
        // cannot be resized any earlier.
        driver->step();
        // The judgement image, sized so the pointer can hit it.
        screen->sick->makeGraphic(100, 50);
    }
    void TearDown() override { driver.reset(); }

    // Presses at the first point, moves through the others (one frame each), releases at the last.
    void drag(const std::vector<FlxPoint>& path)
    {
        // The pointer gets a frame at the starting point before the button goes down, so the press
        // begins over the image and not on the way to it.
        driver->mouseMove(path[0].x, path[0].y);
        driver->step();
        driver->mouseButton(0, true);
        driver->step();
        for (size_t i = 1; i < path.size(); ++i) {
            driver->mouseMove(path[i].x, path[i].y);
            driver->step();
        }
        driver->mouseButton(0, false);
        driver->step();
    }
};

TEST_F(GameplayCustomizeStateTest, FirstVisitPlacesTheImageAtTheDefault)
{
    open();
    EXPECT_EQ(data.get("changedHitX").asFloat(), 569);
    EXPECT_EQ(data.get("changedHitY").asFloat(), 310);
    EXPECT_EQ(screen->sick->x, 569);
    EXPECT_EQ(screen->sick->y, 310);
    EXPECT_TRUE(FlxG::mouse.visible);
    EXPECT_EQ(screen->sick->cameras, std::vector<FlxCamera*>{screen->camHUD});
}

TEST_F(GameplayCustomizeStateTest, ReceptorsFollowTheStrumLine)
{
    data.set("downscroll", true);
    open();
    // Stops the test before the loop indexes eight members.
    ASSERT_EQ(screen->strumLineNotes->length(), 8);
    EXPECT_EQ(screen->playerStrums->length(), 4);
    EXPECT_EQ(screen->strumLine->y, 555);
    for (int i = 0; i < 8; ++i) {
        FlxSprite* arrow = screen->strumLineNotes->members[size_t(i)];
        EXPECT_EQ(arrow->y, 555);
        // Lanes are 112 pixels apart and the second group is shifted by 640: arrow 5 is at 50 +
        // 112 + 640 = 802.
        EXPECT_DOUBLE_EQ(arrow->x, 50 + 112.0 * (i % 4) + (i >= 4 ? 640 : 0)) << i;
        EXPECT_EQ(arrow->ID, i % 4);
    }
    // The player's group holds the same sprites as the second half of the full list, not copies.
    EXPECT_EQ(screen->playerStrums->members[0], screen->strumLineNotes->members[4]);
}

TEST_F(GameplayCustomizeStateTest, PositionIsSavedOnReleaseOverTheImageOnly)
{
    data.set("strumline", 40);
    open();
    EXPECT_EQ(screen->strumLineNotes->members[0]->y, 40);

    // Released off the image: nothing saved.
    drag({{600, 330}, {620, 300}, {1200, 700}});
    EXPECT_FALSE(data.get("changedHit").asBool());
    EXPECT_EQ(data.get("changedHitX").asFloat(), 569);

    // A drag that ends over it saves where it then stands.
    screen->sick->setPosition(569, 310);
    // The image hangs from the pointer by its bottom edge while dragged.
    drag({{600, 330}, {620, 300}, {640, 280}, {660, 270}});
    EXPECT_TRUE(data.get("changedHit").asBool());
    // The pointer ends at 660, 270. The image is 100 by 50 and centred on the pointer, so x = 660
    // - 50 = 610 and y = 270 - 50 = 220.
    EXPECT_EQ(data.get("changedHitX").asFloat(), 610);
    EXPECT_EQ(data.get("changedHitY").asFloat(), 220);

    // R moves the image back and also rewrites the save, clearing the flag so that the position
    // counts as unplaced again.
    driver->pressKey(FlxKey::R);
    EXPECT_EQ(screen->sick->x, 569);
    EXPECT_EQ(data.get("changedHitX").asFloat(), 569);
    EXPECT_EQ(data.get("changedHitY").asFloat(), 310);
    EXPECT_FALSE(data.get("changedHit").asBool());
}

TEST_F(GameplayCustomizeStateTest, PlacedPositionIsKeptAndBackReturnsToOptions)
{
    // Without this flag the saved 12, 34 would not count as a placed position.
    data.set("changedHit", true);
    data.set("changedHitX", 12);
    data.set("changedHitY", 34);
    open();
    EXPECT_EQ(screen->sick->x, 12);
    EXPECT_EQ(screen->sick->y, 34);

    driver->pressKey(FlxKey::ESCAPE);
    EXPECT_FALSE(FlxG::mouse.visible);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(driver->state()), nullptr);
}

}  // namespace
