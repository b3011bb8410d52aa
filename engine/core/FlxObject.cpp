#include "core/FlxObject.h"

FlxObject::FlxObject(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

void FlxObject::update(double elapsed)
{
    FlxBasic::update(elapsed);
    if (moves) updateMotion(elapsed);
}

void FlxObject::updateMotion(double elapsed)
{
    auto axis = [elapsed](double& pos, double& v, double a, double d) {
        double v0 = v;
        if (a != 0) {
            v = v + a * elapsed;
        } else if (d != 0) {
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

FlxPoint FlxObject::getScreenPosition(const FlxCamera*) const
{
    // Camera scroll is applied once cameras exist.
    return {x, y};
}

const ReflectTable& FlxObject::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("FlxObject", &FlxBasic::classTable());
        auto num = [&t](const char* name, double FlxObject::*field) {
            t.property(name, [field](const Reflectable& o) { return Dynamic(static_cast<const FlxObject&>(o).*field); },
                       [field](Reflectable& o, const Dynamic& v) { static_cast<FlxObject&>(o).*field = v.asFloat(); });
        };
        num("x", &FlxObject::x);
        num("y", &FlxObject::y);
        num("width", &FlxObject::width);
        num("height", &FlxObject::height);
        num("angle", &FlxObject::angle);
        return t;
    }();
    return table;
}
