/*
 * Checks the gamepad button names and the manager that maps platform pad instances to small ids.
 * Connect, button and axis calls arrive with the platform's instance number, while lookups and
 * bindings use the id of the slot the pad was given. Connections and removals take effect at once,
 * but button states move on only in update(), so tests call step() between feeding input and
 * reading it. Axes also act as buttons once they pass half of their travel.
 */
#include <gtest/gtest.h>

#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "platform/Backend.h"

namespace {
using ID = FlxGamepadInputID;

TEST(FlxGamepadInputID, NameTable)
{
    struct Case { const char* name; int id; };
    const Case cases[] = {
        {"A", 0}, {"B", 1}, {"X", 2}, {"Y", 3}, {"LEFT_SHOULDER", 4}, {"RIGHT_SHOULDER", 5},
        {"BACK", 6}, {"START", 7}, {"LEFT_STICK_CLICK", 8}, {"RIGHT_STICK_CLICK", 9}, {"GUIDE", 10},
        {"DPAD_UP", 11}, {"DPAD_DOWN", 12}, {"DPAD_LEFT", 13}, {"DPAD_RIGHT", 14},
        {"LEFT_TRIGGER", 15}, {"RIGHT_TRIGGER", 16},
        {"LEFT_STICK_DIGITAL_UP", 34}, {"LEFT_STICK_DIGITAL_RIGHT", 35},
        {"LEFT_STICK_DIGITAL_DOWN", 36}, {"LEFT_STICK_DIGITAL_LEFT", 37},
        {"ANY", -2}, {"NONE", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ID::fromString(c.name), c.id);
        // A missing name becomes "?", which matches no entry, so the comparison fails without
        // reading an empty optional.
        EXPECT_EQ(ID::toString(c.id).value_or("?"), c.name);
    }
    // Lookup ignores case but not spelling: the underscore is required, and an unknown name gives
    // NONE.
    EXPECT_EQ(ID::fromString("dpad_up"), ID::DPAD_UP);
    EXPECT_EQ(ID::fromString("DPADUP"), ID::NONE);
    EXPECT_EQ(ID::fromString(""), ID::NONE);
    EXPECT_FALSE(ID::toString(ID::LEFT_STICK_X).has_value()) << "axes are not buttons";
}

class Gamepads : public ::testing::Test
{
protected:
    FlxGamepadManager pads;

    void step()
    {
        pads.update();
    }
};

TEST_F(Gamepads, IdsTakeTheLowestFreeSlot)
{
    EXPECT_EQ(pads.numActiveGamepads(), 0);
    EXPECT_EQ(pads.getByID(0), nullptr);
    EXPECT_EQ(pads.handleConnect(100, "pad a"), 0);
    EXPECT_EQ(pads.handleConnect(101, "pad b"), 1);
    EXPECT_EQ(pads.handleConnect(102, "pad c"), 2);
    // Connecting an instance twice must not use up a second slot, otherwise pad c would no longer
    // be followed by id 3 further down.
    EXPECT_EQ(pads.handleConnect(101, "pad b"), 1) << "a known instance keeps its id";
    EXPECT_EQ(pads.numActiveGamepads(), 3);

    // This pointer is kept across the disconnect on purpose, to read the pad object after its slot
    // has been emptied.
    FlxGamepad* b = pads.getByID(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "pad b");
    pads.handleDisconnect(101);
    EXPECT_EQ(pads.getByID(1), nullptr);
    EXPECT_EQ(pads.numActiveGamepads(), 2);
    EXPECT_FALSE(b->connected) << "the object outlives the pad, so held pointers stay safe";
    EXPECT_FALSE(b->pressed(ID::ANY));

    // Slot 1 was freed by pad b, so pad d fills it. With 0, 1 and 2 taken again, pad e gets 3.
    EXPECT_EQ(pads.handleConnect(103, "pad d"), 1);
    EXPECT_EQ(pads.getByID(1)->name, "pad d");
    EXPECT_EQ(pads.handleConnect(104, "pad e"), 3);
    pads.handleDisconnect(999);  // unknown: ignored
    EXPECT_EQ(pads.numActiveGamepads(), 4);
}

TEST_F(Gamepads, LastActiveFollowsUseAndConnection)
{
    EXPECT_EQ(pads.lastActive(), nullptr);
    pads.handleConnect(10, "first");
    pads.handleConnect(11, "second");
    // Connecting counts as activity, so the newest pad leads before a button is touched.
    EXPECT_EQ(pads.lastActive(), pads.getByID(1));

    pads.handleButton(10, ID::A, true);
    EXPECT_EQ(pads.lastActive(), pads.getByID(0));
    // A value of 0.3 is below the 0.5 threshold, so stick drift does not steal the role from the
    // pad in use. The trigger at 0.9 does take it.
    pads.handleAxis(11, ID::LEFT_STICK_X, 0.3);  // within the dead half: not a use
    EXPECT_EQ(pads.lastActive(), pads.getByID(0));
    pads.handleAxis(11, ID::LEFT_TRIGGER, 0.9);
    EXPECT_EQ(pads.lastActive(), pads.getByID(1));

    pads.handleConnect(12, "third");
    pads.handleButton(10, ID::B, true);
    // The activity order is now instance 10, then 12, then 11. Removing them from the front must
    // bring up slot 2, then slot 1, then null.
    pads.handleDisconnect(10);
    EXPECT_EQ(pads.lastActive(), pads.getByID(2)) << "the most recently active pad left";
    pads.handleDisconnect(12);
    EXPECT_EQ(pads.lastActive(), pads.getByID(1));
    pads.handleDisconnect(11);
    EXPECT_EQ(pads.lastActive(), nullptr);
}

TEST_F(Gamepads, ButtonStatesAdvanceOncePerUpdate)
{
    pads.handleConnect(5, "pad");
    FlxGamepad* pad = pads.getByID(0);
    pads.handleButton(5, ID::START, true);
    pads.handleButton(7, ID::A, true);  // unknown instance: ignored
    step();
    EXPECT_TRUE(pad->justPressed(ID::START));
    EXPECT_TRUE(pad->justPressed("start"));
    // The same press can be read by id, by name in any letter case, or through the manager for
    // whichever pad has it.
    EXPECT_TRUE(pads.anyJustPressed(ID::START));
    EXPECT_FALSE(pad->pressed(ID::A));
    step();
    EXPECT_FALSE(pad->justPressed(ID::START));
    EXPECT_TRUE(pad->pressed(ID::START));
    pads.handleButton(5, ID::START, false);
    step();
    EXPECT_TRUE(pad->justReleased(ID::START));
    EXPECT_FALSE(pad->pressed(ID::NONE));
    // An id outside the button range reads as not pressed.
    EXPECT_FALSE(pad->pressed(99));
}

TEST_F(Gamepads, SticksAndTriggersAreDigitalBeyondHalfTravel)
{
    pads.handleConnect(1, "pad");
    FlxGamepad* pad = pads.getByID(0);
    struct Case { int axis; double value; int expectPressed; };  // NONE: nothing pressed
    // The threshold is strict: 0.5 presses nothing and 0.51 does. On the vertical axes negative is
    // up, so -0.7 gives UP and 1.0 gives DOWN.
    const Case cases[] = {
        {ID::LEFT_STICK_X, 0.5, ID::NONE},
        {ID::LEFT_STICK_X, 0.51, ID::LEFT_STICK_DIGITAL_RIGHT},
        {ID::LEFT_STICK_X, -0.6, ID::LEFT_STICK_DIGITAL_LEFT},
        {ID::LEFT_STICK_Y, -0.7, ID::LEFT_STICK_DIGITAL_UP},
        {ID::LEFT_STICK_Y, 1.0, ID::LEFT_STICK_DIGITAL_DOWN},
        {ID::RIGHT_STICK_Y, -0.9, ID::RIGHT_STICK_DIGITAL_UP},
        {ID::LEFT_TRIGGER, 0.4, ID::NONE},
        {ID::LEFT_TRIGGER, 0.8, ID::LEFT_TRIGGER},
        {ID::RIGHT_TRIGGER, 1.0, ID::RIGHT_TRIGGER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.value);
        // Clearing the pad first keeps the previous row's direction from still being held, which
        // would spoil both firstPressedID() and justPressed().
        pad->reset();
        step();
        pads.handleAxis(1, c.axis, c.value);
        step();
        EXPECT_DOUBLE_EQ(pad->getAxis(c.axis), c.value);
        EXPECT_EQ(pad->firstPressedID(), c.expectPressed);
        // NONE stands for no button here, so there is no press to look for.
        if (c.expectPressed != ID::NONE) {
            EXPECT_TRUE(pad->justPressed(c.expectPressed));
        }
    }

    // Back to the centre releases the direction.
    pad->reset();
    pads.handleAxis(1, ID::LEFT_STICK_X, -1);
    step();
    // The stick never returns to exactly 0. Dropping from -1 to -0.2 crosses the threshold, and
    // that alone produces the release.
    pads.handleAxis(1, ID::LEFT_STICK_X, -0.2);
    step();
    EXPECT_TRUE(pad->justReleased(ID::LEFT_STICK_DIGITAL_LEFT));
}

TEST_F(Gamepads, FirstJustPressedInPressOrder)
{
    pads.handleConnect(1, "pad");
    FlxGamepad* pad = pads.getByID(0);
    EXPECT_FALSE(pad->firstJustPressedName().has_value());
    // Y has the higher id (3 against 0 for A) but goes down first, so the result shows press order
    // and not id order.
    pads.handleButton(1, ID::Y, true);
    pads.handleButton(1, ID::A, true);
    step();
    EXPECT_EQ(pad->firstJustPressedName().value_or(""), "Y");
    step();
    EXPECT_EQ(pad->firstJustPressedID(), ID::NONE);
}

TEST_F(Gamepads, BackendEventsReachThePads)
{
    // One event object is reused, so padInstance 42 set here also addresses the button, axis and
    // removal events below.
    BackendEvent e;
    e.type = BackendEvent::Type::PadAdded;
    e.padInstance = 42;
    e.text = "virtual";
    EXPECT_TRUE(pads.handleEvent(e));
    e.type = BackendEvent::Type::PadButtonDown;
    e.code = ID::DPAD_LEFT;
    EXPECT_TRUE(pads.handleEvent(e));
    e.type = BackendEvent::Type::PadAxis;
    e.code = ID::RIGHT_TRIGGER;
    e.value = 1;
    EXPECT_TRUE(pads.handleEvent(e));
    e.type = BackendEvent::Type::KeyDown;
    // False tells the caller that the event was not for the pads, so it can be offered to another
    // device.
    EXPECT_FALSE(pads.handleEvent(e));
    step();
    ASSERT_NE(pads.getByID(0), nullptr);
    EXPECT_TRUE(pads.getByID(0)->justPressed(ID::DPAD_LEFT));
    EXPECT_TRUE(pads.getByID(0)->justPressed(ID::RIGHT_TRIGGER));
    e.type = BackendEvent::Type::PadRemoved;
    // Removal needs no step: the pad count is 0 as soon as the event is handled.
    EXPECT_TRUE(pads.handleEvent(e));
    EXPECT_EQ(pads.numActiveGamepads(), 0);
}

}  // namespace
