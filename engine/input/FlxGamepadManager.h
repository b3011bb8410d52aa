#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/FlxGamepad.h"

struct BackendEvent;

// Connected gamepads, by id. A newly connected pad takes the lowest free id (0 first); the
// manager owns every FlxGamepad and keeps it after a disconnect (see FlxGamepad), so pointers
// stay valid. lastActive() is the pad last used (a button or a stick/trigger past half travel)
// or connected; when it is unplugged the most recently active remaining pad takes its place.
//
// Platform pads are known by their backend instance id; the handlers take that id. Pads present
// at launch must be connected before the first state's create, which reads lastActive().
class FlxGamepadManager
{
public:
    FlxGamepadManager() = default;
    FlxGamepadManager(const FlxGamepadManager&) = delete;
    FlxGamepadManager& operator=(const FlxGamepadManager&) = delete;

    int numActiveGamepads() const;
    // The connected pad with this id; null when none.
    FlxGamepad* getByID(int id) const;
    // Null when no pad is connected.
    FlxGamepad* lastActive() const;
    // Connected pads in id order.
    std::vector<FlxGamepad*> getActiveGamepads() const;

    // Any connected pad with the button (or ANY) in the state.
    bool anyPressed(int inputID) const { return anyStatus(inputID, FlxInputState::PRESSED); }
    bool anyJustPressed(int inputID) const { return anyStatus(inputID, FlxInputState::JUST_PRESSED); }
    bool anyJustReleased(int inputID) const { return anyStatus(inputID, FlxInputState::JUST_RELEASED); }
    bool anyStatus(int inputID, FlxInputState state) const;

    // Raw events, between frames. Events for an unknown instance are ignored; connecting a known
    // instance again changes nothing. handleConnect returns the pad's id.
    int handleConnect(int instance, const std::string& name);
    void handleDisconnect(int instance);
    void handleButton(int instance, int inputId, bool down, double time = -1);
    void handleAxis(int instance, int inputId, double value, double time = -1);
    // PadAdded/PadRemoved/PadButtonDown/PadButtonUp/PadAxis backend events; false for others.
    bool handleEvent(const BackendEvent& event);

    // Advances every pad once; call once per update step.
    void update();
    // Releases every button of every pad; pads stay connected.
    void reset();
    // Disconnects every pad (tests).
    void clear();

    unsigned long long updates() const { return updateCount; }

private:
    FlxGamepad* byInstance(int instance) const;
    void touch(FlxGamepad* pad);

    std::vector<std::unique_ptr<FlxGamepad>> slots;
    std::map<int, int> instanceToId;
    std::vector<unsigned long long> activity;  // per slot; larger is more recent
    unsigned long long activityCounter = 0;
    FlxGamepad* last = nullptr;
    unsigned long long updateCount = 0;
};
