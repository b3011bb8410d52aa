/*
 * Clips one rectangle to another; edges that merely touch count as apart and give zero size.
 */
#include "math/FlxRect.h"

#include <algorithm>

FlxRect FlxRect::intersection(const FlxRect& o) const
{
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(x + width, o.x + o.width), b = std::min(y + height, o.y + o.height);
    if (r <= l || b <= t) return {x, y, 0, 0};
    return {l, t, r - l, b - t};
}
