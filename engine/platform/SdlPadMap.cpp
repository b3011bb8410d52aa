/*
 * Maps SDL's controller button and axis numbers to FlxGamepadInputID values and scales raw axis
 * readings to doubles. The functions share no state. An axis event takes two calls with the same
 * axis number, one for the id and one for the value.
 */
#include "platform/SdlPadMap.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>

#include "input/FlxGamepadInputID.h"

int flxPadButtonFromSdl(int sdlButton)
{
    using ID = FlxGamepadInputID;
    // The triggers have no case here because SDL reports them as axes.
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return ID::A;
    case SDL_CONTROLLER_BUTTON_B: return ID::B;
    case SDL_CONTROLLER_BUTTON_X: return ID::X;
    case SDL_CONTROLLER_BUTTON_Y: return ID::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return ID::BACK;
    case SDL_CONTROLLER_BUTTON_GUIDE: return ID::GUIDE;
    case SDL_CONTROLLER_BUTTON_START: return ID::START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return ID::LEFT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return ID::RIGHT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ID::LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ID::RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return ID::DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ID::DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ID::DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ID::DPAD_RIGHT;
    default: return ID::NONE;
    }
}

int flxPadAxisFromSdl(int sdlAxis)
{
    using ID = FlxGamepadInputID;
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return ID::LEFT_STICK_X;
    case SDL_CONTROLLER_AXIS_LEFTY: return ID::LEFT_STICK_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX: return ID::RIGHT_STICK_X;
    case SDL_CONTROLLER_AXIS_RIGHTY: return ID::RIGHT_STICK_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ID::LEFT_TRIGGER;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ID::RIGHT_TRIGGER;
    default: return ID::NONE;
    }
}

// The clamp matters at one end: -32768 / 32767.0 is slightly below -1 and is cut to -1. The axis
// number isn't checked, so an unknown axis is scaled like a stick.
double flxPadAxisValueFromSdl(int sdlAxis, int sdlValue)
{
    // SDL gives -32768..32767 for sticks and 0..32767 for triggers.
    double v = std::clamp(sdlValue / 32767.0, -1.0, 1.0);
    // A negative trigger reading becomes 0.
    if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::max(v, 0.0);
    // No dead zone is applied: a raw 327 comes out as about 0.01.
    return v;
}
