/*
 * Turns a display object into sprite pixels by drawing it with its alpha briefly set to 1. The
 * constructor makes the first copy and update repeats it until `_frameCount` reaches 2, so a
 * change made to the object after construction still shows if it comes before those updates.
 */
#include "screens/OFLSprite.h"

#include "graphics/BitmapData.h"
#include "graphics/VectorGraphics.h"

OFLSprite::OFLSprite(double x, double y, int width, int height, std::shared_ptr<DisplayObject> Sprite)
    : FlxSprite(x, y)
{
    _frameCount = 0;
    makeGraphic(width, height, 0x00000000, true);
    // Set before updateDisplay, which returns at once without an object.
    flSprite = std::move(Sprite);
    updateDisplay();
}

void OFLSprite::updateDisplay()
{
    auto target = pixels();
    if (!target || !flSprite) return;
    // A copy ignores the object's own colour transform: the results screen fades the graph in
    // through the sprite, not through the graph.
    double own = flSprite->alpha;
    flSprite->alpha = 1;
    drawDisplayObject(*target, *flSprite);
    flSprite->alpha = own;
    target->touch();
}

void OFLSprite::update(double)
{
    // Putting `_frameCount` back to 0, which the table below allows, yields two more copies.
    if (_frameCount != 2) {
        updateDisplay();
        ++_frameCount;
    }
}

const ReflectTable& OFLSprite::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("OFLSprite", &FlxSprite::classTable());
        t.property(
            "_frameCount", [](const Reflectable& o) { return Dynamic(static_cast<const OFLSprite&>(o)._frameCount); },
            [](Reflectable& o, const Dynamic& v) { static_cast<OFLSprite&>(o)._frameCount = v.asInt(); });
        t.method("updateDisplay", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<OFLSprite&>(o).updateDisplay();
            return Dynamic();
        });
        return t;
    }();
    return table;
}
