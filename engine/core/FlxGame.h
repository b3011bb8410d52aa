#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"

class FlxState;

// The game object: owns the current state and runs the frame loop.
//
// One frame: the events read since the last frame are dispatched in order (keys to FlxG.keys and
// the stage's key listeners, focus to the window's signals, pads, mouse), then zero or more update
// steps, then one draw. Between frames the loop waits for the next one reading input all the
// while (at least every millisecond, at once where the backend can wait on input), so every event
// carries the time it arrived; events read during a frame wait for the next one.
// With FlxG.fixedTimestep the real time is accumulated (at most FlxG.maxElapsed) and steps of
// exactly 1/updateFramerate run while it lasts; otherwise one step runs with the real delta
// clamped to FlxG.maxElapsed. An update step, in order: the pending state switch, input
// snapshot (keys, pads, mouse), sounds, the global timer and tween managers, the state's
// tryUpdate (state, then its sub-state chain), cameras.
// While the window is unfocused and FlxG.autoPause is on, no step runs and nothing is redrawn.
class FlxGame
{
public:
    // The first state is owned by the game and created by the first update step. The backend
    // (not owned) must outlive the game; null uses FlxG's backend, else a null one.
    FlxGame(int gameWidth, int gameHeight, FlxState* initialState, double zoom = 1,
            int updateFramerate = 120, int drawFramerate = 120, bool skipSplash = true,
            bool startFullscreen = false, Backend* backend = nullptr);
    ~FlxGame();
    FlxGame(const FlxGame&) = delete;
    FlxGame& operator=(const FlxGame&) = delete;

    // Integer milliseconds of game clock since the game started.
    int64_t ticks = 0;

    // Runs frames, paced by sleeping to the frame-rate cap, until the window is closed or
    // requestQuit is called. Returns the exit code.
    int run();
    void requestQuit(int code = 0);
    bool quitRequested() const { return quitting; }

    // One frame that advanced the clock by `realDelta` seconds.
    void frame(double realDelta);
    // Reads the backend's events into the queue the next frame dispatches, stamping those
    // without a time with the backend's clock.
    void pumpEvents();
    // The backend clock (Backend::nowSeconds) when the current frame began: what the update steps
    // of this frame compute stands for this moment, and an event's time minus it is how much
    // later the event came.
    double frameStartTime() const { return frameStarted; }
    // One update step of exactly `elapsed` seconds (no events, no draw).
    void step(double elapsed);
    void draw();
    // Dispatches one backend event as the frame loop would.
    void handleEvent(const BackendEvent& e);

    // The stage frame rate: frames per second the loop is paced to.
    void setFPSCap(double cap);
    double getFPSCap() const { return fpsCap; }
    int updateFramerate() const { return updateRate; }
    int gameWidth() const { return width; }
    int gameHeight() const { return height; }
    double zoom() const { return gameZoom; }

    // Current state and the switch waiting for the next update step.
    FlxState* state() const { return current.get(); }
    FlxState* pendingState() const { return requested.get(); }
    // Game-clock seconds at which the pending switch was asked for; -1 when none.
    double pendingRequestTime() const { return requested ? requestTime : -1; }
    // Seconds of game clock since start.
    double clockSeconds() const { return clock; }

    // Records a switch (taking ownership); a later request replaces an earlier pending one.
    // The current state may hold it (an out-transition) until it calls allowPendingSwitch.
    void requestSwitch(FlxState* next);
    void allowPendingSwitch();
    // Applies a pending switch now (normally done at the start of the next update step).
    void applyPendingSwitch();

    Backend* backend() const { return platform; }
    bool focused() const { return hasFocus; }

private:
    void switchNow();

    int width, height;
    double gameZoom;
    int updateRate;
    double fpsCap;
    Backend* platform;
    std::unique_ptr<Backend> ownedBackend;

    std::unique_ptr<FlxState> current;
    std::unique_ptr<FlxState> requested;
    std::vector<std::unique_ptr<FlxState>> discarded;
    double requestTime = -1;
    bool requestAllowed = false;

    double clock = 0;
    double accumulator = 0;
    double frameStarted = 0;
    std::vector<BackendEvent> pendingEvents;
    bool hasFocus = true;
    bool quitting = false;
    int exitCode = 0;
    bool rendererReady = false;
    bool setGlobalBackend = false;
};
