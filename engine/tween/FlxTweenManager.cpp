/*
 * Holds running tweens in a vector and steps the active ones on each update. A tween stores its
 * own index, so a removal empties one slot directly, and a later sweep closes the gaps and
 * renumbers the rest. No sweep happens during an update, which keeps indices fixed while callbacks
 * add and remove tweens.
 */
#include "tween/FlxTweenManager.h"

#include "core/FlxObject.h"
#include "tween/FlxTween.h"

FlxTweenManager::~FlxTweenManager()
{
    // Tweens still held by callers lose their pointer to this manager, so a later cancel does not
    // reach a destroyed object.
    clear();
}

FlxTweenManager& FlxTweenManager::globalManager()
{
    static FlxTweenManager manager;
    return manager;
}

void FlxTweenManager::update(double elapsed)
{
    // Step only what was running when the update began; callbacks may change the list. A tween
    // keeps itself alive while it runs its callbacks, so its slot may be emptied meanwhile.
    ++updating;
    // A clear from a callback empties the list, which would put i out of range, so a changed count
    // ends the loop.
    const unsigned long long clearsBefore = clears;
    const size_t running = tweens.size();
    for (size_t i = 0; i < running && clears == clearsBefore; ++i) {
        // Reached by index each time, because a tween added by a callback can reallocate the
        // vector.
        FlxTween* tw = tweens[i].get();
        if (tw && tw->active) tw->update(elapsed);
    }
    --updating;
    sweep();
}

void FlxTweenManager::clear()
{
    // The list is swapped out and the counts are reset before the tweens are released, so a
    // destructor that calls back into the manager finds it in a consistent state.
    std::vector<std::shared_ptr<FlxTween>> dropped;
    dropped.swap(tweens);
    live = 0;
    ++clears;
    for (auto& tw : dropped) {
        if (!tw) continue;
        tw->active = false;
        tw->manager = nullptr;
    }
}

void FlxTweenManager::destroy()
{
    clear();
    FlxBasic::destroy();
}

size_t FlxTweenManager::size() const
{
    // The vector's own size would also count emptied slots.
    return live;
}

void FlxTweenManager::addTween(std::shared_ptr<FlxTween> tw)
{
    // A tween already here is ignored, so it cannot hold two slots; one on another manager is
    // taken off that first.
    if (!tw || tw->manager == this) return;
    if (tw->manager) tw->manager->removeTween(tw.get());
    tw->manager = this;
    tw->slot = tweens.size();
    tweens.push_back(std::move(tw));
    ++live;
}

// Expects a non-null tween. With 10 tweens left, the sweep runs once 75 slots are empty.
void FlxTweenManager::removeTween(FlxTween* tw)
{
    // A second removal stops here, since the first one cleared the manager pointer.
    if (tw->manager != this) return;
    tw->manager = nullptr;
    --live;
    // Destroyed (if this was the last hold on it) once the slot is empty again.
    std::shared_ptr<FlxTween> leaving = std::move(tweens[tw->slot]);
    // Outside an update, removals one by one are swept once the empty slots outnumber the
    // tweens, which keeps each removal constant time on average.
    if (updating == 0 && tweens.size() - live > live + 64) sweep();
}

void FlxTweenManager::sweep()
{
    if (updating > 0 || tweens.size() == live) return;
    size_t kept = 0;
    // From [A, empty, B], B moves to slot 1 and the vector shrinks to 2. Order is kept, and the
    // stored slot must follow the move or removeTween would empty the wrong one.
    for (auto& tw : tweens) {
        if (!tw) continue;
        tw->slot = kept;
        if (&tweens[kept] != &tw) tweens[kept] = std::move(tw);
        ++kept;
    }
    tweens.resize(kept);
}

std::shared_ptr<VarTween> FlxTweenManager::tween(FlxBasic* target, TweenProperties values, double duration,
                                                 TweenOptions options)
{
    // A null target is accepted; the tween cancels itself on its first update.
    return add(std::make_shared<VarTween>(target, std::move(values), duration, std::move(options)));
}

std::shared_ptr<NumTween> FlxTweenManager::num(double from, double to, double duration, TweenOptions options,
                                               std::function<void(double)> fn)
{
    return add(std::make_shared<NumTween>(from, to, duration, std::move(options), std::move(fn)));
}

std::shared_ptr<ColorTween> FlxTweenManager::color(FlxBasic* sprite, double duration, FlxColor from, FlxColor to,
                                                   TweenOptions options)
{
    return add(std::make_shared<ColorTween>(sprite, duration, from, to, std::move(options)));
}

std::shared_ptr<AngleTween> FlxTweenManager::angle(FlxBasic* sprite, double from, double to, double duration,
                                                   TweenOptions options)
{
    return add(std::make_shared<AngleTween>(sprite, from, to, duration, std::move(options)));
}

std::shared_ptr<QuadMotion> FlxTweenManager::quadMotion(FlxObject* object, double fromX, double fromY,
                                                        double controlX, double controlY, double toX, double toY,
                                                        double durationOrSpeed, bool useDuration,
                                                        TweenOptions options)
{
    return add(std::make_shared<QuadMotion>(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                            useDuration, std::move(options)));
}

std::shared_ptr<LinearMotion> FlxTweenManager::linearMotion(FlxObject* object, double fromX, double fromY,
                                                            double toX, double toY, double durationOrSpeed,
                                                            bool useDuration, TweenOptions options)
{
    // The constructor turns length and speed into a duration once, so update handles a motion like
    // other tweens.
    return add(std::make_shared<LinearMotion>(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                              std::move(options)));
}
