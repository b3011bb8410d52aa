#pragma once

#include <functional>
#include <string>

#include "play/PlayState.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/Log.h"

// The states the song screens (pause, game over, results, the alternate pause and the mascot
// screen) leave for, which they cannot name themselves: the menus. Their owners set these hooks
// at start-up; an unset hook is traced and the screen stays.
class SongScreenLinks
{
public:
    static inline std::function<FlxState*()> newStoryMenu;
    static inline std::function<FlxState*()> newFreeplay;
    static inline std::function<FlxState*()> newMainMenu;
    // Replaces `new PlayState()` when set (a driver that plays songs its own way).
    static inline std::function<FlxState*()> newPlayStateHook;
    // Points the play state's screen hooks (pause, game over, results, the alternate pause and
    // the mascot screen) at the classes here. Called once at start-up.
    static void install();

    static FlxState* newPlayState() { return newPlayStateHook ? newPlayStateHook() : new PlayState(); }

    static FlxState* make(const std::function<FlxState*()>& hook, const char* what)
    {
        if (hook) return hook();
        trace(std::string("No ") + what + " to switch to");
        return nullptr;
    }
    // Switches at once (no level switch) when the target could be made.
    static void switchTo(FlxState* next)
    {
        if (next) FlxG::switchState(next);
    }

    // The running play state's score and accuracy (percent); 0 without one.
    static int songScore() { return PlayState::instance ? PlayState::instance->songScore : 0; }
    static double accuracy() { return PlayState::instance ? PlayState::instance->accuracy : 0; }
    static bool useVideo() { return PlayState::instance && PlayState::instance->useVideo; }
};
