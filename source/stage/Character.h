#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/FlxSprite.h"

// One animation of a character's set: by prefix (all frames named prefix + digits) or, when
// `indices` is given, those frame numbers of the prefix, in that order.
struct CharacterAnim
{
    std::string name;
    std::string prefix;
    std::optional<std::vector<int>> indices;
    double frameRate = 24;
    bool looped = false;
};

// The fixed table behind a character id: which atlas it loads, its animations, its offsets file,
// its first animation and whether it starts mirrored.
struct CharacterEntry
{
    std::string id;
    // A character sheet goes through the start-up image cache (when "cacheImages" is on); a plain
    // sheet always loads "images/characters/" + sheet from its file.
    bool characterSheet = true;
    std::string sheet;
    std::vector<CharacterAnim> animations;
    std::string offsets;
    std::string start = "idle";
    bool flip = false;
};

// An animated singer chosen by a character id. It plays animations by the shared names ("idle",
// "singLEFT"... their "miss" forms, "danceLeft"/"danceRight" and the table's event names) with a
// draw offset per name, dances on beats and falls back from singing after a hold limit.
//
// An id outside the table builds a character with no frames and no animations: every play is
// then ignored and every offset is (0, 0). A missing atlas or offsets file is not reported
// beyond the engine's own asset traces.
class Character : public FlxSprite
{
public:
    Character(double x, double y, const std::string& character = "bf", bool isPlayer = false);

    std::map<std::string, std::array<double, 2>, std::less<>> animOffsets;
    // When set, dance does nothing (and the player's own update logic is skipped).
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    // Seconds spent in sing animations since the last reset.
    double holdTimer = 0;
    // Side of the two-pose dance; toggled before choosing, so from false the next pose is "danceRight".
    bool danced = false;

    void update(double elapsed) override;

    // Plays through the engine (an unknown name keeps the current animation) and takes the draw
    // offset of that name, (0, 0) when it has none.
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int frame = 0);
    void dance();
    void addOffset(const std::string& name, double x = 0, double y = 0);
    // Reads "images/characters/" + character + "Offsets.txt" from "shared": one "name x y" per
    // line, later lines win. A missing file gives no offsets.
    void loadOffsetFile(const std::string& character);

    // One offsets field: hexadecimal after "0x"/"0X", else decimal with an optional sign; stops at
    // the first character that does not fit; no digits give 0.
    static int parseOffsetValue(std::string_view field);

    // The table entry of an id (the rapper's side animations depend on isPlayer); none for ids
    // without animations. Ids are matched exactly, in table order.
    static std::optional<CharacterEntry> tableEntry(const std::string& id, bool isPlayer = false);
    // Every id of the table, in matching order.
    static const std::vector<std::string>& tableIds();
    // Ids that dance in two poses and wait for the hair animations.
    static bool isGirlfriendId(std::string_view id);

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (x, y, character, isPlayer); a null or absent id is "bf".
    static Character* createInstance(const std::vector<Dynamic>& args);

protected:
    // The current animation's name, empty when there is none.
    std::string curAnimName() const { return animation.name(); }
};
