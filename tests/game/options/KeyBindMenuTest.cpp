/*
 * Opens the key binding menu as a substate over an empty state and compares its working lists with
 * the saved binds. The menu moves between the states select, waiting and exiting: ENTER starts
 * waiting, the next key is bound or refused, and leaving plays a fade before the substate closes.
 * Lanes are numbered left, down, up, right from 0 to 3 in keys and gpKeys alike. KeyBinds::gamepad
 * decides which of the two lists is shown and edited.
 */
#include <gtest/gtest.h>

#include "options/KeyBindMenu.h"
#include "game/options/OptionsTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

// Members are built in this order: env prepares the save, then the driver starts on a plain state
// that only serves as a host for the menu.
struct KeyBindMenuTest : ::testing::Test
{
    OptionsTestEnv env;
    HeadlessDriver driver{new FlxState};
    Dynamic& data = OptionsTestEnv::data();

    void SetUp() override { driver.step(); }

    // Save values that the menu should load must be set before this call. The two steps let the
    // requested substate open and run once before a test looks at it.
    KeyBindMenu* open()
    {
        auto* menu = new KeyBindMenu();
        driver.state()->openSubState(menu);
        driver.step(2);
        return menu;
    }
    // ENTER to edit the selected lane, then the key that binds it.
    void rebind(int key)
    {
        // Works only from the select state; while the menu is waiting, this ENTER would itself be
        // taken as the binding.
        driver.pressKey(FlxKey::ENTER);
        driver.pressKey(key);
    }
    // Gives the saved binds in lane order, so index 0 matches keys[0] and so on.
    std::vector<Dynamic> savedKeys() const
    {
        return {data.get("leftBind"), data.get("downBind"), data.get("upBind"), data.get("rightBind")};
    }
    // Pieces that begin with "> " also check that the lane is the selected one.
    static bool lineHas(KeyBindMenu* m, const std::string& piece)
    {
        return m->keyTextDisplay->text().find(piece) != std::string::npos;
    }
};

TEST_F(KeyBindMenuTest, MissingBindsShowTheirDefaultsAndAreSavedAsSuch)
{
    data.remove("leftBind");
    KeyBindMenu* m = open();
    EXPECT_EQ(m->keyTextDisplay->text(),
              "\n\n> LEFT: A / LEFT ARROW\n  DOWN: S / DOWN ARROW\n  UP: W / UP ARROW\n  RIGHT: D / RIGHT ARROW\n");
    EXPECT_EQ(m->infoText->text(),
              "Current Mode: KEYBOARD. Press TAB to switch\n(Escape to save, Backspace to leave without saving. )\n");

    // ENTER while waiting binds the lane's default.
    driver.pressKey(FlxKey::DOWN);
    driver.pressKey(FlxKey::DOWN);
    // Changes the save behind the menu's back. The menu still holds W for this lane, and binding
    // writes its own values over the K.
    data.set("upBind", "K");
    rebind(FlxKey::ENTER);
    EXPECT_EQ(savedKeys(), (std::vector<Dynamic>{"A", "S", "W", "D"}));
    EXPECT_EQ(m->state, "select");
}

TEST_F(KeyBindMenuTest, AKeyHeldByAnotherLaneMovesAndABoundArrowShowsOnce)
{
    KeyBindMenu* m = open();
    rebind(FlxKey::S);  // left takes S from down
    EXPECT_EQ(m->keys[0], "S");
    EXPECT_FALSE(m->keys[1].has_value());
    // Saved empty, then repaired with the lane's default when the bindings reload.
    EXPECT_EQ(data.get("downBind"), Dynamic("S"));
    EXPECT_EQ(data.get("leftBind"), Dynamic("S"));

    driver.pressKey(FlxKey::DOWN);
    rebind(FlxKey::DOWN);
    // A lane normally shows its key and its arrow, as in "S / DOWN ARROW"; when the key is that
    // arrow, the name appears once.
    EXPECT_TRUE(lineHas(m, "> DOWN: DOWN ARROW\n"));
    EXPECT_EQ(data.get("downBind"), Dynamic("DOWN"));
}

TEST_F(KeyBindMenuTest, RefusedKeysBindNothingAndNeverSaveThePlaceholder)
{
    KeyBindMenu* m = open();
    // A refused key leaves the lane empty in the menu and is remembered in lastKey, from which the
    // warning is made.
    rebind(FlxKey::NUMPADFOUR);
    EXPECT_FALSE(m->keys[0].has_value());
    EXPECT_EQ(m->lastKey, "NUMPADFOUR");
    // The warning text is refreshed in the next update, not by the key press itself.
    driver.step();
    EXPECT_NE(m->infoText->text().find("NUMPADFOUR is blacklisted!"), std::string::npos);

    // SPACE is bound; the next bind of any lane clears it and is refused.
    rebind(FlxKey::SPACE);
    EXPECT_EQ(m->keys[0], "SPACE");
    // An accepted bind clears the name left over from the earlier refusal.
    EXPECT_EQ(m->lastKey, "");
    driver.pressKey(FlxKey::UP);  // lane 3
    ASSERT_EQ(m->curSelected, 3);
    rebind(FlxKey::K);
    // The name reported is that of the key found in lane 0, not of the K that was pressed.
    EXPECT_EQ(m->lastKey, "SPACE");
    EXPECT_FALSE(m->keys[0].has_value());
    EXPECT_EQ(m->keys[3], "D");  // its own bind back, not "?"
    EXPECT_EQ(data.get("rightBind"), Dynamic("D"));
    EXPECT_EQ(data.get("leftBind"), Dynamic("A"));  // saved empty, repaired to the default
    driver.step();
    EXPECT_NE(m->infoText->text().find("SPACE is blacklisted!"), std::string::npos);
}

TEST_F(KeyBindMenuTest, EscapeWhileWaitingRestoresTheLaneAndSavesNothing)
{
    KeyBindMenu* m = open();
    driver.pressKey(FlxKey::ENTER);
    // One more frame redraws the list with the placeholder in the lane.
    driver.step();
    EXPECT_EQ(m->keys[0], "?");
    EXPECT_TRUE(lineHas(m, "> LEFT: ? / LEFT ARROW"));
    // A marker no bind would produce: if leaving the waiting state saved anything, it would be
    // overwritten with A.
    data.set("leftBind", "untouched");
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_EQ(m->keys[0], "A");
    EXPECT_EQ(m->state, "select");
    EXPECT_EQ(data.get("leftBind"), Dynamic("untouched"));

    // The selection wraps both ways: up from lane 0 gives 3, and down from 3 gives 0.
    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(m->curSelected, 3);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(m->curSelected, 0);
}

TEST_F(KeyBindMenuTest, BackspaceResetsOnlyTheKeyboardAndClosesAfterTheFade)
{
    data.set("leftBind", "J");
    data.set("gpleftBind", "X");
    KeyBindMenu* m = open();
    driver.pressKey(FlxKey::BACKSPACE);
    EXPECT_EQ(m->state, "exiting");
    // The defaults are written to the save at once, while the fade is still running, so J is
    // already gone here.
    EXPECT_EQ(savedKeys(), (std::vector<Dynamic>{"A", "S", "W", "D"}));
    EXPECT_EQ(data.get("gpleftBind"), Dynamic("X"));

    // Keys during the fade-out do nothing.
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(m->state, "exiting");
    // Gives the fade time to finish; the substate is removed only after it.
    driver.run(1.2);
    EXPECT_EQ(driver.topSubState(), nullptr);
}

TEST_F(KeyBindMenuTest, TabSwitchesToTheGamepadListWhichBindsButtons)
{
    KeyBindMenu* m = open();
    driver.pressKey(FlxKey::TAB);
    EXPECT_TRUE(KeyBinds::gamepad);
    EXPECT_TRUE(lineHas(m, "> LEFT: DPAD_LEFT\n"));
    driver.step();
    EXPECT_EQ(m->infoText->text(), "Current Mode: GAMEPAD. Press TAB to switch\n(RIGHT Trigger to save, "
                                   "LEFT Trigger to leave without saving. START To change a keybind)\n");

    // Without a pad, a key gives the lane back and the keyboard list stays as it was.
    rebind(FlxKey::K);
    EXPECT_EQ(m->gpKeys[0], "DPAD_LEFT");
    EXPECT_EQ(m->keys[0], "A");
    EXPECT_EQ(m->state, "select");

    driver.padConnect(0);
    driver.step(10);  // START is ignored for the first ten updates
    // Press and release get their own frames, so that the menu sees both changes.
    driver.padButton(0, FlxGamepadInputID::START, true);
    driver.step();
    driver.padButton(0, FlxGamepadInputID::START, false);
    driver.step(2);
    // Without the waiting state the X below would bind nothing, so the test stops here if START
    // was not taken.
    ASSERT_EQ(m->state, "waiting");
    driver.padButton(0, FlxGamepadInputID::X, true);
    driver.step();
    driver.padButton(0, FlxGamepadInputID::X, false);
    driver.step();
    EXPECT_EQ(m->gpKeys[0], "X");
    EXPECT_EQ(data.get("gpleftBind"), Dynamic("X"));
    EXPECT_EQ(m->state, "select");

    // The right trigger saves and leaves; the flag stays switched.
    driver.padButton(0, FlxGamepadInputID::RIGHT_TRIGGER, true);
    driver.step();
    EXPECT_EQ(m->state, "exiting");
    driver.run(1.2);
    EXPECT_EQ(driver.topSubState(), nullptr);
    // The flag is static and does not go back to the keyboard when the menu closes.
    EXPECT_TRUE(KeyBinds::gamepad);
}

}  // namespace
