#include "tween/FlxTweenManager.h"

#include <algorithm>

#include "core/FlxObject.h"
#include "tween/FlxTween.h"

FlxTweenManager::~FlxTweenManager()
{
    clear();
}

FlxTweenManager& FlxTweenManager::globalManager()
{
    static FlxTweenManager manager;
    return manager;
}

void FlxTweenManager::update(double elapsed)
{
    // Step only what was running when the update began; callbacks may change the list.
    std::vector<std::shared_ptr<FlxTween>> running = tweens;
    for (auto& tw : running)
        if (tw->manager == this && tw->active) tw->update(elapsed);
}

void FlxTweenManager::clear()
{
    std::vector<std::shared_ptr<FlxTween>> dropped;
    dropped.swap(tweens);
    for (auto& tw : dropped) {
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
    return tweens.size();
}

void FlxTweenManager::addTween(std::shared_ptr<FlxTween> tw)
{
    if (!tw || tw->manager == this) return;
    if (tw->manager) tw->manager->removeTween(tw.get());
    tw->manager = this;
    tweens.push_back(std::move(tw));
}

void FlxTweenManager::removeTween(FlxTween* tw)
{
    tw->manager = nullptr;
    auto it = std::find_if(tweens.begin(), tweens.end(), [tw](const auto& p) { return p.get() == tw; });
    if (it != tweens.end()) tweens.erase(it);
}

std::shared_ptr<VarTween> FlxTweenManager::tween(FlxBasic* target, TweenProperties values, double duration,
                                                 TweenOptions options)
{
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
    return add(std::make_shared<LinearMotion>(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                              std::move(options)));
}
