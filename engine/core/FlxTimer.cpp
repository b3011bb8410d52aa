/*
 * Counts time for timers and calls their callbacks, driven by a manager that walks its list once
 * per update. Starting a timer lists it; finishing or cancelling only empties its slot, and empty
 * slots are erased after the walk. Since a callback may restart, cancel or delete its own timer,
 * the timer's update checks a run number and a life token around each call.
 */
#include "core/FlxTimer.h"

#include <algorithm>

FlxTimer::FlxTimer(FlxTimerManager* manager)
    : owningManager(manager ? manager : &FlxTimerManager::globalManager())
{
}

FlxTimer::~FlxTimer()
{
    // Expires the weak_ptr held by a running update, which then returns without touching the
    // deleted timer's members.
    life.reset();
    if (owningManager) owningManager->drop(this);
}

std::shared_ptr<FlxTimer> FlxTimer::create(FlxTimerManager* manager)
{
    return std::make_shared<FlxTimer>(manager);
}

std::shared_ptr<FlxTimer> FlxTimer::wait(double t, Callback cb)
{
    auto timer = create();
    timer->start(t, std::move(cb), 1);
    return timer;
}

std::shared_ptr<FlxTimer> FlxTimer::loop(double t, Callback cb, int l)
{
    auto timer = create();
    timer->start(t, std::move(cb), l);
    return timer;
}

FlxTimer& FlxTimer::start(double t, Callback cb, int l)
{
    time = t;
    onComplete = std::move(cb);
    loops = l < 0 ? 0 : l;
    timeCounter = 0;
    loopsDone = 0;
    finished = false;
    active = true;
    // A new run number ends the loop of an update still in progress, so a run restarted from the
    // callback waits for a later update.
    ++runId;
    if (owningManager) owningManager->add(this);
    return *this;
}

FlxTimer& FlxTimer::reset(double newTime)
{
    if (newTime < 0) newTime = time;
    Callback cb = onComplete;
    return start(newTime, std::move(cb), loops);
}

void FlxTimer::cancel()
{
    active = false;
    finished = true;
    ++runId;
    if (owningManager) owningManager->drop(this);
}

FlxTimer& FlxTimer::setOwner(const FlxBasic* owner)
{
    hasOwner = owner != nullptr;
    ownerToken = owner ? owner->lifeToken() : std::weak_ptr<void>{};
    return *this;
}

void FlxTimer::update(double elapsed)
{
    if (!active) return;
    if (hasOwner && ownerToken.expired()) {
        cancel();
        return;
    }
    // Keeps this timer alive through its callbacks even if the manager lets go of it.
    std::shared_ptr<FlxTimer> hold = weak_from_this().lock();
    std::weak_ptr<int> alive = life;
    unsigned run = runId;
    timeCounter += elapsed;
    // One call per whole period passed; the callback may change time, cancel or restart.
    while (active && runId == run && timeCounter >= time) {
        // With time 0.5 and a counter of 1.2, the passes leave 0.7 and then 0.2: two calls, and
        // 0.2 carries into the next step.
        timeCounter = time > 0 ? timeCounter - time : 0;
        ++loopsDone;
        if (loops > 0 && loopsDone >= loops) {
            // Finished and dropped before the last callback, so that callback can start the timer
            // again without the new run being undone.
            active = false;
            finished = true;
            if (owningManager) owningManager->drop(this);
        }
        if (onComplete) {
            Callback cb = onComplete;  // the callback may replace onComplete
            cb(*this);
        }
        if (alive.expired()) return;
        if (time <= 0) break;  // a zero period fires once per step, not forever
    }
}

FlxTimerManager& FlxTimerManager::globalManager()
{
    static FlxTimerManager manager;
    return manager;
}

FlxTimerManager::~FlxTimerManager()
{
    clear();
}

void FlxTimerManager::add(FlxTimer* t)
{
    // A timer already listed keeps its slot, so restarting a running one doesn't double its
    // updates.
    for (auto& e : entries)
        if (e.timer == t) return;
    Entry e;
    e.timer = t;
    e.keep = t->weak_from_this().lock();
    entries.push_back(std::move(e));
}

void FlxTimerManager::drop(FlxTimer* t)
{
    // Only marks the slot: update may be walking the list.
    for (auto& e : entries)
        if (e.timer == t) {
            e.timer = nullptr;
            return;
        }
}

void FlxTimerManager::update(double elapsed)
{
    // Timers started during this pass first run in the next one.
    size_t n = entries.size();
    // Goes by index because a callback that starts a timer can reallocate the vector; the size
    // check covers a callback that clears the manager.
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        FlxTimer* t = entries[i].timer;
        if (!t) continue;
        std::shared_ptr<FlxTimer> hold = entries[i].keep;
        t->update(elapsed);
    }
    std::erase_if(entries, [](const Entry& e) { return e.timer == nullptr; });
}

void FlxTimerManager::clear()
{
    // Swapped out first: releasing a last shared_ptr runs a destructor that calls drop, which then
    // walks the new list and not the one being torn down.
    std::vector<Entry> old;
    old.swap(entries);
    for (auto& e : old)
        if (e.timer) {
            e.timer->active = false;
            e.timer->finished = true;
            ++e.timer->runId;
        }
}

void FlxTimerManager::destroy()
{
    clear();
    FlxBasic::destroy();
}

void FlxTimerManager::completeAll()
{
    size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        FlxTimer* t = entries[i].timer;
        if (!t) continue;
        std::shared_ptr<FlxTimer> hold = entries[i].keep;
        // With 3 loops of 2 seconds and one done, this passes 2 * 2 = 4 seconds and update fires
        // twice. Endless timers are passed over.
        if (t->active && t->loops > 0) t->update(t->loopsLeft() * t->time);
    }
    std::erase_if(entries, [](const Entry& e) { return e.timer == nullptr; });
}

int FlxTimerManager::size() const
{
    int n = 0;
    for (auto& e : entries)
        if (e.timer) ++n;
    return n;
}

void FlxTimerManager::forEach(const std::function<void(FlxTimer&)>& fn)
{
    // The size is read again on each pass, so timers that fn starts are visited too.
    for (size_t i = 0; i < entries.size(); ++i)
        if (FlxTimer* t = entries[i].timer) fn(*t);
}
