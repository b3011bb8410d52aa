/*
 * Translates between gamepad input names and ids through one shared table, which both directions
 * search from the top.
 */
#include "input/FlxGamepadInputID.h"

#include <cctype>

const std::vector<std::pair<std::string, int>>& FlxGamepadInputID::fromStringMap()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // An id needs an entry here to be reachable by name; the analog axes have none, so
    // toString(24) is empty.
    static const std::vector<std::pair<std::string, int>> table = {
        {"ANY", ANY},
        {"NONE", NONE},
        {"A", A},
        {"B", B},
        {"X", X},
        {"Y", Y},
        {"LEFT_SHOULDER", LEFT_SHOULDER},
        {"RIGHT_SHOULDER", RIGHT_SHOULDER},
        {"BACK", BACK},
        {"START", START},
        {"LEFT_STICK_CLICK", LEFT_STICK_CLICK},
        {"RIGHT_STICK_CLICK", RIGHT_STICK_CLICK},
        {"GUIDE", GUIDE},
        {"DPAD_UP", DPAD_UP},
        {"DPAD_DOWN", DPAD_DOWN},
        {"DPAD_LEFT", DPAD_LEFT},
        {"DPAD_RIGHT", DPAD_RIGHT},
        {"LEFT_TRIGGER", LEFT_TRIGGER},
        {"RIGHT_TRIGGER", RIGHT_TRIGGER},
        {"LEFT_STICK_DIGITAL_UP", LEFT_STICK_DIGITAL_UP},
        {"LEFT_STICK_DIGITAL_RIGHT", LEFT_STICK_DIGITAL_RIGHT},
        {"LEFT_STICK_DIGITAL_DOWN", LEFT_STICK_DIGITAL_DOWN},
        {"LEFT_STICK_DIGITAL_LEFT", LEFT_STICK_DIGITAL_LEFT},
        {"RIGHT_STICK_DIGITAL_UP", RIGHT_STICK_DIGITAL_UP},
        {"RIGHT_STICK_DIGITAL_RIGHT", RIGHT_STICK_DIGITAL_RIGHT},
        {"RIGHT_STICK_DIGITAL_DOWN", RIGHT_STICK_DIGITAL_DOWN},
        {"RIGHT_STICK_DIGITAL_LEFT", RIGHT_STICK_DIGITAL_LEFT},
    };
    return table;
}

int FlxGamepadInputID::fromString(std::string_view name)
{
    std::string upper(name);
    // toupper() is undefined for negative values other than EOF, hence the cast to unsigned char.
    // "dpad_up" becomes "DPAD_UP" and yields 11.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [n, id] : fromStringMap()) {
        if (n == upper)
            return id;
    }
    // An unknown name and the name "NONE" give the same result, so callers can't tell them apart.
    return NONE;
}

std::optional<std::string> FlxGamepadInputID::toString(int id)
{
    for (const auto& [n, v] : fromStringMap()) {
        if (v == id)
            return n;
    }
    return std::nullopt;
}
