#pragma once

#include <memory>

#include "graphics/FlxSprite.h"

class DisplayObject;

// An engine sprite that shows a display object by copying it into its own pixels: once when
// built and on each of its first two updates, each copy laid over the last. Later changes of the
// object do not reach the sprite. The sprite shares ownership of the object.
class OFLSprite : public FlxSprite
{
public:
    OFLSprite(double x, double y, int width, int height, std::shared_ptr<DisplayObject> Sprite);

    std::shared_ptr<DisplayObject> flSprite;
    int _frameCount = 0;

    // Draws the object into the pixels at their top-left: no clearing, no transform, and none of
    // the object's own alpha (its children keep theirs).
    void updateDisplay();
    // Copies while fewer than two updates have; the sprite's own animation and motion do not run.
    void update(double elapsed) override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
