#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The narrow interface between the engine and the platform. Two implementations: the SDL2 one
// (window, OpenGL 3.3 context, input devices, audio device) and the null one used headless.
// Nothing above this interface includes SDL.

struct WindowConfig
{
    std::string title = "Brindlewave";
    int width = 1280;
    int height = 720;
    int x = -1;  // -1: centred
    int y = -1;
    bool fullscreen = false;
    bool resizable = true;
    bool borderless = false;
    bool vsync = false;
};

// Input and window events, already translated into the engine's terms: key codes are the
// engine's key codes (input/FlxKey.h), gamepad buttons are FlxGamepadInputID values.
struct BackendEvent
{
    enum class Type {
        KeyDown,
        KeyUp,
        TextInput,      // text (UTF-8)
        MouseMove,      // x, y in window pixels
        MouseDown,      // button (0 left, 1 middle, 2 right)
        MouseUp,
        MouseWheel,     // wheel: +1 per notch away from the user
        PadAdded,       // padInstance, text = name
        PadRemoved,     // padInstance
        PadButtonDown,  // padInstance, code = FlxGamepadInputID
        PadButtonUp,
        PadAxis,        // padInstance, code = axis id (FlxGamepadInputID of the stick/trigger), value -1..1
        FocusGained,
        FocusLost,
        Resized,        // width, height (window pixels)
        Quit,
    };
    Type type = Type::Quit;
    int code = -1;        // key code or gamepad id
    int charCode = 0;     // typed character for key events, 0 for non-printing keys
    bool repeat = false;  // auto-repeat key down
    std::string text;
    double x = 0, y = 0;
    int button = 0;
    int wheel = 0;
    int padInstance = -1;
    double value = 0;
    int width = 0, height = 0;
};

// Fills `out` with `frames` interleaved stereo float frames; runs on the audio thread.
using AudioCallback = std::function<void(float* out, int frames)>;

class Backend
{
public:
    virtual ~Backend() = default;

    // True when this backend gives a real OpenGL context (SDL with any video driver,
    // "offscreen" included). The null backend gives none.
    virtual bool hasGL() const = 0;

    // Opens the window (and the GL 3.3 core context, when the backend renders).
    virtual bool openWindow(const WindowConfig& config) = 0;
    virtual void swapWindow() = 0;
    virtual void pollEvents(std::vector<BackendEvent>& out) = 0;

    virtual void getWindowSize(int& w, int& h) const = 0;
    virtual void getDrawableSize(int& w, int& h) const = 0;
    virtual void getWindowPosition(int& x, int& y) const = 0;
    virtual void setWindowPosition(int x, int y) = 0;
    virtual void setWindowSize(int w, int h) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    virtual void getDisplayMode(int& w, int& h) const = 0;
    virtual int refreshRate() const = 0;  // 60 when unknown
    virtual void setCursorVisible(bool visible) = 0;
    virtual void setTextInput(bool on) = 0;

    // Monotonic seconds and a sleep, for pacing frames.
    virtual double nowSeconds() const = 0;
    virtual void sleepSeconds(double s) = 0;

    // Audio device: 44100 Hz stereo float. The null backend opens nothing and returns false;
    // the headless driver then pulls the mixer by its virtual clock.
    virtual bool openAudio(int rate, int frames, AudioCallback callback) = 0;
    virtual void closeAudio() = 0;
    virtual void lockAudio() = 0;
    virtual void unlockAudio() = 0;

    // Blocking message box; without a display it writes to standard error.
    virtual void showMessageBox(const std::string& title, const std::string& message) = 0;
};

std::unique_ptr<Backend> createSdlBackend();
std::unique_ptr<Backend> createNullBackend();
