/*
 * Drives tweens and flickers by hand, passing time to update() and checking target values,
 * callback order and manager size after each step. Most tests use a local FlxTweenManager, while
 * flickers run on the shared global one, which the flicker tests clear first. Sprite supplies a
 * small reflected target, and one test repeats the check on FlxSprite. Much of the coverage
 * concerns lifetimes: targets, tweens and managers that end, or are cancelled or replaced, while
 * something else still refers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FlxObject.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"
#include "tween/FlxFlicker.h"
#include "tween/FlxTween.h"
#include "tween/FlxTweenManager.h"

namespace {

// A stand-in sprite: an object with the tint and alpha members colour tweens write.
class Sprite : public FlxObject
{
public:
    double alpha = 1;
    int color = 0xFFFFFF;

    static const ReflectTable& classTable()
    {
        // Built once, on the first call. The parent table is chained in, so names not listed here,
        // such as "x" and "angle", resolve through FlxObject.
        static const ReflectTable table = [] {
            ReflectTable t("Sprite", &FlxObject::classTable());
            // The downcast holds because reflectTable() hands this table out for Sprite objects;
            // using it on another FlxObject would be undefined behaviour.
            t.property("alpha", [](const Reflectable& o) { return Dynamic(static_cast<const Sprite&>(o).alpha); },
                       [](Reflectable& o, const Dynamic& v) { static_cast<Sprite&>(o).alpha = v.asFloat(); });
            t.property("color", [](const Reflectable& o) { return Dynamic(static_cast<const Sprite&>(o).color); },
                       [](Reflectable& o, const Dynamic& v) { static_cast<Sprite&>(o).color = v.asInt(); });
            return t;
        }();
        return table;
    }
    const ReflectTable& reflectTable() const override { return classTable(); }
};

// Adds dt once per frame instead of passing one large step, so rounding builds up as it does in a
// running game.
void step(FlxTweenManager& m, int frames, double dt = 1.0 / 120)
{
    for (int i = 0; i < frames; ++i) m.update(dt);
}

}  // namespace

TEST(FlxTween, DelayThenStartValuesReadWhenTheDelayEnds)
{
    FlxTweenManager m;
    Sprite s;
    std::vector<std::string> calls;
    auto tw = m.tween(&s, {{"x", 100}, {"alpha", 0}}, 1.0,
                      {.startDelay = 0.5,
                       .onUpdate = [&](FlxTween&) { calls.push_back("update"); },
                       .onComplete = [&](FlxTween&) { calls.push_back("complete"); }});

    m.update(0.25);
    EXPECT_EQ(s.x, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tw->elapsed(), 0);
    s.x = 20;  // moved during the delay: the tween starts from here
    // This uses up the delay exactly, leaving no time for movement. The start value 20 is read now
    // and onUpdate runs once, which is the first of the three "update" entries expected below.
    m.update(0.25);
    EXPECT_EQ(s.x, 20);
    m.update(0.5);
    // Half way from 20 to 100: 20 + 80 * 0.5 = 60. A start value read at creation would give 50.
    EXPECT_DOUBLE_EQ(s.x, 60);
    EXPECT_DOUBLE_EQ(s.alpha, 0.5);
    EXPECT_DOUBLE_EQ(tw->percent(), 0.5);
    EXPECT_DOUBLE_EQ(tw->elapsed(), 0.5);
    m.update(0.75);  // past the end: clamped to the exact end values
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.alpha, 0);
    EXPECT_TRUE(tw->finished);
    EXPECT_FALSE(tw->active);
    EXPECT_EQ(tw->percent(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "update", "update", "complete"}));
    EXPECT_EQ(m.size(), 0u);
    // A finished tween has left the manager, so more time adds no callbacks.
    m.update(1);
    EXPECT_EQ(calls.size(), 4u);
}

TEST(FlxTween, FixedStepsEndOnTheLastFrameWithTheExactEndValue)
{
    FlxTweenManager m;
    Sprite s;
    bool done = false;
    m.tween(&s, {{"angle", -4}}, 0.3, {.ease = FlxEase::quartInOut, .onComplete = [&](FlxTween&) { done = true; }});
    // 0.3 s is 36 frames of 1/120 s, so after 35 the tween must still be running.
    step(m, 35);
    EXPECT_FALSE(done);
    EXPECT_NE(s.angle, -4);
    step(m, 1);  // 36 steps of 1/120 s add up to a hair under 0.3
    EXPECT_TRUE(done);
    EXPECT_EQ(s.angle, -4);
}

TEST(FlxTween, EasedProgressBetweenTheEnds)
{
    FlxTweenManager m;
    Sprite s;
    s.y = 10;
    m.tween(&s, {{"y", 110}}, 1.0, {.ease = FlxEase::circOut});
    m.update(0.25);
    EXPECT_NEAR(s.y, 10 + 100 * 0.661437827766, 1e-9);
}

TEST(FlxTween, DestroyedOrDeletedTargetIsLeftAlone)
{
    FlxTweenManager m;
    Sprite s;
    int callbacks = 0;
    // Both callbacks bump one counter, and the same options are reused for several tweens below,
    // so a single check covers them all.
    TweenOptions counting{.onUpdate = [&](FlxTween&) { ++callbacks; }, .onComplete = [&](FlxTween&) { ++callbacks; }};
    auto tw = m.tween(&s, {{"x", 50}}, 1.0, counting);
    m.update(0.5);
    ASSERT_DOUBLE_EQ(s.x, 25);
    // The update above already ran onUpdate; resetting makes the later zero mean "nothing since
    // the target was destroyed".
    callbacks = 0;
    s.destroy();
    m.update(0.75);
    EXPECT_DOUBLE_EQ(s.x, 25);
    EXPECT_EQ(callbacks, 0);
    // Losing the target ends the tween as a cancellation: inactive, but not finished.
    EXPECT_FALSE(tw->active);
    EXPECT_FALSE(tw->finished);
    EXPECT_EQ(m.size(), 0u);

    // Destroyed by its own last update: no completion either.
    Sprite last;
    bool completed = false;
    m.tween(&last, {{"x", 1}}, 0.5,
            {.onUpdate = [&](FlxTween&) { last.destroy(); }, .onComplete = [&](FlxTween&) { completed = true; }});
    // One step covers the whole 0.5 s, so onUpdate destroys the target in the same update that
    // would complete the tween. The target has to be checked again between the two callbacks.
    m.update(1);
    EXPECT_FALSE(completed);

    auto gone = std::make_unique<Sprite>();
    m.tween(gone.get(), {{"x", 50}}, 1.0, counting);
    m.quadMotion(gone.get(), 0, 0, 5, 5, 10, 0, 1.0, true, counting);
    m.color(gone.get(), 1.0, FlxColor::WHITE, FlxColor::RED, counting);
    // Takes no manager argument: flickers run on the global manager, which is why that one is
    // updated separately below.
    FlxFlicker::flicker(gone.get(), 1, 0.1);
    // Deletes the sprite without calling destroy() first, while four running effects still refer
    // to it.
    gone.reset();
    m.update(2);
    FlxTweenManager::globalManager().update(2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(m.size(), 0u);
}

TEST(FlxTween, CancelAndCallbacksThatChangeTheManager)
{
    FlxTweenManager m;
    Sprite a, b;
    auto ta = m.tween(&a, {{"x", 100}}, 1.0);
    std::shared_ptr<VarTween> chained;
    bool bDone = false;
    // The tween on a was added first, so it has already moved to 50 when this callback cancels it;
    // a.x then stays there.
    m.tween(&b, {{"x", 10}}, 0.5, {.onComplete = [&](FlxTween&) {
                                       bDone = true;
                                       ta->cancel();
                                       chained = m.tween(&b, {{"y", 10}}, 0.5);
                                   }});
    m.update(0.5);
    EXPECT_TRUE(bDone);
    EXPECT_DOUBLE_EQ(a.x, 50);
    EXPECT_FALSE(ta->active);
    ASSERT_TRUE(chained);
    EXPECT_EQ(b.y, 0);  // a tween started during an update first moves on the next one
    m.update(0.25);
    EXPECT_DOUBLE_EQ(a.x, 50);
    EXPECT_DOUBLE_EQ(b.y, 5);
    ta->cancel();  // harmless again
    EXPECT_EQ(m.size(), 1u);

    // A paused tween keeps its place and resumes.
    chained->active = false;
    // A whole second passes while paused and none of it counts: the tween is still at 0.25 of 0.5
    // s, so the next 0.25 s completes it.
    m.update(1);
    EXPECT_DOUBLE_EQ(b.y, 5);
    chained->active = true;
    m.update(0.25);
    EXPECT_EQ(b.y, 10);
}

TEST(FlxTween, OwnedManagerDropsItsTweensWhenDestroyed)
{
    auto owned = std::make_unique<FlxTweenManager>();
    Sprite s;
    bool done = false;
    // The returned pointer keeps the tween alive after its manager is gone, which makes the late
    // cancel() below possible.
    auto tw = owned->tween(&s, {{"x", 10}}, 1.0, {.onComplete = [&](FlxTween&) { done = true; }});
    owned->update(0.5);
    owned->destroy();
    owned.reset();
    EXPECT_FALSE(tw->active);
    tw->cancel();  // the manager is gone; must not touch it
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(s.x, 5);
}

TEST(FlxTween, UnknownPropertyIsReportedAndTheRestStillMove)
{
    FlxTweenManager m;
    Sprite s;
    TraceCapture traces;
    // "zoom" is in neither Sprite's table nor a property the tween can write, yet it must not stop
    // "x". The trace capture is already in place, so the report is caught whether it comes now or
    // at the first update.
    m.tween(&s, {{"zoom", 2}, {"x", 8}}, 1.0);
    m.update(1);
    EXPECT_EQ(s.x, 8);
    EXPECT_TRUE(traces.contains("\"zoom\""));
}

TEST(FlxTween, MotionsColourAngleAndNumber)
{
    FlxTweenManager m;
    Sprite s;
    // With true the number before it is a duration in seconds; the linear motion below passes
    // false, which makes it a speed.
    auto quad = m.quadMotion(&s, 0, 0, 100, 100, 200, 0, 1.0, true, {});
    m.update(0.5);
    EXPECT_DOUBLE_EQ(s.x, 100);  // (1-t)^2*0 + 2t(1-t)*100 + t^2*200
    // The same formula for y: 2 * 0.5 * 0.5 * 100 = 50, since both end points have y = 0.
    EXPECT_DOUBLE_EQ(s.y, 50);
    m.update(0.5);
    EXPECT_EQ(s.x, 200);
    EXPECT_EQ(s.y, 0);

    auto line = m.linearMotion(&s, 0, 0, 30, 40, 25, false, {});  // 50 px at 25 px/s
    EXPECT_DOUBLE_EQ(line->duration, 2.0);
    m.update(1);
    EXPECT_DOUBLE_EQ(s.x, 15);
    EXPECT_DOUBLE_EQ(s.y, 20);

    auto col = m.color(&s, 1.0, FlxColor::fromString("#000000").value(), FlxColor::fromString("#ff8040").value());
    m.update(0.5);
    // Each channel is blended separately and rounded: half of FF is 127.5, which becomes 80, while
    // 80 gives 40 and 40 gives 20. Truncating would give 7F for red.
    EXPECT_EQ(s.color, 0x804020);
    EXPECT_EQ(s.alpha, 1);
    m.update(0.5);
    EXPECT_EQ(s.color, 0xFF8040);
    // The tween's own colour carries the alpha byte FF; the sprite receives the lower 24 bits,
    // with alpha in its separate member.
    EXPECT_EQ(col->color, FlxColor(0xFFFF8040u));

    m.angle(&s, 10, -4, 2.0, {.ease = FlxEase::quartInOut});
    m.update(1);
    // quartInOut is 0.5 at the middle, so 10 + (-14) * 0.5 = 3.
    EXPECT_DOUBLE_EQ(s.angle, 3);
    m.update(1);
    EXPECT_EQ(s.angle, -4);

    std::vector<double> seen;
    // Has no target object; the eased number goes to the callback, here falling from 1 to 0.
    m.num(1, 0, 0.5, {}, [&](double v) { seen.push_back(v); });
    m.update(0.25);
    m.update(0.25);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0}));
}

TEST(FlxFlicker, TogglesThenEndsAtTheRequestedVisibility)
{
    auto& global = FlxTweenManager::globalManager();
    // The global manager outlives each test, so anything left by an earlier one would upset the
    // counts and timings here.
    global.clear();
    Sprite s;
    int completions = 0;
    FlxFlicker::flicker(&s, 1.1, 0.15, false, true, [&](FlxFlicker&) { ++completions; });
    std::vector<bool> shown;
    for (int i = 0; i < 132; ++i) {  // 1.1 s at 120 updates per second
        global.update(1.0 / 120);
        // 18 updates make 0.15 s, so samples fall at i = 17, 35, up to 125: seven in all, the last
        // at 1.05 s. The remaining six updates reach 1.1 s, where the flicker ends.
        if (i % 18 == 17) shown.push_back(s.visible);  // every 0.15 s
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false, true, false}));
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(FlxFlicker::isFlickering(&s));
    global.update(1);
    EXPECT_EQ(completions, 1);
}

TEST(FlxFlicker, RestartOrLeaveARunningFlicker)
{
    auto& global = FlxTweenManager::globalManager();
    global.clear();
    Sprite s;
    int firstDone = 0, secondDone = 0;
    auto first = FlxFlicker::flicker(&s, 1, 0.06, false, false, [&](FlxFlicker&) { ++firstDone; });
    global.update(0.5);
    // The fifth argument is false, so the running flicker is returned unchanged and this call's
    // callback is dropped; secondDone stays 0 below.
    auto same = FlxFlicker::flicker(&s, 1, 0.06, false, false, [&](FlxFlicker&) { ++secondDone; });
    EXPECT_EQ(same, first);
    global.update(0.5);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    EXPECT_FALSE(s.visible);

    // The first flicker ended hidden, as requested, so visibility is restored before the next
    // case.
    s.visible = true;
    auto a = FlxFlicker::flicker(&s, 1, 0.1, false, true, [&](FlxFlicker&) { ++firstDone; });
    global.update(0.5);
    // Here the fifth argument is true: the running flicker is stopped and a new one takes its
    // place with its own callback and a full second to run.
    auto b = FlxFlicker::flicker(&s, 1, 0.1, true, true, [&](FlxFlicker&) { ++secondDone; });
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->active);
    global.update(1);
    EXPECT_EQ(firstDone, 1);  // the replaced flicker never completes
    EXPECT_EQ(secondDone, 1);
    EXPECT_TRUE(s.visible);

    FlxFlicker::flicker(&s, 0, 0.1);  // endless until stopped
    // 100.05 s falls between two multiples of the 0.1 s interval, clear of a toggle boundary.
    global.update(100.05);
    EXPECT_TRUE(FlxFlicker::isFlickering(&s));
    FlxFlicker::stopFlickering(&s);
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(FlxFlicker::isFlickering(&s));
    EXPECT_EQ(global.size(), 0u);
}

TEST(FlxTween, DrivesRealSpritesThroughTheirMemberTable)
{
    FlxTweenManager m;
    FlxSprite moved, tinted;
    m.tween(&moved, {{"x", 40}, {"y", 10}, {"alpha", 0}, {"angle", 90}}, 1.0);
    // Set away from 1 so that the final check proves the colour tween writes alpha too.
    tinted.alpha = 0.5;
    m.color(&tinted, 1.0, FlxColor::WHITE, *FlxColor::fromString("#4e7093"));
    m.update(1);
    EXPECT_EQ(moved.x, 40);
    EXPECT_EQ(moved.y, 10);
    EXPECT_EQ(moved.alpha, 0);
    EXPECT_EQ(moved.angle, 90);
    EXPECT_EQ(tinted.color, 0x4E7093u);
    EXPECT_EQ(tinted.alpha, 1);  // an opaque colour makes the sprite opaque
}

TEST(FlxTween, ManyTweensEndingTogetherLeaveInOneSweepAndInOrder)
{
    // Far more than any state starts; removing them one by one with a search each would take
    // hours, so this finishing at all is the check.
    constexpr int count = 720000;
    FlxTweenManager m;
    Sprite s;
    std::vector<int> order;
    order.reserve(count);
    // The index is captured by value because the loop variable changes; the recorded order can
    // then be compared with the order of creation.
    for (int i = 0; i < count; ++i)
        m.num(0, 1, 0.5, {.onComplete = [&order, i](FlxTween&) { order.push_back(i); }});
    EXPECT_EQ(m.size(), size_t(count));
    m.update(0.25);
    EXPECT_TRUE(order.empty());
    m.update(0.25);
    ASSERT_EQ(order.size(), size_t(count));
    // Samples every 9973rd entry instead of all 720000, and stops at the first mismatch. The size
    // check and the last entry cover the rest of the range.
    for (int i = 0; i < count; i += 9973) ASSERT_EQ(order[size_t(i)], i);
    EXPECT_EQ(order.back(), count - 1);
    EXPECT_EQ(m.size(), 0u);

    // Cancelled one by one outside an update, in any order: each leaves at once.
    std::vector<std::shared_ptr<NumTween>> kept;
    for (int i = 0; i < count / 4; ++i) kept.push_back(m.num(0, 1, 1));
    // Decrementing inside the condition visits the last index down to 0 without wrapping the
    // unsigned counter. Newest first is the reverse of the order in which the tweens were added.
    for (size_t i = kept.size(); i-- > 0;) kept[i]->cancel();
    EXPECT_EQ(m.size(), 0u);
    m.update(1);
}

TEST(FlxTween, CallbacksThatCancelStartOrClearDuringAnEndingUpdate)
{
    FlxTweenManager m;
    Sprite a, b, c;
    std::vector<std::string> calls;
    std::shared_ptr<VarTween> later, started;
    // Ends first and cancels a tween that ends in the same update further down the list.
    m.tween(&a, {{"x", 10}}, 0.5, {.onComplete = [&](FlxTween&) {
                                       calls.push_back("a");
                                       // Captured by reference, since later is assigned only after
                                       // this tween has been created.
                                       later->cancel();
                                       started = m.tween(&c, {{"x", 10}}, 0.5);
                                   }});
    later = m.tween(&b, {{"x", 10}}, 0.5, {.onComplete = [&](FlxTween&) { calls.push_back("b"); }});
    auto last = m.tween(&c, {{"y", 10}}, 0.5, {.onComplete = [&](FlxTween&) { calls.push_back("c"); }});
    m.update(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    // Each tween moves and completes before the next one is stepped, so b had not moved when a's
    // callback cancelled it.
    EXPECT_DOUBLE_EQ(b.x, 0) << "cancelled before its turn";
    EXPECT_EQ(c.x, 0) << "started during the update: first moves on the next";
    EXPECT_EQ(m.size(), 1u);
    m.update(0.25);
    EXPECT_DOUBLE_EQ(c.x, 5);

    // A callback that clears the manager stops the update there.
    bool secondRan = false;
    // Clears the list while update() is still walking it; the next tween is due in the same step
    // and must not run, then or in a later update.
    m.tween(&a, {{"y", 1}}, 0.1, {.onComplete = [&](FlxTween&) { m.clear(); }});
    m.tween(&b, {{"y", 1}}, 0.1, {.onComplete = [&](FlxTween&) { secondRan = true; }});
    m.update(0.5);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(started->active);
    m.update(0.5);
    EXPECT_FALSE(secondRan);

    // A tween taken over by another manager leaves this one.
    FlxTweenManager other;
    auto moved = m.tween(&a, {{"x", 20}}, 1);
    // Adding the tween elsewhere moves it instead of sharing it. If both managers kept it, the two
    // half-second updates below would together bring a.x to 20 instead of 15.
    other.add(moved);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(other.size(), 1u);
    m.update(0.5);
    EXPECT_DOUBLE_EQ(a.x, 10);
    other.update(0.5);
    EXPECT_DOUBLE_EQ(a.x, 15);
}
