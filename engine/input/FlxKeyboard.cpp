/*
 * Keeps one FlxDigitalInput per key code and answers queries about them. Down and up events only
 * record raw changes; update then steps every key, and the queries read the stepped states until
 * the next update. Each accepted down event takes a number from pressCounter, which firstPressed
 * and firstJustPressed use to order keys. The enabled flag blocks the status and first-key
 * queries, not the events or steps, so states stay current while it is off.
 */
#include "input/FlxKeyboard.h"

#include "platform/Backend.h"

namespace {
// key returns a reference, so its fallback needs an object that outlives the call.
const FlxDigitalInput kNeverPressed{};
}

void FlxKeyboard::fillKnown()
{
    if (knownFilled)
        return;
    for (const auto& [name, code] : FlxKey::fromStringMap()) {
        // ANY and NONE are negative and would index before the array.
        if (code >= 0 && code < FlxKey::CODE_LIMIT)
            known[code] = true;
    }
    knownFilled = true;
}

bool FlxKeyboard::valid(int keyCode)
{
    return keyCode >= 0 && keyCode < FlxKey::CODE_LIMIT;
}

// Fills the known table on first use, then drops auto-repeats and codes that have no name.
void FlxKeyboard::handleKeyDown(int keyCode, int charCode, bool repeat, double time)
{
    (void)charCode;  // typed characters go to the stage's listeners, not to key states
    fillKnown();
    if (repeat || !valid(keyCode) || !known[keyCode])
        return;
    // The counter also rises when press ignores a key that is already down; the gaps do no harm,
    // as only the order is compared.
    keys[keyCode].press(++pressCounter, time);
}

void FlxKeyboard::handleKeyUp(int keyCode, int charCode)
{
    (void)charCode;
    if (!valid(keyCode))
        return;
    // No known check is needed: an unlisted key was never pressed, so releasing it changes
    // nothing.
    keys[keyCode].release();
}

bool FlxKeyboard::handleEvent(const BackendEvent& event)
{
    switch (event.type) {
    case BackendEvent::Type::KeyDown:
        handleKeyDown(event.code, event.charCode, event.repeat, event.time);
        return true;
    case BackendEvent::Type::KeyUp:
        handleKeyUp(event.code, event.charCode);
        return true;
    default:
        return false;
    }
}

void FlxKeyboard::update()
{
    ++updateCount;
    for (auto& k : keys)
        k.step();
}

// pressCounter keeps running, so later presses still sort after earlier ones. A key physically
// held through the reset stays up here, because its repeats are ignored, until it is released and
// pressed again.
void FlxKeyboard::reset()
{
    for (auto& k : keys)
        k.reset();
}

// Reads the state whatever enabled says.
const FlxDigitalInput& FlxKeyboard::key(int keyCode) const
{
    return valid(keyCode) ? keys[keyCode] : kNeverPressed;
}

bool FlxKeyboard::checkStatus(int keyCode, FlxInputState state) const
{
    if (!enabled)
        return false;
    if (keyCode == FlxKey::ANY) {
        for (const auto& k : keys) {
            if (k.is(state))
                return true;
        }
        return false;
    }
    // NONE and out-of-range codes answer nothing; codes without a key are never pressed.
    if (!valid(keyCode))
        return false;
    return keys[keyCode].is(state);
}

bool FlxKeyboard::anyPressed(std::initializer_list<int> keyCodes) const
{
    for (int c : keyCodes)
        if (pressed(c))
            return true;
    return false;
}

bool FlxKeyboard::anyJustPressed(std::initializer_list<int> keyCodes) const
{
    for (int c : keyCodes)
        if (justPressed(c))
            return true;
    return false;
}

bool FlxKeyboard::anyJustReleased(std::initializer_list<int> keyCodes) const
{
    for (int c : keyCodes)
        if (justReleased(c))
            return true;
    return false;
}

int FlxKeyboard::firstPressed() const
{
    if (!enabled)
        return FlxKey::NONE;
    int best = FlxKey::NONE;
    bool bestJust = false;
    unsigned long long bestOrder = 0;
    for (int code = 0; code < FlxKey::CODE_LIMIT; ++code) {
        const auto& k = keys[code];
        if (!k.is(FlxInputState::PRESSED))
            continue;
        bool just = k.state == FlxInputState::JUST_PRESSED;
        // A key just pressed beats a held one; otherwise the lower pressOrder wins. With A held at
        // order 5 and B just pressed at order 9, B is returned; one step later both are merely
        // held and A is.
        if (best == FlxKey::NONE || (just && !bestJust) || (just == bestJust && k.pressOrder < bestOrder)) {
            best = code;
            bestJust = just;
            bestOrder = k.pressOrder;
        }
    }
    return best;
}

int FlxKeyboard::firstJustPressed() const
{
    if (!enabled)
        return FlxKey::NONE;
    int best = FlxKey::NONE;
    unsigned long long bestOrder = 0;
    for (int code = 0; code < FlxKey::CODE_LIMIT; ++code) {
        const auto& k = keys[code];
        if (k.state == FlxInputState::JUST_PRESSED && (best == FlxKey::NONE || k.pressOrder < bestOrder)) {
            best = code;
            bestOrder = k.pressOrder;
        }
    }
    return best;
}

// Releases carry no order, so among several the lowest key code is returned.
int FlxKeyboard::firstJustReleased() const
{
    if (!enabled)
        return FlxKey::NONE;
    for (int code = 0; code < FlxKey::CODE_LIMIT; ++code) {
        if (keys[code].state == FlxInputState::JUST_RELEASED)
            return code;
    }
    return FlxKey::NONE;
}
