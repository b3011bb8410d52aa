#pragma once

#include <memory>
#include <vector>

#include "core/FlxBasic.h"
#include "tween/FlxTween.h"

// Runs a set of tweens and owns them.
//
// The global manager is advanced by the frame loop and cleared at a state switch. Others can be
// added to a state as members: they advance with the state's update and drop their tweens when
// the state destroys them.
//
// Tweens started, cancelled or cleared from a callback during an update are safe: an update
// steps the tweens that were running when it began, in the order they were added, and a tween
// started meanwhile first moves on the next update. A tween that leaves only gives up its slot;
// the slots are swept once the update is over, so any number of tweens ending together cost
// one pass.
class FlxTweenManager : public FlxBasic
{
public:
    FlxTweenManager() = default;
    ~FlxTweenManager() override;

    void update(double elapsed) override;
    // Cancels and drops every tween.
    void clear();
    void destroy() override;

    // Takes a tween over (from another manager, if it was on one) and returns it.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> tween)
    {
        addTween(tween);
        return tween;
    }
    // Number of tweens still running or paused.
    size_t size() const;

    // The same starts as FlxTween's static ones, on this manager.
    std::shared_ptr<VarTween> tween(FlxBasic* target, TweenProperties values, double duration,
                                    TweenOptions options = {});
    std::shared_ptr<NumTween> num(double from, double to, double duration, TweenOptions options = {},
                                  std::function<void(double)> fn = nullptr);
    std::shared_ptr<ColorTween> color(FlxBasic* sprite, double duration, FlxColor from, FlxColor to,
                                      TweenOptions options = {});
    std::shared_ptr<AngleTween> angle(FlxBasic* sprite, double from, double to, double duration,
                                      TweenOptions options = {});
    std::shared_ptr<QuadMotion> quadMotion(FlxObject* object, double fromX, double fromY, double controlX,
                                           double controlY, double toX, double toY, double durationOrSpeed,
                                           bool useDuration = true, TweenOptions options = {});
    std::shared_ptr<LinearMotion> linearMotion(FlxObject* object, double fromX, double fromY, double toX, double toY,
                                               double durationOrSpeed, bool useDuration = true,
                                               TweenOptions options = {});

    static FlxTweenManager& globalManager();

private:
    friend class FlxTween;
    // In the order added; null where a tween has left since the last sweep.
    std::vector<std::shared_ptr<FlxTween>> tweens;
    size_t live = 0;
    int updating = 0;
    // Counts clears, so an update stops stepping a list that a callback cleared.
    unsigned long long clears = 0;
    void addTween(std::shared_ptr<FlxTween> tween);
    void removeTween(FlxTween* tween);
    void sweep();
};
