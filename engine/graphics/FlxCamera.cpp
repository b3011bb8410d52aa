/*
 * Keeps one view's scroll, zoom and effects, converts points between world, camera and screen
 * space, and brackets the drawing of a frame. The follow and effect calls only store their
 * settings; update then moves the scroll and advances flash, fade and shake by the elapsed time.
 * Between beginDraw and endDraw quads gather in the canvas, which endDraw hands to FlxRenderer and
 * then empties. The reflection table at the end gives access to the main fields by name.
 */
#include "graphics/FlxCamera.h"

#include <algorithm>
#include <random>

#include "core/FlxG.h"
#include "graphics/FlxRenderer.h"
#include "graphics/RenderQueue.h"

namespace {
// Shake only needs noise; its own generator keeps it from disturbing the game's seeded one.
std::minstd_rand& shakeRandom()
{
    static std::minstd_rand r(20261231u);
    return r;
}
}  // namespace

// The game's size is read once, here: a camera built with size 0 does not follow later changes of
// FlxG::width or FlxG::height.
FlxCamera::FlxCamera(int px, int py, int w, int h, double z)
    : x(px), y(py), width(w > 0 ? w : FlxG::width), height(h > 0 ? h : FlxG::height), zoom(z == 0 ? 1 : z),
      canvasData(std::make_unique<CameraCanvas>())
{
}

FlxCamera::~FlxCamera()
{
    // Both places hold plain pointers, so a deleted camera left in them would be drawn on or read
    // after it has gone.
    defaultCameras.erase(std::remove(defaultCameras.begin(), defaultCameras.end(), this), defaultCameras.end());
    if (FlxG::camera == this) FlxG::camera = nullptr;
}

CameraCanvas& FlxCamera::canvas()
{
    return *canvasData;
}

void FlxCamera::follow(FlxObject* t, FlxCameraFollowStyle s, double lerp)
{
    target = FlxWeak<FlxObject>(t);
    style = s;
    followLerp = lerp;
}

void FlxCamera::focusOn(const FlxPoint& point)
{
    // With width 1280, a point at x 1000 gives scroll.x 360, which puts the point at 640, the
    // view's centre.
    scroll.set(point.x - width * 0.5, point.y - height * 0.5);
}

void FlxCamera::flash(uint32_t color, double duration, std::function<void()> onComplete, bool force)
{
    if (!force && fxFlashAlpha > 0) return;
    fxFlashColor = color;
    fxFlashDuration = duration > 0 ? duration : 0.000001;
    fxFlashAlpha = 1;
    fxFlashComplete = std::move(onComplete);
}

void FlxCamera::fade(uint32_t color, double duration, bool fadeIn, std::function<void()> onComplete, bool force)
{
    // The test uses the flag, not the alpha: a finished fade-out stays at alpha 1, yet must let a
    // following fade-in start without force.
    if (!fxFadeComplete && !force) return;
    fxFadeColor = color;
    fxFadeDuration = duration > 0 ? duration : 0.000001;
    fxFadeIn = fadeIn;
    fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
    fxFadeComplete = false;
    fxFadeCompleteCb = std::move(onComplete);
}

void FlxCamera::shake(double intensity, double duration, std::function<void()> onComplete, bool force)
{
    if (!force && fxShakeDuration > 0) return;
    fxShakeIntensity = intensity;
    // The duration is its own countdown: update subtracts from it, and a value above 0 means a
    // shake is running.
    fxShakeDuration = duration;
    fxShakeComplete = std::move(onComplete);
}

void FlxCamera::stopFX()
{
    // Ends the effects at once and drops their callbacks without calling them.
    fxFlashAlpha = 0;
    fxFadeAlpha = 0;
    fxFadeDuration = 0;
    fxFadeComplete = true;
    fxShakeDuration = 0;
    fxShakeOffset.set(0, 0);
    fxFlashComplete = {};
    fxFadeCompleteCb = {};
    fxShakeComplete = {};
}

void FlxCamera::update(double elapsed)
{
    if (FlxObject* t = target.get()) {
        FlxPoint mid = t->getMidpoint();
        // The cap at 1 prevents overshoot. At 0.1, a distance of 200 closes by 20, then by 18, and
        // so on.
        double f = std::min(followLerp, 1.0);
        scroll.x += (mid.x - width * 0.5 - scroll.x) * f;
        scroll.y += (mid.y - height * 0.5 - scroll.y) * f;
    }

    // Each callback runs after its effect's state is settled, so a callback may start a new one.
    if (fxFlashAlpha > 0) {
        fxFlashAlpha -= elapsed / fxFlashDuration;
        if (fxFlashAlpha <= 0) {
            fxFlashAlpha = 0;
            // The callback is moved out and the member emptied before the call, so a flash started
            // inside it keeps the callback it has just stored.
            if (auto cb = std::move(fxFlashComplete)) {
                fxFlashComplete = {};
                cb();
            }
        }
    }

    if (!fxFadeComplete) {
        bool done = false;
        if (fxFadeIn) {
            fxFadeAlpha -= elapsed / fxFadeDuration;
            if (fxFadeAlpha <= 0) {
                fxFadeAlpha = 0;
                done = true;
            }
        } else {
            fxFadeAlpha += elapsed / fxFadeDuration;
            if (fxFadeAlpha >= 1) {
                fxFadeAlpha = 1;  // a finished fade-out keeps the view covered
                done = true;
            }
        }
        if (done) {
            fxFadeComplete = true;
            if (auto cb = std::move(fxFadeCompleteCb)) {
                fxFadeCompleteCb = {};
                cb();
            }
        }
    }

    if (fxShakeDuration > 0) {
        fxShakeDuration -= elapsed;
        if (fxShakeDuration <= 0) {
            fxShakeDuration = 0;
            fxShakeOffset.set(0, 0);
            if (auto cb = std::move(fxShakeComplete)) {
                fxShakeComplete = {};
                cb();
            }
        } else {
            std::uniform_real_distribution<double> unit(-1.0, 1.0);
            // A fresh offset each update, with no decay: intensity 0.05 on a width of 1280 gives
            // up to 64 pixels either way until the time runs out.
            fxShakeOffset.set(unit(shakeRandom()) * fxShakeIntensity * width,
                              unit(shakeRandom()) * fxShakeIntensity * height);
        }
    }
}

FlxPoint FlxCamera::toCameraSpace(double worldX, double worldY, const FlxPoint& scrollFactor) const
{
    // With scroll.x 300 and factor 0.5, world x 500 lands at 350; factor 0 ignores the scroll
    // altogether.
    return {worldX - scroll.x * scrollFactor.x, worldY - scroll.y * scrollFactor.y};
}

FlxPoint FlxCamera::toGameScreen(const FlxPoint& p) const
{
    // The centre is the fixed point: with width 1280, zoom 2 and x 0, 640 stays at 640 while 740
    // goes to 840.
    return {x + (p.x - width * 0.5) * zoom + width * 0.5, y + (p.y - height * 0.5) * zoom + height * 0.5};
}

double FlxCamera::viewLeft() const
{
    // For width 1280, zoom 2 shows 640 units from 320; zoom 0.5 shows 2560 units from -640.
    return width * 0.5 - viewWidth() * 0.5;
}

double FlxCamera::viewTop() const
{
    return height * 0.5 - viewHeight() * 0.5;
}

double FlxCamera::viewWidth() const
{
    // The absolute value keeps the width positive for a negative zoom, and zoom 0 falls back to
    // the unzoomed width instead of dividing by it.
    return zoom != 0 ? width / std::abs(zoom) : width;
}

double FlxCamera::viewHeight() const
{
    return zoom != 0 ? height / std::abs(zoom) : height;
}

void FlxCamera::beginDraw()
{
    canvasData->clear();
    canvasData->drawing = true;
}

void FlxCamera::endDraw()
{
    canvasData->drawing = false;
    if (exists && visible) FlxRenderer::composeCamera(*this);
    // Emptied even when the camera was hidden and not composed, so its quads do not stay queued.
    canvasData->clear();
}

const ReflectTable& FlxCamera::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("FlxCamera", &FlxBasic::classTable());
        // The accessors outlive this builder, so they capture the member pointer by value; only
        // the helper itself refers to `t`.
        auto num = [&t](const char* name, double FlxCamera::*field) {
            t.property(name, [field](const Reflectable& o) { return Dynamic(static_cast<const FlxCamera&>(o).*field); },
                       [field](Reflectable& o, const Dynamic& v) { static_cast<FlxCamera&>(o).*field = v.asFloat(); });
        };
        auto whole = [&t](const char* name, int FlxCamera::*field) {
            t.property(name, [field](const Reflectable& o) { return Dynamic(static_cast<const FlxCamera&>(o).*field); },
                       [field](Reflectable& o, const Dynamic& v) { static_cast<FlxCamera&>(o).*field = v.asInt(); });
        };
        num("x", &FlxCamera::x);
        num("y", &FlxCamera::y);
        whole("width", &FlxCamera::width);
        whole("height", &FlxCamera::height);
        num("zoom", &FlxCamera::zoom);
        num("angle", &FlxCamera::angle);
        num("alpha", &FlxCamera::alpha);
        // A double holds every 32-bit colour exactly. Writing goes through int64_t so that a
        // colour given as a negative number wraps: -16777216 becomes 0xFF000000.
        t.property(
            "bgColor", [](const Reflectable& o) { return Dynamic(double(static_cast<const FlxCamera&>(o).bgColor)); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxCamera&>(o).bgColor = uint32_t(int64_t(v.asFloat())); });
        // The scroll coordinates are members of a FlxPoint, out of reach of a pointer to a
        // FlxCamera member, hence accessors of their own.
        t.property(
            "scrollX", [](const Reflectable& o) { return Dynamic(static_cast<const FlxCamera&>(o).scroll.x); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxCamera&>(o).scroll.x = v.asFloat(); });
        t.property(
            "scrollY", [](const Reflectable& o) { return Dynamic(static_cast<const FlxCamera&>(o).scroll.y); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxCamera&>(o).scroll.y = v.asFloat(); });
        return t;
    }();
    return table;
}
