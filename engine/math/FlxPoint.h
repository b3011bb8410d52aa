#pragma once

#include <cmath>

// A plain 2D point or vector. A value type: `get` mirrors the engine's pooled form at call
// sites, and `put` has nothing to give back.
struct FlxPoint
{
    double x = 0, y = 0;

    FlxPoint() = default;
    FlxPoint(double px, double py) : x(px), y(py) {}
    static FlxPoint get(double px = 0, double py = 0) { return {px, py}; }
    void put() {}

    FlxPoint& set(double px = 0, double py = 0)
    {
        x = px;
        y = py;
        return *this;
    }
    FlxPoint& add(double dx, double dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    FlxPoint& subtract(double dx, double dy)
    {
        x -= dx;
        y -= dy;
        return *this;
    }
    FlxPoint& scale(double factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }
    FlxPoint& copyFrom(const FlxPoint& other) { return set(other.x, other.y); }
    double distanceTo(const FlxPoint& other) const { return std::hypot(other.x - x, other.y - y); }
    double length() const { return std::hypot(x, y); }

    FlxPoint operator+(const FlxPoint& o) const { return {x + o.x, y + o.y}; }
    FlxPoint operator-(const FlxPoint& o) const { return {x - o.x, y - o.y}; }
    FlxPoint operator*(double k) const { return {x * k, y * k}; }
    bool operator==(const FlxPoint&) const = default;
};
