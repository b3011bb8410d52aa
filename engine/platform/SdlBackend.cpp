/*
 * Connects the engine's Backend interface to SDL2: window and OpenGL context, input, pacing clock
 * and audio device. The constructor starts SDL and the clock, openWindow then creates the window
 * and context, and after that the game polls events and swaps frames. pollEvents turns SDL events
 * into BackendEvent records, with X11 key events taking their time from the X server where it is
 * known. Audio runs apart from this, as SDL calls audioThunk on its own thread and that forwards
 * to the stored callback.
 */
#include <SDL.h>
#include <SDL_syswm.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <thread>

#include "core/Log.h"
#include "platform/Backend.h"
#include "platform/SdlKeyMap.h"
#include "platform/SdlPadMap.h"
#include "platform/ServerTime.h"

namespace {

// Owns the window, the context, the open controllers and the audio device, and releases them in
// its destructor. Most methods check for a missing window or device, because the object exists
// before openWindow and may outlive a failed one.
class SdlBackend : public Backend
{
public:
    SdlBackend()
    {
        // SDL turns SIGINT and SIGTERM into a quit event, so the game ends in order (exit hooks
        // and the save slot's last write run) rather than being cut off.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            trace(std::string("SDL could not start video: ") + SDL_GetError());
        else
            videoUp = true;
        // Controllers start separately, so a failure here costs only gamepad input and leaves
        // videoUp as it was.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            trace(std::string("SDL could not start game controllers: ") + SDL_GetError());
        // nowSeconds counts from this point, so event times are seconds since this backend was
        // created.
        start = SDL_GetPerformanceCounter();
        frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    }

    ~SdlBackend() override
    {
        // Audio goes first so that the callback can no longer run while the rest is torn down.
        // Controllers, context and window must all be released before SDL_Quit, and the context
        // before the window it was made for.
        closeAudio();
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool hasGL() const override { return context != nullptr; }

    bool openWindow(const WindowConfig& c) override
    {
        // Without video the caller gets false at once, which makes openPlatformWindow fall back to
        // the null backend.
        if (!videoUp) return false;
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before SDL_CreateWindow; setting them later would not change the window's pixel
        // format.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (c.borderless) flags |= SDL_WINDOW_BORDERLESS;
        if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int x = c.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : c.x;
        int y = c.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : c.y;
        window = SDL_CreateWindow(c.title.c_str(), x, y, c.width, c.height, flags);
        if (!window) {
            trace(std::string("Could not open the window: ") + SDL_GetError());
            return false;
        }
        context = SDL_GL_CreateContext(window);
        // A missing context does not fail the call: the window stays open, hasGL reports false and
        // swapWindow returns without doing anything.
        if (!context) {
            trace(std::string("Could not create an OpenGL 3.3 context: ") + SDL_GetError());
        } else {
            SDL_GL_MakeCurrent(window, context);
            // The swap interval applies to the current context, so this has to follow
            // SDL_GL_MakeCurrent.
            SDL_GL_SetSwapInterval(c.vsync ? 1 : 0);
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver && std::string_view(driver) == "offscreen")
                finishOnSwap = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        }
        // Reads back where the window was placed, so a centred window reports real coordinates and
        // not the centring constant.
        SDL_GetWindowPosition(window, &requestedX, &requestedY);
        // An X server stamps every key event when it takes it; the game may be busy drawing
        // then, so that stamp is the better one (see pollEvents).
        SDL_SysWMinfo info;
        // SDL_GetWindowWMInfo checks this version to know the layout of the struct, so it must be
        // filled in first.
        SDL_VERSION(&info.version);
        // SDL leaves system window events off by default. They are enabled on X11 alone, since
        // serverStamp reads no other kind.
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        return true;
    }

    void swapWindow() override
    {
        if (!window || !context) return;
        SDL_GL_SwapWindow(window);
        // With no real surface (the offscreen driver's swap does nothing) a software renderer
        // never has to finish a frame, so the commands of frame after frame pile up until
        // something waits on them, and that frame then takes seconds and the memory of them all.
        // Finishing here draws each frame at its own swap, as a window's swap would.
        if (finishOnSwap) finishOnSwap();
    }

    // Drains SDL's queue completely, translating each event and appending it to out. Events
    // without an engine meaning, such as unmapped keys and buttons, are dropped; a window move
    // updates the stored position and is not passed on.
    void pollEvents(std::vector<BackendEvent>& out) override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // SDL's own stamp has whole milliseconds only; the loop reads input often enough
            // (waitEvents) that the moment it is read is the better one.
            BackendEvent b;
            b.time = nowSeconds();
            switch (e.type) {
            case SDL_SYSWMEVENT:
                // This produces no engine event. It keeps the stamp for the key event that
                // follows, and a system event that is not a key press or release resets it to -1.
                serverKeyTime = serverStamp(e, b.time);
                break;
            case SDL_QUIT:
                b.type = BackendEvent::Type::Quit;
                out.push_back(b);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The X event that brought this key came just before it.
                if (serverKeyTime >= 0) b.time = serverKeyTime;
                // The stamp is used once. It is cleared even when the key turns out to be
                // unmapped, or the next key could inherit an old time.
                serverKeyTime = -1;
                int code = flxKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
                if (code < 0) break;
                b.type = e.type == SDL_KEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
                b.code = code;
                b.charCode = flxCharCodeFromSdl(e.key.keysym.sym, e.key.keysym.scancode,
                                                (e.key.keysym.mod & KMOD_SHIFT) != 0,
                                                (e.key.keysym.mod & KMOD_CAPS) != 0);
                b.repeat = e.key.repeat != 0;
                out.push_back(b);
                break;
            }
            case SDL_TEXTINPUT:
                b.type = BackendEvent::Type::TextInput;
                b.text = e.text.text;
                out.push_back(b);
                break;
            case SDL_MOUSEMOTION:
                b.type = BackendEvent::Type::MouseMove;
                b.x = e.motion.x;
                b.y = e.motion.y;
                out.push_back(b);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                b.type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp;
                // SDL counts buttons from 1 with left first; the engine counts from 0.
                b.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_MIDDLE ? 1 : 2;
                b.x = e.button.x;
                b.y = e.button.y;
                out.push_back(b);
                break;
            case SDL_MOUSEWHEEL: {
                int notches = e.wheel.y;
                // With flipped ("natural") scrolling SDL reports the opposite sign, so it is
                // turned back to keep positive meaning away from the user.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                // Purely horizontal scrolling has a y of 0 and is dropped.
                if (notches == 0) break;
                b.type = BackendEvent::Type::MouseWheel;
                b.wheel = notches;
                out.push_back(b);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // For an added controller, which is a device index; for a removed one it is the
                // instance id. The id is therefore looked up after opening and used as the key
                // from then on.
                SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
                if (!pad) break;
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads.count(id)) {
                    // Opening a controller that is already open returns the same handle with one
                    // more reference, so this close gives back just the extra one.
                    SDL_GameControllerClose(pad);
                    break;
                }
                pads[id] = pad;
                b.type = BackendEvent::Type::PadAdded;
                b.padInstance = id;
                const char* name = SDL_GameControllerName(pad);
                // SDL may have no name for the controller, and a std::string must not be assigned
                // a null pointer.
                b.text = name ? name : "";
                out.push_back(b);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads.find(e.cdevice.which);
                // A controller that was never opened here was never announced either, so its
                // removal is not reported.
                if (it == pads.end()) break;
                SDL_GameControllerClose(it->second);
                pads.erase(it);
                b.type = BackendEvent::Type::PadRemoved;
                b.padInstance = e.cdevice.which;
                out.push_back(b);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int id = flxPadButtonFromSdl(e.cbutton.button);
                if (id < 0) break;
                b.type = e.type == SDL_CONTROLLERBUTTONDOWN ? BackendEvent::Type::PadButtonDown
                                                            : BackendEvent::Type::PadButtonUp;
                b.padInstance = e.cbutton.which;
                b.code = id;
                out.push_back(b);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int id = flxPadAxisFromSdl(e.caxis.axis);
                if (id < 0) break;
                b.type = BackendEvent::Type::PadAxis;
                b.padInstance = e.caxis.which;
                b.code = id;
                b.value = flxPadAxisValueFromSdl(e.caxis.axis, e.caxis.value);
                out.push_back(b);
                break;
            }
            case SDL_AUDIODEVICEREMOVED:
                // Only the playback device opened by openAudio matters. It is reported but not
                // closed here, so audioDevice keeps its id until closeAudio is called.
                if (e.adevice.iscapture || audioDevice == 0 || e.adevice.which != audioDevice) break;
                b.type = BackendEvent::Type::AudioLost;
                out.push_back(b);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    b.type = BackendEvent::Type::FocusGained;
                    out.push_back(b);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    b.type = BackendEvent::Type::FocusLost;
                    out.push_back(b);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    b.type = BackendEvent::Type::Resized;
                    b.width = e.window.data1;
                    b.height = e.window.data2;
                    out.push_back(b);
                } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                    // Keeps getWindowPosition in step when the user or the window system moves the
                    // window.
                    requestedX = e.window.data1;
                    requestedY = e.window.data2;
                }
                break;
            default:
                break;
            }
        }
    }

    void getWindowSize(int& w, int& h) const override
    {
        // Without a window both sizes read as 0.
        w = h = 0;
        if (window) SDL_GetWindowSize(window, &w, &h);
    }
    void getDrawableSize(int& w, int& h) const override
    {
        // This size is in pixels and can exceed the window size on a high-density display.
        w = h = 0;
        if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    }
    // Some window systems (Wayland) refuse moves and report nothing; the last position asked
    // for is then what reads back.
    void getWindowPosition(int& x, int& y) const override
    {
        x = requestedX;
        y = requestedY;
    }
    void setWindowPosition(int x, int y) override
    {
        // Stored before SDL is asked, so the request reads back even if no move event follows.
        requestedX = x;
        requestedY = y;
        if (window) SDL_SetWindowPosition(window, x, y);
    }
    void setWindowSize(int w, int h) override
    {
        if (window && w > 0 && h > 0) SDL_SetWindowSize(window, w, h);
    }
    void setFullscreen(bool on) override
    {
        if (window) SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    bool isFullscreen() const override
    {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and shares one with plain
        // fullscreen, so the masked value is compared with the whole constant.
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void getDisplayMode(int& w, int& h) const override
    {
        SDL_DisplayMode m{};
        int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
        // The display index is negative when SDL cannot tell where the window is; the first
        // display is used then. If the mode cannot be read either, the window size stands in for
        // it.
        if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &m) == 0) {
            w = m.w;
            h = m.h;
        } else {
            getWindowSize(w, h);
        }
    }
    int refreshRate() const override
    {
        SDL_DisplayMode m{};
        int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
        // SDL gives a refresh rate of 0 when it is unspecified, which must not reach code that
        // paces by it.
        if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &m) == 0 && m.refresh_rate > 0) return m.refresh_rate;
        return 60;
    }
    void setCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    void setTextInput(bool on) override
    {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    double nowSeconds() const override
    {
        // The counters are subtracted as integers before the conversion, so a large counter value
        // costs no precision.
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    }
    void sleepSeconds(double s) override
    {
        if (s <= 0) return;
        // Sleep most of it, then spin the last fraction for an even frame pace.
        double until = nowSeconds() + s;
        // A 0.016 s wait sleeps for 0.0155 s and yields through the rest, which absorbs a slightly
        // late wake-up. Waits of 0.0006 s or less only yield.
        if (s > 0.0006) std::this_thread::sleep_for(std::chrono::duration<double>(s - 0.0005));
        while (nowSeconds() < until) std::this_thread::yield();
    }
    void waitEvents(double s) override
    {
        // SDL waits on the window system's connection and wakes at the first event, in whole
        // milliseconds; a shorter wait is slept (and spun) as a pacing sleep.
        const int ms = int((s - 0.0005) * 1000);
        // 0.016 s gives 15 ms and 0.001 s gives 0, which takes the sleeping branch. The null event
        // pointer makes SDL leave the event queued for pollEvents.
        if (window && ms >= 1)
            SDL_WaitEventTimeout(nullptr, ms);
        else
            sleepSeconds(std::min(s, inputPollSeconds));
    }

    bool openAudio(int rate, int frames, AudioCallback callback) override
    {
        // Closing the old device stops its audio thread, so audioCallback can be replaced below
        // without a callback running at the same time.
        closeAudio();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            trace(std::string("No audio: ") + SDL_GetError());
            return false;
        }
        audioCallback = std::move(callback);
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(frames);
        want.callback = &SdlBackend::audioThunk;
        want.userdata = this;
        // The null name picks the default device and the first 0 means playback. The last 0 allows
        // no changes to the format, so SDL converts where needed and the callback gets the
        // requested rate and stereo floats.
        audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audioDevice == 0) {
            trace(std::string("Could not open the audio device: ") + SDL_GetError());
            return false;
        }
        // SDL opens devices paused; the callback starts to run from here.
        SDL_PauseAudioDevice(audioDevice, 0);
        return true;
    }
    void closeAudio() override
    {
        if (audioDevice) SDL_CloseAudioDevice(audioDevice);
        // Zero marks the device as closed, which makes a second call, lockAudio and unlockAudio do
        // nothing.
        audioDevice = 0;
    }
    void lockAudio() override
    {
        // The callback does not run while the lock is held, so mixer state shared with it can be
        // changed. Each lock needs its unlock, or the sound stops.
        if (audioDevice) SDL_LockAudioDevice(audioDevice);
    }
    void unlockAudio() override
    {
        if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
    }

    void showMessageBox(const std::string& title, const std::string& message) override
    {
        // Falls back to standard error when video never started or the box could not be shown. A
        // null window gives a box without a parent.
        if (!videoUp || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window) != 0)
            std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    }

    bool openURL(const std::string& url) override
    {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display. A true result from the call below
        // means the opener was started, not that it opened the address.
        if ((!display || !*display) && (!wayland || !*wayland)) return false;
        return spawnDetached("xdg-open", {url});
    }

private:
    // The moment an X key event was taken by the server, on this backend's clock; -1 for other
    // events.
    static double serverStamp(const SDL_Event& e, double readAt)
    {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (!e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return -1;
        const XEvent& x = e.syswm.msg->msg.x11.event;
        // Other X events arrive here too, and their union members must not be read as a key event.
        if (x.type != KeyPress && x.type != KeyRelease) return -1;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // X times are 32-bit milliseconds, although Xlib holds them in a wider type on some
        // platforms. The monotonic time and readAt describe nearly the same moment on two clocks,
        // which lets the stamp be carried over to this backend's clock.
        return stampFromServerTime(uint32_t(x.xkey.time), double(now.tv_sec) + double(now.tv_nsec) * 1e-9, readAt);
#else
        (void)e;
        (void)readAt;
        return -1;
#endif
    }

    // SDL takes a plain function pointer, so this is static and gets the backend back through
    // userdata. It runs on the audio thread.
    static void audioThunk(void* self, Uint8* stream, int len)
    {
        auto* backend = static_cast<SdlBackend*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        // len is in bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames.
        int frames = len / static_cast<int>(2 * sizeof(float));
        // With no callback the buffer is zeroed, as it would otherwise play whatever it held.
        if (backend->audioCallback)
            backend->audioCallback(out, frames);
        else
            SDL_memset(stream, 0, len);
    }

    bool videoUp = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    void (*finishOnSwap)() = nullptr;  // glFinish, on the offscreen driver only
    // Open controllers by instance id, each closed on removal or in the destructor.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    SDL_AudioDeviceID audioDevice = 0;
    AudioCallback audioCallback;
    // Server time of the latest X key event, waiting for its SDL key event; -1 when there is none.
    double serverKeyTime = -1;
    Uint64 start = 0;
    double frequency = 1;
    int requestedX = 0, requestedY = 0;
};

}  // namespace

void showSystemMessageBox(const std::string& title, const std::string& message)
{
    // Written first, so the text is out before the box blocks.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return;
    // Allowed before SDL_Init and after SDL_Quit.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

std::unique_ptr<Backend> createSdlBackend()
{
    // Construction starts SDL but opens no window; that waits for openWindow.
    return std::make_unique<SdlBackend>();
}
