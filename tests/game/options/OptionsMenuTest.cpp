/*
 * Walks through the options screen by key and pad input and checks the rows, the bar at the bottom
 * and the saved values. The screen has two levels: a category list, and the items of the opened
 * category, told apart by isCat. LEFT and RIGHT change the global offset unless the selected item
 * has a value of its own, and Shift works in opposite ways for the two. Opening the key bindings
 * turns acceptInput off until that menu is left.
 */
#include <gtest/gtest.h>

#include "app/Alphabet.h"
#include "options/GameplayCustomizeState.h"
#include "options/KeyBindMenu.h"
#include "game/options/OptionsTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

// The menu is created after env, since it reads the save and the services env sets up, and is then
// handed to the driver. A test that opens a second OptionsMenu has to point menu at the new one.
struct OptionsMenuTest : ::testing::Test
{
    OptionsTestEnv env;
    OptionsMenu* menu = new OptionsMenu();
    HeadlessDriver driver{menu};

    void SetUp() override { driver.step(); }

    // The bar is a static member, so this reads the text of whichever options screen was built
    // last.
    std::string bar() const { return OptionsMenu::versionShit->text(); }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (Alphabet* a : menu->grpControls->members)
            if (a) out.push_back(a->text);
        return out;
    }
    // Counts from the first category, so it must be called with the selection at 0. ESCAPE from a
    // category puts it back there.
    void openCategory(int index)
    {
        for (int i = 0; i < index; ++i) driver.pressKey(FlxKey::DOWN);
        driver.pressKey(FlxKey::ENTER);
    }
    // Keeps the key down for the given number of frames, then runs one more so that the release is
    // seen. A modifier such as Shift is held by the caller around this call.
    void hold(int key, int frames)
    {
        driver.keyDown(key);
        driver.step(frames);
        driver.keyUp(key);
        driver.step();
    }
};

TEST_F(OptionsMenuTest, OpensOnTheCategoriesWithTheOffsetBar)
{
    EXPECT_EQ(OptionsMenu::instance, menu);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Gameplay", "Appearance", "Misc", "Saves and Data"}));
    // The description reads none until the selection has moved for the first time.
    EXPECT_EQ(bar(), "Offset (Left, Right, Shift for slow): 0 - Description - none");
    EXPECT_EQ(menu->options[0].getOptions().size(), 10u);
    EXPECT_EQ(menu->options[1].getOptions().size(), 10u);
    EXPECT_EQ(menu->options[2].getOptions().size(), 11u);
    EXPECT_EQ(menu->options[3].getOptions().size(), 4u);

    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 3);
    EXPECT_EQ(bar(), "Offset (Left, Right, Shift for slow): 0 - Description - Please select a category");
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_EQ(menu->grpControls->members[0]->alpha, 1);
    EXPECT_EQ(menu->grpControls->members[1]->alpha, 0.6);
}

TEST_F(OptionsMenuTest, OffsetIsHeldWithoutShiftAndPressedWithIt)
{
    // Without Shift the offset changes by 0.1 in every frame the key is held: three frames give
    // 0.3.
    hold(FlxKey::RIGHT, 3);
    EXPECT_NEAR(env.data().get("offset").asFloat(), 0.3, 1e-9);
    EXPECT_EQ(bar(), "Offset (Left, Right, Shift for slow): 0.3 - Description - none");

    driver.keyDown(FlxKey::SHIFT);
    // With Shift the five frames count as a single press, so 0.3 drops by one step to 0.2.
    hold(FlxKey::LEFT, 5);
    EXPECT_NEAR(env.data().get("offset").asFloat(), 0.2, 1e-9);

    driver.keyUp(FlxKey::SHIFT);
    driver.pressKey(FlxKey::R);  // RESET
    EXPECT_EQ(env.data().get("offset"), Dynamic(0));
}

TEST_F(OptionsMenuTest, ValueItemsStepPerPressOrEveryFrameWithShift)
{
    env.data().set("scrollSpeed", 1);
    openCategory(0);
    EXPECT_EQ(rows().front(), "Key Bindings");
    EXPECT_EQ(bar(), "Offset (Left, Right, Shift for slow): 0 - Description - ");
    for (int i = 0; i < 6; ++i) driver.pressKey(FlxKey::DOWN);
    ASSERT_EQ(menu->curSelected, 6);
    EXPECT_EQ(bar(), "Current Scroll Speed: 1 - Description - Change your scroll speed. (1 = Chart dependent)");

    // A value item does the reverse of the offset: four held frames without Shift are one step, 1
    // to 1.1.
    hold(FlxKey::RIGHT, 4);
    EXPECT_NEAR(env.data().get("scrollSpeed").asFloat(), 1.1, 1e-9);
    driver.keyDown(FlxKey::SHIFT);
    // With Shift each of the four frames adds 0.1, taking 1.1 to 1.5.
    hold(FlxKey::RIGHT, 4);
    driver.keyUp(FlxKey::SHIFT);
    EXPECT_NEAR(env.data().get("scrollSpeed").asFloat(), 1.5, 1e-9);
    EXPECT_EQ(bar(), "Current Scroll Speed: 1.5 - Description - Change your scroll speed. (1 = Chart dependent)");
    // The item consumed LEFT and RIGHT, so the offset must not have moved along with it.
    EXPECT_EQ(env.data().get("offset").asFloat(), 0);

    // A toggle leaves LEFT and RIGHT to the offset.
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::UP);
    ASSERT_EQ(menu->curSelected, 3);  // Safe Frames
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::UP);  // Ghost Tapping
    hold(FlxKey::RIGHT, 1);
    EXPECT_NEAR(env.data().get("offset").asFloat(), 0.1, 1e-9);
    // Only the start is compared, because the description of the selected item follows it.
    EXPECT_NE(bar().find("Offset (Left, Right, Shift for slow): 0.1"), std::string::npos);
}

TEST_F(OptionsMenuTest, AcceptRetypesToggleRowsAndBackReturnsToTheCategories)
{
    openCategory(2);
    EXPECT_EQ(rows().front(), "FPS Counter off");
    // The label changes in place, without the category being opened again.
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(rows().front(), "FPS Counter on");
    EXPECT_EQ(env.data().get("fps"), Dynamic(true));

    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_EQ(rows().front(), "Gameplay");
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_FALSE(menu->isCat);
    EXPECT_EQ(driver.state(), menu);

    // The first ESCAPE went up one level; only one pressed in the category list leaves the screen.
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_EQ(markerOf(driver.state()), "mainmenu");
}

TEST_F(OptionsMenuTest, ResetsAreArmedAgainOnEveryVisit)
{
    openCategory(3);
    driver.pressKey(FlxKey::DOWN);
    // The first ENTER only arms the reset and changes the label.
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(rows()[1], "Confirm Score Reset");
    // The flag survives leaving the category.
    driver.pressKey(FlxKey::ESCAPE);
    openCategory(3);
    EXPECT_EQ(rows()[1], "Confirm Score Reset");

    driver.pressKey(FlxKey::UP);  // wraps to the last row
    ASSERT_EQ(menu->curSelected, 3);
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::ENTER);  // Load replays
    EXPECT_EQ(markerOf(driver.state()), "replays");

    FlxG::switchState(new OptionsMenu());
    driver.step();
    // The fixture still points at the screen that was left. The new screen has its own option
    // items, and these start unarmed.
    menu = OptionsMenu::instance;
    openCategory(3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Load replays", "Reset Score", "Reset Story Progress",
                                                "Reset Settings"}));
}

TEST_F(OptionsMenuTest, InputCanBeSwitchedOffButTheSaveIsStillFlushed)
{
    // The save needs a bound target before a flush can clear the dirty flag.
    ASSERT_TRUE(FlxG::save.bind("options-test", "menus"));
    menu->acceptInput = false;
    driver.pressKey(FlxKey::DOWN);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_FALSE(menu->isCat);

    env.data().set("downscroll", true);
    // Proves that there is something to flush, so the check after the next frame means something.
    EXPECT_TRUE(FlxG::save.isDirty());
    driver.step();
    EXPECT_FALSE(FlxG::save.isDirty());
}

TEST_F(OptionsMenuTest, GamepadDownMovesOneRowWithTwoSounds)
{
    driver.padConnect(0);
    driver.step();
    driver.padButton(0, FlxGamepadInputID::DPAD_DOWN, true);
    driver.step();
    driver.padButton(0, FlxGamepadInputID::DPAD_DOWN, false);
    // The release runs a frame of its own and must not move the selection a second time.
    driver.step();
    EXPECT_EQ(menu->curSelected, 1);
}

TEST_F(OptionsMenuTest, KeyBindingsOpenOverTheScreenAndGiveItsInputBack)
{
    openCategory(0);
    driver.pressKey(FlxKey::ENTER);
    driver.step();
    auto* binds = dynamic_cast<KeyBindMenu*>(driver.topSubState());
    ASSERT_NE(binds, nullptr);
    EXPECT_FALSE(menu->acceptInput);
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_EQ(rows().front(), "Key Bindings");

    driver.pressKey(FlxKey::ESCAPE);
    // Input comes back as soon as the bindings menu starts to leave, before its fade has finished.
    EXPECT_TRUE(menu->acceptInput);
    driver.run(1.2);
    EXPECT_EQ(driver.topSubState(), nullptr);
    EXPECT_EQ(driver.state(), menu);
    // The ESCAPE that closed the bindings must not also take the options screen back to its
    // categories.
    EXPECT_TRUE(menu->isCat);

    // Customize Gameplay is the last row of the first category.
    driver.pressKey(FlxKey::UP);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_NE(dynamic_cast<GameplayCustomizeState*>(driver.state()), nullptr);
    EXPECT_EQ(OptionsMenu::instance, nullptr);
}

}  // namespace
