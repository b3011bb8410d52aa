#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FlxBasic.h"
#include "math/FlxColor.h"
#include "tween/FlxEase.h"

class FlxObject;
class FlxTween;
class FlxTweenManager;
class VarTween;
class NumTween;
class ColorTween;
class AngleTween;
class QuadMotion;
class LinearMotion;

enum class FlxTweenType {
    // Runs once and leaves its manager when it completes or is cancelled.
    ONESHOT,
};

using TweenCallback = std::function<void(FlxTween&)>;

// Options of every tween. The members are in this order so that designated initialisers read
// `{.ease = FlxEase::circOut, .startDelay = 0.2, .onComplete = ...}`.
struct TweenOptions
{
    EaseFunction ease = nullptr;  // empty: linear
    double startDelay = 0;
    TweenCallback onUpdate = nullptr;    // after every update that moved the tween
    TweenCallback onComplete = nullptr;  // once, after the update that wrote the end values
    FlxTweenType type = FlxTweenType::ONESHOT;
};

// End values of a property tween, by member name: {{"y", 100}, {"alpha", 0}}.
using TweenProperties = std::vector<std::pair<std::string, double>>;

// One running tween. Its manager owns it; callers that want to cancel it later or read its
// progress keep the returned shared_ptr, which stays valid (and harmless) after the tween ends.
//
// A tween never owns its target: once the target is destroyed the tween stops on its next update
// without writing anything or calling back.
//
// Timing: the tween waits `startDelay` seconds, then (on that update) reads its start values and
// moves over `duration` seconds. The update that reaches the end writes the exact end values,
// then onUpdate, then onComplete.
class FlxTween : public std::enable_shared_from_this<FlxTween>
{
public:
    explicit FlxTween(double duration, TweenOptions options);
    virtual ~FlxTween() = default;
    FlxTween(const FlxTween&) = delete;
    FlxTween& operator=(const FlxTween&) = delete;

    // False while paused (set by the caller) or once cancelled or finished.
    bool active = true;
    // Set by the update that reaches the end; a cancelled tween never finishes.
    bool finished = false;
    double duration = 0;
    double startDelay = 0;
    EaseFunction ease;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    FlxTweenType type = FlxTweenType::ONESHOT;

    // Stops the tween where it is and takes it off its manager. No callback runs. Idempotent.
    void cancel();
    // Linear progress 0..1 after the delay.
    double percent() const;
    // Eased progress of the last update.
    double scale() const { return eased; }
    // Seconds since the delay ended (0 while waiting).
    double elapsed() const;
    // Seconds since the tween was started, delay included.
    double secondsSinceStart() const { return seconds; }

    // Runs one step. Called by the manager; a tween not on any manager can be driven by hand.
    void update(double dt);

    // ---- Starting tweens on the global manager (FlxTweenManager::globalManager()) ----

    // Moves each named member of `target` (through its reflection table) to its end value.
    // A member the target does not have is traced and skipped.
    static std::shared_ptr<VarTween> tween(FlxBasic* target, TweenProperties values, double duration,
                                           TweenOptions options = {});
    // Calls `fn` with a number moving from `from` to `to`.
    static std::shared_ptr<NumTween> num(double from, double to, double duration, TweenOptions options = {},
                                         std::function<void(double)> fn = nullptr);
    // Blends `from` into `to`; with a sprite, writes its "color" (0xRRGGBB) and "alpha" (0..1)
    // members each update. Read the blend from the tween's `color` when `sprite` is null.
    static std::shared_ptr<ColorTween> color(FlxBasic* sprite, double duration, FlxColor from, FlxColor to,
                                             TweenOptions options = {});
    // Turns the sprite's "angle" member from `from` to `to` degrees.
    static std::shared_ptr<AngleTween> angle(FlxBasic* sprite, double from, double to, double duration,
                                             TweenOptions options = {});
    // Moves x and y along the quadratic curve from (fromX, fromY) through the control point to
    // (toX, toY). With useDuration false, `durationOrSpeed` is a speed in pixels per second.
    static std::shared_ptr<QuadMotion> quadMotion(FlxObject* object, double fromX, double fromY, double controlX,
                                                  double controlY, double toX, double toY,
                                                  double durationOrSpeed, bool useDuration = true,
                                                  TweenOptions options = {});
    // Moves x and y along the straight line; speed as for quadMotion.
    static std::shared_ptr<LinearMotion> linearMotion(FlxObject* object, double fromX, double fromY, double toX,
                                                      double toY, double durationOrSpeed,
                                                      bool useDuration = true, TweenOptions options = {});

protected:
    // The target was destroyed: the tween stops silently.
    virtual bool targetGone() const { return false; }
    // The delay has just ended: read start values.
    virtual void begin() {}
    // Writes the state at eased progress `s`; `atEnd` on the last update (write exact ends).
    virtual void apply(double s, bool atEnd) = 0;

private:
    friend class FlxTweenManager;
    FlxTweenManager* manager = nullptr;
    size_t slot = 0;  // its place in the manager's list
    double seconds = 0;
    double eased = 0;
    bool begun = false;
    void finish();
};

class VarTween : public FlxTween
{
public:
    VarTween(FlxBasic* target, TweenProperties values, double duration, TweenOptions options);
    FlxBasic* target() const { return object.get(); }

protected:
    bool targetGone() const override { return !object; }
    void begin() override;
    void apply(double s, bool atEnd) override;

private:
    struct Property
    {
        std::string name;
        double start = 0;
        double end = 0;
    };
    FlxWeak<FlxBasic> object;
    std::vector<Property> properties;
};

// The target of a colour, angle or motion tween, which may be none: such a tween runs on its own
// (its values read from the tween), while one whose target was given and since destroyed stops.
template <class T>
class TweenTarget
{
public:
    explicit TweenTarget(T* target) : ref(target), given(target != nullptr) {}
    T* get() const { return ref.get(); }
    bool gone() const { return given && !ref; }

private:
    FlxWeak<T> ref;
    bool given;
};

class NumTween : public FlxTween
{
public:
    NumTween(double from, double to, double duration, TweenOptions options, std::function<void(double)> fn);
    double start, end;
    double value;

protected:
    void apply(double s, bool atEnd) override;

private:
    std::function<void(double)> fn;
};

class ColorTween : public FlxTween
{
public:
    ColorTween(FlxBasic* sprite, double duration, FlxColor from, FlxColor to, TweenOptions options);
    FlxColor startColor, endColor;
    FlxColor color;

protected:
    bool targetGone() const override { return sprite.gone(); }
    void apply(double s, bool atEnd) override;

private:
    TweenTarget<FlxBasic> sprite;
};

class AngleTween : public FlxTween
{
public:
    AngleTween(FlxBasic* sprite, double from, double to, double duration, TweenOptions options);
    double start, end;
    double angle;

protected:
    bool targetGone() const override { return sprite.gone(); }
    void apply(double s, bool atEnd) override;

private:
    TweenTarget<FlxBasic> sprite;
};

class QuadMotion : public FlxTween
{
public:
    QuadMotion(FlxObject* object, double fromX, double fromY, double controlX, double controlY, double toX,
               double toY, double durationOrSpeed, bool useDuration, TweenOptions options);
    double x, y;  // the current point

protected:
    bool targetGone() const override { return object.gone(); }
    void apply(double s, bool atEnd) override;

private:
    TweenTarget<FlxObject> object;
    double fx, fy, cx, cy, tx, ty;
};

class LinearMotion : public FlxTween
{
public:
    LinearMotion(FlxObject* object, double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                 bool useDuration, TweenOptions options);
    double x, y;

protected:
    bool targetGone() const override { return object.gone(); }
    void apply(double s, bool atEnd) override;

private:
    TweenTarget<FlxObject> object;
    double fx, fy, tx, ty;
};
