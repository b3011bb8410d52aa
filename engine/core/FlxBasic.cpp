/*
 * Provides the base state of engine objects: flags for the update and draw loops, and a life token
 * that others can watch without owning the object. Camera lists pair each pointer with such a
 * token and check it before handing the pointer out, so a destroyed camera drops out by itself.
 */
#include "core/FlxBasic.h"

#include "graphics/FlxCamera.h"

FlxCameraList::FlxCameraList(const std::vector<FlxCamera*>& cams)
{
    for (FlxCamera* c : cams)
        if (c) refs.push_back({c, c->lifeToken()});
}

std::vector<FlxCamera*> FlxCameraList::live() const
{
    std::vector<FlxCamera*> out;
    out.reserve(refs.size());
    forEachLive([&](FlxCamera* c) { out.push_back(c); });
    return out;
}

FlxCamera* FlxCameraList::front() const
{
    for (const Ref& r : refs)
        if (!r.token.expired()) return r.camera;
    return nullptr;
}

// Order counts. Expiry is compared as well, because a new camera can occupy the address of a
// deleted one.
bool FlxCameraList::operator==(const FlxCameraList& other) const
{
    if (refs.size() != other.refs.size()) return false;
    for (size_t i = 0; i < refs.size(); ++i)
        if (refs[i].camera != other.refs[i].camera || refs[i].token.expired() != other.refs[i].token.expired())
            return false;
    return true;
}

// The value 0 carries no meaning; only the shared ownership is used.
FlxBasic::FlxBasic() : life(std::make_shared<int>(0)) {}

FlxBasic::~FlxBasic()
{
    life.reset();
}

void FlxBasic::update(double) {}

void FlxBasic::draw() {}

// The life token is kept, so watchers still see the object and revive() can undo this.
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

// Tokens expire here although the memory remains until deletion. revive() does not bring the token
// back.
void FlxBasic::destroy()
{
    exists = false;
    life.reset();
}

// Built once, on the first call, on top of the parent's table. The casts require objects that
// really are FlxBasic.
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
