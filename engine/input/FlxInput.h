#pragma once

struct BackendEvent;

// The frame loop's entry into the input devices of FlxG (keys, gamepads, mouse).

// Routes one backend event, between frames, to the device it belongs to; true when a device
// took it. Key events still need the stage's listeners: the caller dispatches those itself.
bool handleInputEvent(const BackendEvent& event);
// The input snapshot of one update step: keyboard, gamepads, then mouse. Call exactly once per
// update step, before anything reads input.
void updateInputs();
// Releases every key and button (focus loss).
void resetInputs();
