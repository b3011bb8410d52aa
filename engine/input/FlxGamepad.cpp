/*
 * Keeps the button and axis state of one pad. Raw events arrive through handleButton() and
 * handleAxis(), which both end in setDigital(), so a stick direction or trigger is stored like an
 * ordinary button. update() then steps every button, and the queries read the result through
 * checkStatus(). Presses share one running counter, which lets the first-pressed queries order
 * them.
 */
#include "input/FlxGamepad.h"

namespace {
using ID = FlxGamepadInputID;

// Maps the scattered axis ids to positions in axes; -1 marks an id that is no axis.
int axisSlot(int axisID)
{
    switch (axisID) {
    case ID::LEFT_STICK_X: return 0;
    case ID::LEFT_STICK_Y: return 1;
    case ID::RIGHT_STICK_X: return 2;
    case ID::RIGHT_STICK_Y: return 3;
    case ID::LEFT_TRIGGER: return 4;
    case ID::RIGHT_TRIGGER: return 5;
    default: return -1;
    }
}

bool validButton(int inputID)
{
    return inputID >= 0 && inputID < ID::ID_LIMIT;
}
}  // namespace

bool FlxGamepad::checkStatus(int inputID, FlxInputState state) const
{
    if (!connected)
        return false;
    // ANY is negative and would fail validButton(), so it is handled first. It matches as soon as
    // one button is in the state, so ANY with RELEASED is true while other buttons are held.
    if (inputID == ID::ANY) {
        for (const auto& b : buttons)
            if (b.is(state))
                return true;
        return false;
    }
    return validButton(inputID) && buttons[inputID].is(state);
}

// The lowest pressOrder wins, not the lowest id: if START (7) went down as press 3 and A (0) as
// press 7, START is returned. A disconnected pad gives NONE, since pressed() is false throughout.
int FlxGamepad::firstPressedID() const
{
    int best = ID::NONE;
    for (int i = 0; i < ID::ID_LIMIT; ++i) {
        if (pressed(i) && (best == ID::NONE || buttons[i].pressOrder < buttons[best].pressOrder))
            best = i;
    }
    return best;
}

int FlxGamepad::firstJustPressedID() const
{
    int best = ID::NONE;
    for (int i = 0; i < ID::ID_LIMIT; ++i) {
        if (justPressed(i) && (best == ID::NONE || buttons[i].pressOrder < buttons[best].pressOrder))
            best = i;
    }
    return best;
}

int FlxGamepad::firstJustReleasedID() const
{
    for (int i = 0; i < ID::ID_LIMIT; ++i) {
        if (justReleased(i))
            return i;
    }
    return ID::NONE;
}

const FlxDigitalInput& FlxGamepad::button(int inputID) const
{
    // Static, so the returned reference stays valid after the call.
    static const FlxDigitalInput never{};
    return validButton(inputID) ? buttons[inputID] : never;
}

double FlxGamepad::getAxis(int axisID) const
{
    int slot = axisSlot(axisID);
    return slot < 0 ? 0.0 : axes[slot];
}

bool FlxGamepad::setDigital(int inputID, bool down, double time)
{
    auto& b = buttons[inputID];
    if (down) {
        // Read before press() so that only the change from up to down is reported; a repeated down
        // event returns false.
        bool wasDown = b.rawDown;
        b.press(++pressCounter, time);
        return !wasDown;
    }
    b.release();
    return false;
}

bool FlxGamepad::handleButton(int inputID, bool down, double time)
{
    if (!validButton(inputID))
        return false;
    return setDigital(inputID, down, time);
}

bool FlxGamepad::handleAxis(int axisID, double value, double time)
{
    int slot = axisSlot(axisID);
    if (slot < 0)
        return false;
    axes[slot] = value;
    const double t = DIGITAL_THRESHOLD;
    switch (axisID) {
    // Both directions are set before the results are combined, since a short-circuiting || could
    // skip the second. A jump from -0.8 to 0.7 releases LEFT, presses RIGHT and returns true. The
    // comparison is strict, so exactly 0.5 presses neither.
    case ID::LEFT_STICK_X: {
        bool a = setDigital(ID::LEFT_STICK_DIGITAL_LEFT, value < -t, time);
        bool b = setDigital(ID::LEFT_STICK_DIGITAL_RIGHT, value > t, time);
        return a || b;
    }
    case ID::LEFT_STICK_Y: {
        bool a = setDigital(ID::LEFT_STICK_DIGITAL_UP, value < -t, time);
        bool b = setDigital(ID::LEFT_STICK_DIGITAL_DOWN, value > t, time);
        return a || b;
    }
    case ID::RIGHT_STICK_X: {
        bool a = setDigital(ID::RIGHT_STICK_DIGITAL_LEFT, value < -t, time);
        bool b = setDigital(ID::RIGHT_STICK_DIGITAL_RIGHT, value > t, time);
        return a || b;
    }
    case ID::RIGHT_STICK_Y: {
        bool a = setDigital(ID::RIGHT_STICK_DIGITAL_UP, value < -t, time);
        bool b = setDigital(ID::RIGHT_STICK_DIGITAL_DOWN, value > t, time);
        return a || b;
    }
    default:  // triggers
        // A trigger's axis id is also its button id, so it is passed on unchanged; ids that are no
        // axis have already returned.
        return setDigital(axisID, value > t, time);
    }
}

void FlxGamepad::update()
{
    for (auto& b : buttons)
        b.step();
}

// pressCounter keeps running, so later presses still rank after earlier ones.
void FlxGamepad::reset()
{
    for (auto& b : buttons)
        b.reset();
    axes.fill(0.0);
}
