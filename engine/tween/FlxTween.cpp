/*
 * Runs tweens over time: each update adds the frame time, waits out the delay, lets begin read
 * start values, then passes eased progress to the subclass's apply. Subclasses turn that progress
 * into properties, numbers, colours, angles or positions, and write the exact end value on the
 * last step. The static starters hand their arguments to the global manager, which holds the tween
 * until it is cancelled, finished or cleared. Callbacks can cancel the tween or destroy its
 * target, so update checks for both after running them.
 */
#include "tween/FlxTween.h"

#include <algorithm>
#include <cmath>

#include "core/FlxObject.h"
#include "core/Log.h"
#include "tween/FlxTweenManager.h"

namespace {
// Elapsed times are sums of frame times; without some slack a 0.5 s tween stepped at 1/120 s
// could end one frame late.
constexpr double timeSlack = 1e-9;
}

FlxTween::FlxTween(double dur, TweenOptions options)
    : duration(dur), startDelay(std::max(0.0, options.startDelay)), ease(std::move(options.ease)),
      onUpdate(std::move(options.onUpdate)), onComplete(std::move(options.onComplete)), type(options.type)
{
}

void FlxTween::cancel()
{
    // Removal may drop the last owning pointer, so this one keeps the object alive until the
    // return. For a tween that no shared_ptr owns, weak_from_this gives an empty pointer instead
    // of throwing.
    auto keep = weak_from_this().lock();
    active = false;
    if (manager) manager->removeTween(this);
}

double FlxTween::percent() const
{
    if (!begun) return 0;
    if (finished) return 1;
    // Written so that a zero, negative or NaN duration counts as complete and never reaches the
    // division.
    if (!(duration > 0)) return 1;
    double p = elapsed() / duration;
    return std::clamp(p, 0.0, 1.0);
}

double FlxTween::elapsed() const
{
    // The slack in update can start a tween just before its delay is over, which would make this
    // difference negative.
    return std::max(0.0, seconds - startDelay);
}

void FlxTween::update(double dt)
{
    if (!active || finished) return;
    // Held through the callbacks, since a cancel, the finish or a cleared manager can drop the
    // owner's pointer midway.
    auto keep = weak_from_this().lock();
    if (targetGone()) {
        cancel();
        return;
    }
    // Time past the delay counts: with a delay of 0.2 and a duration of 0.5, a first step of 0.3
    // begins the tween with 0.1 already elapsed, so p is 0.2.
    seconds += dt;
    if (seconds < startDelay - timeSlack) return;
    if (!begun) {
        begun = true;
        begin();
    }
    bool atEnd = !(duration > 0) || elapsed() >= duration - timeSlack;
    double p = atEnd ? 1.0 : percent();
    // The last step skips the curve, so a custom ease that misses 1 still ends at 1.
    eased = atEnd ? 1.0 : (ease ? ease(p) : p);
    apply(eased, atEnd);
    if (onUpdate) onUpdate(*this);
    // A callback may have cancelled the tween or destroyed its target.
    if (targetGone()) {
        cancel();
        return;
    }
    // A cancel from a callback on the last step clears active, and completion is then not
    // reported.
    if (atEnd && active && !finished) finish();
}

void FlxTween::finish()
{
    // The flags and the removal come first, so onComplete sees a finished tween with percent 1 and
    // can start others or clear the manager. The hold taken in update keeps this object alive for
    // the call.
    finished = true;
    active = false;
    if (manager) manager->removeTween(this);
    if (onComplete) onComplete(*this);
}

// ---- Starters on the global manager ----

std::shared_ptr<VarTween> FlxTween::tween(FlxBasic* target, TweenProperties values, double duration,
                                          TweenOptions options)
{
    return FlxTweenManager::globalManager().tween(target, std::move(values), duration, std::move(options));
}

std::shared_ptr<NumTween> FlxTween::num(double from, double to, double duration, TweenOptions options,
                                        std::function<void(double)> fn)
{
    return FlxTweenManager::globalManager().num(from, to, duration, std::move(options), std::move(fn));
}

std::shared_ptr<ColorTween> FlxTween::color(FlxBasic* sprite, double duration, FlxColor from, FlxColor to,
                                            TweenOptions options)
{
    return FlxTweenManager::globalManager().color(sprite, duration, from, to, std::move(options));
}

std::shared_ptr<AngleTween> FlxTween::angle(FlxBasic* sprite, double from, double to, double duration,
                                            TweenOptions options)
{
    return FlxTweenManager::globalManager().angle(sprite, from, to, duration, std::move(options));
}

std::shared_ptr<QuadMotion> FlxTween::quadMotion(FlxObject* object, double fromX, double fromY, double controlX,
                                                 double controlY, double toX, double toY, double durationOrSpeed,
                                                 bool useDuration, TweenOptions options)
{
    return FlxTweenManager::globalManager().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY,
                                                       durationOrSpeed, useDuration, std::move(options));
}

std::shared_ptr<LinearMotion> FlxTween::linearMotion(FlxObject* object, double fromX, double fromY, double toX,
                                                     double toY, double durationOrSpeed, bool useDuration,
                                                     TweenOptions options)
{
    return FlxTweenManager::globalManager().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed,
                                                         useDuration, std::move(options));
}

// ---- Property tween ----

VarTween::VarTween(FlxBasic* target, TweenProperties values, double dur, TweenOptions options)
    : FlxTween(dur, std::move(options)), object(target)
{
    // The start of 0 is a placeholder until begin reads the real value. A null target is only
    // traced here; the first update finds it gone and cancels.
    for (auto& [name, end] : values) properties.push_back({name, 0, end});
    if (!target) trace("Cannot tween the properties of a null object");
}

void VarTween::begin()
{
    FlxBasic* target = object.get();
    if (!target) return;
    // Unknown and non-numeric names are dropped here, so apply does not try them on each step.
    // Even with none left, the tween runs its full time and calls back.
    std::vector<Property> known;
    for (auto& p : properties) {
        Dynamic current;
        if (!target->getProperty(p.name, current) || !current.isNumber()) {
            trace("Cannot tween \"" + p.name + "\" of " + target->reflectTable().className() +
                  ": no such number property");
            continue;
        }
        p.start = current.asFloat();
        known.push_back(p);
    }
    properties = std::move(known);
}

void VarTween::apply(double s, bool atEnd)
{
    FlxBasic* target = object.get();
    if (!target) return;
    // From 20 to 100, s = 0.25 writes 40. An overshooting curve gives s below 0 or above 1, and
    // the value follows it past its ends.
    for (auto& p : properties) target->setProperty(p.name, Dynamic(atEnd ? p.end : p.start + (p.end - p.start) * s));
}

// ---- Number tween ----

NumTween::NumTween(double from, double to, double dur, TweenOptions options, std::function<void(double)> callback)
    : FlxTween(dur, std::move(options)), start(from), end(to), value(from), fn(std::move(callback))
{
}

void NumTween::apply(double s, bool atEnd)
{
    // Stored before the call, so code that reads the tween inside fn sees the same number.
    value = atEnd ? end : start + (end - start) * s;
    if (fn) fn(value);
}

// ---- Colour tween ----

ColorTween::ColorTween(FlxBasic* target, double dur, FlxColor from, FlxColor to, TweenOptions options)
    : FlxTween(dur, std::move(options)), startColor(from), endColor(to), color(from), sprite(target)
{
}

void ColorTween::apply(double s, bool atEnd)
{
    color = atEnd ? endColor : FlxColor::interpolate(startColor, endColor, s);
    if (FlxBasic* target = sprite.get()) {
        target->setProperty("color", Dynamic(static_cast<int>(color.rgb())));
        target->setProperty("alpha", Dynamic(color.alphaFloat()));
    }
}

// ---- Angle tween ----

AngleTween::AngleTween(FlxBasic* target, double from, double to, double dur, TweenOptions options)
    : FlxTween(dur, std::move(options)), start(from), end(to), angle(from), sprite(target)
{
}

void AngleTween::apply(double s, bool atEnd)
{
    // Plain interpolation without wrapping: 350 to 10 turns back through 180 instead of crossing
    // 360.
    angle = atEnd ? end : start + (end - start) * s;
    if (FlxBasic* target = sprite.get()) target->setProperty("angle", Dynamic(angle));
}

// ---- Motions ----

namespace {
double quadLength(double fx, double fy, double cx, double cy, double tx, double ty)
{
    // Piecewise-linear length; fine enough for turning a speed into a duration.
    constexpr int segments = 64;
    double length = 0, px = fx, py = fy;
    // Adds up the straight chords between 65 points on the curve, which slightly underestimates a
    // bent one.
    for (int i = 1; i <= segments; ++i) {
        double t = static_cast<double>(i) / segments, u = 1 - t;
        double x = u * u * fx + 2 * u * t * cx + t * t * tx;
        double y = u * u * fy + 2 * u * t * cy + t * t * ty;
        length += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return length;
}

void moveTo(const TweenTarget<FlxObject>& object, double x, double y)
{
    // Positions are absolute, so each step overwrites movement made elsewhere. With no target,
    // only the tween's own x and y change.
    if (FlxObject* o = object.get()) {
        o->x = x;
        o->y = y;
    }
}

double motionDuration(double durationOrSpeed, bool useDuration, double length)
{
    if (useDuration) return durationOrSpeed;
    // 300 pixels at 150 per second take 2 seconds. A speed of 0 or less gives 0, which makes the
    // first update past the delay jump to the end.
    return durationOrSpeed > 0 ? length / durationOrSpeed : 0;
}
}  // namespace

QuadMotion::QuadMotion(FlxObject* target, double fromX, double fromY, double controlX, double controlY, double toX,
                       double toY, double durationOrSpeed, bool useDuration, TweenOptions options)
    : FlxTween(motionDuration(durationOrSpeed, useDuration, quadLength(fromX, fromY, controlX, controlY, toX, toY)),
               std::move(options)),
      x(fromX), y(fromY), object(target), fx(fromX), fy(fromY), cx(controlX), cy(controlY), tx(toX), ty(toY)
{
}

void QuadMotion::apply(double s, bool atEnd)
{
    if (atEnd) {
        x = tx;
        y = ty;
    } else {
        // The three weights add up to 1. From 0 back to 0 with the control at 100, s = 0.5 gives
        // 50: the control point pulls the curve without lying on it. Equal steps of s need not
        // cover equal distances, so a given speed is an average.
        double u = 1 - s;
        x = u * u * fx + 2 * u * s * cx + s * s * tx;
        y = u * u * fy + 2 * u * s * cy + s * s * ty;
    }
    moveTo(object, x, y);
}

LinearMotion::LinearMotion(FlxObject* target, double fromX, double fromY, double toX, double toY,
                           double durationOrSpeed, bool useDuration, TweenOptions options)
    : FlxTween(motionDuration(durationOrSpeed, useDuration, std::hypot(toX - fromX, toY - fromY)), std::move(options)),
      x(fromX), y(fromY), object(target), fx(fromX), fy(fromY), tx(toX), ty(toY)
{
}

void LinearMotion::apply(double s, bool atEnd)
{
    // The start comes from the constructor, not from the object, which therefore jumps onto the
    // line at the first apply.
    x = atEnd ? tx : fx + (tx - fx) * s;
    y = atEnd ? ty : fy + (ty - fy) * s;
    moveTo(object, x, y);
}
