#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/FlxBasic.h"
#include "core/FlxObject.h"
#include "math/FlxPoint.h"

struct CameraCanvas;

enum class FlxCameraFollowStyle
{
    LOCKON,           // keeps the target's centre at the view centre
    PLATFORMER,
    TOPDOWN,
    TOPDOWN_TIGHT,
    SCREEN_BY_SCREEN,
    NO_DEAD_ZONE,
};

// A view onto the game world: a rectangle of the game screen (x, y, width, height in game
// pixels) that shows the world from `scroll`, zoomed about its centre.
//
// Drawing: objects hand quads in camera space (see FlxRenderer.h) between beginDraw and endDraw;
// endDraw composes the camera onto the frame: background, quads, flash and fade, then the
// whole view at `alpha` and `angle`. A camera renders into a target of its own only when it must
// (alpha < 1 or angle != 0); otherwise it draws straight onto the frame, clipped to its rectangle.
class FlxCamera : public FlxBasic
{
public:
    // width or height 0 means the game's size; zoom 0 means 1.
    FlxCamera(int x = 0, int y = 0, int width = 0, int height = 0, double zoom = 0);
    ~FlxCamera() override;

    double x = 0, y = 0;          // position on the game screen
    int width = 0, height = 0;
    FlxPoint scroll;              // world position of the view's top-left at zoom 1
    double zoom = 1;
    double angle = 0;             // degrees, about the camera's centre
    double alpha = 1;
    uint32_t bgColor = 0xFF000000;  // ARGB; alpha 0 lets lower cameras show through
    bool antialiasing = false;    // smoothing when the view is composed from its own target

    // Cameras that objects without a list of their own draw on.
    static inline std::vector<FlxCamera*> defaultCameras;

    // Follow: each update, scroll moves toward (target centre - size / 2) by min(followLerp, 1)
    // of the distance (an unscaled per-update fraction). follow(nullptr) stops following.
    void follow(FlxObject* target, FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON, double lerp = 1);
    FlxWeak<FlxObject> target;
    FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON;
    double followLerp = 1;
    // scroll = point - size / 2.
    void focusOn(const FlxPoint& point);

    // Effects. Without `force`, a new effect of a kind already running is ignored.
    // flash: the colour covers the view and fades out over `duration` seconds.
    void flash(uint32_t color = 0xFFFFFFFF, double duration = 1, std::function<void()> onComplete = {}, bool force = false);
    // fade: the view fades to the colour over `duration` (and stays covered), or from it with fadeIn.
    void fade(uint32_t color = 0xFF000000, double duration = 1, bool fadeIn = false, std::function<void()> onComplete = {},
              bool force = false);
    // shake: the view jumps by up to +-intensity * size each update for `duration` seconds.
    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {}, bool force = true);
    void stopFX();
    // Current effect state, for tests and overlays: 0 when the effect shows nothing.
    double flashAlpha() const { return fxFlashAlpha; }
    double fadeAlpha() const { return fxFadeAlpha; }
    FlxPoint shakeOffset() const { return fxShakeOffset; }
    uint32_t flashColor() const { return fxFlashColor; }
    uint32_t fadeColor() const { return fxFadeColor; }

    void update(double elapsed) override;

    // World point -> camera space (before zoom): world - scroll * scrollFactor.
    FlxPoint toCameraSpace(double worldX, double worldY, const FlxPoint& scrollFactor = {1, 1}) const;
    // Camera space -> game screen pixels: zoom about the centre, then the viewport offset (no
    // angle or shake).
    FlxPoint toGameScreen(const FlxPoint& cameraSpace) const;
    // The camera-space rectangle the view shows at the current zoom (for culling).
    double viewLeft() const;
    double viewTop() const;
    double viewWidth() const;
    double viewHeight() const;

    // Frame loop hooks: before and after the state draws.
    void beginDraw();
    void endDraw();

    // By name (tweens and scripts): x, y, width, height, zoom, angle, alpha, bgColor,
    // scroll.x / scroll.y as "scrollX" / "scrollY".
    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

    // The renderer's per-camera queue (internal).
    CameraCanvas& canvas();

private:
    std::unique_ptr<CameraCanvas> canvasData;

    uint32_t fxFlashColor = 0, fxFadeColor = 0;
    double fxFlashDuration = 0, fxFlashAlpha = 0;
    double fxFadeDuration = 0, fxFadeAlpha = 0;
    bool fxFadeIn = false, fxFadeComplete = true;
    double fxShakeIntensity = 0, fxShakeDuration = 0;
    FlxPoint fxShakeOffset;
    std::function<void()> fxFlashComplete, fxFadeCompleteCb, fxShakeComplete;
};
