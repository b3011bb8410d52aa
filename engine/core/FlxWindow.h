#pragma once

#include <string>

#include "core/FlxSignal.h"

class Backend;

// The application window, through the platform backend. Headless (null backend) it keeps the
// sizes and positions it is given and has no display.
class FlxWindow
{
public:
    // Fired when the window loses or regains the input focus, even while updates are paused.
    FlxSignal<> onFocusOut;
    FlxSignal<> onFocusIn;

    int getX() const;
    int getY() const;
    // Some window systems refuse moves; the values set are then still what x and y return.
    void setX(int x);
    void setY(int y);
    int getWidth() const;
    int getHeight() const;
    void resize(int w, int h);
    // Pixel size of the drawable area (the stage), which may differ from the window size.
    int stageWidth() const;
    int stageHeight() const;
    int displayWidth() const;
    int displayHeight() const;
    // Display refresh rate in Hz; 60 when unknown.
    int refreshRate() const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool focused() const { return hasFocus; }

    // Blocking message box; headless it only traces.
    void alert(const std::string& message, const std::string& title = "");

    // Set by the frame loop.
    void attach(Backend* b) { backend = b; }
    void setFocused(bool f) { hasFocus = f; }

private:
    Backend* backend = nullptr;
    bool hasFocus = true;
};
