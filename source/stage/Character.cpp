/*
 * Turns a character id into a sprite: tableEntry picks the sheet, animations, offset file and
 * start pose, and the constructor loads them in that order, then mirrors the sprite for the
 * player's side. After that, poses change through playAnim, which also places the sprite by the
 * offset stored under the pose's name. update counts how long a sung pose has been held and calls
 * dance() to leave it, and dance() picks the resting pose. These steps branch on curCharacter, so
 * an id without an entry goes through the same calls, only without a sheet.
 */
#include "stage/Character.h"

#include <climits>
#include <stdexcept>
#include <utility>

#include "app/Conductor.h"
#include "app/CoolUtil.h"
#include "app/Paths.h"
#include "play/SongNames.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/Hex.h"

namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}


std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

CharacterAnim byPrefix(std::string name, std::string prefix, bool looped = false, double fps = 24)
{
    return {std::move(name), std::move(prefix), std::nullopt, fps, looped};
}

CharacterAnim byIndices(std::string name, std::string prefix, std::vector<int> indices, bool looped = false,
                        double fps = 24)
{
    return {std::move(name), std::move(prefix), std::move(indices), fps, looped};
}

std::vector<CharacterAnim> playerSet()
{
    // The closing 0 in prefixes such as "BF NOTE UP0" matches the start of the frame number and
    // keeps out the "BF NOTE UP MISS" frames, which the shorter "BF NOTE UP" would also take in.
    return {
        byPrefix("idle", "BF idle dance"),
        byPrefix("singUP", "BF NOTE UP0"),
        byPrefix("singLEFT", "BF NOTE LEFT0"),
        byPrefix("singRIGHT", "BF NOTE RIGHT0"),
        byPrefix("singDOWN", "BF NOTE DOWN0"),
        byPrefix("singUPmiss", "BF NOTE UP MISS"),
        byPrefix("singLEFTmiss", "BF NOTE LEFT MISS"),
        byPrefix("singRIGHTmiss", "BF NOTE RIGHT MISS"),
        byPrefix("singDOWNmiss", "BF NOTE DOWN MISS"),
        byPrefix("hey", "BF HEY"),
        byPrefix("firstDeath", "BF dies"),
        // Not looped: the player's update starts it after "firstDeath" and the game-over screen
        // replays it on its beats.
        byPrefix("deathLoop", "BF Dead Loop"),
        byPrefix("deathConfirm", "BF Dead confirm"),
        byPrefix("scared", "BF idle shaking", true),
    };
}

std::vector<CharacterAnim> opponentSet()
{
    return {
        byPrefix("idle", "Dad idle dance"),
        byPrefix("singUP", "Dad Sing Note UP"),
        byPrefix("singRIGHT", "Dad Sing Note RIGHT"),
        byPrefix("singDOWN", "Dad Sing Note DOWN"),
        byPrefix("singLEFT", "Dad Sing Note LEFT"),
    };
}

std::vector<CharacterAnim> girlfriendSet()
{
    // The left sway opens on frame 30 and then runs 0 to 14, 16 frames in all; the right one takes
    // the 15 frames 15 to 29.
    std::vector<int> left{30};
    for (int i : range(0, 14))
        left.push_back(i);
    return {
        byPrefix("cheer", "GF Cheer"),
        byPrefix("singLEFT", "GF left note"),
        byPrefix("singRIGHT", "GF Right Note"),
        byPrefix("singUP", "GF Up Note"),
        byPrefix("singDOWN", "GF Down Note"),
        byIndices("sad", "gf sad", range(0, 12)),
        byIndices("danceLeft", "GF Dancing Beat", left),
        byIndices("danceRight", "GF Dancing Beat", range(15, 29)),
        byIndices("hairBlow", "GF Dancing Beat Hair blowing", range(0, 3), true),
        byIndices("hairFall", "GF Dancing Beat Hair Landing", range(0, 11)),
        byPrefix("scared", "GF FEAR", true),
    };
}

std::vector<CharacterAnim> personaSet(const std::string& stem)
{
    return {
        byPrefix("idle", stem + "_Idle", true),
        byPrefix("singUP", stem + "_Up", true),
        byPrefix("singRIGHT", stem + "_Right", true),
        byPrefix("singDOWN", stem + "_Down", true),
        byPrefix("singLEFT", stem + "_Left", true),
    };
}

std::vector<CharacterAnim> monsterSet()
{
    return {
        byPrefix("idle", "monster idle"),
        byPrefix("singUP", "monster up note"),
        byPrefix("singDOWN", "monster down"),
        byPrefix("singLEFT", "Monster left note"),
        byPrefix("singRIGHT", "Monster Right note"),
    };
}

// The rapper's sheet faces the other way: on the opponent's side its left and right are crossed.
std::vector<CharacterAnim> rapperSet(bool isPlayer)
{
    std::vector<CharacterAnim> set = {
        byPrefix("idle", "Sorrel idle"),
        byPrefix("singUP", "Sorrel up note"),
        byPrefix("singDOWN", "Sorrel down note"),
    };
    // Not the final mapping for a player: the constructor later trades the left and right frames
    // of any id that does not start with "bf".
    if (isPlayer) {
        set.push_back(byPrefix("singLEFT", "Sorrel left note"));
        set.push_back(byPrefix("singRIGHT", "Sorrel right note"));
        set.push_back(byPrefix("singRIGHTmiss", "Sorrel right miss"));
        set.push_back(byPrefix("singLEFTmiss", "Sorrel left miss"));
    } else {
        set.push_back(byPrefix("singLEFT", "Sorrel right note"));
        set.push_back(byPrefix("singRIGHT", "Sorrel left note"));
        set.push_back(byPrefix("singRIGHTmiss", "Sorrel left miss"));
        set.push_back(byPrefix("singLEFTmiss", "Sorrel right miss"));
    }
    set.push_back(byPrefix("singUPmiss", "Sorrel up miss", true));
    set.push_back(byPrefix("singDOWNmiss", "Sorrel down miss", true));
    return set;
}

// There is no "idle" here, because dance() alternates the two dance poses for this id. At 12
// frames a second the left one's three frames last 0.25 seconds and the right one's four about
// 0.33.
std::vector<CharacterAnim> duoSet()
{
    return {
        byPrefix("singUP", "spooky UP NOTE0"),
        byPrefix("singDOWN", "spooky DOWN note0"),
        byPrefix("singLEFT", "note sing left0"),
        byPrefix("singRIGHT", "spooky sing right0"),
        byIndices("danceLeft", "spooky dance idle", {0, 2, 6}, false, 12),
        byIndices("danceRight", "spooky dance idle", {8, 10, 12, 14}, false, 12),
        byPrefix("tessikA", "tessikA 0"),
        byPrefix("nimbetHic", "nimbetHic 0"),
    };
}

const std::string& kRapperId = SongNames::rapperOpponent;

// Trades only the frame lists; name, speed and looping stay with each animation. Does nothing
// unless both exist.
void swapFrames(FlxAnimationController& animation, const char* a, const char* b)
{
    FlxAnimation* first = animation.getByName(a);
    FlxAnimation* second = animation.getByName(b);
    if (first && second)
        std::swap(first->frames, second->frames);
}

}  // namespace

const std::vector<std::string>& Character::tableIds()
{
    // Kept by hand beside the branches of tableEntry: an id added to one must be added to the
    // other.
    static const std::vector<std::string> ids = {
        "bf", "bf-scared", "dad", "gf", "gf-sus", "vessa", "vessa2", "vessaKnight", "vessaKnightP2", "monster",
        kRapperId, "spooky",
    };
    return ids;
}

std::optional<CharacterEntry> Character::tableEntry(const std::string& id, bool isPlayer)
{
    auto sheet = [&](std::string key, std::vector<CharacterAnim> anims, std::string start = "idle", bool flip = false) {
        return CharacterEntry{id, true, std::move(key), std::move(anims), id, std::move(start), flip};
    };
    auto plain = [&](std::string name, std::vector<CharacterAnim> anims, std::string offsets) {
        return CharacterEntry{id, false, std::move(name), std::move(anims), std::move(offsets), "idle", false};
    };
    if (id == "bf")
        return sheet("BOYFRIEND", playerSet(), "idle", true);
    if (id == "bf-scared")
        return sheet("bfScared", playerSet(), "idle", true);
    if (id == "dad")
        return sheet("Dad_Assets", opponentSet());
    if (id == "gf")
        return sheet("GF_assets", girlfriendSet(), "danceRight");
    if (id == "gf-sus")
        return sheet("GF_sus", girlfriendSet(), "danceRight");
    if (id == "vessa")
        return plain("vessa", personaSet("Vessa"), isPlayer ? "vessaP1" : "vessa");
    if (id == "vessa2")
        return plain("vessa2", personaSet("VessaP2"), "vessa2");
    if (id == "vessaKnight")
        return plain("vessaKnight", personaSet("VessaKnight"), "vessaKnight");
    if (id == "vessaKnightP2")
        return plain("vessaKnightP2", personaSet("VessaKnightP2"), "vessaKnightP2");
    if (id == "monster")
        return sheet("Monster_Assets", monsterSet());
    if (id == kRapperId)
        return sheet("Sorrel_Assets", rapperSet(isPlayer), "idle", true);
    if (id == "spooky")
        return sheet("spooky_kids_assets", duoSet(), "danceRight");
    // An unknown id is no error: the constructor then skips the sheet, animations and offsets.
    return std::nullopt;
}

// Decides who alternates dance poses in dance(). It includes ids that tableEntry does not know,
// such as "gf-car"; the extra rules in playAnim and update apply to "gf" alone.
bool Character::isGirlfriendId(std::string_view id)
{
    return id == "gf" || id == "gf-car" || id == "gf-christmas" || id == "gf-pixel" || id == "gf-sus";
}

Character::Character(double x, double y, const std::string& character, bool player)
    : FlxSprite(x, y), isPlayer(player)
{
    // Set first, because playAnim and dance() below choose their branch by it.
    curCharacter = character;
    if (FlxG::save.data.get("antialiasing").asBool())
        antialiasing = true;

    if (auto entry = tableEntry(curCharacter, isPlayer)) {
        FlxFramesPtr atlas = entry->characterSheet
                                 ? Paths::getSparrowAtlas(entry->sheet, "shared", true)
                                 : Paths::getSparrowAtlas("characters/" + entry->sheet, "shared");
        setFrames(atlas);
        if (curCharacter == "bf" || curCharacter == "bf-scared")
            trace(std::to_string(numFrames()));
        for (const CharacterAnim& a : entry->animations) {
            if (a.indices)
                animation.addByIndices(a.name, a.prefix, *a.indices, "", a.frameRate, a.looped, false);
            else
                animation.addByPrefix(a.name, a.prefix, a.frameRate, a.looped, false);
        }
        // Offsets must be loaded before the start pose is played: playAnim looks them up and would
        // otherwise set the offset to (0, 0).
        loadOffsetFile(entry->offsets);
        playAnim(entry->start);
        if (entry->flip)
            flipX = true;
    }

    dance();

    if (isPlayer) {
        // Inverts what the entry chose: "bf" was set to true above, so a player "bf" ends
        // unmirrored, while one on the opponent's side stays mirrored.
        flipX = !flipX;
        // The sheets face the opponent's side; mirrored, their left and right poses trade places.
        if (!startsWith(curCharacter, "bf")) {
            // Offsets are stored by pose name and are not swapped along. The current animation is
            // a resting pose at this point, so its own frames are not exchanged while it plays.
            swapFrames(animation, "singLEFT", "singRIGHT");
            if (animation.exists("singRIGHTmiss"))
                swapFrames(animation, "singLEFTmiss", "singRIGHTmiss");
        }
    }
}

void Character::update(double elapsed)
{
    // Ids starting with "bf" are left out: Boyfriend::update runs their timer, and nothing here
    // ends their sung poses.
    if (!startsWith(curCharacter, "bf")) {
        if (startsWith(curAnimName(), "sing"))
            holdTimer += elapsed;
        // The hold is counted in song steps, with stepCrochet in milliseconds: at 100 ms a step,
        // "dad" returns after 0.61 seconds and the others after 0.4.
        const double steps = curCharacter == "dad" ? 6.1 : 4;
        // Runs every frame, singing or not: the play state resets the timer on each sung note.
        if (holdTimer >= Conductor::stepCrochet * steps * 0.001) {
            dance();
            holdTimer = 0;
        }
    }
    // dance() returns early on any "hair" animation, so the way back to dancing is a direct
    // playAnim here.
    if (curCharacter == "gf" && curAnimName() == "hairFall" && animation.finished())
        playAnim("danceRight");
    FlxSprite::update(elapsed);
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame)
{
    // Ids without animations get asked on every beat; skip the engine's unknown-name trace.
    if (animation.exists(animName))
        animation.play(animName, force, reversed, frame);

    // Done even if the animation was not found, so the offset follows the last name asked for. A
    // name without an entry goes back to (0, 0) rather than keeping the previous pose's offset.
    auto it = animOffsets.find(animName);
    if (it != animOffsets.end())
        offset.set(it->second[0], it->second[1]);
    else
        offset.set(0, 0);

    // dance() inverts the flag before choosing, so a left note leads on to "danceLeft" and a right
    // note to "danceRight". An up or down note flips it, so after one such note the next dance
    // repeats the last side, and after two it alternates as usual.
    if (curCharacter == "gf") {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        if (animName == "singUP" || animName == "singDOWN")
            danced = !danced;
    }
}

void Character::dance()
{
    // update still clears the hold timer when this returns early, so in debug mode a sung pose
    // stays until something else plays another.
    if (debugMode)
        return;
    if (isGirlfriendId(curCharacter)) {
        // The hair animations finish before the dance resumes.
        if (startsWith(curAnimName(), "hair"))
            return;
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
    } else if (curCharacter == "spooky") {
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
    } else {
        playAnim("idle");
    }
}

void Character::addOffset(const std::string& name, double x, double y)
{
    animOffsets[name] = {x, y};
}

// Reads the leading number and ignores what follows: "12px" gives 12, "0x1F" gives 31, and an
// empty or non-numeric field gives 0. Hex is tested before the sign is taken off, so "-0x10" stops
// at the x and gives 0.
int Character::parseOffsetValue(std::string_view field)
{
    long long value = 0;
    auto clampAdd = [&](int digit, int base) {
        // Growth stops at the first value at or above INT_MAX, so a long run of digits cannot
        // overflow the long long. "9999999999" passes the limit at its tenth digit and is cut to
        // 2147483647 at the end.
        if (value < INT_MAX)
            value = value * base + digit;
    };
    if (startsWith(field, "0x") || startsWith(field, "0X")) {
        for (char c : field.substr(2)) {
            int d = hexDigitValue(c);
            if (d < 0)
                break;
            clampAdd(d, 16);
        }
        return static_cast<int>(std::min<long long>(value, INT_MAX));
    }
    bool negative = false;
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    for (char c : field) {
        if (c < '0' || c > '9')
            break;
        clampAdd(c - '0', 10);
    }
    value = std::min<long long>(value, INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

// Adds to the offsets already held rather than clearing them. Each line is a name, x and y:
// "singUP -6 50" stores (-6, 50). If the file cannot be read, nothing is added and playAnim uses
// (0, 0) for names it does not find.
void Character::loadOffsetFile(const std::string& character)
{
    std::vector<std::string> lines;
    try {
        lines = CoolUtil::coolTextFile(Paths::txt("images/characters/" + character + "Offsets", "shared"));
    } catch (const std::exception&) {
        return;  // already traced by the asset layer
    }
    for (const std::string& line : lines) {
        // Split at every single space: two spaces in a row make an empty field.
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        for (;;) {
            size_t sp = rest.find(' ');
            // Runs before the end test, so there is at least one field and fields[0] below is
            // valid even for an empty line. "idle", two spaces and "5" give "idle", an empty field
            // and "5", and so the offset (0, 5).
            fields.push_back(rest.substr(0, sp));
            if (sp == std::string_view::npos)
                break;
            rest.remove_prefix(sp + 1);
        }
        int ox = fields.size() > 1 ? parseOffsetValue(fields[1]) : 0;
        int oy = fields.size() > 2 ? parseOffsetValue(fields[2]) : 0;
        addOffset(std::string(fields[0]), ox, oy);
    }
}

const ReflectTable& Character::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("Character", &FlxSprite::classTable());
        // These helpers capture nothing and are copied into the accessors by [=]; captured by
        // reference, they would be gone once the table is built. The static_cast is unchecked, so
        // the table may only serve a Character or a class derived from it.
        auto self = [](const Reflectable& o) -> const Character& { return static_cast<const Character&>(o); };
        auto mut = [](Reflectable& o) -> Character& { return static_cast<Character&>(o); };
        auto arg = [](const std::vector<Dynamic>& a, size_t i) -> const Dynamic& {
            static const Dynamic none;
            return i < a.size() ? a[i] : none;
        };
        // Has no setter, and each read builds a new record, so editing that record changes nothing
        // here; addOffset is the way in.
        t.property("animOffsets", [=](const Reflectable& o) {
            Dynamic r = Dynamic::record();
            for (const auto& [name, xy] : self(o).animOffsets) {
                Dynamic pair = Dynamic::array();
                pair.push(Dynamic::number(xy[0]));
                pair.push(Dynamic::number(xy[1]));
                r.set(name, pair);
            }
            return r;
        });
        t.property(
            "debugMode", [=](const Reflectable& o) { return Dynamic(self(o).debugMode); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).debugMode = v.asBool(); });
        t.property(
            "isPlayer", [=](const Reflectable& o) { return Dynamic(self(o).isPlayer); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).isPlayer = v.asBool(); });
        // Writing the id loads nothing: sheet, animations and offsets stay, while dance(), update
        // and playAnim start to follow the new id's rules.
        t.property(
            "curCharacter", [=](const Reflectable& o) { return Dynamic(self(o).curCharacter); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).curCharacter = v.asString(); });
        t.property(
            "holdTimer", [=](const Reflectable& o) { return Dynamic(self(o).holdTimer); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).holdTimer = v.asFloat(); });
        t.property(
            "danced", [=](const Reflectable& o) { return Dynamic(self(o).danced); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).danced = v.asBool(); });
        t.method("addOffset", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).addOffset(arg(a, 0).asString(), arg(a, 1).asFloat(), arg(a, 2).asFloat());
            return Dynamic();
        });
        t.method("dance", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).dance();
            return Dynamic();
        });
        t.method("loadOffsetFile", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).loadOffsetFile(arg(a, 0).asString());
            return Dynamic();
        });
        t.method("playAnim", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).playAnim(arg(a, 0).asString(), arg(a, 1).asBool(), arg(a, 2).asBool(), arg(a, 3).asInt());
            return Dynamic();
        });
        t.method("update", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).update(arg(a, 0).asFloat());
            return Dynamic();
        });
        return t;
    }();
    return table;
}

// A null or absent id gives "bf". The object comes from new and is not kept here, so the caller
// must take it over.
Character* Character::createInstance(const std::vector<Dynamic>& args)
{
    auto at = [&](size_t i) { return i < args.size() ? args[i] : Dynamic(); };
    return new Character(at(0).asFloat(), at(1).asFloat(), at(2).isNull() ? "bf" : at(2).asString(), at(3).asBool());
}
