/*
 * Ties each control to the input actions that screens query, and fills those actions with keys and
 * gamepad buttons. A direction control drives three actions (held, just pressed, just released), a
 * menu control one; forEachBound holds that mapping, and binding and unbinding by control both go
 * through it. loadKeyBinds clears the old inputs and rebuilds them from the save plus fixed keys.
 * Removal by device walks the set's digitalActions instead, and copyFrom merges another set's
 * inputs by action name.
 */
#include "app/Controls.h"

#include <algorithm>
#include <stdexcept>

#include "app/KeyBinds.h"
#include "core/FlxG.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

using Trigger = FlxInputState;

int keyFromSaved(const char* saveKey)
{
    return FlxKey::fromString(FlxG::save.data.get(saveKey).asString());
}

int buttonFromSaved(const char* saveKey)
{
    return FlxGamepadInputID::fromString(FlxG::save.data.get(saveKey).asString());
}

bool listed(const std::vector<int>& list, int code)
{
    return std::find(list.begin(), list.end(), code) != list.end();
}

void removeFirst(std::vector<int>& list, int id)
{
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
        list.erase(it);
}

// The order must match the Control enum, whose value is the index; getDialogueNameFromToken stops
// at CHEAT, so a control added after it would not be found.
const char* controlName(Control c)
{
    static const char* names[] = {"UP", "LEFT", "RIGHT", "DOWN", "RESET", "ACCEPT", "BACK", "PAUSE", "CHEAT"};
    return names[static_cast<int>(c)];
}

}  // namespace

// The scheme argument is ignored, and keyboardScheme keeps its default. byName stores pointers to
// this object's own members under their action names, such as "up-press", which checkByName and
// copyFrom look up.
Controls::Controls(const std::string& setName, KeyboardScheme) : FlxActionSet(setName)
{
    for (FlxActionDigital* a : {&_up, &_left, &_right, &_down, &_upP, &_leftP, &_rightP, &_downP, &_upR, &_leftR,
                                &_rightR, &_downR, &_accept, &_back, &_pause, &_reset, &_cheat}) {
        add(a);
        byName[a->name] = a;
    }
    loadKeyBinds();
}

// The trigger passed along decides when an input fires its action: binding W to UP adds it to _up
// as PRESSED, to _upP as JUST_PRESSED and to _upR as JUST_RELEASED. Unbinding ignores the trigger
// and matches by device and code.
void Controls::forEachBound(Control control, const std::function<void(FlxActionDigital&, FlxInputState)>& fn)
{
    switch (control) {
    case Control::UP:
        fn(_up, Trigger::PRESSED), fn(_upP, Trigger::JUST_PRESSED), fn(_upR, Trigger::JUST_RELEASED);
        break;
    case Control::LEFT:
        fn(_left, Trigger::PRESSED), fn(_leftP, Trigger::JUST_PRESSED), fn(_leftR, Trigger::JUST_RELEASED);
        break;
    case Control::RIGHT:
        fn(_right, Trigger::PRESSED), fn(_rightP, Trigger::JUST_PRESSED), fn(_rightR, Trigger::JUST_RELEASED);
        break;
    case Control::DOWN:
        fn(_down, Trigger::PRESSED), fn(_downP, Trigger::JUST_PRESSED), fn(_downR, Trigger::JUST_RELEASED);
        break;
    case Control::RESET: fn(_reset, Trigger::JUST_PRESSED); break;
    case Control::ACCEPT: fn(_accept, Trigger::JUST_PRESSED); break;
    case Control::BACK: fn(_back, Trigger::JUST_PRESSED); break;
    case Control::PAUSE: fn(_pause, Trigger::JUST_PRESSED); break;
    case Control::CHEAT: fn(_cheat, Trigger::JUST_PRESSED); break;
    }
}

// For a direction this is the held action alone. It can stand for all three when inputs are listed
// or named, since bindKeys and bindButtons give the three the same codes.
FlxActionDigital& Controls::getActionFromControl(Control control)
{
    switch (control) {
    case Control::UP: return _up;
    case Control::LEFT: return _left;
    case Control::RIGHT: return _right;
    case Control::DOWN: return _down;
    case Control::RESET: return _reset;
    case Control::ACCEPT: return _accept;
    case Control::BACK: return _back;
    case Control::PAUSE: return _pause;
    case Control::CHEAT: break;
    }
    return _cheat;
}

// Old inputs go first, because binding only adds and a reload would otherwise leave replaced keys
// active. keyCheck has to run before the saved names are read below.
void Controls::loadKeyBinds()
{
    removeKeyboard();
    // With the default id -1 this strips the buttons of every pad, not just pad 0. On the first
    // load no pad is listed yet and the pass is skipped.
    if (!gamepadsAdded.empty())
        removeGamepad();
    KeyBinds::keyCheck();

    addGamepad(0, {{Control::UP, {buttonFromSaved("gpupBind")}},
                   {Control::LEFT, {buttonFromSaved("gpleftBind")}},
                   {Control::DOWN, {buttonFromSaved("gpdownBind")}},
                   {Control::RIGHT, {buttonFromSaved("gprightBind")}},
                   {Control::ACCEPT, {FlxGamepadInputID::A}},
                   {Control::BACK, {FlxGamepadInputID::B}},
                   {Control::PAUSE, {FlxGamepadInputID::START}}});

    bindKeys(Control::UP, {keyFromSaved("upBind"), FlxKey::UP});
    bindKeys(Control::DOWN, {keyFromSaved("downBind"), FlxKey::DOWN});
    bindKeys(Control::LEFT, {keyFromSaved("leftBind"), FlxKey::LEFT});
    bindKeys(Control::RIGHT, {keyFromSaved("rightBind"), FlxKey::RIGHT});
    // ENTER both accepts and pauses, and ESCAPE both goes back and pauses, so one key press can
    // fire two actions. CHEAT gets no key or button here.
    bindKeys(Control::ACCEPT, {FlxKey::Z, FlxKey::SPACE, FlxKey::ENTER});
    bindKeys(Control::BACK, {FlxKey::BACKSPACE, FlxKey::ESCAPE});
    bindKeys(Control::PAUSE, {FlxKey::ENTER, FlxKey::ESCAPE});
    bindKeys(Control::RESET, {keyFromSaved("killBind")});
}

// Both arguments are ignored; any call is a full reload, which also drops keys bound since the
// last one.
void Controls::setKeyboardScheme(KeyboardScheme, bool)
{
    loadKeyBinds();
}

void Controls::bindGamepadMap(int id, const ButtonMap& buttons)
{
    for (const auto& [control, list] : buttons)
        bindButtons(control, id, list);
}

// Removing the id first keeps it from being listed twice on a reload, as removeGamepad() with -1
// leaves the entry of pad 0 in gamepadsAdded. Buttons the pad already has stay bound.
void Controls::addGamepad(int id, const ButtonMap& buttons)
{
    removeFirst(gamepadsAdded, id);
    gamepadsAdded.push_back(id);
    bindGamepadMap(id, buttons);
}

void Controls::addGamepadLiteral(int id, const ButtonMap& buttons)
{
    gamepadsAdded.push_back(id);
    bindGamepadMap(id, buttons);
}

void Controls::addDefaultGamepad(int id)
{
    using G = FlxGamepadInputID;
    gamepadsAdded.push_back(id);
    bindGamepadMap(id, {{Control::UP, {G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}},
                        {Control::DOWN, {G::DPAD_DOWN, G::LEFT_STICK_DIGITAL_DOWN}},
                        {Control::LEFT, {G::DPAD_LEFT, G::LEFT_STICK_DIGITAL_LEFT}},
                        {Control::RIGHT, {G::DPAD_RIGHT, G::LEFT_STICK_DIGITAL_RIGHT}},
                        {Control::ACCEPT, {G::A}},
                        {Control::BACK, {G::B}},
                        {Control::PAUSE, {G::START}},
                        {Control::RESET, {G::Y}}});
}

void Controls::removeGamepad(int id)
{
    for (FlxActionDigital* action : digitalActions) {
        // Walks a copy of the list, so that removing from the action cannot invalidate the
        // iterators; the other removal loops do the same.
        auto inputs = action->inputs();
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
            if (isGamepad(**it, id))
                action->remove(it->get());
    }
    removeFirst(gamepadsAdded, id);
}

void Controls::bindButtons(Control control, int id, const std::vector<int>& buttons)
{
    forEachBound(control, [&](FlxActionDigital& action, FlxInputState trigger) { addButtons(action, buttons, trigger, id); });
}

void Controls::unbindButtons(Control control, int id, const std::vector<int>& buttons)
{
    forEachBound(control, [&](FlxActionDigital& action, FlxInputState) { removeButtons(action, id, buttons); });
}

void Controls::bindKeys(Control control, const std::vector<int>& keys)
{
    forEachBound(control, [&](FlxActionDigital& action, FlxInputState trigger) { addKeys(action, keys, trigger); });
}

void Controls::unbindKeys(Control control, const std::vector<int>& keys)
{
    forEachBound(control, [&](FlxActionDigital& action, FlxInputState) { removeKeys(action, keys); });
}

void Controls::removeKeyboard()
{
    for (FlxActionDigital* action : digitalActions) {
        auto inputs = action->inputs();
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
            if ((*it)->device == FlxInputDevice::KEYBOARD)
                action->remove(it->get());
    }
}

void Controls::removeDevice(Device device)
{
    if (device.kind == Device::Kind::Keys)
        setKeyboardScheme(KeyboardScheme::None);
    else
        removeGamepad(device.id);
}

// Equal arguments, including two empty ones, change nothing. With only toAdd this is a plain bind,
// with only toRemove a plain unbind. A direction control swaps the code in its held, pressed and
// released actions together.
void Controls::replaceBinding(Control control, Device device, std::optional<int> toAdd, std::optional<int> toRemove)
{
    if (toAdd == toRemove)
        return;
    if (device.kind == Device::Kind::Keys) {
        if (toRemove)
            unbindKeys(control, {*toRemove});
        if (toAdd)
            bindKeys(control, {*toAdd});
    } else {
        if (toRemove)
            unbindButtons(control, device.id, {*toRemove});
        if (toAdd)
            bindButtons(control, device.id, {*toAdd});
    }
}

// The list is taken by value, so the codes found are appended to the caller's entries in the
// returned copy. A pad id must match exactly here: -1 is not the wildcard that it is in isGamepad.
std::vector<int> Controls::getInputsFor(Control control, Device device, std::vector<int> list)
{
    for (const auto& input : getActionFromControl(control).inputs()) {
        if (device.kind == Device::Kind::Keys ? input->device == FlxInputDevice::KEYBOARD
                                              : input->device == FlxInputDevice::GAMEPAD && input->deviceID == device.id)
            list.push_back(input->inputID);
    }
    return list;
}

// Adds the other set's inputs to the actions of the same name and removes nothing, so existing
// bindings stay. Names missing from this set are skipped. Without a device the inputs of all
// devices are merged, and pad ids already listed are not added again; with one, only inputs that
// isDevice accepts are taken.
void Controls::copyFrom(Controls& other, std::optional<Device> device)
{
    for (const auto& [name, action] : other.byName) {
        auto mine = byName.find(name);
        if (mine == byName.end())
            continue;
        for (const auto& input : action->inputs())
            if (!device || isDevice(*input, *device))
                mine->second->add(input);
    }
    if (!device) {
        for (int id : other.gamepadsAdded)
            if (!listed(gamepadsAdded, id))
                gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Kind::Gamepad) {
        gamepadsAdded.push_back(device->id);
    } else {
        mergeKeyboardScheme(other.keyboardScheme);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device)
{
    other.copyFrom(*this, device);
}

// Solo merged into None gives Solo; a second merge gives Custom, even when both schemes are the
// same. None as the argument changes nothing.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme)
{
    if (scheme == KeyboardScheme::None)
        return;
    keyboardScheme = keyboardScheme == KeyboardScheme::None ? scheme : KeyboardScheme::Custom;
}

bool Controls::checkByName(const std::string& name) const
{
    auto it = byName.find(name);
    if (it == byName.end())
        throw std::out_of_range("no input action named \"" + name + "\"");
    return it->second->check();
}

// Names only the first input in the action's list, however many are bound. A code without a name
// shows as "[null]" or "(null)".
std::string Controls::getDialogueName(const FlxActionDigital& action)
{
    if (action.inputs().empty())
        throw std::runtime_error("action \"" + action.name + "\" has no input");
    const FlxActionInput& input = *action.inputs().front();
    switch (input.device) {
    case FlxInputDevice::KEYBOARD: return "[" + FlxKey::toString(input.inputID).value_or("null") + "]";
    case FlxInputDevice::GAMEPAD: return "(" + FlxGamepadInputID::toString(input.inputID).value_or("null") + ")";
    default: throw std::runtime_error(std::string("unhandled device: ") + flxInputDeviceName(input.device));
    }
}

// Case does not matter: "accept" is raised to "ACCEPT" and then compared with the control names.
// For a direction the held action is named.
std::string Controls::getDialogueNameFromToken(const std::string& token)
{
    std::string upper = token;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (int i = 0; i <= static_cast<int>(Control::CHEAT); ++i)
        if (upper == controlName(static_cast<Control>(i)))
            return getDialogueName(getActionFromControl(static_cast<Control>(i)));
    throw std::out_of_range("no control named \"" + token + "\"");
}

void Controls::addKeys(FlxActionDigital& action, const std::vector<int>& keys, FlxInputState trigger)
{
    for (int key : keys)
        action.addKey(key, trigger);
}

void Controls::addButtons(FlxActionDigital& action, const std::vector<int>& buttons, FlxInputState trigger, int id)
{
    for (int button : buttons)
        action.addGamepad(button, trigger, id);
}

void Controls::removeKeys(FlxActionDigital& action, const std::vector<int>& keys)
{
    auto inputs = action.inputs();
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
        if ((*it)->device == FlxInputDevice::KEYBOARD && listed(keys, (*it)->inputID))
            action.remove(it->get());
}

void Controls::removeButtons(FlxActionDigital& action, int id, const std::vector<int>& buttons)
{
    auto inputs = action.inputs();
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
        if (isGamepad(**it, id) && listed(buttons, (*it)->inputID))
            action.remove(it->get());
}

bool Controls::isDevice(const FlxActionInput& input, Device device)
{
    if (device.kind == Device::Kind::Keys)
        return input.device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// An id of -1 stands for any pad, which is what lets removeGamepad() clear them all in one call.
bool Controls::isGamepad(const FlxActionInput& input, int id)
{
    return input.device == FlxInputDevice::GAMEPAD && (id == -1 || id == input.deviceID);
}
