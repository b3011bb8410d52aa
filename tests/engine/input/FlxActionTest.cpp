/*
 * Drives digital actions through the global keyboard and gamepad state and checks when they fire.
 * A test feeds raw events to FlxG::keys or FlxG::gamepads, calls step() to turn them into pressed,
 * just-pressed and just-released states, and then asks the actions. Events have no effect on an
 * action until that step. Inputs are shared between actions, so the tests also cover what survives
 * when one action lets go of them.
 */
#include <gtest/gtest.h>

#include "core/FlxG.h"
#include "input/FlxAction.h"
#include "input/FlxInput.h"

namespace {
using ID = FlxGamepadInputID;
using S = FlxInputState;

// A player's set as the game builds one: held, just-pressed and just-released forms of a
// direction plus a menu action, bound to keys and to pad 0.
struct PlayerSet : FlxActionSet
{
    FlxActionDigital up{"up"}, upP{"up-press"}, upR{"up-release"}, accept{"accept"};

    // The base is constructed before the member actions, so they are added in the body, once they
    // exist.
    PlayerSet() : FlxActionSet("player0")
    {
        for (FlxActionDigital* a : {&up, &upP, &upR, &accept})
            add(a);
        for (auto [action, trigger] : {std::pair{&up, S::PRESSED}, {&upP, S::JUST_PRESSED}, {&upR, S::JUST_RELEASED}}) {
            // The order of binding matters: pad first, then W, then UP. RemoveLeavesTheInputIntact
            // relies on it when it picks the input at index 1.
            action->addGamepad(ID::DPAD_UP, trigger, 0);
            action->addKey(FlxKey::W, trigger);
            action->addKey(FlxKey::UP, trigger);
        }
        accept.addKey(FlxKey::Z, S::JUST_PRESSED).addKey(FlxKey::ENTER, S::JUST_PRESSED);
        accept.addGamepad(ID::A, S::JUST_PRESSED, 0);
    }
};

class Actions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keys and pads are global, so leftovers of one test would reach the next. TearDown runs
        // the same clearing for tests outside this fixture.
        FlxG::keys.reset();
        FlxG::gamepads.clear();
    }
    void TearDown() override { SetUp(); }

    static void step() { updateInputs(); }
    static void keyDown(int code) { FlxG::keys.handleKeyDown(code, 0, false); }
    static void keyUp(int code) { FlxG::keys.handleKeyUp(code); }
};

TEST_F(Actions, HeldJustPressedAndJustReleasedFromKeys)
{
    PlayerSet set;
    EXPECT_EQ(set.digitalActions.size(), 4u);
    // The constructor has already added `up`, so a second add must return false and leave the
    // count at four.
    EXPECT_FALSE(set.add(&set.up)) << "an action is in a set once";

    keyDown(FlxKey::UP);
    step();
    EXPECT_TRUE(set.up.check());
    EXPECT_TRUE(set.upP.check());
    EXPECT_FALSE(set.upR.check());
    step();
    EXPECT_TRUE(set.up.check());
    EXPECT_FALSE(set.upP.check());
    keyUp(FlxKey::UP);
    step();
    EXPECT_FALSE(set.up.check());
    EXPECT_TRUE(set.upR.check());
    step();
    EXPECT_FALSE(set.upR.check());
}

TEST_F(Actions, TwoKeysOfOneActionActAsOne)
{
    PlayerSet set;
    keyDown(FlxKey::W);
    step();
    keyDown(FlxKey::UP);
    step();
    // W is already down, yet the press of UP still makes the action fire, because just-pressed is
    // judged per input and not for the action as a whole.
    EXPECT_TRUE(set.upP.check()) << "the second key's own press";
    keyUp(FlxKey::W);
    step();
    EXPECT_TRUE(set.up.check()) << "UP still holds it";
    EXPECT_TRUE(set.upR.check()) << "W's release is its own event";
}

TEST_F(Actions, GamepadInputsListenToTheirPadOnly)
{
    PlayerSet set;
    // 7 and 8 are platform instance numbers. The manager hands out ids 0 and 1 in order of
    // connection, and bindings name those ids.
    FlxG::gamepads.handleConnect(7, "pad 0");
    FlxG::gamepads.handleConnect(8, "pad 1");
    FlxG::gamepads.handleButton(8, ID::A, true);
    step();
    EXPECT_FALSE(set.accept.check()) << "A on pad 1 is not bound";
    FlxG::gamepads.handleButton(7, ID::A, true);
    step();
    EXPECT_TRUE(set.accept.check());

    FlxG::gamepads.handleButton(7, ID::DPAD_UP, true);
    step();
    EXPECT_TRUE(set.upP.check());

    // Unplugging pad 0 silences its bindings.
    FlxG::gamepads.handleDisconnect(7);
    step();
    EXPECT_FALSE(set.up.check());
}

TEST_F(Actions, PadChoiceFirstActiveAndAll)
{
    FlxActionDigital active("active"), all("all");
    active.addGamepad(ID::B, S::PRESSED);  // the last active pad
    all.addGamepad(ID::B, S::PRESSED, FlxInputDeviceID::ALL);
    FlxG::gamepads.handleConnect(1, "a");
    FlxG::gamepads.handleConnect(2, "b");
    FlxG::gamepads.handleButton(1, ID::B, true);
    step();
    EXPECT_TRUE(active.check());
    EXPECT_TRUE(all.check());
    // X is bound to neither action. It just moves the last-active role to pad b, where B is up, so
    // `active` goes quiet while pad a still holds B for `all`.
    FlxG::gamepads.handleButton(2, ID::X, true);  // pad b becomes the active one
    step();
    EXPECT_FALSE(active.check());
    EXPECT_TRUE(all.check());
}

TEST_F(Actions, NoKeyNeverFires)
{
    FlxActionDigital reset("reset");
    // Neither name is known, so both lookups give NONE, and the action ends up bound to inputs
    // that must stay silent.
    reset.addKey(FlxKey::fromString("not a key"), S::JUST_PRESSED);
    reset.addGamepad(ID::fromString("nothing"), S::JUST_PRESSED, 0);
    FlxG::gamepads.handleConnect(1, "pad");
    for (const auto& [name, code] : FlxKey::fromStringMap())
        keyDown(code);
    for (int b = 0; b < ID::ID_LIMIT; ++b)
        FlxG::gamepads.handleButton(1, b, true);
    // By now the table's key codes, with ANY and NONE among them, and the button ids from 0 up to
    // the limit have been sent down, so a NONE binding that matched something would show here.
    step();
    EXPECT_FALSE(reset.check());
    EXPECT_TRUE(FlxG::keys.justPressed(FlxKey::ANY));
}

TEST_F(Actions, RemoveLeavesTheInputIntact)
{
    PlayerSet set;
    FlxActionDigital copy("up-copy");
    // Share every input of `up`, as a set copied from another does.
    for (const auto& in : set.up.inputs())
        copy.add(in);
    copy.add(set.up.inputs().front());  // already held: ignored
    EXPECT_EQ(copy.inputs().size(), 3u);

    // Scan from the last input to the first and take out the keyboard ones.
    for (size_t i = set.up.inputs().size(); i-- > 0;) {
        // Going down keeps the scan valid, since a removal shifts just the entries already
        // visited. With three inputs i takes the values 2, 1 and 0.
        const auto& in = set.up.inputs()[i];
        if (in->device == FlxInputDevice::KEYBOARD)
            set.up.remove(in.get());
    }
    ASSERT_EQ(set.up.inputs().size(), 1u);
    EXPECT_EQ(set.up.inputs()[0]->device, FlxInputDevice::GAMEPAD);
    EXPECT_EQ(set.up.inputs()[0]->deviceID, 0);

    keyDown(FlxKey::W);
    step();
    EXPECT_FALSE(set.up.check());
    EXPECT_TRUE(copy.check()) << "the removed inputs still work where they are held";

    // `copy` took the inputs in the order pad, W, UP, so index 1 is W. The returned pointer keeps
    // the input alive after the action has dropped it.
    auto taken = copy.remove(copy.inputs()[1].get());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->inputID, FlxKey::W);
    EXPECT_TRUE(taken->check()) << "handed back undestroyed";
    EXPECT_EQ(copy.remove(taken.get()), nullptr) << "no longer held";
}

TEST_F(Actions, CheckIsCachedPerStepButBindingChangesShow)
{
    FlxActionDigital accept("accept");
    keyDown(FlxKey::SPACE);
    step();
    EXPECT_FALSE(accept.check());
    accept.addKey(FlxKey::SPACE, S::JUST_PRESSED);
    // The check two lines up has already stored false for this step, so addKey must discard that
    // stored answer. removeAll must do the same with the true one.
    EXPECT_TRUE(accept.check()) << "a new binding is seen in the same step";
    accept.removeAll();
    EXPECT_FALSE(accept.check());
}

TEST_F(Actions, SetUpdateRunsCallbacksOfFiringActions)
{
    int fired = 0;
    FlxActionDigital pause("pause", [&](FlxActionDigital& a) {
        EXPECT_EQ(a.name, "pause");
        ++fired;
    });
    pause.addKey(FlxKey::ESCAPE, S::JUST_PRESSED);
    FlxActionSet set("menu", {&pause});
    keyDown(FlxKey::ESCAPE);
    step();
    // The first update sees the just-pressed key and runs the callback. After the next step the
    // key is merely held, so the second update adds nothing and the count stays at 1.
    set.update();
    step();
    set.update();
    EXPECT_EQ(fired, 1);
    // An inactive set skips its callbacks, even though the key goes down anew before the next
    // step.
    set.active = false;
    keyUp(FlxKey::ESCAPE);
    keyDown(FlxKey::ESCAPE);
    step();
    set.update();
    EXPECT_EQ(fired, 1);
    EXPECT_STREQ(flxInputDeviceName(FlxInputDevice::MOUSE), "MOUSE");
}

}  // namespace
