#pragma once

#include <vector>

#include "graphics/FlxSprite.h"

// A stage prop that sways from side to side on beats ("limo/limoDancer" of "week4").
class BackgroundDancer : public FlxSprite
{
public:
    BackgroundDancer(double x, double y);

    // Side of the dance; inverted before choosing, so the first pose is "danceRight".
    bool danceDir = false;

    void dance();

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (x, y).
    static BackgroundDancer* createInstance(const std::vector<Dynamic>& args);
};
