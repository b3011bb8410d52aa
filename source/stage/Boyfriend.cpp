/*
 * Runs the player-side rules that the base update leaves out for ids starting with "bf": it times
 * sung poses and moves on from finished miss and death animations, then hands over to
 * Character::update.
 */
#include "stage/Boyfriend.h"

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed)
{
    if (!debugMode) {
        // Read once, before playAnim can change it: a finished "singUPmiss" still counts as
        // singing in this update, and the timer drops to 0 in the next one, when the name is
        // "idle".
        const std::string name = curAnimName();
        if (name.starts_with("sing"))
            holdTimer += elapsed;
        else
            holdTimer = 0;

        // Drop into the idle at its eleventh frame, past the wind-up.
        if (name.ends_with("miss") && animation.finished())
            playAnim("idle", true, false, 10);

        if (name == "firstDeath" && animation.finished())
            playAnim("deathLoop");
    }
    Character::update(elapsed);
}

const ReflectTable& Boyfriend::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("Boyfriend", &Character::classTable());
        t.property(
            "stunned", [](const Reflectable& o) { return Dynamic(static_cast<const Boyfriend&>(o).stunned); },
            [](Reflectable& o, const Dynamic& v) { static_cast<Boyfriend&>(o).stunned = v.asBool(); });
        return t;
    }();
    return table;
}

Boyfriend* Boyfriend::createInstance(const std::vector<Dynamic>& args)
{
    auto at = [&](size_t i) { return i < args.size() ? args[i] : Dynamic(); };
    return new Boyfriend(at(0).asFloat(), at(1).asFloat(), at(2).isNull() ? "bf" : at(2).asString());
}
