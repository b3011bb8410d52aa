#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/FlxAction.h"

// A group of actions fed by one physical binding.
enum class Control { UP, LEFT, RIGHT, DOWN, RESET, ACCEPT, BACK, PAUSE, CHEAT };

// Accepted and kept for compatibility; no scheme selects different bindings.
enum class KeyboardScheme { Solo, Duo, None, Custom };

struct Device
{
    enum class Kind { Keys, Gamepad };
    Kind kind = Kind::Keys;
    int id = -1;  // the gamepad id, for Gamepad

    static Device keys() { return {Kind::Keys, -1}; }
    static Device gamepad(int id) { return {Kind::Gamepad, id}; }
};

// The named input actions every screen reads: held, just-pressed and just-released directions
// and the menu actions, bound to the saved keys and buttons plus fixed keys.
class Controls : public FlxActionSet
{
public:
    using ButtonMap = std::map<Control, std::vector<int>>;

    Controls(const std::string& name, KeyboardScheme scheme = KeyboardScheme::None);

    FlxActionDigital _up{"up"}, _left{"left"}, _right{"right"}, _down{"down"};
    FlxActionDigital _upP{"up-press"}, _leftP{"left-press"}, _rightP{"right-press"}, _downP{"down-press"};
    FlxActionDigital _upR{"up-release"}, _leftR{"left-release"}, _rightR{"right-release"}, _downR{"down-release"};
    FlxActionDigital _accept{"accept"}, _back{"back"}, _pause{"pause"}, _reset{"reset"}, _cheat{"cheat"};

    std::map<std::string, FlxActionDigital*> byName;
    std::vector<int> gamepadsAdded;
    KeyboardScheme keyboardScheme = KeyboardScheme::None;

    bool UP() const { return _up.check(); }
    bool LEFT() const { return _left.check(); }
    bool RIGHT() const { return _right.check(); }
    bool DOWN() const { return _down.check(); }
    bool UP_P() const { return _upP.check(); }
    bool LEFT_P() const { return _leftP.check(); }
    bool RIGHT_P() const { return _rightP.check(); }
    bool DOWN_P() const { return _downP.check(); }
    bool UP_R() const { return _upR.check(); }
    bool LEFT_R() const { return _leftR.check(); }
    bool RIGHT_R() const { return _rightR.check(); }
    bool DOWN_R() const { return _downR.check(); }
    bool ACCEPT() const { return _accept.check(); }
    bool BACK() const { return _back.check(); }
    bool PAUSE() const { return _pause.check(); }
    bool RESET() const { return _reset.check(); }
    bool CHEAT() const { return _cheat.check(); }

    // Rebuilds every binding from the saved bind keys (repairing them first).
    void loadKeyBinds();
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);

    void addGamepad(int id, const ButtonMap& buttons);
    void addGamepadLiteral(int id, const ButtonMap& buttons);
    void addDefaultGamepad(int id);
    void removeGamepad(int id = -1);
    void bindButtons(Control control, int id, const std::vector<int>& buttons);
    void unbindButtons(Control control, int id, const std::vector<int>& buttons);

    void bindKeys(Control control, const std::vector<int>& keys);
    void unbindKeys(Control control, const std::vector<int>& keys);
    void removeKeyboard();

    void removeDevice(Device device);
    void replaceBinding(Control control, Device device, std::optional<int> toAdd, std::optional<int> toRemove);
    void forEachBound(Control control, const std::function<void(FlxActionDigital&, FlxInputState)>& fn);
    FlxActionDigital& getActionFromControl(Control control);
    std::vector<int> getInputsFor(Control control, Device device, std::vector<int> list = {});
    void copyFrom(Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt);
    void mergeKeyboardScheme(KeyboardScheme scheme);

    // Throws std::out_of_range for a name that is not one of the seventeen actions.
    bool checkByName(const std::string& name) const;
    // "[W]" for a key, "(A)" for a button; throws for an action without inputs or another device.
    static std::string getDialogueName(const FlxActionDigital& action);
    std::string getDialogueNameFromToken(const std::string& token);

    static void addKeys(FlxActionDigital& action, const std::vector<int>& keys, FlxInputState trigger);
    static void addButtons(FlxActionDigital& action, const std::vector<int>& buttons, FlxInputState trigger, int id);
    static void removeKeys(FlxActionDigital& action, const std::vector<int>& keys);
    static void removeButtons(FlxActionDigital& action, int id, const std::vector<int>& buttons);
    static bool isDevice(const FlxActionInput& input, Device device);
    static bool isGamepad(const FlxActionInput& input, int id);

private:
    void bindGamepadMap(int id, const ButtonMap& buttons);
};
