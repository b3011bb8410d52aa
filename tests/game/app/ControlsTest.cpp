/*
 * Drives key bindings, the Controls actions and the player slots with synthetic keys and pads from
 * a headless driver. A key or pad event is given to the driver, one step carries it through a
 * frame, and only then are the actions read. Bindings come from FlxG::save.data and the players
 * sit in static PlayerSettings members, so the fixture clears both before and after each test. A
 * bind has to be saved before the Controls that should use it is built.
 */
#include <gtest/gtest.h>

#include "app/Controls.h"
#include "app/KeyBinds.h"
#include "app/PlayerSettings.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

struct ControlsTest : ::testing::Test
{
    void SetUp() override
    {
        FlxG::save.data.clear();
        PlayerSettings::reset();
    }
    void TearDown() override
    {
        PlayerSettings::reset();
        FlxG::save.data.clear();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so both resets run while
    // the driver is alive.
    HeadlessDriver driver{new FlxState};
};

TEST_F(ControlsTest, KeyCheckFillsDefaultsAndRepairsKeypadDirections)
{
    TraceCapture traces;
    KeyBinds::keyCheck();
    // An empty save reports each bind as missing, then one summary line in the order left, down,
    // up, right.
    const std::vector<std::string> expected = {"No UP", "No DOWN", "No LEFT", "No RIGHT", "No GUP", "No GDOWN",
                                               "No GLEFT", "No GRIGHT", "No KILL", "A-S-W-D"};
    EXPECT_EQ(traces.lines, expected);

    // Only an upper-case keypad name on a direction is put back to its default: "numpadtwo" stays,
    // and so does the keypad key on killBind.
    FlxG::save.data.set("upBind", "NUMPADEIGHT");
    FlxG::save.data.set("downBind", "numpadtwo");
    FlxG::save.data.set("killBind", "NUMPADZERO");
    TraceCapture again;
    KeyBinds::keyCheck();
    EXPECT_EQ(FlxG::save.data.get("upBind").asString(), "W");
    EXPECT_EQ(FlxG::save.data.get("downBind").asString(), "numpadtwo");
    EXPECT_EQ(FlxG::save.data.get("killBind").asString(), "NUMPADZERO");
    EXPECT_EQ(again.lines, std::vector<std::string>{"A-numpadtwo-W-D"});
}

TEST_F(ControlsTest, FixedAndSavedKeysFeedTheActions)
{
    FlxG::save.data.set("upBind", "w");
    FlxG::save.data.set("killBind", "NUMPADZERO");
    Controls c("player0");
    struct Case { int key; bool accept, back, pause; };
    for (const Case& k : {Case{FlxKey::ENTER, true, false, true}, Case{FlxKey::ESCAPE, false, true, true},
                          Case{FlxKey::SPACE, true, false, false}, Case{FlxKey::BACKSPACE, false, true, false}}) {
        driver.keyDown(k.key);
        driver.step();
        EXPECT_EQ(c.ACCEPT(), k.accept) << k.key;
        EXPECT_EQ(c.BACK(), k.back) << k.key;
        EXPECT_EQ(c.PAUSE(), k.pause) << k.key;
        EXPECT_FALSE(c.CHEAT());
        // Released and stepped, or this key would still be held while the next case is checked.
        driver.keyUp(k.key);
        driver.step();
    }
    driver.keyDown(FlxKey::W);
    driver.step();
    EXPECT_TRUE(c.UP_P());
    EXPECT_TRUE(c.UP());
    // The key is still held on this second frame: UP_P holds for the frame of the press only, UP
    // for as long as the key is down.
    driver.step();
    EXPECT_FALSE(c.UP_P());
    EXPECT_TRUE(c.UP());
    driver.keyUp(FlxKey::W);
    driver.step();
    EXPECT_TRUE(c.UP_R());
    EXPECT_FALSE(c.UP());
    driver.keyDown(FlxKey::NUMPADZERO);
    driver.step();
    EXPECT_TRUE(c.RESET());
}

TEST_F(ControlsTest, ReloadsAndGamepadBookkeeping)
{
    Controls c("player0");
    // Totals the inputs over all digital actions, so a binding added twice anywhere changes the
    // number.
    auto count = [&] {
        size_t n = 0;
        for (auto* a : c.digitalActions)
            n += a->inputs().size();
        return n;
    };
    const size_t once = count();
    const auto added = c.gamepadsAdded;
    c.loadKeyBinds();
    c.loadKeyBinds();
    EXPECT_EQ(count(), once);
    EXPECT_EQ(c.gamepadsAdded, added);

    // The third argument is added and the fourth removed. Q for Q leaves the total as it was; Q
    // for W leaves the arrow key and Q.
    c.replaceBinding(Control::UP, Device::keys(), FlxKey::Q, FlxKey::Q);
    EXPECT_EQ(count(), once);
    c.replaceBinding(Control::UP, Device::keys(), FlxKey::Q, FlxKey::W);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{FlxKey::UP, FlxKey::Q}));

    c.addDefaultGamepad(0);
    c.removeGamepad();
    EXPECT_EQ(c.gamepadsAdded.size(), 2u);
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::gamepad(0)).empty());
    EXPECT_TRUE(c.getInputsFor(Control::RESET, Device::gamepad(0)).empty());

    EXPECT_EQ(Controls::getDialogueName(c._accept), "[Z]");
    EXPECT_EQ(c.getDialogueNameFromToken("back"), "[BACKSPACE]");
    EXPECT_THROW(c.checkByName("jump"), std::out_of_range);
}

TEST_F(ControlsTest, PlayerSlotsFollowTheActivePads)
{
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(PlayerSettings::player2, nullptr);

    // The players are dropped first so that init builds them again from the pads now connected.
    // Driver pads 10 and 11 become gamepad ids 0 and 1, one for each player.
    PlayerSettings::reset();
    driver.padConnect(10);
    driver.padConnect(11);
    driver.step();
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 2);
    auto& p1 = PlayerSettings::player1->controls;
    auto& p2 = PlayerSettings::player2->controls;
    EXPECT_EQ(p1.getInputsFor(Control::RESET, Device::gamepad(0)), std::vector<int>{FlxGamepadInputID::Y});
    EXPECT_EQ(p2.getInputsFor(Control::RESET, Device::gamepad(1)), std::vector<int>{FlxGamepadInputID::Y});

    // Only the pad at id 1 is left: the start-up goes on without a default pad for player one.
    PlayerSettings::reset();
    driver.padDisconnect(10);
    driver.step();
    TraceCapture traces;
    EXPECT_NO_THROW(PlayerSettings::init());
    EXPECT_TRUE(traces.contains("Unexpected null gamepad. id:0"));
}

}  // namespace
