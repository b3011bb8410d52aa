#pragma once

#include <vector>

#include "graphics/FlxSprite.h"

// A stage crowd that sways on beats ("weeb/bgFreaks" of "week6") and can switch to scared poses
// for the rest of its life.
class BackgroundGirls : public FlxSprite
{
public:
    BackgroundGirls(double x, double y);

    // Side of the dance; inverted before choosing, so the first pose is "danceRight".
    bool danceDir = false;

    // Replaces both poses with the scared ones, then takes one dance step.
    void getScared();
    void dance();

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (x, y).
    static BackgroundGirls* createInstance(const std::vector<Dynamic>& args);

private:
    void addPoses(const std::string& prefix);
};
