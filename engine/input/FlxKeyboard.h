#pragma once

// Keyboard state by key code and by name. (Being built: see input/ owner.)
class FlxKeyboard
{
public:
    // Called by the frame loop for each backend key event, between frames.
    void handleKeyDown(int keyCode, int charCode, bool repeat) { (void)keyCode; (void)charCode; (void)repeat; }
    void handleKeyUp(int keyCode, int charCode) { (void)keyCode; (void)charCode; }
    // Advances just-pressed/just-released once per update step.
    void update() {}
    // Releases every key (focus loss, state reset in tests).
    void reset() {}
};
