#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/FlxSignal.h"

// A raw keyboard event as the stage delivers it.
struct KeyboardEvent
{
    int keyCode = 0;      // engine key code (DOM codes, input/FlxKey.h)
    int charCode = 0;     // typed character, lower case unless shifted; 0 for non-printing keys
    bool repeat = false;  // an auto-repeat key down
    double time = -1;     // when it arrived, on the frame loop's clock (FlxGame::frameStartTime); -1 unknown
};

// The display root's event side: "keyDown" and "keyUp" listeners. The frame loop dispatches
// them on the main thread between frames, before the next update step, auto-repeats included.
// A listener added with an owner (normally the state) is removed when that owner is destroyed.
class FlxStage
{
public:
    using KeyListener = std::function<void(const KeyboardEvent&)>;

    // type is "keyDown" or "keyUp"; any other type is ignored and returns 0.
    int addEventListener(std::string_view type, KeyListener fn, const FlxBasic* owner = nullptr);
    // By the handle addEventListener returned.
    void removeEventListener(std::string_view type, int handle);
    bool hasEventListener(std::string_view type) const;
    void removeAllListeners();  // key and text listeners

    // UTF-8 text typed into the window; the focused text widget listens.
    FlxSignal<const std::string&> textInput;

    void dispatchKeyDown(const KeyboardEvent& e) { keyDown.dispatch(e); }
    void dispatchKeyUp(const KeyboardEvent& e) { keyUp.dispatch(e); }

private:
    FlxSignal<const KeyboardEvent&> keyDown;
    FlxSignal<const KeyboardEvent&> keyUp;
};
