#pragma once

// A plain axis-aligned rectangle. It is a value type: `get` exists so that call sites read as
// the engine's pooled form (`FlxRect::get(...)`), but there is nothing to give back, and `put`
// does nothing.
struct FlxRect
{
    double x = 0, y = 0, width = 0, height = 0;

    FlxRect() = default;
    FlxRect(double rx, double ry, double w, double h) : x(rx), y(ry), width(w), height(h) {}
    static FlxRect get(double rx = 0, double ry = 0, double w = 0, double h = 0) { return {rx, ry, w, h}; }
    void put() {}

    FlxRect& set(double rx = 0, double ry = 0, double w = 0, double h = 0)
    {
        x = rx;
        y = ry;
        width = w;
        height = h;
        return *this;
    }
    double left() const { return x; }
    double right() const { return x + width; }
    double top() const { return y; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool containsPoint(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool overlaps(const FlxRect& o) const
    {
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }
    // The common part of both rectangles; empty (zero size at this one's corner) when apart.
    FlxRect intersection(const FlxRect& o) const;
    bool operator==(const FlxRect&) const = default;
};
