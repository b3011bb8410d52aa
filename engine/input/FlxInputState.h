#pragma once

// The state of one digital input (key, button) in the current update step. The values are those
// action triggers use: held 1, went down this step 2, came up this step -1.
enum class FlxInputState : int {
    JUST_RELEASED = -1,
    RELEASED = 0,
    PRESSED = 1,
    JUST_PRESSED = 2,
};

// A stored state answers a check for `wanted`: PRESSED holds for PRESSED and JUST_PRESSED,
// RELEASED for RELEASED and JUST_RELEASED, the JUST_ states only for themselves.
constexpr bool flxInputStateMatches(FlxInputState current, FlxInputState wanted)
{
    switch (wanted) {
    case FlxInputState::PRESSED:
        return current == FlxInputState::PRESSED || current == FlxInputState::JUST_PRESSED;
    case FlxInputState::RELEASED:
        return current == FlxInputState::RELEASED || current == FlxInputState::JUST_RELEASED;
    default:
        return current == wanted;
    }
}

// One digital input fed by raw down/up events between update steps.
//
// The state advances only in step(), once per update step, so a press is JUST_PRESSED in exactly
// one update whatever the number of updates per frame. A press and release that both arrive
// before one step still show: JUST_PRESSED in that step, JUST_RELEASED in the next.
class FlxDigitalInput
{
public:
    FlxInputState state = FlxInputState::RELEASED;
    bool rawDown = false;
    // Order of the last press, for "first pressed" queries; larger is later.
    unsigned long long pressOrder = 0;
    // When the last press arrived (the event's time, Backend::nowSeconds); -1 when not known.
    double pressTime = -1;

    void press(unsigned long long order, double time = -1)
    {
        if (rawDown)
            return;
        rawDown = true;
        downSinceStep = true;
        pressOrder = order;
        pressTime = time;
    }
    void release() { rawDown = false; }

    void step()
    {
        if (downSinceStep) {
            state = FlxInputState::JUST_PRESSED;
            releaseNext = !rawDown;
        } else if (releaseNext || (!rawDown && flxInputStateMatches(state, FlxInputState::PRESSED))) {
            state = FlxInputState::JUST_RELEASED;
            releaseNext = false;
        } else if (state == FlxInputState::JUST_PRESSED) {
            state = FlxInputState::PRESSED;
        } else if (state == FlxInputState::JUST_RELEASED) {
            state = FlxInputState::RELEASED;
        }
        downSinceStep = false;
    }

    void reset() { *this = FlxDigitalInput{}; }

    bool is(FlxInputState wanted) const { return flxInputStateMatches(state, wanted); }

private:
    bool downSinceStep = false;
    bool releaseNext = false;
};
