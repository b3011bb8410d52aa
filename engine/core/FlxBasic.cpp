#include "core/FlxBasic.h"

FlxBasic::FlxBasic() : life(std::make_shared<int>(0)) {}

FlxBasic::~FlxBasic()
{
    life.reset();
}

void FlxBasic::update(double) {}

void FlxBasic::draw() {}

void FlxBasic::kill()
{
    alive = false;
    exists = false;
}

void FlxBasic::revive()
{
    alive = true;
    exists = true;
}

void FlxBasic::destroy()
{
    exists = false;
    life.reset();
}

const ReflectTable& FlxBasic::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("FlxBasic", &Reflectable::classTable());
        t.property("ID", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBasic&>(o).ID); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxBasic&>(o).ID = v.asInt(); });
        t.property("active", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBasic&>(o).active); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxBasic&>(o).active = v.asBool(); });
        t.property("visible", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBasic&>(o).visible); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxBasic&>(o).visible = v.asBool(); });
        t.property("alive", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBasic&>(o).alive); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxBasic&>(o).alive = v.asBool(); });
        t.property("exists", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBasic&>(o).exists); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxBasic&>(o).exists = v.asBool(); });
        return t;
    }();
    return table;
}
