#pragma once

// A plain 2D point or vector.
struct FlxPoint
{
    double x = 0, y = 0;

    FlxPoint() = default;
    FlxPoint(double px, double py) : x(px), y(py) {}
    FlxPoint& set(double px = 0, double py = 0)
    {
        x = px;
        y = py;
        return *this;
    }
    bool operator==(const FlxPoint&) const = default;
};
