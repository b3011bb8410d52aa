#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/FlxBasic.h"

class FlxTimerManager;

// A countdown that calls back every `time` seconds, `loops` times (0: endlessly).
//
// Ownership: while it runs, its manager (the global one unless given) keeps it alive; once it
// finishes or is cancelled the manager lets go of it. Keep the shared_ptr to look at it or
// restart it later:
//     auto t = FlxTimer::create();
//     t->start(0.5, [this](FlxTimer& timer) { ... });
//     FlxTimer::wait(1, [](FlxTimer&) { ... });  // fire and forget
// A timer can also be a plain member or local (not in a shared_ptr): the manager then only
// points at it, and its destructor takes it off the manager.
// Given an owner, the timer does nothing (and stops) once that owner is destroyed.
class FlxTimer : public std::enable_shared_from_this<FlxTimer>
{
public:
    using Callback = std::function<void(FlxTimer&)>;

    explicit FlxTimer(FlxTimerManager* manager = nullptr);
    ~FlxTimer();
    FlxTimer(const FlxTimer&) = delete;
    FlxTimer& operator=(const FlxTimer&) = delete;

    static std::shared_ptr<FlxTimer> create(FlxTimerManager* manager = nullptr);
    // A new timer on the global manager, started: once, or `loops` times.
    static std::shared_ptr<FlxTimer> wait(double time, Callback onComplete);
    static std::shared_ptr<FlxTimer> loop(double time, Callback onComplete, int loops);

    // Seconds per loop; may be changed from the callback to vary the next period.
    double time = 0;
    int loops = 0;
    // False once finished or cancelled (or before the first start).
    bool active = false;
    bool finished = false;
    Callback onComplete;

    // (Re)starts from zero: elapsed time and loop count reset.
    FlxTimer& start(double time = 1, Callback onComplete = {}, int loops = 1);
    // Restarts with the same callback and loops, with a new period (negative: keep it).
    FlxTimer& reset(double newTime = -1);
    // Stops it; it is not called again until started.
    void cancel();
    // Stops once `owner` is destroyed.
    FlxTimer& setOwner(const FlxBasic* owner);

    int elapsedLoops() const { return loopsDone; }
    int loopsLeft() const { return loops == 0 ? 0 : loops - loopsDone; }
    double elapsedTime() const { return timeCounter; }
    double timeLeft() const { return time - timeCounter; }
    double progress() const { return time > 0 ? timeCounter / time : 0; }
    FlxTimerManager* manager() const { return owningManager; }

    // Called by the manager each update step. When the step passes several whole periods the
    // timer fires once for each, stopping early if it finishes or is cancelled.
    void update(double elapsed);

private:
    friend class FlxTimerManager;
    FlxTimerManager* owningManager;
    std::weak_ptr<void> ownerToken;
    bool hasOwner = false;
    double timeCounter = 0;
    int loopsDone = 0;
    unsigned runId = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

// Runs timers. The global manager is advanced by the frame loop (also while a sub-state is
// open) and cleared at every state switch.
class FlxTimerManager : public FlxBasic
{
public:
    FlxTimerManager() = default;
    ~FlxTimerManager() override;

    static FlxTimerManager& globalManager();

    void update(double elapsed) override;
    // Cancels every timer it runs and lets go of them.
    void clear();
    void destroy() override;
    // Runs every active timer with a loop limit to its end (each remaining loop called back).
    void completeAll();

    // Timers it runs now.
    int size() const;
    void forEach(const std::function<void(FlxTimer&)>& fn);

private:
    friend class FlxTimer;
    struct Entry
    {
        FlxTimer* timer = nullptr;
        std::shared_ptr<FlxTimer> keep;  // null for timers not held by a shared_ptr
    };
    void add(FlxTimer* t);
    void drop(FlxTimer* t);
    std::vector<Entry> entries;
};
