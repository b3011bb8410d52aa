/*
 * Tracks gamepads in slots whose index is the pad's id, and routes backend events to them. Events
 * arrive with a backend instance number, which byInstance turns into a slot through instanceToId;
 * that map holds entries for connected pads only. Input that a pad reports as activity goes
 * through touch, which stamps the slot from a rising counter and makes the pad last. On a
 * disconnect those stamps choose the successor. Slots are never removed, so queries have to test
 * connected.
 */
#include "input/FlxGamepadManager.h"

#include "platform/Backend.h"

int FlxGamepadManager::numActiveGamepads() const
{
    int n = 0;
    for (const auto& p : slots)
        if (p->connected)
            ++n;
    return n;
}

FlxGamepad* FlxGamepadManager::getByID(int id) const
{
    // A slot outlives its pad's connection, so a valid index alone is not enough.
    if (id < 0 || id >= static_cast<int>(slots.size()) || !slots[id]->connected)
        return nullptr;
    return slots[id].get();
}

FlxGamepad* FlxGamepadManager::lastActive() const
{
    return last;
}

std::vector<FlxGamepad*> FlxGamepadManager::getActiveGamepads() const
{
    std::vector<FlxGamepad*> out;
    for (const auto& p : slots)
        if (p->connected)
            out.push_back(p.get());
    return out;
}

bool FlxGamepadManager::anyStatus(int inputID, FlxInputState state) const
{
    for (const auto& p : slots)
        if (p->checkStatus(inputID, state))
            return true;
    return false;
}

FlxGamepad* FlxGamepadManager::byInstance(int instance) const
{
    auto it = instanceToId.find(instance);
    return it == instanceToId.end() ? nullptr : slots[it->second].get();
}

void FlxGamepadManager::touch(FlxGamepad* pad)
{
    // Needs activity to be as long as slots; handleConnect grows both together.
    activity[pad->id] = ++activityCounter;
    last = pad;
}

int FlxGamepadManager::handleConnect(int instance, const std::string& name)
{
    // A repeated connect returns early, so it neither resets held buttons nor makes the pad last.
    if (FlxGamepad* known = byInstance(instance))
        return known->id;
    // Reuses the first disconnected slot: with ids 0 and 2 connected and 1 unplugged, the new pad
    // gets 1. A slot is added only when all are taken.
    int id = 0;
    while (id < static_cast<int>(slots.size()) && slots[id]->connected)
        ++id;
    if (id == static_cast<int>(slots.size())) {
        slots.push_back(std::make_unique<FlxGamepad>(id));
        activity.push_back(0);
    }
    FlxGamepad* pad = slots[id].get();
    // Clears what the slot's previous pad left behind.
    pad->reset();
    pad->name = name;
    pad->connected = true;
    instanceToId[instance] = id;
    touch(pad);
    return id;
}

void FlxGamepadManager::handleDisconnect(int instance)
{
    FlxGamepad* pad = byInstance(instance);
    if (!pad)
        return;
    instanceToId.erase(instance);
    pad->reset();
    pad->connected = false;
    // Real stamps start at 1, so 0 marks a slot without activity.
    activity[pad->id] = 0;
    // Only losing the last pad needs a successor. With stamps 4, 9 and 6, unplugging the pad
    // stamped 9 hands over to the one stamped 6. The !last test accepts the first connected pad
    // whatever its stamp; with none connected, last stays null.
    if (last == pad) {
        last = nullptr;
        unsigned long long best = 0;
        for (const auto& p : slots) {
            if (p->connected && (!last || activity[p->id] > best)) {
                last = p.get();
                best = activity[p->id];
            }
        }
    }
}

void FlxGamepadManager::handleButton(int instance, int inputId, bool down, double time)
{
    if (FlxGamepad* pad = byInstance(instance)) {
        if (pad->handleButton(inputId, down, time))
            touch(pad);
    }
}

void FlxGamepadManager::handleAxis(int instance, int inputId, double value, double time)
{
    if (FlxGamepad* pad = byInstance(instance)) {
        if (pad->handleAxis(inputId, value, time))
            touch(pad);
    }
}

// Pad events count as taken even when their instance is unknown, so handleInputEvent does not
// offer them to the mouse.
bool FlxGamepadManager::handleEvent(const BackendEvent& event)
{
    using T = BackendEvent::Type;
    switch (event.type) {
    case T::PadAdded:
        handleConnect(event.padInstance, event.text);
        return true;
    case T::PadRemoved:
        handleDisconnect(event.padInstance);
        return true;
    case T::PadButtonDown:
        handleButton(event.padInstance, event.code, true, event.time);
        return true;
    case T::PadButtonUp:
        handleButton(event.padInstance, event.code, false, event.time);
        return true;
    case T::PadAxis:
        handleAxis(event.padInstance, event.code, event.value, event.time);
        return true;
    default:
        return false;
    }
}

void FlxGamepadManager::update()
{
    ++updateCount;
    for (auto& p : slots)
        if (p->connected)
            p->update();
}

// Connections, activity stamps and last are left as they are.
void FlxGamepadManager::reset()
{
    for (auto& p : slots)
        p->reset();
}

void FlxGamepadManager::clear()
{
    // Slots are emptied but not destroyed, so pointers handed out earlier stay valid.
    for (auto& p : slots) {
        p->reset();
        p->connected = false;
    }
    instanceToId.clear();
    activity.assign(activity.size(), 0);
    last = nullptr;
}
