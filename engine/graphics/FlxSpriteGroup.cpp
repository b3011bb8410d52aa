/*
 * Makes many sprites follow one by remembering the field values last handed to the members and
 * passing on what has changed since. sync does this and then recomputes the size; adding,
 * removing, updating and drawing all begin with it, so pending changes settle before the member
 * list is used. The members hold absolute positions, which lets each move on its own between
 * syncs.
 */
#include "graphics/FlxSpriteGroup.h"

#include <algorithm>
#include <limits>

// The remembered position starts at the given one, so the first sync sees no movement.
FlxSpriteGroup::FlxSpriteGroup(double px, double py, int maxSize) : FlxSprite(px, py), group(maxSize), lastX(px), lastY(py)
{
}

FlxSpriteGroup::~FlxSpriteGroup() = default;

void FlxSpriteGroup::preAdd(FlxSprite* s)
{
    s->x += x;
    s->y += y;
    s->alpha *= alpha;
    s->scrollFactor = scrollFactor;
    // A group without cameras leaves the member's own list in place.
    if (!cameras.empty()) s->cameras = cameras;
}

FlxSprite* FlxSpriteGroup::add(FlxSprite* s)
{
    // Settles a pending move before the newcomer joins. If the group went from 0 to 100 and a
    // sprite at 5 is added, it lands at 105; without this, the next sync would add the 100 again.
    sync();
    if (!s || group.contains(s)) return s;
    group.add(s);
    if (group.contains(s)) preAdd(s);  // a full group leaves it out
    refreshSize();
    return s;
}

FlxSprite* FlxSpriteGroup::insert(int position, FlxSprite* s)
{
    sync();
    if (!s || group.contains(s)) return s;
    group.insert(position, s);
    if (group.contains(s)) preAdd(s);
    refreshSize();
    return s;
}

FlxSprite* FlxSpriteGroup::remove(FlxSprite* s, bool splice)
{
    sync();
    if (!s || !group.contains(s)) return s;
    group.remove(s, splice);
    // Only the position is undone; alpha, scrollFactor and cameras stay as the group set them.
    s->x -= x;
    s->y -= y;
    refreshSize();
    return s;
}

void FlxSpriteGroup::setPosition(double nx, double ny)
{
    x = nx;
    y = ny;
    sync();
}

void FlxSpriteGroup::sync()
{
    double dx = x - lastX, dy = y - lastY, da = angle - lastAngle;
    bool alphaChanged = alpha != lastAlpha;
    // A ratio keeps the members' relative opacity: when the group goes from 1 to 0.5, a member at
    // 0.8 goes to 0.4.
    double factor = lastAlpha > 0 ? alpha / lastAlpha : 0;
    bool visChanged = visible != lastVisible;
    bool scrollChanged = !(scrollFactor == lastScroll);
    bool camChanged = cameras != lastCameras;
    if (dx != 0 || dy != 0 || da != 0 || alphaChanged || visChanged || scrollChanged || camChanged) {
        alpha = std::clamp(alpha, 0.0, 1.0);
        group.forEach([&](FlxSprite* s) {
            s->x += dx;
            s->y += dy;
            // Each member turns about its own origin; its position doesn't orbit the group.
            s->angle += da;
            if (alphaChanged) {
                // From a group alpha of 0 the ratio is lost; the members take the group's.
                s->alpha = lastAlpha > 0 ? std::clamp(s->alpha * factor, 0.0, 1.0) : alpha;
            }
            if (visChanged) s->visible = visible;
            if (scrollChanged) s->scrollFactor = scrollFactor;
            if (camChanged) s->cameras = cameras;
        });
        // Recorded after the members are changed; otherwise the same difference would be applied
        // again at every sync.
        lastX = x;
        lastY = y;
        lastAngle = angle;
        lastAlpha = alpha;
        lastVisible = visible;
        lastScroll = scrollFactor;
        lastCameras = cameras;
    }
    // Runs even without a group change, as members may have moved or resized by themselves.
    refreshSize();
}

void FlxSpriteGroup::refreshSize()
{
    // Starts from inverted extremes so the first member sets all four edges. Members at 110 (20
    // wide) and 150 (30 wide) give width 180 - 110 = 70; x and y of the group are not touched.
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double minY = minX, maxY = maxX;
    bool any = false;
    group.forEach([&](FlxSprite* s) {
        minX = std::min(minX, s->x);
        minY = std::min(minY, s->y);
        maxX = std::max(maxX, s->x + s->width);
        maxY = std::max(maxY, s->y + s->height);
        any = true;
    });
    width = any ? maxX - minX : 0;
    height = any ? maxY - minY : 0;
}

void FlxSpriteGroup::update(double elapsed)
{
    sync();
    group.update(elapsed);
    // The group's own motion moves the members through the next sync.
    if (moves) updateMotion(elapsed);
}

void FlxSpriteGroup::draw()
{
    // Picks up the motion added at the end of update, so it shows in the same frame.
    sync();
    group.draw();
}

void FlxSpriteGroup::kill()
{
    group.kill();
    FlxSprite::kill();
}

void FlxSpriteGroup::revive()
{
    // Revives members that were killed individually before the group was, too.
    group.forEach([](FlxSprite* s) { s->revive(); });
    FlxSprite::revive();
}

void FlxSpriteGroup::destroy()
{
    if (isDestroyed()) return;
    group.destroy();
    FlxSprite::destroy();
}

const ReflectTable& FlxSpriteGroup::classTable()
{
    static const ReflectTable table = [] {
        // With the sprite table as parent, fields such as alpha set by name are plain writes that
        // reach the members at the next sync.
        ReflectTable t("FlxSpriteGroup", &FlxSprite::classTable());
        t.property("length", [](const Reflectable& o) { return Dynamic(static_cast<const FlxSpriteGroup&>(o).length()); });
        return t;
    }();
    return table;
}
