/*
 * Turns text, fractional channels and blends of two colours into packed FlxColor values. Text is
 * trimmed, then read as hex digits if it has a prefix, and otherwise looked up among the constant
 * names. Fractional and blended channels are rounded here and packed by fromRGB, which clamps
 * them.
 */
#include "math/FlxColor.h"

#include <cctype>
#include <cmath>
#include <string>

#include "util/Hex.h"

FlxColor FlxColor::fromRGBFloat(double r, double g, double b, double a)
{
    // 0.5 becomes 127.5, which lround takes to 128; out-of-range input is clamped first, so 1.7
    // gives 255.
    auto byte = [](double v) { return static_cast<int>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0)); };
    return fromRGB(byte(r), byte(g), byte(b), byte(a));
}

std::optional<FlxColor> FlxColor::fromString(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

    std::string_view digits;
    // A lone "#" or "0x" leaves digits empty, so it falls through to the name lookup and matches
    // nothing there.
    if (text.size() > 1 && text[0] == '#')
        digits = text.substr(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits = text.substr(2);

    if (!digits.empty()) {
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        uint32_t v = 0;
        for (char c : digits) {
            int d = hexDigitValue(c);
            if (d < 0) return std::nullopt;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // Six digits leave the top byte zero, so "#FF8000" becomes 0xFFFF8000.
        if (digits.size() == 6) v |= 0xFF000000u;
        return FlxColor(v);
    }

    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::pair<const char*, FlxColor> names[] = {
        {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE}, {"GRAY", GRAY},   {"BLACK", BLACK},     {"GREEN", GREEN},
        {"LIME", LIME},               {"YELLOW", YELLOW}, {"ORANGE", ORANGE}, {"RED", RED},     {"PURPLE", PURPLE},
        {"BLUE", BLUE},               {"BROWN", BROWN}, {"PINK", PINK},   {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
    };
    for (auto& [name, colour] : names)
        if (upper == name) return colour;
    return std::nullopt;
}

FlxColor FlxColor::interpolate(FlxColor from, FlxColor to, double factor)
{
    // The factor is not limited: 100 to 200 at factor 2 gives 300, which fromRGB clamps to 255.
    auto mix = [factor](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * factor)); };
    return fromRGB(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                   mix(from.alpha(), to.alpha()));
}
