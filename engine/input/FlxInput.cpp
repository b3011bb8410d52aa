/*
 * Fans events, steps and resets out to the three devices in FlxG; an event stops at the first
 * device that claims it.
 */
#include "input/FlxInput.h"

#include "core/FlxG.h"
#include "platform/Backend.h"

bool handleInputEvent(const BackendEvent& event)
{
    return FlxG::keys.handleEvent(event) || FlxG::gamepads.handleEvent(event) || FlxG::mouse.handleEvent(event);
}

void updateInputs()
{
    FlxG::keys.update();
    FlxG::gamepads.update();
    FlxG::mouse.update();
}

void resetInputs()
{
    FlxG::keys.reset();
    FlxG::gamepads.reset();
    FlxG::mouse.reset();
}
