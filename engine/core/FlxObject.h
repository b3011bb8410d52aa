#pragma once

#include "core/FlxBasic.h"
#include "math/FlxPoint.h"

// An object with a position, a size and simple motion.
class FlxObject : public FlxBasic
{
public:
    FlxObject(double x = 0, double y = 0, double width = 0, double height = 0);

    double x = 0, y = 0;
    double width = 0, height = 0;
    double angle = 0;  // degrees
    FlxPoint scrollFactor{1, 1};
    FlxPoint velocity, acceleration, drag;
    bool moves = true;

    void update(double elapsed) override;

    virtual void setPosition(double nx = 0, double ny = 0);
    FlxPoint getMidpoint() const;
    // Where the object stands on `camera` (the default camera when null): position less the
    // camera's scroll times the scroll factor.
    FlxPoint getScreenPosition(const FlxCamera* camera = nullptr) const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

protected:
    // v' = v + a*dt when a != 0, else v moved toward 0 by drag*dt; x += (v + v')/2 * dt.
    void updateMotion(double elapsed);
};
