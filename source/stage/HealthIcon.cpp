/*
 * Shows a character's face icon, reloading its picture whenever the id changes and optionally
 * following another sprite. The constructor stores the id and side before it loads the picture,
 * because loading reads the side. Swapping to the old face and back goes through the same loading
 * path, with the stored id as the way back. The reflection table offers the same fields and
 * methods to scripts.
 */
#include "stage/HealthIcon.h"

#include <algorithm>

#include "app/Paths.h"
#include "core/FlxG.h"

HealthIcon::HealthIcon(const std::string& character, bool player) : FlxSprite(0, 0), char_(character), isPlayer(player)
{
    // Smoothing is touched only when the saved option is on, and is decided from the constructor's
    // id; changeIcon does not revisit it.
    if (FlxG::save.data.get("antialiasing").asBool())
        antialiasing = std::find(pixelArtIds.begin(), pixelArtIds.end(), character) == pixelArtIds.end();
    changeIcon(character);
    scrollFactor.set(0, 0);
}

std::string HealthIcon::iconId(std::string_view character)
{
    if (character == "bf-pixel" || character == "bf-old")
        return std::string(character);
    // "gf-pixel" becomes "gf". Without a dash, find returns npos and substr keeps the whole id.
    return std::string(character.substr(0, character.find('-')));
}

// Neither char_ nor isOldIcon is updated here. The animation's last argument mirrors the picture
// for the player's side, so a later change to isPlayer shows only after the next call.
void HealthIcon::changeIcon(const std::string& character)
{
    const std::string id = iconId(character);
    loadGraphic(Paths::image("icons/icon-" + id), true, 150, 150);
    // Rate 0: the face changes only when a user sets the frame.
    animation.add(id, {0, 1}, 0, false, isPlayer);
    // A missing image may leave no animation to play, hence the check.
    if (animation.exists(id))
        animation.play(id);
}

void HealthIcon::swapOldIcon()
{
    isOldIcon = !isOldIcon;
    if (isOldIcon)
        changeIcon("bf-old");
    else
        changeIcon(char_);
}

void HealthIcon::update(double elapsed)
{
    FlxSprite::update(elapsed);
    // Placed after the base update, so the tracker overrides any movement made there. A tracker at
    // x 100 and 200 wide puts the icon at x 310, 30 above the tracker's top.
    if (FlxSprite* tracker = sprTracker.get())
        setPosition(tracker->x + tracker->width + 10, tracker->y - 30);
}

const ReflectTable& HealthIcon::classTable()
{
    // Built once, on first use, and shared by all icons. The casts rely on the table being used
    // only with HealthIcon objects.
    static const ReflectTable table = [] {
        ReflectTable t("HealthIcon", &FlxSprite::classTable());
        auto self = [](const Reflectable& o) -> const HealthIcon& { return static_cast<const HealthIcon&>(o); };
        auto mut = [](Reflectable& o) -> HealthIcon& { return static_cast<HealthIcon&>(o); };
        // Writing "char" or the flags only stores the value; no picture is reloaded.
        t.property(
            "char", [=](const Reflectable& o) { return Dynamic(self(o).char_); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).char_ = v.asString(); });
        t.property(
            "isPlayer", [=](const Reflectable& o) { return Dynamic(self(o).isPlayer); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).isPlayer = v.asBool(); });
        t.property(
            "isOldIcon", [=](const Reflectable& o) { return Dynamic(self(o).isOldIcon); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).isOldIcon = v.asBool(); });
        // Sprites cross the script bridge by id, not as values: only whether one is set shows here.
        t.property("sprTracker", [=](const Reflectable& o) { return Dynamic(self(o).sprTracker.get() != nullptr); });
        t.method("changeIcon", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).changeIcon(a.empty() ? std::string("bf") : a[0].asString("bf"));
            return Dynamic();
        });
        t.method("swapOldIcon", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).swapOldIcon();
            return Dynamic();
        });
        t.method("update", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).update(a.empty() ? 0.0 : a[0].asFloat());
            return Dynamic();
        });
        return t;
    }();
    return table;
}

HealthIcon* HealthIcon::createInstance(const std::vector<Dynamic>& args)
{
    const Dynamic none;
    // The reference may bind to the local `none`, which therefore has to outlive it.
    const Dynamic& c = args.size() > 0 ? args[0] : none;
    return new HealthIcon(c.isNull() ? "bf" : c.asString(), args.size() > 1 && args[1].asBool());
}
