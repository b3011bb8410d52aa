#pragma once

// Translation of SDL game-controller events into FlxGamepadInputID values (no SDL header needed
// to call it).

// The button id for an SDL_GameControllerButton; FlxGamepadInputID::NONE (-1) for buttons
// without one (paddles, touchpad, the extra "misc" button).
int flxPadButtonFromSdl(int sdlButton);
// The axis id for an SDL_GameControllerAxis: LEFT_STICK_X/Y, RIGHT_STICK_X/Y, LEFT_TRIGGER or
// RIGHT_TRIGGER; NONE for others.
int flxPadAxisFromSdl(int sdlAxis);
// The axis value in engine terms: sticks -1..1 (y positive downwards, as SDL gives it),
// triggers 0..1.
double flxPadAxisValueFromSdl(int sdlAxis, int sdlValue);
