#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "input/FlxInputState.h"
#include "input/FlxKey.h"

struct BackendEvent;

// Keyboard state by key code (FlxKey) and by name.
//
// Raw events arrive between frames (handleKeyDown/handleKeyUp, or handleEvent with a backend
// event); the states advance only in update(), which the frame loop calls once per update step.
// A press therefore reads as just pressed in exactly one update step, even on frames with two
// steps, and a key tapped between two steps is still seen. Auto-repeat downs never retrigger a
// press. Names are looked up upper-cased; a name or code without a key (and NONE) never fires.
// ANY asks about every key at once.
class FlxKeyboard
{
public:
    // Raw events, between frames. keyCode is an FlxKey code; codes outside the table are ignored.
    // `time` is when the press arrived (Backend::nowSeconds), kept as the key's pressTime.
    void handleKeyDown(int keyCode, int charCode, bool repeat, double time = -1);
    void handleKeyUp(int keyCode, int charCode = 0);
    // KeyDown/KeyUp backend events go to the handlers above; returns false for other events.
    bool handleEvent(const BackendEvent& event);

    // Advances every key once; call once per update step, before the state updates.
    void update();
    // Releases every key at once (focus loss, tests): nothing reads as pressed or just released.
    void reset();

    // Whether the key (code, or ANY for any key) is in the given state this update step.
    bool checkStatus(int keyCode, FlxInputState state) const;

    bool pressed(int keyCode) const { return checkStatus(keyCode, FlxInputState::PRESSED); }
    bool justPressed(int keyCode) const { return checkStatus(keyCode, FlxInputState::JUST_PRESSED); }
    bool justReleased(int keyCode) const { return checkStatus(keyCode, FlxInputState::JUST_RELEASED); }
    bool released(int keyCode) const { return checkStatus(keyCode, FlxInputState::RELEASED); }

    bool pressed(std::string_view name) const { return pressed(FlxKey::fromString(name)); }
    bool justPressed(std::string_view name) const { return justPressed(FlxKey::fromString(name)); }
    bool justReleased(std::string_view name) const { return justReleased(FlxKey::fromString(name)); }
    bool released(std::string_view name) const { return released(FlxKey::fromString(name)); }

    // Whether any of the listed keys is in the state.
    bool anyPressed(std::initializer_list<int> keyCodes) const;
    bool anyJustPressed(std::initializer_list<int> keyCodes) const;
    bool anyJustReleased(std::initializer_list<int> keyCodes) const;

    // The first held key: keys that went down in this update step come first, then the other
    // held keys; within each, in the order they went down. NONE when no key is held. (A binding
    // screen takes the key just pressed even while an older one is still held.)
    int firstPressed() const;
    int firstJustPressed() const;
    int firstJustReleased() const;
    // The FlxKey name of firstPressed(), empty when no key is held.
    std::optional<std::string> firstPressedName() const
    {
        int code = firstPressed();
        return code == FlxKey::NONE ? std::nullopt : FlxKey::toString(code);
    }

    // The key state itself; NONE, ANY and unknown codes give a key that is never pressed.
    const FlxDigitalInput& key(int keyCode) const;

    // Update steps taken so far (actions cache their checks per step).
    unsigned long long updates() const { return updateCount; }

    // Whether keyboard input is taken at all (a focused text field may switch it off).
    bool enabled = true;

private:
    static bool valid(int keyCode);

    std::array<FlxDigitalInput, FlxKey::CODE_LIMIT> keys{};
    std::array<bool, FlxKey::CODE_LIMIT> known{};
    unsigned long long pressCounter = 0;
    unsigned long long updateCount = 0;
    bool knownFilled = false;
    void fillKnown();
};
