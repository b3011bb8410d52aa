/*
 * Checks how states, their sub-states and their transitions follow one another from step to step.
 * Opening, closing and switching are requests that take effect in a later update, so the tests
 * make a request, advance a HeadlessDriver by a few steps, and compare the event log, the
 * sub-state chain or the current state. The transition tests turn transitions on through the
 * driver's options and measure fades in game time. The skip flags and default transitions are
 * static, so a value left set would carry over into the next test.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/FlxGame.h"
#include "core/FlxTimer.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "input/FlxKey.h"

namespace {

class StateTest : public ::testing::Test
{
protected:
    void SetUp() override { eventLog().clear(); }
};

TEST_F(StateTest, SubStateOpensAndClosesAtTheParentsNextUpdate)
{
    auto* s = new LogState("p");
    HeadlessDriver driver(s);
    driver.step(1);
    eventLog().clear();

    auto* sub = new LogSubState("sub");
    bool opened = false;
    sub->openCallback = [&] { opened = true; };
    s->openSubState(sub);
    // The call only records the change.
    EXPECT_EQ(s->subState, nullptr);
    EXPECT_TRUE(eventLog().empty());
    driver.step(1);
    // The parent updates once more (nothing was open yet), then the swap; the sub-state's
    // first update is in the next step.
    std::vector<std::string> want = {"p.update", "sub.create"};
    EXPECT_EQ(eventLog(), want);
    EXPECT_TRUE(opened);
    EXPECT_EQ(driver.subStateChain(), std::vector<FlxSubState*>{sub});

    // persistentUpdate off: the parent is held.
    eventLog().clear();
    driver.step(2);
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"sub.update", "sub.update"}));

    // Closing from the sub-state's own update: it is destroyed at the parent's next update,
    // which runs on from the step after.
    bool closed = false;
    sub->closeCallback = [&] { closed = true; };
    sub->onUpdate = [](LogSubState& self) { self.close(); };
    eventLog().clear();
    driver.step(1);
    EXPECT_EQ(s->subState, sub);
    driver.step(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"sub.update", "sub.destroy"}));
    EXPECT_EQ(s->subState, nullptr);
    driver.step(1);
    EXPECT_EQ(eventLog().back(), "p.update");
}

TEST_F(StateTest, TheKeyThatOpensASubStateIsNotSeenAgainByIt)
{
    // ENTER pauses in the state and confirms in the overlay: one press must do only the first.
    auto* s = new LogState("p");
    std::vector<bool> seenBySub;
    s->onUpdate = [&](LogState& self) {
        // The state asks for a sub-state only when none is open and none is already waiting to be
        // opened.
        if (FlxG::keys.justPressed(FlxKey::ENTER) && !self.subState && !self.hasPendingSubState()) {
            auto* sub = new LogSubState("pause");
            sub->onUpdate = [&](LogSubState&) { seenBySub.push_back(FlxG::keys.justPressed(FlxKey::ENTER)); };
            self.openSubState(sub);
        }
    };
    HeadlessDriver driver(s);
    driver.step(1);
    driver.keyDown(FlxKey::ENTER);
    // The first step lets the state see the key and open the sub-state; the other two are the
    // sub-state's updates, hence two entries, both false.
    driver.step(3);
    EXPECT_EQ(seenBySub, (std::vector<bool>{false, false}));
}

TEST_F(StateTest, PersistentUpdateAndDrawDecideWhatRunsBeneath)
{
    struct Case
    {
        bool persistentUpdate, persistentDraw;
        int parentUpdates, parentDraws;
    };
    // Over three steps the first flag decides between 0 and 3 parent updates, the second between 0
    // and 3 parent draws. The sub-state draws three times in each case.
    for (Case c : {Case{false, true, 0, 3}, Case{true, true, 3, 3}, Case{false, false, 0, 0}, Case{true, false, 3, 0}}) {
        auto* s = new LogState("p");
        int parentDraws = 0, subDraws = 0;
        s->add(new DrawCounter(&parentDraws));
        HeadlessDriver driver(s);
        s->persistentUpdate = c.persistentUpdate;
        s->persistentDraw = c.persistentDraw;
        auto* sub = new LogSubState();
        sub->add(new DrawCounter(&subDraws));
        s->openSubState(sub);
        driver.step(2);  // create + open
        int updates = s->updates;
        // Cleared once the sub-state is open, so the draws made while it was being opened do not
        // count.
        parentDraws = subDraws = 0;
        driver.step(3);
        EXPECT_EQ(s->updates - updates, c.parentUpdates);
        EXPECT_EQ(parentDraws, c.parentDraws);
        EXPECT_EQ(subDraws, 3);
    }
}

TEST_F(StateTest, SubStatesNestAndOpenSafelyFromTimerCallbacks)
{
    auto* s = new LogState("p");
    HeadlessDriver driver(s);
    driver.step(1);
    auto* outer = new LogSubState("outer");
    s->openSubState(outer);
    driver.step(1);
    auto* inner = new LogSubState("inner");
    // Timers run ahead of the state's update, so a request made here can be taken up within the
    // same step.
    FlxTimer::wait(0.5, [outer, inner](FlxTimer&) { outer->openSubState(inner); });
    driver.run(0.5);
    ASSERT_EQ(driver.subStateChain(), (std::vector<FlxSubState*>{outer, inner}));
    EXPECT_EQ(inner->parentState(), outer);

    // Closing the outer one takes the inner one with it.
    eventLog().clear();
    outer->close();
    driver.step(1);
    // LogSubState logs before it calls the base destroy, so the outer entry comes first. Neither
    // the parent nor a sub-state updates in the step that closes them.
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"outer.destroy", "inner.destroy"}));
    EXPECT_TRUE(driver.subStateChain().empty());
}

TEST_F(StateTest, OpeningTwiceBeforeTheSwapKeepsTheLaterOne)
{
    auto* s = new LogState("p");
    HeadlessDriver driver(s);
    driver.step(1);
    s->openSubState(new LogSubState("first"));
    auto* second = new LogSubState("second");
    s->openSubState(second);
    eventLog().clear();
    driver.step(1);
    // The first sub-state was replaced while still waiting, so only the second is created in this
    // step.
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"p.update", "second.create"}));
    EXPECT_EQ(s->subState, second);
}

// A transitionable state with a fixed out-transition, as the game's menus have.
class FadeState : public FlxTransitionableState
{
public:
    // The first transition is the one played on entering and lasts 1.0 s; the second is played on
    // leaving and lasts 0.7 s. The tests below rely on both lengths.
    explicit FadeState(std::string n)
        : FlxTransitionableState(std::make_shared<TransitionData>(TransitionData("fade", 0xFF000000, 1.0, {0, -1}, {}, {})),
                                 std::make_shared<TransitionData>(TransitionData("fade", 0xFF000000, 0.7, {0, 1}, {}, {}))),
          name(std::move(n))
    {
    }
    std::string name;
    void create() override
    {
        eventLog().push_back(name + ".create");
        FlxTransitionableState::create();
    }
};

TEST_F(StateTest, OutTransitionDelaysTheSwitchAndTheInTransitionPlaysOnCreate)
{
    HeadlessDriver::Options options;
    options.transitions = true;
    auto* a = new FadeState("a");
    HeadlessDriver driver(a, options);
    // create opens the in-transition; it is swapped in by the same step's update.
    driver.step(1);
    auto chain = driver.subStateChain();
    ASSERT_EQ(chain.size(), 1u);
    auto* in = dynamic_cast<FlxTransitionSubState*>(chain[0]);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->isIn());
    // Just over the 1.0 s of the in-transition, which then closes itself and leaves the chain
    // empty.
    driver.run(1.05);
    EXPECT_TRUE(driver.subStateChain().empty());

    // A request plays the 0.7 s out-transition first; the switch happens after it.
    double requested = driver.time();
    FlxG::switchState(new FadeState("b"));
    // The request is dated when it is made, not when the fade ends and the switch takes place.
    EXPECT_DOUBLE_EQ(driver.pendingRequestTime(), requested);
    // A second request during the fade replaces the first.
    driver.run(0.3);
    FlxG::switchState(new FadeState("c"));
    // 0.3 + 0.39 = 0.69 s, just short of the 0.7 s fade, so the old state is still there. A
    // further 0.03 s passes the end. The second request therefore changed the target without
    // restarting the fade, which would otherwise have run until 1.0 s.
    driver.run(0.39);
    EXPECT_EQ(driver.state(), a);
    driver.run(0.03);
    ASSERT_NE(driver.state(), a);
    EXPECT_EQ(static_cast<FadeState*>(driver.state())->name, "c");
}

TEST_F(StateTest, ASubStateOpenedOverTheOutTransitionDoesNotLoseTheSwitch)
{
    HeadlessDriver::Options options;
    options.transitions = true;
    // Without an in-transition the chain is empty when the switch is requested, so the
    // out-transition is the only sub-state in play.
    FlxTransitionableState::skipNextTransIn = true;
    auto* a = new FadeState("a");
    HeadlessDriver driver(a, options);
    driver.step(1);
    FlxG::switchState(new FadeState("b"));
    driver.step(2);
    a->openSubState(new LogSubState("late"));
    // Only a few steps have passed since the request, far less than 0.7 s. The switch therefore
    // happens once the fade is displaced, and does not wait for the rest of its time.
    driver.step(2);
    EXPECT_EQ(static_cast<FadeState*>(driver.state())->name, "b");
}

TEST_F(StateTest, SkipFlagsAreUsedUpByOneSwitchAndDisabledTransitionsSwitchAtOnce)
{
    HeadlessDriver::Options options;
    options.transitions = true;
    auto* a = new FadeState("a");
    HeadlessDriver driver(a, options);
    FlxTransitionableState::skipNextTransIn = true;
    driver.step(2);
    EXPECT_TRUE(driver.subStateChain().empty());
    EXPECT_FALSE(FlxTransitionableState::skipNextTransIn);

    FlxTransitionableState::skipNextTransOut = true;
    FlxG::switchState(new FadeState("b"));
    // A single step is enough because the 0.7 s fade is skipped; the flag is cleared by that use.
    driver.step(1);
    EXPECT_EQ(static_cast<FadeState*>(driver.state())->name, "b");
    EXPECT_FALSE(FlxTransitionableState::skipNextTransOut);
    // Skipping the out-transition does not skip the next state's in-transition, so its 1.0 s has
    // to pass before the next part starts from an empty chain.
    driver.run(1.1);  // b's in-transition

    driver.setTransitionsEnabled(false);
    FlxG::switchState(new FadeState("c"));
    driver.step(1);
    EXPECT_EQ(static_cast<FadeState*>(driver.state())->name, "c");
    // One more step, in which an in-transition would have shown up in the chain.
    driver.step(1);
    EXPECT_TRUE(driver.subStateChain().empty());
}

TEST_F(StateTest, NullTransitionsTakeTheEngineDefaults)
{
    auto in = std::make_shared<TransitionData>();
    FlxTransitionableState::defaultTransIn = in;
    FlxTransitionableState s;
    // A state built without transitions takes the defaults in force at its construction; the out
    // default is null here, so that side stays null.
    EXPECT_EQ(s.transIn, in);
    EXPECT_EQ(s.transOut, nullptr);
    // Static and shared with the other tests, so it is put back to null.
    FlxTransitionableState::defaultTransIn = nullptr;
}

TEST_F(StateTest, DestroyedStateIsNotTouchedByItsTimersOrListeners)
{
    auto* a = new LogState("a");
    HeadlessDriver driver(a);
    driver.step(1);
    int calls = 0;
    auto timer = FlxTimer::create();
    // Owned by the state that is about to go, while the test keeps its own handle to see that the
    // timer ended up inactive.
    timer->setOwner(a).start(0.1, [&](FlxTimer&) { ++calls; }, 0);
    FlxG::stage.addEventListener("keyDown", [&](const KeyboardEvent&) { ++calls; }, a);
    FlxG::switchState(new LogState("b"));
    driver.step(1);
    driver.keyDown(65);
    // Five times the timer's period, so a timer that survived the switch would have been counted.
    driver.run(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(timer->active);
}

}  // namespace

namespace {

// Records its name when drawn; lifts `lifts` (when set) above the rest of the state.
struct NamedDraw : FlxBasic
{
    NamedDraw(std::vector<std::string>& log, std::string name, FlxBasic* lifts = nullptr)
        : log(log), name(std::move(name)), lifts(lifts)
    {
    }
    std::vector<std::string>& log;
    std::string name;
    FlxBasic* lifts;
    void draw() override
    {
        log.push_back(name);
        // Called in the middle of the state's draw, so the lifted object has to wait until the
        // remaining members are drawn.
        if (lifts) FlxState::drawAbove(lifts);
    }
};

TEST(StateDrawAbove, LiftedObjectsDrawAfterEveryMemberAndBeforeTheSubState)
{
    std::vector<std::string> log;
    auto* s = new LogState("p");
    // Not added to the state, so it is drawn only when lifted and is not deleted by the state. It
    // is declared before the driver, so it also outlives it.
    NamedDraw popup(log, "popup");
    s->add(new NamedDraw(log, "first", &popup));
    s->add(new NamedDraw(log, "second"));
    auto* sub = new LogSubState();
    sub->add(new NamedDraw(log, "sub"));
    HeadlessDriver driver(s);
    driver.step();
    log.clear();
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "popup"}));
    // Keeps the parent drawing beneath the sub-state; otherwise its three entries would be missing
    // from the second list.
    s->persistentDraw = true;
    s->openSubState(sub);
    // Opens the sub-state before the log is cleared, so that the list compared below holds exactly
    // one frame.
    driver.step(2);
    log.clear();
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "popup", "sub"}));
    // Outside any state's draw the object draws at once.
    log.clear();
    FlxState::drawAbove(&popup);
    EXPECT_EQ(log, (std::vector<std::string>{"popup"}));
}

}  // namespace
