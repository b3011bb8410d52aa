#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Gamepad input ids. Saved bindings hold the names, so the values stay internal; the ones that
// bindings hard-code (A, B, Y, START, the d-pad and the left stick's digital directions) are fixed.
struct FlxGamepadInputID
{
    static constexpr int ANY = -2;
    static constexpr int NONE = -1;  // no input; never fires

    static constexpr int A = 0, B = 1, X = 2, Y = 3;
    static constexpr int LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5;
    static constexpr int BACK = 6, START = 7;
    static constexpr int LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10;
    static constexpr int DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14;
    // Digital forms of the analog inputs: pressed beyond half their travel.
    static constexpr int LEFT_TRIGGER = 15, RIGHT_TRIGGER = 16;
    static constexpr int LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35,
                         LEFT_STICK_DIGITAL_DOWN = 36, LEFT_STICK_DIGITAL_LEFT = 37;
    static constexpr int RIGHT_STICK_DIGITAL_UP = 38, RIGHT_STICK_DIGITAL_RIGHT = 39,
                         RIGHT_STICK_DIGITAL_DOWN = 40, RIGHT_STICK_DIGITAL_LEFT = 41;

    // Analog axes, the codes of PadAxis events (not buttons, so not in the name table). Sticks
    // run -1..1 with y positive downwards; triggers 0..1 (on the LEFT_/RIGHT_TRIGGER ids).
    static constexpr int LEFT_STICK_X = 24, LEFT_STICK_Y = 25, RIGHT_STICK_X = 26, RIGHT_STICK_Y = 27;

    // Every button id fits below this bound.
    static constexpr int ID_LIMIT = 42;

    // Name to id, in table order (ANY and NONE included).
    static const std::vector<std::pair<std::string, int>>& fromStringMap();
    // The id of a name, upper-casing it first; NONE for a name not in the table.
    static int fromString(std::string_view name);
    // The first name with the id (NONE and ANY have theirs); empty when the table has none.
    static std::optional<std::string> toString(int id);
};
