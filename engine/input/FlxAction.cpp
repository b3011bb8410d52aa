/*
 * Turns keyboard and gamepad state into named actions and runs their callbacks. Control passes
 * from manager to set to action through update(), and an action then asks its bindings, which read
 * the shared FlxG::keys and FlxG::gamepads. Those two have to be stepped before the manager, or
 * the callbacks act on the previous step's state. check() and pressTime() also work on their own,
 * without a set or manager.
 */
#include "input/FlxAction.h"

#include <algorithm>

#include "core/FlxG.h"

const char* flxInputDeviceName(FlxInputDevice device)
{
    switch (device) {
    case FlxInputDevice::NONE: return "NONE";
    case FlxInputDevice::KEYBOARD: return "KEYBOARD";
    case FlxInputDevice::MOUSE: return "MOUSE";
    case FlxInputDevice::GAMEPAD: return "GAMEPAD";
    case FlxInputDevice::OTHER: return "OTHER";
    case FlxInputDevice::ALL: return "ALL";
    }
    return "NONE";
}

bool FlxActionInputDigitalKeyboard::check() const
{
    return FlxG::keys.checkStatus(inputID, trigger);
}

// FIRST_ACTIVE and a fixed id look the pad up again on every call, so the binding follows
// whichever pad lastActive() returns now. A null pad counts as not firing.
bool FlxActionInputDigitalGamepad::check() const
{
    switch (deviceID) {
    case FlxInputDeviceID::ALL:
        return FlxG::gamepads.anyStatus(inputID, trigger);
    case FlxInputDeviceID::FIRST_ACTIVE: {
        FlxGamepad* pad = FlxG::gamepads.lastActive();
        return pad && pad->checkStatus(inputID, trigger);
    }
    default: {
        FlxGamepad* pad = FlxG::gamepads.getByID(deviceID);
        return pad && pad->checkStatus(inputID, trigger);
    }
    }
}

double FlxActionInputDigitalKeyboard::pressTime() const
{
    return FlxG::keys.key(inputID).pressTime;
}

// Only the ALL case tests the trigger. For a single pad the time comes back whether or not the
// button fires, so callers ask check() first, as FlxActionDigital::pressTime() does.
double FlxActionInputDigitalGamepad::pressTime() const
{
    const FlxGamepad* pad = nullptr;
    switch (deviceID) {
    case FlxInputDeviceID::ALL:
        // The newest press among the pads where the button fires.
        for (FlxGamepad* p : FlxG::gamepads.getActiveGamepads())
            if (p->checkStatus(inputID, trigger) &&
                (!pad || p->button(inputID).pressTime > pad->button(inputID).pressTime))
                pad = p;
        break;
    case FlxInputDeviceID::FIRST_ACTIVE: pad = FlxG::gamepads.lastActive(); break;
    default: pad = FlxG::gamepads.getByID(deviceID); break;
    }
    return pad ? pad->button(inputID).pressTime : -1;
}

FlxActionDigital::FlxActionDigital(std::string name, Callback callback)
    : name(std::move(name)), callback(std::move(callback))
{
}

FlxActionDigital& FlxActionDigital::add(std::shared_ptr<FlxActionInputDigital> input)
{
    // Duplicates are found by pointer, not by content: calling addKey() twice with the same key
    // makes two separate inputs, and both are kept.
    if (input && std::find(list.begin(), list.end(), input) == list.end()) {
        list.push_back(std::move(input));
        cacheValid = false;
    }
    return *this;
}

FlxActionDigital& FlxActionDigital::addKey(int key, FlxInputState trigger)
{
    return add(std::make_shared<FlxActionInputDigitalKeyboard>(key, trigger));
}

FlxActionDigital& FlxActionDigital::addGamepad(int inputID, FlxInputState trigger, int gamepadID)
{
    return add(std::make_shared<FlxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
}

std::shared_ptr<FlxActionInputDigital> FlxActionDigital::remove(const FlxActionInput* input)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == input; });
    if (it == list.end())
        return nullptr;
    // The pointer is moved out before the erase so that the input survives the removal even when
    // this list was its last holder.
    auto held = std::move(*it);
    list.erase(it);
    cacheValid = false;
    return held;
}

void FlxActionDigital::removeAll()
{
    list.clear();
    cacheValid = false;
}

bool FlxActionDigital::check() const
{
    unsigned long long k = FlxG::keys.updates();
    unsigned long long p = FlxG::gamepads.updates();
    // Both counters must match, since a step of either device can change the answer. They start at
    // 0, so cacheValid is what tells a result never computed from one computed at count 0.
    if (cacheValid && k == cacheKeys && p == cachePads)
        return cached;
    // An action without inputs never fires, because any_of is false for an empty list.
    cached = std::any_of(list.begin(), list.end(), [](const auto& in) { return in->check(); });
    cacheKeys = k;
    cachePads = p;
    cacheValid = true;
    return cached;
}

// Asks the inputs directly instead of using the cached answer, which doesn't say which of them
// fired. With two firing inputs pressed at 12.4 and 12.9 the result is 12.9; a firing input of
// unknown time (-1) leaves the maximum as it was.
double FlxActionDigital::pressTime() const
{
    double newest = -1;
    for (const auto& in : list)
        if (in->check()) newest = std::max(newest, in->pressTime());
    return newest;
}

void FlxActionDigital::update()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (check() && callback)
        callback(*this);
}

FlxActionSet::FlxActionSet(std::string name, std::vector<FlxActionDigital*> digitalActions)
    : name(std::move(name))
{
    // The parameter hides the member of the same name; going through add() fills the member and
    // drops nulls and duplicates.
    for (FlxActionDigital* a : digitalActions)
        add(a);
}

bool FlxActionSet::add(FlxActionDigital* action)
{
    if (!action || std::find(digitalActions.begin(), digitalActions.end(), action) != digitalActions.end())
        return false;
    digitalActions.push_back(action);
    return true;
}

bool FlxActionSet::remove(FlxActionDigital* action)
{
    auto it = std::find(digitalActions.begin(), digitalActions.end(), action);
    if (it == digitalActions.end())
        return false;
    digitalActions.erase(it);
    return true;
}

void FlxActionSet::update()
{
    if (!active)
        return;
    for (FlxActionDigital* a : digitalActions)
        a->update();
}

// An index holds only until a removal: after A, B, C are added as 0, 1, 2, removing A moves B to 0
// and C to 1.
int FlxActionManager::addActionSet(FlxActionSet* set)
{
    if (!set)
        return -1;
    auto it = std::find(list.begin(), list.end(), set);
    if (it != list.end())
        return static_cast<int>(it - list.begin());
    list.push_back(set);
    return static_cast<int>(list.size()) - 1;
}

bool FlxActionManager::removeActionSet(FlxActionSet* set)
{
    auto it = std::find(list.begin(), list.end(), set);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

FlxActionSet* FlxActionManager::getSet(int index) const
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

void FlxActionManager::update()
{
    for (FlxActionSet* set : list)
        set->update();
}
