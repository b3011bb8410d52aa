#pragma once

#include <vector>

#include "core/FlxBasic.h"
#include "math/FlxPoint.h"

// A view onto the game world. (Being built: see graphics/ owner.)
class FlxCamera : public FlxBasic
{
public:
    FlxCamera(int x = 0, int y = 0, int width = 0, int height = 0, double zoom = 0) { (void)x; (void)y; (void)width; (void)height; (void)zoom; }
    FlxPoint scroll;
    double zoom = 1;
    // Cameras objects without their own list draw on.
    static inline std::vector<FlxCamera*> defaultCameras;
    // Frame loop hooks: before and after the state draws.
    void beginDraw() {}
    void endDraw() {}
};
