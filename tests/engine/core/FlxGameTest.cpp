/*
 * Runs whole games without a real window and checks what happens in which step. Most tests hand a
 * state to a HeadlessDriver, which feeds input and advances frames of a chosen length, then look
 * at the event log or at counters. Two tests call the game's own run loop instead, where time
 * comes from a null backend's clock. FlxG and the event log are shared by the tests, so the
 * fixture clears the log first and listeners must not outlive the locals they capture.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/FlxGame.h"
#include "core/FlxTimer.h"
#include "core/HeadlessDriver.h"
#include "platform/NullBackend.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"
#include "tween/FlxTween.h"

namespace {

class LogCamera : public FlxCamera
{
public:
    void update(double elapsed) override
    {
        eventLog().push_back("camera.update");
        FlxCamera::update(elapsed);
    }
};

class GameTest : public ::testing::Test
{
protected:
    void SetUp() override { eventLog().clear(); }
};

TEST_F(GameTest, UpdateStepRunsInputTimersTweensStateThenCameras)
{
    auto* s = new LogState("a");
    s->onCreate = [](LogState&) {
        FlxG::cameras.add(new LogCamera());
        // The period equals one step of 1/120 s, so the timer is due in the very first step and
        // its entry can be ordered against the others.
        FlxTimer::loop(1.0 / 120, [](FlxTimer&) {
            eventLog().push_back(FlxG::keys.justPressed(FlxKey::ENTER) ? "timer(enter)" : "timer");
        }, 0);
        FlxTween::num(0, 1, 10, {.onUpdate = [](FlxTween&) { eventLog().push_back("tween"); }});
    };
    HeadlessDriver driver(s);
    // Pressed before the first step. The timer can log "timer(enter)" only if input was handled
    // before timers ran.
    driver.keyDown(FlxKey::ENTER);
    driver.step(1);
    std::vector<std::string> want = {"a.create", "timer(enter)", "tween", "a.update", "camera.update"};
    EXPECT_EQ(eventLog(), want);
}

TEST_F(GameTest, SwitchIsAppliedAtTheNextStepAndTheLaterRequestWins)
{
    auto* a = new LogState("a");
    HeadlessDriver driver(a);
    driver.step(1);
    int flushedTimers = 0;
    a->onUpdate = [&](LogState& self) {
        self.onUpdate = nullptr;
        FlxTimer::loop(1, [&](FlxTimer&) { ++flushedTimers; }, 0);
        FlxG::switchState(new LogState("b"));
        FlxG::switchState(new LogState("c"));
    };
    eventLog().clear();
    driver.step(1);
    // Requested during this step: nothing switched yet.
    EXPECT_EQ(driver.state(), a);
    ASSERT_NE(driver.pendingState(), nullptr);
    // The first step ended at 1/120 s and the request was made in the second, so its time is 2/120
    // s.
    EXPECT_DOUBLE_EQ(driver.pendingRequestTime(), 2.0 / 120);
    // The timer started just before the request is still registered; the switch itself is what
    // flushes it, as the later count of 0 shows.
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 1);
    driver.step(1);
    // The old state updates once, in the step that made the requests. The next step destroys it,
    // then creates and updates "c" at once. "b" leaves no entry because the later request replaced
    // it before it was created.
    std::vector<std::string> want = {"a.update", "a.destroy", "c.create", "c.update"};
    EXPECT_EQ(eventLog(), want);
    EXPECT_EQ(static_cast<LogState*>(driver.state())->name, "c");
    EXPECT_EQ(FlxG::state, driver.state());
    EXPECT_EQ(driver.pendingState(), nullptr);
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 0);
    // One fresh default camera.
    ASSERT_EQ(FlxG::cameras.list.size(), 1u);
    EXPECT_EQ(FlxG::camera, FlxG::cameras.list[0]);
    EXPECT_EQ(FlxCamera::defaultCameras, FlxG::cameras.list);
    // Two seconds outlast the one-second timer, so a timer that survived the switch would be
    // counted.
    driver.run(2);
    EXPECT_EQ(flushedTimers, 0);
}

TEST_F(GameTest, ResetStateMakesANewInstanceOfTheCurrentClass)
{
    HeadlessDriver driver(new LogState("a"));
    driver.step(1);
    FlxState* before = driver.state();
    FlxG::resetState();
    driver.step(1);
    ASSERT_NE(driver.state(), before);
    // LogState::newInstance adds the apostrophe, which proves the new state came from the old one
    // and not from the constructor call above.
    EXPECT_EQ(static_cast<LogState*>(driver.state())->name, "a'");
}

TEST_F(GameTest, FixedTimestepRunsWholeStepsAndVariableRunsOnePerFrame)
{
    struct Case
    {
        bool fixed;
        double frame;
        int frames;
        int updates;
        double elapsed;
    };
    // With a fixed step the updates are the total frame time, after clamping, times 120. Twelve
    // frames of 1/240 s make 0.05 s, so 6 updates; two frames of 0.5 s count as 0.1 s each, so 0.2
    // s and 24 updates. With a variable step each frame gives one update and only its elapsed time
    // is clamped.
    const Case cases[] = {
        {true, 1.0 / 120, 12, 12, 1.0 / 120},
        {true, 1.0 / 60, 6, 12, 1.0 / 120},     // two steps a frame
        {true, 1.0 / 240, 12, 6, 1.0 / 120},    // a step every other frame
        {true, 0.5, 2, 24, 1.0 / 120},          // accumulator clamped to 0.1 s
        {false, 1.0 / 60, 6, 6, 1.0 / 60},
        {false, 0.5, 2, 2, 0.1},                // clamped to maxElapsed
    };
    for (const Case& c : cases) {
        auto* s = new LogState();
        HeadlessDriver driver(s);
        FlxG::fixedTimestep = c.fixed;
        int draws = 0;
        s->add(new DrawCounter(&draws));
        driver.step(1, 1.0 / 120);  // creates the state
        // Both counters are read after the warm-up step, so that creating the state does not
        // affect the differences.
        int before = s->updates, drawsBefore = draws;
        driver.step(c.frames, c.frame);
        EXPECT_EQ(s->updates - before, c.updates) << c.fixed << " " << c.frame;
        EXPECT_DOUBLE_EQ(FlxG::elapsed, c.elapsed) << c.fixed << " " << c.frame;
        // One draw per frame, even on frames without an update.
        EXPECT_EQ(draws - drawsBefore, c.frames);
    }
}

TEST_F(GameTest, TicksCountGameClockMilliseconds)
{
    HeadlessDriver driver(new LogState());
    driver.step(3, 0.0125);
    // Three frames of 12.5 ms make 37.5 ms, cut to 37. The fourth gives exactly 50, where cutting
    // each frame to 12 ms would give 48: the fraction is kept in the clock and dropped only in
    // ticks.
    EXPECT_EQ(FlxG::game->ticks, 37);
    driver.step(1, 0.0125);
    EXPECT_EQ(FlxG::game->ticks, 50);
}

TEST_F(GameTest, FocusLossPausesUpdatesButListenersStillFire)
{
    auto* s = new LogState();
    HeadlessDriver driver(s);
    driver.step(1);
    int lost = 0, gained = 0, timerCalls = 0;
    FlxG::window.onFocusOut.add([&] { ++lost; }, s);
    FlxG::window.onFocusIn.add([&] { ++gained; }, s);
    FlxTimer::loop(1.0 / 120, [&](FlxTimer&) { ++timerCalls; }, 0);
    int updates = s->updates;
    driver.focusLost();
    // Thirty frames pass while the timer's period is a single step, so a count of 0 shows that
    // timers stop along with the state.
    driver.step(30);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(s->updates, updates);
    EXPECT_EQ(timerCalls, 0);
    driver.focusGained();
    driver.step(1);
    EXPECT_EQ(gained, 1);
    // No catch-up burst for the time away.
    EXPECT_EQ(s->updates, updates + 1);
    EXPECT_EQ(timerCalls, 1);

    // Without autoPause the game runs on.
    FlxG::autoPause = false;
    driver.focusLost();
    driver.step(2);
    // One update after the focus came back, plus two more while it is lost again with autoPause
    // off.
    EXPECT_EQ(s->updates, updates + 3);
}

TEST_F(GameTest, StageKeyListenersGetEveryEventAndGoWithTheirState)
{
    auto* s = new LogState();
    HeadlessDriver driver(s);
    driver.step(1);
    std::vector<std::string> got;
    auto record = [&](const char* kind) {
        // The kind is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time an event arrives; the vector lives for the whole test and is
        // captured by reference.
        return [&got, kind](const KeyboardEvent& e) {
            got.push_back(std::string(kind) + std::to_string(e.keyCode) + "/" + std::to_string(e.charCode) +
                          (e.repeat ? "r" : ""));
        };
    };
    // Only this listener's id is kept, since it is removed by hand below. The "keyUp" listener is
    // left to go with its owner.
    int down = FlxG::stage.addEventListener("keyDown", record("down"), s);
    FlxG::stage.addEventListener("keyUp", record("up"), s);
    driver.keyDown(FlxKey::A, 'a');
    driver.keyDown(FlxKey::A, 'a', true);
    driver.keyUp(FlxKey::A, 'a');
    // Events arrive between frames, even on a frame that runs no update.
    driver.step(1, 1.0 / 480);
    // Key code, slash, character code, then "r" for a repeat: 'a' is character 97, while its key
    // code is 65.
    std::vector<std::string> want = {"down65/97", "down65/97r", "up65/97"};
    EXPECT_EQ(got, want);

    FlxG::stage.removeEventListener("keyDown", down);
    driver.keyDown(FlxKey::B, 'b');
    driver.keyUp(FlxKey::B, 'b');
    driver.step(1);
    EXPECT_EQ(got.back(), "up66/98");
    // Three events from A and the release of B. The press of B is missing because its listener was
    // removed.
    EXPECT_EQ(got.size(), 4u);

    // The state's remaining listener leaves with it.
    FlxG::switchState(new LogState("next"));
    driver.step(1);
    driver.keyUp(FlxKey::C);
    driver.step(1);
    EXPECT_EQ(got.size(), 4u);
}

TEST_F(GameTest, RunPacesFramesToTheFpsCap)
{
    auto* s = new LogState();
    HeadlessDriver driver(s);
    EXPECT_EQ(FlxG::game->getFPSCap(), 120);
    FlxG::game->setFPSCap(60);
    EXPECT_EQ(FlxG::game->getFPSCap(), 60);
    // The run loop goes on until it is asked to quit, and returns the code given to requestQuit.
    s->onUpdate = [](LogState& self) {
        if (self.updates == 10) FlxG::game->requestQuit(3);
    };
    EXPECT_EQ(FlxG::game->run(), 3);
    // At 60 frames a second each frame carries two 1/120 s steps; the null backend's clock
    // moves only by the loop's sleeps, so the game clock shows the pacing exactly.
    EXPECT_NEAR(FlxG::game->clockSeconds(), 5.0 / 60, 1e-9);
}

// A backend whose key comes in the middle of the wait between two frames.
class LateKeyBackend : public NullBackend
{
public:
    // A time far beyond the test means that no key is waiting.
    double keyAt = 1e9;
    void pollEvents(std::vector<BackendEvent>& out) override
    {
        if (nowSeconds() >= keyAt) {
            BackendEvent e;
            e.type = BackendEvent::Type::KeyDown;
            e.code = FlxKey::A;
            push(e);  // stamped now, as a real backend stamps what it reads
            // Put back to the far future so the key is sent once and not again at the next poll.
            keyAt = 1e9;
        }
        NullBackend::pollEvents(out);
    }
};

TEST_F(GameTest, RunReadsInputWhileItWaitsForTheNextFrame)
{
    LateKeyBackend backend;
    backend.openWindow(WindowConfig{});
    auto* s = new LogState();
    FlxGame game(1280, 720, s, 1, 120, 60, true, false, &backend);
    double came = -1, stamped = -1, dispatchedFrame = -1;
    s->onUpdate = [&](LogState& self) {
        // Set up in the first update, so the key falls due after this frame's work, while the loop
        // is waiting.
        if (self.updates == 1) {
            FlxG::stage.addEventListener("keyDown", [&](const KeyboardEvent& e) {
                stamped = e.time;
                dispatchedFrame = FlxG::game->frameStartTime();
            });
            came = backend.nowSeconds() + 0.0042;  // a quarter into the 16.7 ms wait
            backend.keyAt = came;
        }
        if (self.updates == 8) FlxG::game->requestQuit(0);
    };
    game.run();
    // The listener was added without an owner and captures locals of this test by reference. The
    // stage is reached through FlxG and outlasts the test, so the listener must be removed before
    // those locals go.
    FlxG::stage.removeAllListeners();
    FlxG::keys.reset();
    // Read within a millisecond of its coming, and handed over at the start of the next frame.
    ASSERT_GE(stamped, 0);
    EXPECT_GE(stamped, came);
    EXPECT_LE(stamped, came + 0.001 + 1e-9);
    // The frame that delivered the key began after the key was read, so the event was held until
    // then and not dispatched in the middle of the wait.
    EXPECT_GT(dispatchedFrame, stamped);
}

}  // namespace
