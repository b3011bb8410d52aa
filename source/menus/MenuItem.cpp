/*
 * Loads the week's banner for the saved language, then moves and tints it once per update. Its
 * owner steers it through targetY and startFlashing.
 */
#include "menus/MenuItem.h"

#include <cmath>

#include "app/Paths.h"
#include "core/FlxG.h"

std::string MenuItem::languageFolder()
{
    const std::string lang = FlxG::save.data.get("vessaLanguage").asString();
    if (lang == "ENGLISH") return "en/";
    if (lang == "JAPANESE") return "jp/";
    if (lang == "SPANISH") return "es/";
    return "";
}

MenuItem::MenuItem(double x, double y, int weekNum) : FlxSpriteGroup(x, y)
{
    // A frame of 1/120 s gives a period of 12 frames, about a tenth of a second.
    const double perFrame = FlxG::elapsed > 0 ? 1.0 / FlxG::elapsed / 10.0 : 1.0;
    fakeFramerate = std::max(1, static_cast<int>(std::floor(perFrame + 0.5)));
    week = new FlxSprite();
    week->loadGraphic(Paths::image("storymenu/" + languageFolder() + "week" + std::to_string(weekNum)));
    add(week);
}

void MenuItem::update(double elapsed)
{
    FlxSpriteGroup::update(elapsed);
    double cap = FlxG::save.data.get("fpsCap").asFloat(120);
    if (cap <= 0) cap = 120;
    // At a cap of 60 each frame covers 17% of the distance left, at 120 it covers 8.5%, so the
    // speed stays similar.
    setPosition(x, y + (targetY * 120 + 480 - y) * (60.0 / cap * 0.17));
    if (isFlashing) ++flashingInt;
    if (flashingInt % fakeFramerate >= fakeFramerate / 2)
        week->color = 0x33FFFF;
    else if (FlxG::save.data.get("flashing").asBool())
        week->color = 0xFFFFFF;
}
