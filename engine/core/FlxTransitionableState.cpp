/*
 * Plays a covering effect when a state appears and when it is left, as a sub-state drawing on a
 * camera of its own. Creating the state opens an in-transition, which uncovers the screen and then
 * closes itself. On a requested switch, switchTo first answers false and opens an out-transition,
 * whose end sets outFinished and releases the held switch. Drawing turns elapsed time over
 * duration into tiles, a sweep or a plain fade.
 */
#include "core/FlxTransitionableState.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/GraphicTransTileDiamond.h"
#include "graphics/FlxRenderer.h"

FlxTransitionSubState::FlxTransitionSubState(const TransitionData& data, bool isIn, std::function<void()> onFinish)
    : FlxSubState(0x00000000), transition(data), in(isIn), finishCallback(std::move(onFinish))
{
    // A region without a size takes the game's size plus 400, so a width of 1280 gives 1680.
    if (transition.region.width <= 0) transition.region.width = FlxG::width + 400;
    if (transition.region.height <= 0) transition.region.height = FlxG::height + 400;
}

void FlxTransitionSubState::create()
{
    // Its own camera above every other one, so the sweep covers whatever the state draws.
    auto* cam = new FlxCamera();
    cam->bgColor = 0x00000000;
    // Only the overlay draws on it.
    FlxG::cameras.add(cam, false);
    camera = cam;
    // The raw pointer can't tell whether the camera has been freed, so draw and destroy check this
    // token before using it.
    cameraToken = cam->lifeToken();
    cameras = {cam};
}

double FlxTransitionSubState::progress() const
{
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (transition.duration <= 0) return 1;
    return std::clamp(time / transition.duration, 0.0, 1.0);
}

std::vector<FlxTransitionSubState::Tile> FlxTransitionSubState::tiles() const
{
    const TransitionRegion& r = transition.region;
    double tw = std::max(1, transition.tileData.width), th = std::max(1, transition.tileData.height);
    int cols = std::max(0, int(std::ceil(r.width / tw))), rows = std::max(0, int(std::ceil(r.height / th)));
    double dx = transition.direction.x, dy = transition.direction.y;
    // Each cell's place along the direction, 0 (first) .. 1 (last).
    auto order = [&](int c, int row) {
        // With 5 columns, column 1 has u = 0.25, which counts as 0.75 when dx is negative. A
        // diagonal averages both axes to stay within 0..1; no direction gives 0, so all tiles
        // change together.
        double u = cols > 1 ? double(c) / (cols - 1) : 0, v = rows > 1 ? double(row) / (rows - 1) : 0;
        double along = 0, span = 0;
        if (dx != 0) along += dx > 0 ? u : 1 - u, span += 1;
        if (dy != 0) along += dy > 0 ? v : 1 - v, span += 1;
        return span > 0 ? along / span : 0.0;
    };
    const double stagger = 0.5;
    double p = progress();
    std::vector<Tile> out;
    out.reserve(size_t(cols) * size_t(rows));
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < cols; ++c) {
            // Each tile takes half the duration and starts at half its order. At p = 0.5, order 0
            // is fully covered, order 0.5 gives (0.5 - 0.25) / 0.5 = 0.5, and order 1 is just
            // starting. An in-transition inverts the result.
            double local = std::clamp((p - stagger * order(c, row)) / (1 - stagger), 0.0, 1.0);
            out.push_back({r.x + c * tw, r.y + row * th, tw, th, in ? 1 - local : local});
        }
    return out;
}

void FlxTransitionSubState::update(double elapsed)
{
    FlxSubState::update(elapsed);
    if (done) return;
    time += elapsed;
    if (time >= transition.duration) {
        // Set before the callback runs, so destroy won't call it a second time.
        done = true;
        // The callback may close this sub-state or let a switch through; both take effect later.
        if (finishCallback) {
            auto cb = std::move(finishCallback);
            cb();
        }
    }
}

void FlxTransitionSubState::draw()
{
    FlxSubState::draw();
    FlxCamera* cam = cameraToken.expired() ? nullptr : camera;
    if (!cam) return;
    const TransitionRegion& r = transition.region;
    double p = progress();
    auto quad = [&](double x0, double y0, double x1, double y1, double alpha) {
        // Empty spans drop out here, such as [0, 0] at the start of an out-sweep.
        if (x1 <= x0 || y1 <= y0 || alpha <= 0) return;
        DrawQuad q;
        q.camera = cam;
        q.srcWidth = 1;
        q.srcHeight = 1;
        q.setTint(transition.color);
        q.alpha = alpha * ((transition.color >> 24) / 255.0);
        q.transform = FlxMatrix(x1 - x0, 0, 0, y1 - y0, x0, y0);
        FlxRenderer::drawQuad(q);
    };
    if (transition.type == "tiles") {
        FlxGraphic* sheet = transition.tileData.asset;
        if (!sheet) sheet = GraphicTransTileDiamond::graphic();
        int tw = std::max(1, transition.tileData.width), th = std::max(1, transition.tileData.height);
        int frames = sheet ? std::max(1, sheet->width() / tw) : 0;
        for (const Tile& t : tiles()) {
            int frame = GraphicTransTileDiamond::frameFor(t.coverage, frames);
            if (frame < 0) continue;
            // Full tiles are drawn as solid rectangles instead of a sheet frame, as is any tile
            // reaching this point when there is no sheet.
            if (t.coverage >= 1 || !sheet) {
                quad(t.x, t.y, t.x + t.width, t.y + t.height, 1);
                continue;
            }
            DrawQuad q;
            q.camera = cam;
            q.graphic = sheet;
            // Frames lie side by side in one row: with tiles 32 wide, frame 3 starts at x = 96.
            q.srcX = frame * tw;
            q.srcWidth = tw;
            q.srcHeight = th;
            q.setTint(transition.color);
            q.alpha = (transition.color >> 24) / 255.0;
            q.transform = FlxMatrix(t.width / tw, 0, 0, t.height / th, t.x, t.y);
            FlxRenderer::drawQuad(q);
        }
        return;
    }
    double dx = transition.direction.x, dy = transition.direction.y;
    // Without a direction the whole region fades, its alpha following the progress.
    if (dx == 0 && dy == 0) {
        quad(r.x, r.y, r.x + r.width, r.y + r.height, in ? 1 - p : p);
        return;
    }
    // The covered span along the sweep axis, as a fraction [a, b] of the region; the leading
    // edge gets a soft gradient a fifth of the region deep.
    bool vertical = dy != 0;
    // When both parts of the direction are set, dy wins and the sweep is vertical.
    double sign = vertical ? dy : dx;
    double a, b;
    // At p = 0.25 with a positive sign, out covers [0, 0.25] and in covers [0.25, 1]; with a
    // negative sign they cover [0.75, 1] and [0, 0.75].
    if (!in)
        (sign > 0) ? (a = 0, b = p) : (a = 1 - p, b = 1);
    else
        (sign > 0) ? (a = p, b = 1) : (a = 0, b = 1 - p);
    const double soft = 0.2;
    const int bands = 8;
    auto span = [&](double f0, double f1, double alpha) {
        f0 = std::clamp(f0, 0.0, 1.0);
        f1 = std::clamp(f1, 0.0, 1.0);
        if (vertical)
            quad(r.x, r.y + f0 * r.height, r.x + r.width, r.y + f1 * r.height, alpha);
        else
            quad(r.x + f0 * r.width, r.y, r.x + f1 * r.width, r.y + r.height, alpha);
    };
    span(a, b, 1);
    // The edge that moves: after b when the cover grows or moves forward, before a otherwise.
    bool edgeAfter = sign > 0;
    for (int i = 0; i < bands; ++i) {
        // Band 0 spans 0 to 0.025 from the edge at alpha 0.9375, and band 7 spans 0.175 to 0.2 at
        // 0.0625.
        double f0 = soft * i / bands, f1 = soft * (i + 1) / bands;
        double alpha = 1 - (i + 0.5) / bands;
        if (edgeAfter) {
            if (b < 1 && b > 0) span(b + f0, b + f1, alpha);
        } else if (a > 0 && a < 1) {
            span(a - f1, a - f0, alpha);
        }
    }
}

void FlxTransitionSubState::destroy()
{
    if (isDestroyed()) return;
    // An out-transition dropped before its end (another sub-state opened over it) still lets
    // its switch through, so a requested switch is never lost.
    if (!done && !in && finishCallback) {
        done = true;
        auto cb = std::move(finishCallback);
        cb();
    }
    if (!cameraToken.expired()) FlxG::cameras.remove(camera, true);
    camera = nullptr;
    cameras.clear();
    FlxSubState::destroy();
}

// A null argument falls back to the default; if that is null too, transitionIn and switchTo skip
// the effect.
FlxTransitionableState::FlxTransitionableState(std::shared_ptr<TransitionData> in, std::shared_ptr<TransitionData> out)
    : transIn(in ? std::move(in) : defaultTransIn), transOut(out ? std::move(out) : defaultTransOut)
{
}

// An override that calls neither this nor transitionIn gets no in-transition.
void FlxTransitionableState::create()
{
    FlxState::create();
    transitionIn();
}

void FlxTransitionableState::transitionIn()
{
    if (!transIn) return;
    // The flag is used up here even when transitions are disabled, as that test comes after it.
    if (skipNextTransIn) {
        skipNextTransIn = false;
        return;
    }
    if (!transitionsEnabled) return;
    auto* t = new FlxTransitionSubState(*transIn, true, nullptr);
    openSubState(t);
    // The state owns t once it is passed to openSubState and may free it early, so the callback
    // holds a weak reference. Setting the callback afterwards works because the swap waits for a
    // later tryUpdate.
    FlxWeak<FlxTransitionSubState> weak(t);
    // Closing is requested when it ends; the parent drops it at its next update.
    t->setFinishCallback([weak] {
        if (auto* s = weak.get()) s->close();
    });
}

// Dereferences transOut, which must not be null; switchTo checks that before calling.
void FlxTransitionableState::transitionOut(std::function<void()> onExit)
{
    auto* t = new FlxTransitionSubState(*transOut, false, nullptr);
    FlxWeak<FlxState> self(this);
    t->setFinishCallback([self, this, onExit] {
        if (!self) return;
        // Raised before onExit, so a switchTo asked from there already gets true.
        outFinished = true;
        if (onExit) onExit();
    });
    openSubState(t);
}

bool FlxTransitionableState::switchTo(FlxState*)
{
    if (!transOut || !transitionsEnabled) return true;
    // Tested before isExiting, which stays set: the first request opens the transition and returns
    // false, repeats return false while it plays, and requests after its end return true.
    if (outFinished) return true;
    if (isExiting) return false;
    isExiting = true;
    if (skipNextTransOut) {
        skipNextTransOut = false;
        outFinished = true;
        return true;
    }
    transitionOut([] {
        if (FlxG::game) FlxG::game->allowPendingSwitch();
    });
    return false;
}
