#pragma once

#include "audio/FlxSoundFrontEnd.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "math/FlxRandom.h"
#include "save/FlxSave.h"

class FlxGame;
class FlxState;
class FlxCamera;

// The engine's globals and services. (Skeleton; the core engineer owns and extends it.)
class FlxG
{
public:
    static inline int width = 1280;
    static inline int height = 720;
    static inline double elapsed = 1.0 / 120;
    static inline double maxElapsed = 0.1;
    static inline bool fixedTimestep = true;
    static inline bool autoPause = true;

    static inline FlxGame* game = nullptr;
    static inline FlxState* state = nullptr;
    static inline FlxCamera* camera = nullptr;

    static inline FlxKeyboard keys;
    static inline FlxGamepadManager gamepads;
    static inline FlxMouse mouse;
    static inline FlxSoundFrontEnd sound;
    static inline FlxSave save;
    static inline FlxRandom random;
    static inline FlxBitmapFrontEnd bitmap;
};
