/*
 * Gives a rectangle its motion and its overlap tests, and publishes its fields by name for
 * scripts. Each update integrates velocity into position while `moves` is set. The tests compare
 * world positions unless screen space is asked for, in which case one camera is chosen first and
 * its scroll applied to both sides. Testing against a group walks its members until one hits.
 */
#include "core/FlxObject.h"

#include "core/FlxG.h"
#include "graphics/FlxCamera.h"

FlxObject::FlxObject(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

void FlxObject::update(double elapsed)
{
    FlxBasic::update(elapsed);
    // With `moves` false the velocity is frozen too, not just the position.
    if (moves) updateMotion(elapsed);
}

void FlxObject::updateMotion(double elapsed)
{
    // Moves by the mean of the old and new velocity, which is exact for constant acceleration
    // whatever the step length. From v = 100 with a = 60 over 0.5 s, v becomes 130 and pos gains
    // 57.5. Drag acts on an axis only while its acceleration is 0.
    auto axis = [elapsed](double& pos, double& v, double a, double d) {
        double v0 = v;
        if (a != 0) {
            v = v + a * elapsed;
        } else if (d != 0) {
            // Drag stops at zero instead of reversing the motion: with v = 5 and a step of 10
            // neither branch applies, so v becomes 0.
            double step = d * elapsed;
            if (v - step > 0)
                v -= step;
            else if (v + step < 0)
                v += step;
            else
                v = 0;
        }
        pos += 0.5 * (v0 + v) * elapsed;
    };
    axis(x, velocity.x, acceleration.x, drag.x);
    axis(y, velocity.y, acceleration.y, drag.y);
}

void FlxObject::setPosition(double nx, double ny)
{
    x = nx;
    y = ny;
}

FlxPoint FlxObject::getMidpoint() const
{
    return {x + width * 0.5, y + height * 0.5};
}

FlxPoint FlxObject::getScreenPosition(const FlxCamera* camera) const
{
    if (!camera) camera = FlxG::camera;
    if (!camera) return {x, y};
    // A factor of 0 pins the object to the screen and 1 moves it fully with the world; x = 500,
    // scroll 200 and factor 0.5 give 400.
    return {x - camera->scroll.x * scrollFactor.x, y - camera->scroll.y * scrollFactor.y};
}

namespace
{
// The explicit camera wins, then the object's first live one, then the first default, then the
// global one. An object whose own cameras are all deleted falls through to the defaults here.
const FlxCamera* cameraFor(const FlxObject& o, const FlxCamera* camera)
{
    if (camera) return camera;
    if (FlxCamera* own = o.cameras.front()) return own;
    if (!FlxCamera::defaultCameras.empty()) return FlxCamera::defaultCameras.front();
    return FlxG::camera;
}
}  // namespace

bool FlxObject::overlaps(const FlxObject& other, bool inScreenSpace, const FlxCamera* camera) const
{
    if (!exists || !other.exists) return false;
    FlxPoint a{x, y}, b{other.x, other.y};
    if (inScreenSpace) {
        // Both positions use this object's camera, even if `other` draws elsewhere; otherwise they
        // would not be comparable.
        const FlxCamera* cam = cameraFor(*this, camera);
        a = getScreenPosition(cam);
        b = other.getScreenPosition(cam);
    }
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return b.x < a.x + width && a.x < b.x + other.width && b.y < a.y + height && a.y < b.y + other.height;
}

bool FlxObject::overlaps(const FlxBasic& objectOrGroup, bool inScreenSpace, const FlxCamera* camera) const
{
    if (const auto* o = dynamic_cast<const FlxObject*>(&objectOrGroup)) return overlaps(*o, inScreenSpace, camera);
    if (!exists || !objectOrGroup.exists) return false;
    // The lambda calls this same overload, so nested groups are searched to any depth.
    return objectOrGroup.anyMember([&](const FlxBasic& m) { return overlaps(m, inScreenSpace, camera); });
}

bool FlxObject::overlapsPoint(const FlxPoint& point, bool inScreenSpace, const FlxCamera* camera) const
{
    if (!exists) return false;
    FlxPoint at{x, y};
    if (inScreenSpace) at = getScreenPosition(cameraFor(*this, camera));
    // Right and bottom edges are excluded, so a point on the border between two adjoining objects
    // hits just one.
    return point.x >= at.x && point.x < at.x + width && point.y >= at.y && point.y < at.y + height;
}

const ReflectTable& FlxObject::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("FlxObject", &FlxBasic::classTable());
        auto num = [&t](const char* name, double FlxObject::*field) {
            // `field` is captured by value because the accessors outlive this helper call.
            t.property(name, [field](const Reflectable& o) { return Dynamic(static_cast<const FlxObject&>(o).*field); },
                       [field](Reflectable& o, const Dynamic& v) { static_cast<FlxObject&>(o).*field = v.asFloat(); });
        };
        num("x", &FlxObject::x);
        num("y", &FlxObject::y);
        num("width", &FlxObject::width);
        num("height", &FlxObject::height);
        num("angle", &FlxObject::angle);
        // Vector members by dotted name, as scripts write them.
        auto vec = [&t](const char* name, FlxPoint FlxObject::*field, double FlxPoint::*axis) {
            t.property(name, [field, axis](const Reflectable& o) { return Dynamic(static_cast<const FlxObject&>(o).*field.*axis); },
                       [field, axis](Reflectable& o, const Dynamic& v) { static_cast<FlxObject&>(o).*field.*axis = v.asFloat(); });
        };
        vec("velocity.x", &FlxObject::velocity, &FlxPoint::x);
        vec("velocity.y", &FlxObject::velocity, &FlxPoint::y);
        vec("acceleration.x", &FlxObject::acceleration, &FlxPoint::x);
        vec("acceleration.y", &FlxObject::acceleration, &FlxPoint::y);
        vec("drag.x", &FlxObject::drag, &FlxPoint::x);
        vec("drag.y", &FlxObject::drag, &FlxPoint::y);
        vec("scrollFactor.x", &FlxObject::scrollFactor, &FlxPoint::x);
        vec("scrollFactor.y", &FlxObject::scrollFactor, &FlxPoint::y);
        t.property("moves", [](const Reflectable& o) { return Dynamic(static_cast<const FlxObject&>(o).moves); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<FlxObject&>(o).moves = v.asBool(); });
        t.method("setPosition", [](Reflectable& o, const std::vector<Dynamic>& a) {
            // A missing argument counts as 0, so passing x alone also moves y to 0.
            static_cast<FlxObject&>(o).setPosition(a.size() > 0 ? a[0].asFloat() : 0, a.size() > 1 ? a[1].asFloat() : 0);
            return Dynamic();
        });
        return t;
    }();
    return table;
}
