#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A 32-bit colour as 0xAARRGGBB. Converts to and from uint32_t freely, so a colour can be
// written as a hex literal anywhere one is expected.
class FlxColor
{
public:
    constexpr FlxColor() = default;
    constexpr FlxColor(uint32_t argb) : value(argb) {}
    constexpr operator uint32_t() const { return value; }

    uint32_t value = 0;

    constexpr int alpha() const { return static_cast<int>((value >> 24) & 0xFF); }
    constexpr int red() const { return static_cast<int>((value >> 16) & 0xFF); }
    constexpr int green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>(value & 0xFF); }
    constexpr double alphaFloat() const { return alpha() / 255.0; }
    constexpr double redFloat() const { return red() / 255.0; }
    constexpr double greenFloat() const { return green() / 255.0; }
    constexpr double blueFloat() const { return blue() / 255.0; }
    // The colour with alpha forced to 0xFF / with the given alpha.
    constexpr FlxColor opaque() const { return FlxColor(value | 0xFF000000u); }
    constexpr FlxColor withAlpha(int a) const
    {
        return FlxColor((value & 0x00FFFFFFu) | (static_cast<uint32_t>(clampByte(a)) << 24));
    }
    // 0x00RRGGBB, the tint part alone.
    constexpr uint32_t rgb() const { return value & 0x00FFFFFFu; }

    // Channels are clamped into 0..255.
    static constexpr FlxColor fromRGB(int r, int g, int b, int a = 255)
    {
        return FlxColor((static_cast<uint32_t>(clampByte(a)) << 24) | (static_cast<uint32_t>(clampByte(r)) << 16) |
                        (static_cast<uint32_t>(clampByte(g)) << 8) | static_cast<uint32_t>(clampByte(b)));
    }
    // Channels 0..1, rounded to the nearest byte.
    static FlxColor fromRGBFloat(double r, double g, double b, double a = 1.0);
    static constexpr FlxColor fromInt(uint32_t argb) { return FlxColor(argb); }
    // "#RRGGBB" or "0xRRGGBB" give an opaque colour; "#AARRGGBB" or "0xAARRGGBB" keep their
    // alpha; a constant's name ("WHITE", any case) gives that constant. Anything else: nullopt.
    static std::optional<FlxColor> fromString(std::string_view text);
    // Channel-wise blend, factor 0 gives `from`, 1 gives `to`.
    static FlxColor interpolate(FlxColor from, FlxColor to, double factor);

    static const FlxColor TRANSPARENT;
    static const FlxColor WHITE;
    static const FlxColor GRAY;
    static const FlxColor BLACK;
    static const FlxColor GREEN;
    static const FlxColor LIME;
    static const FlxColor YELLOW;
    static const FlxColor ORANGE;
    static const FlxColor RED;
    static const FlxColor PURPLE;
    static const FlxColor BLUE;
    static const FlxColor BROWN;
    static const FlxColor PINK;
    static const FlxColor MAGENTA;
    static const FlxColor CYAN;

private:
    static constexpr int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
};

inline constexpr FlxColor FlxColor::TRANSPARENT{0x00000000u};
inline constexpr FlxColor FlxColor::WHITE{0xFFFFFFFFu};
inline constexpr FlxColor FlxColor::GRAY{0xFF808080u};
inline constexpr FlxColor FlxColor::BLACK{0xFF000000u};
inline constexpr FlxColor FlxColor::GREEN{0xFF008000u};
inline constexpr FlxColor FlxColor::LIME{0xFF00FF00u};
inline constexpr FlxColor FlxColor::YELLOW{0xFFFFFF00u};
inline constexpr FlxColor FlxColor::ORANGE{0xFFFFA500u};
inline constexpr FlxColor FlxColor::RED{0xFFFF0000u};
inline constexpr FlxColor FlxColor::PURPLE{0xFF800080u};
inline constexpr FlxColor FlxColor::BLUE{0xFF0000FFu};
inline constexpr FlxColor FlxColor::BROWN{0xFF8B4513u};
inline constexpr FlxColor FlxColor::PINK{0xFFFFC0CBu};
inline constexpr FlxColor FlxColor::MAGENTA{0xFFFF00FFu};
inline constexpr FlxColor FlxColor::CYAN{0xFF00FFFFu};
