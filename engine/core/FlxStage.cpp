/*
 * Routes each listener call by event name to one of two signals, so a handle is only meaningful
 * together with the type it was added under.
 */
#include "core/FlxStage.h"

int FlxStage::addEventListener(std::string_view type, KeyListener fn, const FlxBasic* owner)
{
    if (type == "keyDown") return keyDown.add(std::move(fn), owner);
    if (type == "keyUp") return keyUp.add(std::move(fn), owner);
    // Signal ids start at 1, so 0 can't be mistaken for a handle.
    return 0;
}

void FlxStage::removeEventListener(std::string_view type, int handle)
{
    if (type == "keyDown") keyDown.remove(handle);
    if (type == "keyUp") keyUp.remove(handle);
}

bool FlxStage::hasEventListener(std::string_view type) const
{
    if (type == "keyDown") return keyDown.size() > 0;
    if (type == "keyUp") return keyUp.size() > 0;
    return false;
}

void FlxStage::removeAllListeners()
{
    keyDown.removeAll();
    keyUp.removeAll();
    textInput.removeAll();
}
