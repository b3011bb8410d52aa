#pragma once

#include <map>
#include <string>

#include "graphics/FlxSprite.h"

// Where one menu character sits on the story menu's band: its frame offset, its size factor and
// whether it faces the other way.
struct CharacterSetting
{
    CharacterSetting(int x = 0, int y = 0, double scale = 1.0, bool flipped = false)
        : x(x), y(y), scale(scale), flipped(flipped)
    {
    }
    int x;
    int y;
    double scale;
    bool flipped;
};

// One of the three character sprites of the story menu. It carries every menu character's
// animation from the "campaign_menu_UI_characters" atlas and switches between them by id.
class MenuCharacter : public FlxSprite
{
public:
    // The ids of the four roles the week table uses.
    static inline const std::string player = "bf";
    static inline const std::string dancer = "gf";

    // Placement per character id, fixed for the run.
    static const std::map<std::string, CharacterSetting>& settings();
    // Character id -> frame-name prefix of its idle or dance loop, in the order the animations are
    // added (the player's confirm pose goes right after the player).
    static const std::vector<std::pair<std::string, std::string>>& prefixes();
    static inline const std::string confirmPrefix = "menu bf confirm";

    bool flipped = false;

    MenuCharacter(int x, int y, double scale, bool flipped);

    // Shows that character, or hides the sprite for "". An id without a placement keeps the
    // sprite's size and offset (traced).
    void setCharacter(const std::string& character);
};
