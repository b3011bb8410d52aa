#pragma once

#include <string>

#include "audio/FlxSoundFrontEnd.h"
#include "core/FlxStage.h"
#include "core/FlxWindow.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "graphics/FlxCameraFrontEnd.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "math/FlxRandom.h"
#include "save/FlxSave.h"

class Backend;
class FlxGame;
class FlxState;
class FlxCamera;

// Stored for callers that set it; nothing reads it (no collision system).
struct FlxWorldBounds
{
    double x = 0, y = 0, width = 0, height = 0;
    void set(double px = 0, double py = 0, double w = 0, double h = 0)
    {
        x = px;
        y = py;
        width = w;
        height = h;
    }
};

// FlxG.fullscreen: desktop full screen (no display mode change), read and written like a field.
struct FlxFullscreenFlag
{
    operator bool() const;
    FlxFullscreenFlag& operator=(bool on);
};

// The engine's globals and services.
class FlxG
{
public:
    // The game's size in game pixels (the window fit at start).
    static inline int width = 1280;
    static inline int height = 720;
    // Seconds covered by the current (or last) update step; readable anywhere.
    static inline double elapsed = 1.0 / 120;
    static inline double maxElapsed = 0.1;
    static inline bool fixedTimestep = true;
    // Unfocused: no updates, sounds paused.
    static inline bool autoPause = true;

    static inline FlxGame* game = nullptr;
    static inline FlxState* state = nullptr;
    // The first camera of the list (the default camera after a reset).
    static inline FlxCamera* camera = nullptr;
    // The platform the game runs on; set by whoever opens it (start-up or the test driver).
    static inline Backend* backend = nullptr;

    static inline FlxCameraFrontEnd cameras;
    static inline FlxWorldBounds worldBounds;
    static inline FlxFullscreenFlag fullscreen;
    static inline FlxStage stage;
    static inline FlxWindow window;

    static inline FlxKeyboard keys;
    static inline FlxGamepadManager gamepads;
    static inline FlxMouse mouse;
    static inline FlxSoundFrontEnd sound;
    static inline FlxSave save;
    static inline FlxRandom random;
    static inline FlxBitmapFrontEnd bitmap;

    // Switches to `next` (taking ownership) at the start of the next update step; a later
    // request replaces an earlier one. Without a game the state is deleted and traced.
    static void switchState(FlxState* next);
    // Switches to a new instance of the current state's class (FlxState::newInstance).
    static void resetState();
    // Opens an http(s) address in the system browser, with no shell; anything else, or no
    // desktop, only traces the address.
    static void openURL(const std::string& url, const std::string& target = "_blank");
};
