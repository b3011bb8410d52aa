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
// engine's key codes (input/FlxKey.h), gamepad buttons are FlxGamepadInputID values. Each carries
// the time it arrived, on the backend's clock (nowSeconds): the SDL backend stamps what it reads,
// and the game stamps events left at -1 when it takes them from the backend.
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
        PadAxis,        // padInstance, code = axis id (FlxGamepadInputID of the stick/trigger), value -1..1 (triggers 0..1)
        FocusGained,
        FocusLost,
        Resized,        // width, height (window pixels)
        AudioLost,      // the open audio device went away (unplugged); it is closed by whoever handles this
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
    double time = -1;  // seconds on nowSeconds()'s clock; -1 until stamped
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
    // Appends the events that arrived since the last call.
    virtual void pollEvents(std::vector<BackendEvent>& out) = 0;
    // Waits up to `s` seconds, returning early once an event has arrived (it stays queued for
    // pollEvents). Without a way to wait on input it sleeps no longer than this, so that the
    // caller reads input again within it.
    static constexpr double inputPollSeconds = 0.001;
    virtual void waitEvents(double s) { sleepSeconds(s < inputPollSeconds ? s : inputPollSeconds); }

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

    // Monotonic seconds (high resolution) and a sleep, for pacing frames and stamping input.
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

    // Hands an address to the desktop's opener (no shell involved). False when there is no
    // desktop to hand it to; the caller then traces it.
    virtual bool openURL(const std::string& url) = 0;
};

// Applies "--window-width=N", "--window-height=N", "--window-x=N", "--window-y=N" and
// "--window-fullscreen=0|1", "--window-resizable=0|1", "--window-borderless=0|1",
// "--window-vsync=0|1" from the command line to `config`. Other arguments are ignored; a
// malformed value is traced and ignored.
void applyWindowOptions(int argc, const char* const* argv, WindowConfig& config);

// Start-up of a windowed run: the SDL backend with its window opened from `config` after the
// "--window-" options are applied. When no window can be opened (no display) it traces why and
// gives the null backend instead, so the game still runs (headless).
std::unique_ptr<Backend> openPlatformWindow(int argc, const char* const* argv, WindowConfig config = {});

// A blocking error box without any backend (the fatal path after the window is gone); writes
// to standard error as well, and only there when there is no display.
void showSystemMessageBox(const std::string& title, const std::string& message);

// Starts `program` with `args` through posix_spawnp (an argument vector, no shell) and does not
// wait. False when it could not be started.
bool spawnDetached(const std::string& program, const std::vector<std::string>& args);

std::unique_ptr<Backend> createSdlBackend();
std::unique_ptr<Backend> createNullBackend();
