#pragma once

#include <functional>
#include <vector>

#include "core/FlxGroup.h"
#include "graphics/FlxSprite.h"

// Sprites moved, faded and shown together. Members are placed relative to the group: adding a
// member moves it by the group's position and multiplies its alpha by the group's, and removing
// it moves it back.
//
// The group's x, y, alpha, visible, angle, scrollFactor and cameras are plain fields; changes
// reach the members at the group's next update or draw (or `sync()`, or setPosition at once):
// x/y/angle move every member by the change, alpha multiplies by the ratio, visible,
// scrollFactor and cameras are copied. The group's hitbox (x, y, width, height) then spans
// its members.
//
// Ownership: the group owns its members (see FlxTypedGroup).
class FlxSpriteGroup : public FlxSprite
{
public:
    explicit FlxSpriteGroup(double x = 0, double y = 0, int maxSize = 0);
    ~FlxSpriteGroup() override;

    FlxTypedGroup<FlxSprite> group;
    std::vector<FlxSprite*>& members() { return group.members; }
    int length() const { return group.length(); }

    FlxSprite* add(FlxSprite* sprite);
    FlxSprite* insert(int position, FlxSprite* sprite);
    // Hands the sprite back (moved back out of the group's frame).
    FlxSprite* remove(FlxSprite* sprite, bool splice = false);
    void clear() { group.clear(); }
    void forEach(const std::function<void(FlxSprite*)>& fn) { group.forEach(fn); }
    void forEachAlive(const std::function<void(FlxSprite*)>& fn) { group.forEachAlive(fn); }

    // Pushes changed group fields to the members and refreshes the group's size.
    void sync();
    void setPosition(double nx = 0, double ny = 0) override;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    void kill() override;
    void revive() override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

private:
    double lastX, lastY, lastAlpha = 1, lastAngle = 0;
    bool lastVisible = true;
    FlxPoint lastScroll{1, 1};
    FlxCameraList lastCameras;

    void preAdd(FlxSprite* sprite);
    void refreshSize();
};
