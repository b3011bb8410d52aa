/*
 * Turns window-pixel mouse events into game, screen and world positions, and steps the buttons and
 * wheel. handleMove stores the raw window position and derives the live game position through the
 * viewport. update repeats that, steps the buttons, hands over the gathered wheel movement and
 * publishes positions as seen through the default camera. Conversions run from window to game to
 * screen to world: the viewport is undone first, then camera place and zoom, and scroll is added
 * last.
 */
#include "input/FlxMouse.h"

#include <algorithm>

#include "core/FlxG.h"
#include "core/FlxObject.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"
#include "graphics/WindowFit.h"
#include "platform/Backend.h"

FlxMouseViewport FlxMouseViewport::letterbox(int windowWidth, int windowHeight, int gameWidth, int gameHeight)
{
    FlxMouseViewport v;
    // Without usable sizes no scale can be worked out, so the identity mapping is returned.
    if (windowWidth <= 0 || windowHeight <= 0 || gameWidth <= 0 || gameHeight <= 0)
        return v;
    Letterbox box = ::letterbox(windowWidth, windowHeight, gameWidth, gameHeight);
    v.offsetX = box.x;
    v.offsetY = box.y;
    v.scaleX = v.scaleY = box.scale;
    return v;
}

// A camera lacking a positive width or height counts as game-sized; its position, zoom and scroll
// are still used.
FlxMouseCameraView FlxMouseCameraView::of(const FlxCamera& camera)
{
    FlxMouseCameraView v;
    v.width = FlxG::width;
    v.height = FlxG::height;
    v.x = camera.x;
    v.y = camera.y;
    if (camera.width > 0 && camera.height > 0) {
        v.width = camera.width;
        v.height = camera.height;
    }
    v.zoom = camera.zoom;
    v.scrollX = camera.scroll.x;
    v.scrollY = camera.scroll.y;
    return v;
}

namespace {
// Falls back from the given camera to FlxG::camera, then to an unzoomed, unscrolled view of the
// game's size.
FlxMouseCameraView viewOrDefault(const FlxCamera* camera)
{
    if (!camera)
        camera = FlxG::camera;
    if (camera)
        return FlxMouseCameraView::of(*camera);
    FlxMouseCameraView v;
    v.width = FlxG::width;
    v.height = FlxG::height;
    return v;
}
}  // namespace

FlxPoint FlxMouse::gameToScreen(double gx, double gy, const FlxMouseCameraView& view)
{
    // Zoom scales about the view's centre, as the camera draws.
    double zoom = view.zoom != 0 ? view.zoom : 1;
    double cx = view.width / 2, cy = view.height / 2;
    return {(gx - view.x - cx) / zoom + cx, (gy - view.y - cy) / zoom + cy};
}

FlxPoint FlxMouse::gameToWorld(double gx, double gy, const FlxMouseCameraView& view)
{
    FlxPoint p = gameToScreen(gx, gy, view);
    return {p.x + view.scrollX, p.y + view.scrollY};
}

bool FlxMouse::checkButton(int button, FlxInputState state) const
{
    if (button < 0 || button >= static_cast<int>(buttons.size()))
        return false;
    return buttons[button].is(state);
}

FlxPoint FlxMouse::getWorldPosition(const FlxCamera* camera) const
{
    return gameToWorld(gameX, gameY, viewOrDefault(camera));
}

FlxPoint FlxMouse::getScreenPosition(const FlxCamera* camera) const
{
    return gameToScreen(gameX, gameY, viewOrDefault(camera));
}

bool FlxMouse::overlaps(const FlxObject& object, const FlxCamera* camera) const
{
    if (!camera) {
        if (!object.cameras.empty())
            camera = object.cameras.front();
        if (!camera && !FlxCamera::defaultCameras.empty())
            camera = FlxCamera::defaultCameras.front();
    }
    FlxMouseCameraView v = viewOrDefault(camera);
    FlxPoint s = gameToScreen(gameX, gameY, v);
    // The scroll is weighted by the object's factor, so the mouse is compared in the object's own
    // coordinates. With factor 0 the object stays fixed on screen and the scroll drops out.
    double px = s.x + v.scrollX * object.scrollFactor.x;
    double py = s.y + v.scrollY * object.scrollFactor.y;
    // Left and top edges are inside, right and bottom are not, so boxes that share an edge never
    // both match.
    return px >= object.x && px < object.x + object.width && py >= object.y && py < object.y + object.height;
}

void FlxMouse::refreshViewport()
{
    if (viewportPinned)
        return;
    int dw = FlxRenderer::drawableWidth(), dh = FlxRenderer::drawableHeight();
    // Before the renderer has a drawable size, the current mapping is kept.
    if (dw > 0 && dh > 0)
        view = FlxMouseViewport::letterbox(dw, dh, FlxG::width, FlxG::height);
}

void FlxMouse::handleMove(double wx, double wy)
{
    windowX = wx;
    windowY = wy;
    refreshViewport();
    // With offset 100 and scale 1.5, window x 850 becomes game x 500.
    gameX = (windowX - view.offsetX) / view.scaleX;
    gameY = (windowY - view.offsetY) / view.scaleY;
}

void FlxMouse::handleButton(int button, bool down)
{
    if (button < 0 || button >= static_cast<int>(buttons.size()))
        return;
    if (down)
        buttons[button].press(++pressCounter);
    else
        buttons[button].release();
}

void FlxMouse::handleWheel(int notches)
{
    // Adds up, so several wheel events before one step arrive as their sum.
    pendingWheel += notches;
}

void FlxMouse::setViewport(const FlxMouseViewport& v)
{
    view = v;
    // handleMove divides by both scales, so a zero becomes 1.
    if (view.scaleX == 0)
        view.scaleX = 1;
    if (view.scaleY == 0)
        view.scaleY = 1;
    // Must be set before handleMove, whose refreshViewport would otherwise replace the new
    // mapping.
    viewportPinned = true;
    handleMove(windowX, windowY);
}

void FlxMouse::clearViewport()
{
    viewportPinned = false;
    view = FlxMouseViewport{};
    // Recomputes the game position at once, using the renderer's fit if it has a size and the
    // identity if not.
    handleMove(windowX, windowY);
}

bool FlxMouse::handleEvent(const BackendEvent& event)
{
    using T = BackendEvent::Type;
    switch (event.type) {
    case T::MouseMove:
        handleMove(event.x, event.y);
        return true;
    case T::MouseDown:
        handleButton(event.button, true);
        return true;
    case T::MouseUp:
        handleButton(event.button, false);
        return true;
    case T::MouseWheel:
        handleWheel(event.wheel);
        return true;
    default:
        return false;
    }
}

void FlxMouse::update()
{
    // Tells the platform only on a change of visibility or backend. appliedVisible starts at -1,
    // which matches neither 0 nor 1, so the first update with a backend always applies it.
    if (FlxG::backend && (appliedVisible != int(visible) || appliedBackend != FlxG::backend)) {
        FlxG::backend->setCursorVisible(visible);
        appliedVisible = int(visible);
        appliedBackend = FlxG::backend;
    }
    handleMove(windowX, windowY);  // the window may have changed size since the last move
    for (auto& b : buttons)
        b.step();
    wheel = pendingWheel;
    // Cleared here so that a second step in the same frame reads a wheel of 0.
    pendingWheel = 0;
    // Has to follow handleMove, since both positions are computed from gameX and gameY.
    FlxPoint w = getWorldPosition();
    FlxPoint s = getScreenPosition();
    x = w.x;
    y = w.y;
    screenX = s.x;
    screenY = s.y;
}

// The position and pressCounter survive, so press numbers are not reused after a reset.
void FlxMouse::reset()
{
    for (auto& b : buttons)
        b.reset();
    pendingWheel = 0;
    wheel = 0;
}
