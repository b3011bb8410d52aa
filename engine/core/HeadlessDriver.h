#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NullBackend.h"

class FlxGame;
class FlxState;
class FlxSubState;

// Runs the engine with no window, GL or audio device, frame by frame on a virtual clock. Game
// code runs unchanged. One driver at a time: it installs itself in FlxG and, when destroyed,
// destroys the game and resets the engine's globals (state, cameras, managers, input, stage
// listeners) so the next test starts clean.
class HeadlessDriver
{
public:
    struct Options
    {
        int width = 1280;
        int height = 720;
        int updateFramerate = 120;
        bool transitions = false;  // transitions off by default: switches are immediate
        unsigned randomSeed = 1;
        // Render for real into an offscreen SDL window (Mesa GL, no display needed), so that
        // saveScreenshot can read frames back. Events, clock and audio stay virtual. Falls back
        // to no GL (traced) when no context can be made.
        bool offscreenGL = false;
        // A simulated sound card in place of the virtual pull: the mixer renders buffers of
        // AudioMixer::kBufferFrames when a card playing `audioRate` times the nominal 44100
        // frames a second asks for them, each callback up to `audioJitter` seconds early or late
        // (seeded by randomSeed), and sound times read the mixer's device clock as with a real
        // card. Buffer k starts playing k buffers (at the card's rate) after the driver started.
        bool simulatedAudio = false;
        double audioRate = 1;
        double audioJitter = 0;
        // As a run in which no audio device could be opened: no virtual pull, the mixer keeps
        // time by the frame loop's clock (the virtual one here, so it stays repeatable).
        bool noAudioDevice = false;
    };

    // `first` (owned) becomes the first state, created by the first step.
    explicit HeadlessDriver(FlxState* first = nullptr);
    HeadlessDriver(FlxState* first, const Options& options);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Runs `frames` frames, each advancing the virtual clock by `elapsed` seconds: pending events,
    // the update steps the timestep mode gives, one draw; the audio mixer is advanced by the same
    // virtual time (or, with the simulated card, called back for every buffer due by then).
    void step(int frames = 1, double elapsed = 1.0 / 120);
    // Runs frames of `elapsed` until `seconds` of virtual time have passed.
    void run(double seconds, double elapsed = 1.0 / 120);

    // Input, delivered at the start of the next frame, in order. Each event arrives `after`
    // seconds after the last frame began (0 <= after < the next frame's elapsed), the time it
    // carries; with 0 it reads as having come with that frame.
    void keyDown(int keyCode, int charCode = 0, bool repeat = false, double after = 0);
    void keyUp(int keyCode, int charCode = 0, double after = 0);
    // keyDown now, one frame, keyUp, one frame.
    void pressKey(int keyCode, int charCode = 0, double elapsed = 1.0 / 120);
    void textInput(const std::string& utf8);
    void padConnect(int instance, const std::string& name = "Virtual Pad");
    void padDisconnect(int instance);
    void padButton(int instance, int inputId, bool down, double after = 0);
    void padAxis(int instance, int inputId, double value);
    void mouseMove(double windowX, double windowY);
    void mouseButton(int button, bool down);
    void mouseWheel(int notches);
    void focusLost();
    void focusGained();
    void resize(int w, int h);
    // The simulated card is unplugged: it calls back no more, and the backend reports the loss at
    // the next frame.
    void unplugAudio();
    void push(const BackendEvent& e);

    // Queries.
    FlxGame& game() { return *gameObject; }
    NullBackend& backend() { return platform; }
    FlxState* state() const;
    // Sub-states from the state's own upward to the innermost open one.
    std::vector<FlxSubState*> subStateChain() const;
    FlxSubState* topSubState() const;
    FlxState* pendingState() const;
    // Virtual seconds at which the pending switch was requested; -1 when none.
    double pendingRequestTime() const;
    // Virtual seconds since the driver started.
    double time() const;
    // With the simulated card: the output frames it has played by now (0 without one).
    double audioFramesPlayed() const;
    int64_t frames() const { return frameCount; }

    void setTransitionsEnabled(bool on);
    bool hasGL() const;
    // PNG of the last frame drawn; false without GL (the default).
    bool saveScreenshot(const std::string& path);

private:
    struct SoundCard;
    BackendEvent at(BackendEvent e, double after) const;

    NullBackend platform;
    std::unique_ptr<SoundCard> card;
    std::unique_ptr<Backend> offscreen;  // wraps `platform` with a real window when asked
    std::unique_ptr<FlxGame> gameObject;
    int64_t frameCount = 0;
    bool noAudioDevice = false;
    bool previousTransitions = true;
};

// A fresh temporary directory made the working directory for the helper's life; the previous
// one is restored and the directory removed afterwards.
class TempCwd
{
public:
    TempCwd();
    ~TempCwd();
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;
    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};
