/*
 * Translates between key names and key codes from one hand-written table. fromString searches that
 * table directly, while toString uses a reverse map built from it on first use. FlxKeyboard also
 * reads the table to learn which codes it accepts, so an entry here affects input as well as
 * naming.
 */
#include "input/FlxKey.h"

#include <cctype>

const std::vector<std::pair<std::string, int>>& FlxKey::fromStringMap()
{
    // Names must be upper case, since fromString upper-cases its argument before comparing. Order
    // matters when two names share a code: both are found by name, but the earlier one is what
    // toString returns. A key left out of the table is ignored by FlxKeyboard.
    static const std::vector<std::pair<std::string, int>> table = {
        {"ANY", ANY}, {"NONE", NONE},
        {"A", A}, {"B", B}, {"C", C}, {"D", D}, {"E", E}, {"F", F}, {"G", G}, {"H", H}, {"I", I},
        {"J", J}, {"K", K}, {"L", L}, {"M", M}, {"N", N}, {"O", O}, {"P", P}, {"Q", Q}, {"R", R},
        {"S", S}, {"T", T}, {"U", U}, {"V", V}, {"W", W}, {"X", X}, {"Y", Y}, {"Z", Z},
        {"ZERO", ZERO}, {"ONE", ONE}, {"TWO", TWO}, {"THREE", THREE}, {"FOUR", FOUR},
        {"FIVE", FIVE}, {"SIX", SIX}, {"SEVEN", SEVEN}, {"EIGHT", EIGHT}, {"NINE", NINE},
        {"PAGEUP", PAGEUP}, {"PAGEDOWN", PAGEDOWN}, {"HOME", HOME}, {"END", END},
        {"INSERT", INSERT}, {"ESCAPE", ESCAPE}, {"MINUS", MINUS}, {"PLUS", PLUS},
        {"DELETE", DELETE}, {"BACKSPACE", BACKSPACE}, {"LBRACKET", LBRACKET},
        {"RBRACKET", RBRACKET}, {"BACKSLASH", BACKSLASH}, {"CAPSLOCK", CAPSLOCK},
        {"SEMICOLON", SEMICOLON}, {"QUOTE", QUOTE}, {"ENTER", ENTER}, {"SHIFT", SHIFT},
        {"COMMA", COMMA}, {"PERIOD", PERIOD}, {"SLASH", SLASH}, {"GRAVEACCENT", GRAVEACCENT},
        {"CONTROL", CONTROL}, {"ALT", ALT}, {"SPACE", SPACE}, {"UP", UP}, {"DOWN", DOWN},
        {"LEFT", LEFT}, {"RIGHT", RIGHT}, {"TAB", TAB}, {"PRINTSCREEN", PRINTSCREEN},
        {"F1", F1}, {"F2", F2}, {"F3", F3}, {"F4", F4}, {"F5", F5}, {"F6", F6}, {"F7", F7},
        {"F8", F8}, {"F9", F9}, {"F10", F10}, {"F11", F11}, {"F12", F12},
        {"NUMPADZERO", NUMPADZERO}, {"NUMPADONE", NUMPADONE}, {"NUMPADTWO", NUMPADTWO},
        {"NUMPADTHREE", NUMPADTHREE}, {"NUMPADFOUR", NUMPADFOUR}, {"NUMPADFIVE", NUMPADFIVE},
        {"NUMPADSIX", NUMPADSIX}, {"NUMPADSEVEN", NUMPADSEVEN}, {"NUMPADEIGHT", NUMPADEIGHT},
        {"NUMPADNINE", NUMPADNINE}, {"NUMPADMINUS", NUMPADMINUS}, {"NUMPADPLUS", NUMPADPLUS},
        {"NUMPADPERIOD", NUMPADPERIOD}, {"NUMPADMULTIPLY", NUMPADMULTIPLY},
        {"NUMPADSLASH", NUMPADSLASH},
    };
    return table;
}

const std::map<int, std::string>& FlxKey::toStringMap()
{
    // The lambda fills the map once, on the first call, so the finished table can be const.
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> m;
        for (const auto& [name, code] : fromStringMap())
            m.emplace(code, name);  // emplace keeps the first name of a code
        return m;
    }();
    return table;
}

// Copies and upper-cases the name, then scans the table: "enter" becomes "ENTER" and gives 13. An
// unknown or empty name gives NONE, the same result as the name "NONE".
int FlxKey::fromString(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The cast to unsigned char above matters because toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (const auto& [n, code] : fromStringMap()) {
        if (n == upper)
            return code;
    }
    return NONE;
}

// Code 13 gives "ENTER"; a code without an entry gives nullopt, not an empty string.
std::optional<std::string> FlxKey::toString(int code)
{
    const auto& m = toStringMap();
    auto it = m.find(code);
    if (it == m.end())
        return std::nullopt;
    return it->second;
}
