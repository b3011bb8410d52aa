/*
 * Drives a whole game from test code on a virtual clock. The constructor picks a backend, sets the
 * shared FlxG globals, builds the game and chooses how the mixer is fed. Input methods only queue
 * events on the virtual backend, and step() then advances audio, clock and game together, so
 * nothing queued takes effect until a step runs. The destructor takes the game down first and then
 * resets the globals it shares with later drivers. TempCwd separately gives a test its own working
 * directory.
 */
#include "core/HeadlessDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <system_error>

#include "audio/AudioMixer.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "core/FlxSubState.h"
#include "core/FlxTimer.h"
#include "core/FlxTransitionableState.h"
#include "core/Log.h"
#include "graphics/FlxRenderer.h"
#include "tween/FlxTweenManager.h"

namespace {

// A real offscreen window for drawing, with everything else (events, clock, audio, dialogs)
// taken from the virtual null backend.
class OffscreenBackend : public Backend
{
public:
    // Owns the real backend but only refers to the virtual one, which must outlive it; the driver
    // declares `platform` before `offscreen`, so it is destroyed after it.
    OffscreenBackend(std::unique_ptr<Backend> real, NullBackend& virt) : gl(std::move(real)), v(virt) {}
    bool hasGL() const override { return gl->hasGL(); }
    bool openWindow(const WindowConfig& c) override { return gl->openWindow(c); }
    void swapWindow() override { gl->swapWindow(); }
    void pollEvents(std::vector<BackendEvent>& out) override
    {
        // The real window's queue is still drained, but its events are thrown away so that only
        // the events a test pushed reach the game.
        std::vector<BackendEvent> ignored;
        gl->pollEvents(ignored);
        v.pollEvents(out);
    }
    void getWindowSize(int& w, int& h) const override { gl->getWindowSize(w, h); }
    void getDrawableSize(int& w, int& h) const override { gl->getDrawableSize(w, h); }
    void getWindowPosition(int& x, int& y) const override { v.getWindowPosition(x, y); }
    void setWindowPosition(int x, int y) override { v.setWindowPosition(x, y); }
    void setWindowSize(int w, int h) override { gl->setWindowSize(w, h); }
    void setFullscreen(bool on) override { v.setFullscreen(on); }
    bool isFullscreen() const override { return v.isFullscreen(); }
    void getDisplayMode(int& w, int& h) const override { v.getDisplayMode(w, h); }
    int refreshRate() const override { return v.refreshRate(); }
    void setCursorVisible(bool on) override { v.setCursorVisible(on); }
    void setTextInput(bool on) override { v.setTextInput(on); }
    double nowSeconds() const override { return v.nowSeconds(); }
    void sleepSeconds(double s) override { v.sleepSeconds(s); }
    // Refusing the device leaves the mixer to be driven by the driver's step(), on virtual time.
    bool openAudio(int, int, AudioCallback) override { return false; }
    void closeAudio() override {}
    void lockAudio() override {}
    void unlockAudio() override {}
    void showMessageBox(const std::string& title, const std::string& message) override { v.showMessageBox(title, message); }
    bool openURL(const std::string&) override { return false; }

private:
    std::unique_ptr<Backend> gl;
    NullBackend& v;
};

}  // namespace

// The simulated card: buffer k plays from `start` + k buffers at the card's rate, and its callback
// comes then, give or take the jitter. The mixer's clock reads `clock`: the callback's moment
// while it renders, the driver's virtual time otherwise.
struct HeadlessDriver::SoundCard
{
    double rate = AudioMixer::kRate;  // frames a second
    double jitter = 0;
    std::mt19937 rng;
    double start = 0;
    int64_t callbacks = 0;
    double nextCallback = 0;
    double clock = 0;
    bool unplugged = false;
    std::vector<float> buffer = std::vector<float>(size_t(AudioMixer::kBufferFrames) * 2);

    // With no jitter the generator is not touched; otherwise each callback takes one offset from
    // the seeded sequence, so a run repeats exactly.
    double draw() { return jitter > 0 ? std::uniform_real_distribution<double>(-jitter, jitter)(rng) : 0; }
    // Computed from the buffer index rather than by adding to the previous start, so rounding
    // errors and jitter do not build up over a long run.
    double bufferStart(int64_t k) const { return start + double(k) * AudioMixer::kBufferFrames / rate; }

    // Renders every buffer whose callback is due by `until`.
    void runUntil(double until)
    {
        // One call may render several buffers or none, depending on how far `until` lies ahead.
        // Once unplugged nothing more is rendered, but the clock below still moves on.
        while (!unplugged && nextCallback <= until) {
            clock = nextCallback;
            FlxG::sound.mixer().render(buffer.data(), AudioMixer::kBufferFrames);
            ++callbacks;
            // An early draw may not put a callback before the one just made, so the clock read
            // during rendering never steps back within the loop.
            nextCallback = std::max(clock, bufferStart(callbacks) + draw());
        }
        clock = until;
    }
};

HeadlessDriver::HeadlessDriver(FlxState* first) : HeadlessDriver(first, Options{}) {}

HeadlessDriver::HeadlessDriver(FlxState* first, const Options& options)
{
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    // The virtual backend gets the window size even when a real window is wanted, because it
    // remains in use if the offscreen one fails.
    platform.openWindow(config);
    Backend* used = &platform;
    if (options.offscreenGL) {
        // The final 0 means a video driver already set in the environment is kept.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto wrapped = std::make_unique<OffscreenBackend>(createSdlBackend(), platform);
        // The wrapper is kept only if the window opens and has a GL context; otherwise `used`
        // still points to the virtual backend.
        if (wrapped->openWindow(config) && wrapped->hasGL()) {
            offscreen = std::move(wrapped);
            used = offscreen.get();
        } else {
            trace("Offscreen GL unavailable; running without it");
        }
    }
    FlxG::backend = used;
    FlxG::fixedTimestep = true;
    FlxG::autoPause = true;
    FlxG::maxElapsed = 0.1;
    FlxG::elapsed = 1.0 / options.updateFramerate;
    FlxG::random.resetInitialSeed(options.randomSeed);
    FlxG::keys.reset();
    FlxG::mouse.reset();
    // The simulated card wins when both audio options are set.
    noAudioDevice = options.noAudioDevice && !options.simulatedAudio;
    // Saved before being overwritten, so the destructor can put back the value that was in force.
    previousTransitions = FlxTransitionableState::transitionsEnabled;
    FlxTransitionableState::transitionsEnabled = options.transitions;
    gameObject = std::make_unique<FlxGame>(options.width, options.height, first, 1, options.updateFramerate,
                                           options.updateFramerate, true, false, used);
    if (options.simulatedAudio) {
        card = std::make_unique<SoundCard>();
        // A rate factor of 0 or less falls back to 1, which keeps the division in bufferStart()
        // valid.
        card->rate = AudioMixer::kRate * (options.audioRate > 0 ? options.audioRate : 1);
        card->jitter = std::max(0.0, options.audioJitter);
        card->rng.seed(options.randomSeed);
        // Starting one jitter late keeps the first callback from falling before time 0: with a
        // jitter of 0.01 it comes between 0 and 0.02 seconds.
        card->start = card->jitter;
        card->nextCallback = card->bufferStart(0) + card->draw();
        // The mixer's clock captures this raw pointer, so the clock must be removed before the
        // card is freed.
        SoundCard* c = card.get();
        FlxG::sound.mixer().setClock([c] { return c->clock; });
        FlxG::sound.mixer().useDeviceClock(true);
    } else if (!noAudioDevice) {
        FlxG::sound.mixer().useDeviceClock(false);  // pulled by step()
    }
}

HeadlessDriver::~HeadlessDriver()
{
    // The game goes first, while the backend, the card and the globals it may use are still in
    // place.
    gameObject.reset();
    if (card) {
        // The mixer is taken off the card's clock before the card is freed, as that clock reads
        // from it.
        FlxG::sound.mixer().useDeviceClock(false);
        FlxG::sound.mixer().setClock(nullptr);
        card.reset();
    }
    FlxG::stage.removeAllListeners();
    FlxG::window.onFocusIn.removeAll();
    FlxG::window.onFocusOut.removeAll();
    FlxG::keys.reset();
    FlxG::mouse.reset();
    FlxG::gamepads.clear();
    FlxG::sound.destroySounds(true);
    // The next test starts with the engine's unbound, memory-only slot.
    FlxG::save.close();
    FlxTweenManager::globalManager().clear();
    FlxTimerManager::globalManager().clear();
    FlxG::fixedTimestep = true;
    FlxG::autoPause = true;
    FlxTransitionableState::transitionsEnabled = previousTransitions;
    // A skip that no switch used up would otherwise carry over into the next driver's first
    // transition.
    FlxTransitionableState::skipNextTransIn = false;
    FlxTransitionableState::skipNextTransOut = false;
    // Cleared only if it is still one of this driver's backends, so one installed by someone else
    // stays.
    if (FlxG::backend == &platform || (offscreen && FlxG::backend == offscreen.get())) FlxG::backend = nullptr;
    FlxG::window.attach(nullptr);
    FlxG::window.setFocused(true);
}

void HeadlessDriver::step(int n, double elapsed)
{
    for (int i = 0; i < n; ++i) {
        // The card runs up to the time this frame will have, before the clock moves there, so the
        // game's frame finds all buffers due by then already rendered and the card's clock equal
        // to the virtual one.
        if (card) card->runUntil(platform.nowSeconds() + elapsed);
        platform.advance(elapsed);
        gameObject->frame(elapsed);
        // Audio follows the virtual clock (nothing plays while paused by focus loss: the
        // sound front-end pauses its sounds then).
        if (!card && !noAudioDevice) FlxG::sound.mixer().advanceVirtual(elapsed);
        ++frameCount;
    }
}

void HeadlessDriver::run(double seconds, double elapsed)
{
    if (elapsed <= 0) return;
    // Rounds up to whole frames: 0.02 seconds at 1/120 is 2.4 frames, so 3 run. The small
    // subtraction stops a quotient that lands just above a whole number, such as 120.0000000001,
    // from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / elapsed - 1e-9));
    step(frames, elapsed);
}

void HeadlessDriver::unplugAudio()
{
    // Without a simulated card there is nothing to unplug, and no loss is reported.
    if (!card) return;
    card->unplugged = true;
    BackendEvent e;
    e.type = BackendEvent::Type::AudioLost;
    push(e);
}

void HeadlessDriver::push(const BackendEvent& e)
{
    platform.push(e);
}

BackendEvent HeadlessDriver::at(BackendEvent e, double after) const
{
    // Counts from the current virtual time, which is when the last frame began; a negative `after`
    // is treated as 0.
    e.time = platform.nowSeconds() + std::max(0.0, after);
    return e;
}

void HeadlessDriver::keyDown(int keyCode, int charCode, bool repeat, double after)
{
    BackendEvent e;
    e.type = BackendEvent::Type::KeyDown;
    e.code = keyCode;
    e.charCode = charCode;
    e.repeat = repeat;
    push(at(e, after));
}

void HeadlessDriver::keyUp(int keyCode, int charCode, double after)
{
    BackendEvent e;
    e.type = BackendEvent::Type::KeyUp;
    e.code = keyCode;
    e.charCode = charCode;
    push(at(e, after));
}

void HeadlessDriver::pressKey(int keyCode, int charCode, double elapsed)
{
    // Press and release each get a frame of their own, so the game sees the key held for one
    // frame; the call moves time on by two frames.
    keyDown(keyCode, charCode);
    step(1, elapsed);
    keyUp(keyCode, charCode);
    step(1, elapsed);
}

void HeadlessDriver::textInput(const std::string& utf8)
{
    BackendEvent e;
    e.type = BackendEvent::Type::TextInput;
    e.text = utf8;
    push(e);
}

void HeadlessDriver::padConnect(int instance, const std::string& name)
{
    BackendEvent e;
    e.type = BackendEvent::Type::PadAdded;
    e.padInstance = instance;
    e.text = name;
    push(e);
}

void HeadlessDriver::padDisconnect(int instance)
{
    BackendEvent e;
    e.type = BackendEvent::Type::PadRemoved;
    e.padInstance = instance;
    push(e);
}

void HeadlessDriver::padButton(int instance, int inputId, bool down, double after)
{
    BackendEvent e;
    e.type = down ? BackendEvent::Type::PadButtonDown : BackendEvent::Type::PadButtonUp;
    e.padInstance = instance;
    e.code = inputId;
    push(at(e, after));
}

void HeadlessDriver::padAxis(int instance, int axis, double value)
{
    BackendEvent e;
    e.type = BackendEvent::Type::PadAxis;
    e.padInstance = instance;
    e.code = axis;
    e.value = value;
    push(e);
}

void HeadlessDriver::mouseMove(double x, double y)
{
    BackendEvent e;
    e.type = BackendEvent::Type::MouseMove;
    e.x = x;
    e.y = y;
    push(e);
}

void HeadlessDriver::mouseButton(int button, bool down)
{
    BackendEvent e;
    e.type = down ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp;
    e.button = button;
    push(e);
}

void HeadlessDriver::mouseWheel(int notches)
{
    BackendEvent e;
    e.type = BackendEvent::Type::MouseWheel;
    e.wheel = notches;
    push(e);
}

void HeadlessDriver::focusLost()
{
    BackendEvent e;
    e.type = BackendEvent::Type::FocusLost;
    push(e);
}

void HeadlessDriver::focusGained()
{
    BackendEvent e;
    e.type = BackendEvent::Type::FocusGained;
    push(e);
}

void HeadlessDriver::resize(int w, int h)
{
    // The event only announces the change, so the sizes are set first, on both backends, as the
    // offscreen one reports its size from the real window.
    platform.setWindowSize(w, h);
    if (offscreen) offscreen->setWindowSize(w, h);
    BackendEvent e;
    e.type = BackendEvent::Type::Resized;
    e.width = w;
    e.height = h;
    push(e);
}

FlxState* HeadlessDriver::state() const
{
    return gameObject->state();
}

std::vector<FlxSubState*> HeadlessDriver::subStateChain() const
{
    std::vector<FlxSubState*> chain;
    // Each sub-state may hold another, so the walk goes from the outermost inwards and the last
    // entry is the innermost. With no state or no open sub-state the chain is empty.
    for (FlxState* s = state(); s && s->subState; s = s->subState) chain.push_back(s->subState);
    return chain;
}

FlxSubState* HeadlessDriver::topSubState() const
{
    auto chain = subStateChain();
    return chain.empty() ? nullptr : chain.back();
}

FlxState* HeadlessDriver::pendingState() const
{
    return gameObject->pendingState();
}

double HeadlessDriver::pendingRequestTime() const
{
    return gameObject->pendingRequestTime();
}

double HeadlessDriver::time() const
{
    return gameObject->clockSeconds();
}

double HeadlessDriver::audioFramesPlayed() const
{
    // Derived from the time passed, not from buffers rendered, so it can fall inside a buffer: at
    // 44100 frames a second, half a second after the start gives 22050. It stays 0 until the card
    // starts.
    return card ? std::max(0.0, (platform.nowSeconds() - card->start) * card->rate) : 0;
}

void HeadlessDriver::setTransitionsEnabled(bool on)
{
    FlxTransitionableState::transitionsEnabled = on;
}

bool HeadlessDriver::hasGL() const
{
    // The constructor stores an offscreen backend only once its GL context exists, so the pointer
    // alone answers this.
    return offscreen != nullptr;
}

bool HeadlessDriver::saveScreenshot(const std::string& path)
{
    return FlxRenderer::saveScreenshot(path.c_str());
}

TempCwd::TempCwd()
{
    std::error_code ec;
    previous = std::filesystem::current_path(ec);
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "bw-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so it needs a writable buffer. If it fails,
    // `dir` stays empty and the working directory is unchanged.
    if (char* made = mkdtemp(pattern.data())) {
        dir = made;
        std::filesystem::current_path(dir, ec);
    }
}

TempCwd::~TempCwd()
{
    std::error_code ec;
    // The process leaves the directory before it is removed. The error-code overloads keep
    // filesystem errors from being thrown out of the destructor.
    if (!previous.empty()) std::filesystem::current_path(previous, ec);
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}
