/*
 * Blinks an object by deriving its visibility from elapsed time on each tween step. A map of weak
 * pointers, keyed by object, finds the flicker now running so that it can be returned, stopped or
 * replaced; the tween manager holds the owning pointer. Entries leave the map on stop, at the end,
 * or when a lookup finds them stale.
 */
#include "tween/FlxFlicker.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "tween/FlxTweenManager.h"

namespace {
// The running flicker of each object. Entries are checked on use: an object address can be reused
// after the object is gone, and a flicker can end through its manager being cleared.
std::unordered_map<const FlxBasic*, std::weak_ptr<FlxFlicker>>& running()
{
    static std::unordered_map<const FlxBasic*, std::weak_ptr<FlxFlicker>> map;
    return map;
}

std::shared_ptr<FlxFlicker> runningOn(FlxBasic* object)
{
    auto it = running().find(object);
    if (it == running().end()) return nullptr;
    auto fl = it->second.lock();
    if (!fl || !fl->active || fl->finished || fl->object() != object) {
        running().erase(it);
        return nullptr;
    }
    return fl;
}
}  // namespace

std::shared_ptr<FlxFlicker> FlxFlicker::flicker(FlxBasic* object, double duration, double interval,
                                                bool endVisibility, bool forceRestart, Callback completionCallback,
                                                Callback progressCallback)
{
    if (!object) return nullptr;
    if (auto current = runningOn(object)) {
        // The existing flicker keeps its own timing and callbacks; the arguments of this call are
        // dropped.
        if (!forceRestart) return current;
        // Stopping makes the object visible, so the new flicker does not take a blinked-off moment
        // as its starting state.
        current->stop();
    }
    auto fl = std::make_shared<FlxFlicker>(object, duration, interval, endVisibility, std::move(completionCallback),
                                           std::move(progressCallback));
    running()[object] = fl;
    return FlxTweenManager::globalManager().add(fl);
}

bool FlxFlicker::isFlickering(FlxBasic* object)
{
    return runningOn(object) != nullptr;
}

void FlxFlicker::stopFlickering(FlxBasic* object)
{
    if (auto current = runningOn(object)) current->stop();
}

// A duration of 0 or less becomes infinity, so the end test in FlxTween::update never holds. An
// interval of 0 or less becomes 0.04, which keeps apply from dividing by zero.
FlxFlicker::FlxFlicker(FlxBasic* object, double dur, double every, bool endVisible, Callback completion,
                       Callback progress)
    : FlxTween(dur > 0 ? dur : std::numeric_limits<double>::infinity(), {}), interval(every > 0 ? every : 0.04),
      endVisibility(endVisible), target(object), progressCallback(std::move(progress))
{
    if (object) startVisible = object->visible;
    if (completion)
        onComplete = [cb = std::move(completion)](FlxTween& tw) { cb(static_cast<FlxFlicker&>(tw)); };
}

void FlxFlicker::stop()
{
    if (FlxBasic* o = target.get()) {
        o->visible = true;
        auto it = running().find(o);
        // A newer flicker may have taken the entry, so only this one's own is removed.
        if (it != running().end() && it->second.lock().get() == this) running().erase(it);
    }
    cancel();
}

void FlxFlicker::begin()
{
    // Read again on the first update, since visibility may have changed after construction.
    if (FlxBasic* o = target.get()) startVisible = o->visible;
}

void FlxFlicker::apply(double, bool atEnd)
{
    FlxBasic* o = target.get();
    if (!o) return;
    if (atEnd) {
        o->visible = endVisibility;
        // Unregistered before finish runs the completion callback, so that callback no longer
        // finds this flicker running.
        auto it = running().find(o);
        if (it != running().end() && it->second.lock().get() == this) running().erase(it);
        return;
    }
    // A small slack so that a toggle due at exactly n intervals is not lost to rounding.
    long n = static_cast<long>(std::floor(elapsed() / interval + 1e-9));
    // Parity sets the state: at interval 0.04, a step from 0.03 s to 0.13 s takes n from 0 to 3,
    // giving one visible change and one progress call.
    if (n != toggles) {
        toggles = n;
        o->visible = (n % 2 == 0) ? startVisible : !startVisible;
        if (progressCallback) progressCallback(*this);
    }
}
