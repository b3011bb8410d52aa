/*
 * Draws one story-menu character that can turn into any of the others. The constructor loads all
 * animations and fixes the base width; setCharacter then picks an animation by id and applies that
 * id's offset, scale and facing from the settings table. The ids must therefore agree between
 * settings and prefixes.
 */
#include "menus/MenuCharacter.h"

#include <cmath>

#include "app/Paths.h"
#include "core/Log.h"

const std::map<std::string, CharacterSetting>& MenuCharacter::settings()
{
    // Omitted arguments default to scale 1.0 and not flipped, as for "dad".
    static const std::map<std::string, CharacterSetting> table = {
        {"bf", CharacterSetting(0, -20, 1.0, true)},       {"gf", CharacterSetting(50, 80, 1.5, true)},
        {"dad", CharacterSetting(-15, 130)},               {"spooky", CharacterSetting(20, 30)},
        {"sorrel", CharacterSetting(0, 0, 1.0, true)},     {"monster", CharacterSetting(-30, 140, 0.85)},
        {"vessaDuo", CharacterSetting(100, 130, 1.8)},     {"vessaKnight", CharacterSetting(-40, -45, 1.4)},
    };
    return table;
}

const std::vector<std::pair<std::string, std::string>>& MenuCharacter::prefixes()
{
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"bf", "menu bf idle"},          {"gf", "menu gf dance"},
        {"dad", "menu dad idle"},        {"spooky", "menu spooky idle"},
        {"sorrel", "menu sorrel idle"},  {"monster", "menu monster idle"},
        {"vessaDuo", "menu vessa duo idle"}, {"vessaKnight", "menu vessa knight idle"},
    };
    return list;
}

MenuCharacter::MenuCharacter(int x, int y, double scale, bool flipped_) : FlxSprite(x, y)
{
    flipped = flipped_;
    antialiasing = true;
    setFrames(Paths::getSparrowAtlas("campaign_menu_UI_characters"));
    for (const auto& [id, prefix] : prefixes()) {
        animation.addByPrefix(id, prefix, 24, true);
        // The confirm pose is stored as "bfConfirm" and does not loop, unlike the idles.
        if (id == player) animation.addByPrefix(player + "Confirm", confirmPrefix, 24, false);
    }
    setGraphicSize(static_cast<int>(width * scale));
    // Makes width the scaled width, the base for setCharacter: 200 at scale 0.5 becomes 100, and
    // "gf" at 1.5 then draws 150 wide.
    updateHitbox();
}

void MenuCharacter::setCharacter(const std::string& character)
{
    if (character.empty()) {
        visible = false;
        return;
    }
    visible = true;
    animation.play(character);
    auto it = settings().find(character);
    if (it == settings().end()) {
        trace("No menu placement for " + character);
        return;
    }
    const CharacterSetting& s = it->second;
    offset.set(s.x, s.y);
    // The hitbox stays as built, so the size always derives from the construction width.
    setGraphicSize(static_cast<int>(width * s.scale));
    // Two flips cancel out: a flipped sprite showing "bf", itself flipped, is drawn unmirrored.
    flipX = flipped != s.flipped;
}
