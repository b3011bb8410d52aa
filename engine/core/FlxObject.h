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

    // Whether the two boxes share some area (touching edges do not). In world space both are
    // compared where they stand; in screen space each is placed on `camera` (the object's
    // first camera, else the default one) with its own scroll factor. An object that does
    // not exist never overlaps.
    bool overlaps(const FlxObject& other, bool inScreenSpace = false, const FlxCamera* camera = nullptr) const;
    // A group: true when any existing member overlaps, nested groups searched too. Any other
    // object that is no FlxObject never overlaps.
    bool overlaps(const FlxBasic& objectOrGroup, bool inScreenSpace = false, const FlxCamera* camera = nullptr) const;
    // Whether the point lies in the box (left and top edges in, right and bottom out). In world
    // space the point is in world coordinates; in screen space it is in `camera`'s view
    // coordinates and the box is placed there with its scroll factor.
    bool overlapsPoint(const FlxPoint& point, bool inScreenSpace = false, const FlxCamera* camera = nullptr) const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

protected:
    // v' = v + a*dt when a != 0, else v moved toward 0 by drag*dt; x += (v + v')/2 * dt.
    void updateMotion(double elapsed);
};
