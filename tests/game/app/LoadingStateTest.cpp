/*
 * Checks that getNextState hands back its target after setting the level from the story week, and
 * that MultiCallback runs its final callback once all added parts have fired.
 */
#include <gtest/gtest.h>

#include "app/LoadingState.h"
#include "app/Paths.h"
#include "play/PlayState.h"
#include "core/FlxState.h"
#include "core/Log.h"

namespace {

TEST(LoadingState, LevelSwitchSetsTheWeekAndKeepsTheTarget)
{
    Paths::currentLevel.reset();
    // Going from week 2 to week 0 shows that a level already set is replaced.
    for (int week : {2, 0}) {
        PlayState::storyWeek = week;
        FlxState target;
        EXPECT_EQ(LoadingState::getNextState(&target), &target);
        EXPECT_EQ(Paths::currentLevel, "week" + std::to_string(week));
    }
    // Week 0 names no library: look-ups fall through to "shared", then the preload folder.
    EXPECT_EQ(Paths::image("x"), "assets/images/x.png");
    PlayState::storyWeek = 0;
    Paths::currentLevel.reset();
}

TEST(MultiCallback, FiresOnceWhenEveryPartHas)
{
    int calls = 0;
    TraceCapture traces;
    MultiCallback callbacks([&] { ++calls; }, std::string("load"));
    auto a = callbacks.add("introComplete");
    auto b = callbacks.add();
    EXPECT_EQ(callbacks.getUnfired(), (std::vector<std::string>{"0:introComplete", "1:untitled"}));
    // The second call only leaves an "already fired" trace; counting it would end the load before
    // "introComplete" has fired.
    b();
    b();
    EXPECT_EQ(calls, 0);
    a();
    EXPECT_EQ(calls, 1);
    // Listed in firing order, while the number in each name is the order of adding.
    EXPECT_EQ(callbacks.getFired(), (std::vector<std::string>{"1:untitled", "0:introComplete"}));
    const std::vector<std::string> expected = {"load: fired 1:untitled, 1 remaining", "load: already fired 1:untitled",
                                               "load: fired 0:introComplete, 0 remaining", "load: all callbacks fired"};
    EXPECT_EQ(traces.lines, expected);
}

}  // namespace
