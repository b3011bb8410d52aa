#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "input/FlxGamepadInputID.h"
#include "input/FlxInputState.h"

// One gamepad slot. The manager owns it and keeps the object for the whole run: when the pad is
// unplugged it only reads as disconnected (getByID no longer returns it), so a pointer kept by a
// caller never dangles. States advance once per update step, like the keyboard's. Sticks and
// triggers also read as buttons (the *_DIGITAL_* ids and LEFT_/RIGHT_TRIGGER) beyond half their
// travel.
class FlxGamepad
{
public:
    explicit FlxGamepad(int id) : id(id) {}
    FlxGamepad(const FlxGamepad&) = delete;
    FlxGamepad& operator=(const FlxGamepad&) = delete;

    // Analog travel beyond which a stick direction or trigger counts as pressed.
    static constexpr double DIGITAL_THRESHOLD = 0.5;

    const int id;           // slot in the manager, 0 first
    std::string name;       // device name from the platform
    bool connected = false;

    // Whether the button (or ANY) is in the state this update step. NONE and unknown ids never
    // fire; a disconnected pad reports nothing.
    bool checkStatus(int inputID, FlxInputState state) const;
    bool pressed(int inputID) const { return checkStatus(inputID, FlxInputState::PRESSED); }
    bool justPressed(int inputID) const { return checkStatus(inputID, FlxInputState::JUST_PRESSED); }
    bool justReleased(int inputID) const { return checkStatus(inputID, FlxInputState::JUST_RELEASED); }
    bool released(int inputID) const { return checkStatus(inputID, FlxInputState::RELEASED); }
    bool pressed(std::string_view name) const { return pressed(FlxGamepadInputID::fromString(name)); }
    bool justPressed(std::string_view name) const { return justPressed(FlxGamepadInputID::fromString(name)); }
    bool justReleased(std::string_view name) const { return justReleased(FlxGamepadInputID::fromString(name)); }

    // The first button in the state, in the order the buttons went down; NONE when none is.
    int firstPressedID() const;
    int firstJustPressedID() const;
    int firstJustReleasedID() const;
    // The FlxGamepadInputID name of firstJustPressedID(), empty when none.
    std::optional<std::string> firstJustPressedName() const
    {
        int id = firstJustPressedID();
        return id == FlxGamepadInputID::NONE ? std::nullopt : FlxGamepadInputID::toString(id);
    }

    // Last analog value of an axis (LEFT_STICK_X .. RIGHT_STICK_Y, LEFT_TRIGGER, RIGHT_TRIGGER).
    double getAxis(int axisID) const;

    // Raw input between frames; each returns true when a button went down (the pad was used).
    // `time` is when it arrived (Backend::nowSeconds), kept as the button's pressTime.
    bool handleButton(int inputID, bool down, double time = -1);
    bool handleAxis(int axisID, double value, double time = -1);
    // The button's state (NONE and unknown ids give one that never fires).
    const FlxDigitalInput& button(int inputID) const;
    void update();
    // Releases every button and centres every axis.
    void reset();

private:
    bool setDigital(int inputID, bool down, double time);

    std::array<FlxDigitalInput, FlxGamepadInputID::ID_LIMIT> buttons{};
    // LEFT_STICK_X, LEFT_STICK_Y, RIGHT_STICK_X, RIGHT_STICK_Y, LEFT_TRIGGER, RIGHT_TRIGGER
    std::array<double, 6> axes{};
    unsigned long long pressCounter = 0;
};
