#pragma once

#include <cstdint>
#include <functional>

#include "core/FlxState.h"

// An overlay state opened on top of a state (or another sub-state), owned by its parent.
// Before its members it fills each of its cameras with bgColor (ARGB; the default is fully
// transparent, so nothing is drawn).
class FlxSubState : public FlxState
{
public:
    explicit FlxSubState(uint32_t bgColor = 0x00000000);

    uint32_t bgColor = 0x00000000;
    // Called when the sub-state is opened (after its create) and after it is closed.
    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // Asks the parent to close this sub-state (the parent's closeSubState runs at once).
    void close();
    FlxState* parentState() const { return parent; }

    void draw() override;

private:
    friend class FlxState;
    FlxState* parent = nullptr;
};
