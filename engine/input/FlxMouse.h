#pragma once

// The mouse in game coordinates. (Being built: see input/ owner.)
class FlxMouse
{
public:
    bool visible = true;
    void handleMove(double windowX, double windowY) { (void)windowX; (void)windowY; }
    void handleButton(int button, bool down) { (void)button; (void)down; }
    void handleWheel(int notches) { (void)notches; }
    void update() {}
    void reset() {}
};
