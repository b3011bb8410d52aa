/*
 * Drives timers with hand-picked time steps, so that each firing can be worked out on paper. A
 * test starts a timer, calls update() on the fixture's manager and compares callback counts,
 * leftover time and flags. The manager keeps a started shared timer alive while it runs, so
 * ownership is followed too: what happens when the handle, the owner or the manager's list goes
 * away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/FlxTimer.h"

namespace {

class TimerTest : public ::testing::Test
{
protected:
    FlxTimerManager manager;
    std::shared_ptr<FlxTimer> make() { return FlxTimer::create(&manager); }
};

TEST_F(TimerTest, LoopsThenFinishesAndLeavesTheManager)
{
    auto t = make();
    std::vector<int> seen;
    t->start(0.5, [&](FlxTimer& timer) { seen.push_back(timer.elapsedLoops()); }, 3);
    // Six updates of 0.25 make up the three loops; the other four show that a finished timer is
    // left alone.
    for (int i = 0; i < 10; ++i) manager.update(0.25);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(t->active);
    EXPECT_EQ(manager.size(), 0);
    // Starting again restarts from zero.
    t->start(0.5, [&](FlxTimer&) { seen.push_back(-1); }, 1);
    manager.update(0.5);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(TimerTest, LongStepFiresOncePerWholePeriodUntilItStops)
{
    struct Case
    {
        int loops;
        double step;
        int cancelAt;  // 0: never
        int calls;
        double left;  // time counter after the step
    };
    // A whole period takes 0.1 off the counter: 0.35 gives three calls and leaves 0.05, but
    // stopping after two, by loop count or by cancel(), leaves 0.35 - 0.2 = 0.15.
    const Case cases[] = {
        {0, 0.35, 0, 3, 0.05},
        {2, 0.35, 0, 2, 0.15},
        {0, 0.35, 2, 2, 0.15},
        {0, 0.05, 0, 0, 0.05},
    };
    for (const Case& c : cases) {
        auto t = make();
        int calls = 0;
        t->start(0.1, [&](FlxTimer& timer) {
            if (++calls == c.cancelAt) timer.cancel();
        }, c.loops);
        manager.update(c.step);
        EXPECT_EQ(calls, c.calls) << c.loops << " " << c.step;
        EXPECT_NEAR(t->elapsedTime(), c.left, 1e-9);
        // Endless timers are still running here and their callbacks refer to this pass's calls, so
        // they must go before it does.
        manager.clear();
    }
}

TEST_F(TimerTest, TimeSetInTheCallbackIsTheNextPeriod)
{
    auto t = make();
    std::vector<int> firedAt;
    int frame = 0;
    t->start(0.1, [&](FlxTimer& timer) {
        firedAt.push_back(frame);
        timer.time = 0.3;
    }, 0);
    // The tiny excess keeps rounding from making three steps fall short of 0.3.
    for (frame = 1; frame <= 10; ++frame) manager.update(0.1 + 1e-12);
    EXPECT_EQ(firedAt, (std::vector<int>{1, 4, 7, 10}));
}

TEST_F(TimerTest, ResetCancelAndOwner)
{
    auto t = make();
    int calls = 0;
    t->start(1, [&](FlxTimer&) { ++calls; });
    manager.update(0.9);
    t->reset(2);  // from zero, new period
    // 0.9 + 1.5 would pass 2, so no call here proves that reset() dropped the earlier 0.9.
    manager.update(1.5);
    EXPECT_EQ(calls, 0);
    manager.update(0.5);
    EXPECT_EQ(calls, 1);

    t->start(0.1, [&](FlxTimer&) { ++calls; }, 0);
    t->cancel();
    manager.update(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->active);

    auto owner = std::make_unique<FlxBasic>();
    t->setOwner(owner.get()).start(0.1, [&](FlxTimer&) { ++calls; }, 0);
    owner->destroy();
    manager.update(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, FireAndForgetTimersLiveUntilDoneAndClearDropsThem)
{
    int calls = 0;
    std::weak_ptr<FlxTimer> weak;
    {
        auto t = make();
        t->start(0.1, [&](FlxTimer&) { ++calls; }, 2);
        weak = t;
    }
    manager.update(0.1);
    EXPECT_FALSE(weak.expired());
    manager.update(0.1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(weak.expired());

    auto kept = make();
    kept->start(0.1, [&](FlxTimer&) { ++calls; }, 0);
    manager.clear();
    manager.update(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(kept->active);

    // A plain member timer works too and leaves the manager when it goes.
    {
        FlxTimer member(&manager);
        member.start(0.1, [&](FlxTimer&) { ++calls; }, 0);
        manager.update(0.1);
    }
    // The timer is destroyed by now, so an entry left in the manager would be used after its
    // lifetime.
    manager.update(0.1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
