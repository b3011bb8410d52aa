#pragma once

#include "core/FlxBasic.h"

// Runs a set of tweens. The global one is advanced by the frame loop and cleared at a state
// switch; others can be added to a state as members and live and die with it.
// (Being built: see tween/ owner.)
class FlxTweenManager : public FlxBasic
{
public:
    void update(double elapsed) override { (void)elapsed; }
    // Cancels and drops every tween.
    void clear() {}
    static FlxTweenManager& globalManager()
    {
        static FlxTweenManager manager;
        return manager;
    }
};
