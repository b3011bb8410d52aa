#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/FlxInputState.h"

// Named digital actions fed by keys and gamepad buttons, and the sets that group them.

enum class FlxInputDevice { NONE, KEYBOARD, MOUSE, GAMEPAD, OTHER, ALL };

// "KEYBOARD", "GAMEPAD", ... (shown in error texts).
const char* flxInputDeviceName(FlxInputDevice device);

// Which gamepad a gamepad input listens to: an id >= 0 is one pad; these are the others.
struct FlxInputDeviceID
{
    static constexpr int ALL = -1;           // any connected pad
    static constexpr int FIRST_ACTIVE = -2;  // the manager's last active pad
    static constexpr int NONE = -3;          // no pad (keyboard inputs)
};

// One binding of an action: a device's input (a key code, a gamepad button id) and the state it
// must be in. Inputs are shared: an action holds them by shared_ptr, and removing one from an
// action leaves it intact for any other holder.
class FlxActionInput
{
public:
    FlxActionInput(FlxInputDevice device, int inputID, FlxInputState trigger, int deviceID)
        : device(device), inputID(inputID), trigger(trigger), deviceID(deviceID) {}
    virtual ~FlxActionInput() = default;

    const FlxInputDevice device;
    const int inputID;
    const FlxInputState trigger;
    const int deviceID;

    // Whether the input is in its trigger state in this update step.
    virtual bool check() const = 0;
    // When the key or button last went down (Backend::nowSeconds); -1 when not known.
    virtual double pressTime() const { return -1; }
};

class FlxActionInputDigital : public FlxActionInput
{
public:
    using FlxActionInput::FlxActionInput;
};

// A key of FlxG.keys (an FlxKey code; ANY for any key; NONE never fires).
class FlxActionInputDigitalKeyboard : public FlxActionInputDigital
{
public:
    FlxActionInputDigitalKeyboard(int key, FlxInputState trigger)
        : FlxActionInputDigital(FlxInputDevice::KEYBOARD, key, trigger, FlxInputDeviceID::NONE) {}
    bool check() const override;
    double pressTime() const override;
};

// A button (FlxGamepadInputID) of the pad chosen by gamepadID (an id, or FlxInputDeviceID).
class FlxActionInputDigitalGamepad : public FlxActionInputDigital
{
public:
    FlxActionInputDigitalGamepad(int inputID, FlxInputState trigger, int gamepadID = FlxInputDeviceID::FIRST_ACTIVE)
        : FlxActionInputDigital(FlxInputDevice::GAMEPAD, inputID, trigger, gamepadID) {}
    bool check() const override;
    double pressTime() const override;
};

// A named action that fires when any of its inputs is in that input's trigger state. The answer
// is worked out once per update step and then cached; changing the inputs drops the cache.
class FlxActionDigital
{
public:
    using Callback = std::function<void(FlxActionDigital&)>;

    explicit FlxActionDigital(std::string name = "", Callback callback = {});
    FlxActionDigital(const FlxActionDigital&) = delete;
    FlxActionDigital& operator=(const FlxActionDigital&) = delete;

    std::string name;
    // Called by update() in every step the action fires.
    Callback callback;

    const std::vector<std::shared_ptr<FlxActionInputDigital>>& inputs() const { return list; }

    // Adds an input; a null input or one already held is ignored.
    FlxActionDigital& add(std::shared_ptr<FlxActionInputDigital> input);
    FlxActionDigital& addKey(int key, FlxInputState trigger);
    FlxActionDigital& addGamepad(int inputID, FlxInputState trigger, int gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    // Takes the input out of this action and hands it back undestroyed; null when not held.
    std::shared_ptr<FlxActionInputDigital> remove(const FlxActionInput* input);
    void removeAll();

    // Whether one of the inputs is in its trigger state in this update step.
    bool check() const;
    // When the newest of the inputs that fire this step went down; -1 when none fires or the
    // time is not known.
    double pressTime() const;
    // check(), then the callback when it fired.
    void update();

private:
    std::vector<std::shared_ptr<FlxActionInputDigital>> list;
    mutable bool cacheValid = false;
    mutable unsigned long long cacheKeys = 0, cachePads = 0;
    mutable bool cached = false;
};

// A named group of actions, read together by one player. The set does not own its actions;
// they must outlive it (a derived set normally holds them as members).
class FlxActionSet
{
public:
    explicit FlxActionSet(std::string name = "", std::vector<FlxActionDigital*> digitalActions = {});
    virtual ~FlxActionSet() = default;
    FlxActionSet(const FlxActionSet&) = delete;
    FlxActionSet& operator=(const FlxActionSet&) = delete;

    std::string name;
    bool active = true;
    std::vector<FlxActionDigital*> digitalActions;

    // False for a null action or one already in the set.
    bool add(FlxActionDigital* action);
    bool remove(FlxActionDigital* action);
    // Updates every action while active.
    virtual void update();
};

// A registry of action sets updated together each step (actions answer check() on demand, so
// the manager is needed only for the sets' callbacks). It does not own the sets.
class FlxActionManager
{
public:
    // Index of the set; the index it already had when added twice; -1 for null.
    int addActionSet(FlxActionSet* set);
    bool removeActionSet(FlxActionSet* set);
    FlxActionSet* getSet(int index) const;
    const std::vector<FlxActionSet*>& sets() const { return list; }
    void update();

private:
    std::vector<FlxActionSet*> list;
};
