/*
 * Checks which listeners a signal calls when the set changes, either during a dispatch or because
 * an owner is destroyed. Each listener leaves its own mark in a string or a sum.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/FlxSignal.h"

namespace {

TEST(FlxSignal, ListenersChangedDuringADispatchTakeEffectSafely)
{
    FlxSignal<int> signal;
    std::string calls;
    int second = 0, added = 0;
    signal.add([&](int v) {
        calls += "a" + std::to_string(v);
        // Removing a later listener and adding a new one while dispatching.
        signal.remove(second);
        // Added once only, and first called by the next dispatch: the first gives just "a1".
        if (!added) added = signal.add([&](int w) { calls += "c" + std::to_string(w); });
    });
    second = signal.add([&](int v) { calls += "b" + std::to_string(v); });
    signal.dispatch(1);
    EXPECT_EQ(calls, "a1");
    signal.dispatch(2);
    EXPECT_EQ(calls, "a1a2c2");
}

TEST(FlxSignal, OwnedListenersGoWithTheirOwner)
{
    FlxSignal<> signal;
    int calls = 0;
    auto owner = std::make_unique<FlxBasic>();
    signal.add([&] { ++calls; }, owner.get());
    signal.add([&] { calls += 10; });
    signal.dispatch();
    owner->destroy();
    signal.dispatch();
    // The first dispatch adds 1 and 10, the second only 10.
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(signal.size(), 1u);

    auto other = std::make_unique<FlxBasic>();
    signal.add([&] { calls += 100; }, other.get());
    signal.removeOwned(other.get());
    signal.dispatch();
    // Only the unowned listener is left, so 21 becomes 31.
    EXPECT_EQ(calls, 31);
}

}  // namespace
