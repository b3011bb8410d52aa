/*
 * Turns quads into vertices and batches, then hands one pass per camera, plus one for the overlay,
 * to the GL device. drawQuad collects into the camera's own canvas, composeCamera puts background,
 * canvas, flash and fade together in that order, and endFrame draws the overlay last. They share
 * one State, which beginFrame must reset first, because composition uses its letterbox and adds to
 * its counters. Counting goes on without GL; only the device calls are skipped.
 */
#include "graphics/FlxRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FPS.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxShader.h"
#include "graphics/RenderQueue.h"
#include "graphics/WindowFit.h"
#include "graphics/gl/GlDevice.h"

namespace {

struct State
{
    bool initialised = false;
    bool gl = false;
    int drawableW = 0, drawableH = 0;
    Letterbox box;
    // current is filled while a frame is being drawn and copied to last by endFrame, so stats()
    // does not show a half-counted frame.
    RenderStats current, last;
    // Scratch for one camera's composition (background and overlays around its quads).
    std::vector<QuadVertex> vertices;
    std::vector<QuadBatch> batches;
    CameraCanvas overlay;
};

State& S()
{
    static State s;
    return s;
}

constexpr double kPi = 3.14159265358979323846;

struct CullRect
{
    double x0, y0, x1, y1;
};

// False when the quad was dropped (nothing to show, or wholly outside `cull`).
bool appendQuad(std::vector<QuadVertex>& verts, std::vector<QuadBatch>& batches, const DrawQuad& q,
                const CullRect* cull = nullptr)
{
    FlxGraphic* g = q.graphic;
    // A null graphic passes this test, because it means a solid quad; a graphic without pixels has
    // nothing to show.
    if (g && g->bitmap->empty()) return false;
    // A positive alpha offset can make a quad visible even when its alpha multiplier is 0, so both
    // must be checked.
    if (q.alpha <= 0 && q.alphaOffset <= 0) return false;
    double w = q.srcWidth, h = q.srcHeight;
    const FlxMatrix& m = q.transform;
    const double lx[4] = {0, w, w, 0}, ly[4] = {0, 0, h, h};
    FlxPoint corner[4];
    for (int i = 0; i < 4; ++i) corner[i] = m.transformPoint(lx[i], ly[i]);
    if (cull) {
        double x0 = corner[0].x, x1 = x0, y0 = corner[0].y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, corner[i].x);
            x1 = std::max(x1, corner[i].x);
            y0 = std::min(y0, corner[i].y);
            y1 = std::max(y1, corner[i].y);
        }
        // The test uses the bounding box of the transformed corners. A turned quad may therefore
        // be kept although it just misses the view, but one that reaches into it is not dropped.
        if (x1 < cull->x0 || x0 > cull->x1 || y1 < cull->y0 || y0 > cull->y1) return false;
    }
    bool smooth = q.antialiasing;
    // Only the last batch is a candidate, which preserves call order: graphics A, B, A give three
    // batches, not two.
    if (batches.empty() || batches.back().graphic != g || batches.back().shader != q.shader ||
        batches.back().blend != q.blend || batches.back().smooth != smooth) {
        QuadBatch b;
        b.graphic = g;
        b.shader = q.shader;
        b.blend = q.blend;
        b.smooth = smooth;
        // Positions are counted in quads, four vertices each, so this must be read before the new
        // vertices are pushed.
        b.firstQuad = int(verts.size() / 4);
        batches.push_back(b);
    }
    ++batches.back().quadCount;

    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (g) {
        double tw = g->width(), th = g->height();
        // Pixels become fractions of the texture: srcX 50 and srcWidth 100 on a 200 pixel wide
        // graphic give u from 0.25 to 0.75.
        u0 = float(q.srcX / tw);
        v0 = float(q.srcY / th);
        u1 = float((q.srcX + w) / tw);
        v1 = float((q.srcY + h) / th);
    }
    auto c01 = [](double v) { return float(v < 0 ? 0 : (v > 1 ? 1 : v)); };
    QuadVertex base{};
    base.mul[0] = c01(q.red);
    base.mul[1] = c01(q.green);
    base.mul[2] = c01(q.blue);
    base.mul[3] = c01(q.alpha);
    // Offsets are scaled from 0..255 units but not clamped, so negative ones can still darken a
    // colour.
    base.off[0] = float(q.redOffset / 255.0);
    base.off[1] = float(q.greenOffset / 255.0);
    base.off[2] = float(q.blueOffset / 255.0);
    base.off[3] = float(q.alphaOffset / 255.0);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        QuadVertex v = base;
        v.x = float(corner[i].x);
        v.y = float(corner[i].y);
        v.u = us[i];
        v.v = vs[i];
        verts.push_back(v);
    }
    return true;
}

// A solid quad over a camera-space rectangle.
DrawQuad solid(FlxCamera& cam, double x, double y, double w, double h, uint32_t argb, double alphaScale)
{
    DrawQuad q;
    q.srcWidth = w;
    q.srcHeight = h;
    q.transform = FlxMatrix(1, 0, 0, 1, x, y);
    q.setTint(argb);
    // setTint ignores the top byte, so the colour's own alpha is applied here: 0x80000000 with
    // alphaScale 0.5 gives about 0.25.
    q.alpha = ((argb >> 24) / 255.0) * alphaScale;
    q.camera = &cam;
    return q;
}

}  // namespace

void FlxRenderer::init(bool hasGL)
{
    State& s = S();
    s.initialised = true;
    s.gl = false;
    if (hasGL) {
        // hasGL() reports whether the device really started, not what the caller passed in.
        s.gl = gldev::init();
        if (!s.gl) trace("The renderer could not start OpenGL; drawing nothing");
    }
}

void FlxRenderer::shutdown()
{
    State& s = S();
    if (s.gl) {
        // Textures are released while the device is still running, because freeing one calls into
        // gldev.
        FlxG::bitmap.releaseTextures();
        gldev::shutdown();
    }
    s.gl = false;
}

bool FlxRenderer::hasGL()
{
    return S().gl;
}

void FlxRenderer::beginFrame(int dw, int dh)
{
    State& s = S();
    s.drawableW = dw;
    s.drawableH = dh;
    s.box = letterbox(dw, dh, FlxG::width, FlxG::height);
    s.current = RenderStats{};
    s.overlay.clear();
    if (s.gl) gldev::beginFrame(dw, dh);
}

void FlxRenderer::drawQuad(const DrawQuad& quad)
{
    FlxCamera* cam = quad.camera;
    if (!cam) return;
    // Quads wholly outside the view (with room for shake) never reach the GPU.
    FlxPoint shake = cam->shakeOffset();
    double az = cam->zoom != 0 ? std::abs(cam->zoom) : 1;
    // Shake is applied after zoom, so it is divided by the zoom to get camera-space units: a shake
    // of 10 at zoom 2 widens the view by 5, plus 2 spare. A zoom of 0 counts as 1 to avoid
    // dividing by zero.
    double mx = std::abs(shake.x) / az + 2, my = std::abs(shake.y) / az + 2;
    CullRect view{cam->viewLeft() - mx, cam->viewTop() - my, cam->viewLeft() + cam->viewWidth() + mx,
                  cam->viewTop() + cam->viewHeight() + my};
    CameraCanvas& c = cam->canvas();
    if (appendQuad(c.vertices, c.batches, quad, &view))
        ++S().current.quads;
    else
        ++S().current.culled;
}

void FlxRenderer::composeCamera(FlxCamera& cam)
{
    State& s = S();
    CameraCanvas& canvas = cam.canvas();
    double flash = cam.flashAlpha(), fade = cam.fadeAlpha();
    uint32_t bg = cam.bgColor;
    bool hasBg = (bg >> 24) != 0;
    if (cam.width <= 0 || cam.height <= 0 || cam.alpha <= 0) return;
    // An empty canvas still has to be composed when a background, flash or fade would show.
    if (canvas.vertices.empty() && !hasBg && flash <= 0 && fade <= 0) return;
    ++s.current.cameras;

    // Background under the quads and the effects over them, each covering the whole view (and
    // the shake margin), so they follow zoom and angle like everything the camera shows.
    std::vector<QuadVertex>& verts = s.vertices;
    std::vector<QuadBatch>& batches = s.batches;
    verts.clear();
    batches.clear();
    FlxPoint shake = cam.shakeOffset();
    double zoom = cam.zoom != 0 ? cam.zoom : 1;
    double az = std::abs(zoom);
    double mx = std::abs(shake.x) / az + 1, my = std::abs(shake.y) / az + 1;
    double vl = cam.viewLeft() - mx, vt = cam.viewTop() - my, vw = cam.viewWidth() + 2 * mx, vh = cam.viewHeight() + 2 * my;
    if (hasBg) appendQuad(verts, batches, solid(cam, vl, vt, vw, vh, bg, 1));
    // The canvas batches move back by the quads already present. With a background that is 1, so a
    // batch starting at quad 0 now starts at 1.
    int shift = int(verts.size() / 4);
    // Each batch is copied, so the shift does not alter the camera's canvas.
    for (QuadBatch b : canvas.batches) {
        b.firstQuad += shift;
        // Batches that meet at this seam may join, for instance the background with a first solid
        // quad of the same settings, but only if their quads are adjacent.
        if (!batches.empty() && batches.back().graphic == b.graphic && batches.back().shader == b.shader &&
            batches.back().blend == b.blend && batches.back().smooth == b.smooth &&
            batches.back().firstQuad + batches.back().quadCount == b.firstQuad)
            batches.back().quadCount += b.quadCount;
        else
            batches.push_back(b);
    }
    verts.insert(verts.end(), canvas.vertices.begin(), canvas.vertices.end());
    if (flash > 0) appendQuad(verts, batches, solid(cam, vl, vt, vw, vh, cam.flashColor(), flash));
    if (fade > 0) appendQuad(verts, batches, solid(cam, vl, vt, vw, vh, cam.fadeColor(), fade));

    // A translucent camera is faded as one finished picture; fading each quad instead would let
    // overlapping quads show through one another. Full turns such as 360 or 720 degrees count as
    // unturned.
    bool ownTarget = cam.alpha < 1 || std::fmod(cam.angle, 360.0) != 0;
    if (ownTarget) ++s.current.targets;
    // The extra call is the one that puts the finished target onto the frame.
    s.current.drawCalls += int(batches.size()) + (ownTarget ? 1 : 0);
    if (!s.gl) return;

    const Letterbox& box = s.box;
    // From here to the end of the function S is the scale from game to drawable pixels and hides
    // the function S().
    double S = box.scale;
    double cx = cam.width * 0.5, cy = cam.height * 0.5;
    gldev::CameraPass pass;
    pass.ownTarget = ownTarget;
    pass.smooth = cam.antialiasing;
    pass.alpha = std::min(1.0, cam.alpha);
    auto setM = [&pass](double a, double d, double tx, double ty) {
        pass.toTarget[0] = a;
        pass.toTarget[1] = 0;
        pass.toTarget[2] = 0;
        pass.toTarget[3] = d;
        pass.toTarget[4] = tx;
        pass.toTarget[5] = ty;
    };
    if (!ownTarget) {
        // The offset keeps the camera's centre fixed under zoom: with width 1280, zoom 2, and no
        // position or shake, ox is 640 - 1280 = -640, and 640 * 2 - 640 is 640 again.
        double ox = cam.x + shake.x + cx - cx * zoom, oy = cam.y + shake.y + cy - cy * zoom;
        setM(zoom * S, zoom * S, ox * S + box.x, oy * S + box.y);
        double x0 = std::max(box.x, box.x + cam.x * S), y0 = std::max(box.y, box.y + cam.y * S);
        double x1 = std::min(box.x + box.width, box.x + (cam.x + cam.width) * S);
        double y1 = std::min(box.y + box.height, box.y + (cam.y + cam.height) * S);
        pass.clipX = int(std::lround(x0));
        pass.clipY = int(std::lround(y0));
        // Both edges are rounded before subtracting, and a viewport wholly outside the letterbox
        // gets size 0 instead of a negative one.
        pass.clipWidth = std::max(0, int(std::lround(x1)) - pass.clipX);
        pass.clipHeight = std::max(0, int(std::lround(y1)) - pass.clipY);
    } else {
        // Unturned, the target only needs the part of the view that lies on the game screen (a
        // camera may be far taller than the screen); turned, it needs all of it.
        bool turned = std::fmod(cam.angle, 360.0) != 0;
        double lx0 = 0, ly0 = 0, lx1 = cam.width, ly1 = cam.height;
        if (!turned) {
            // A camera at x -100 with width 1480 in a 1280 wide game keeps 100 to 1380, so the
            // target is 1280 game pixels wide, not 1480.
            lx0 = std::max(lx0, -(cam.x + shake.x));
            ly0 = std::max(ly0, -(cam.y + shake.y));
            lx1 = std::min(lx1, FlxG::width - (cam.x + shake.x));
            ly1 = std::min(ly1, FlxG::height - (cam.y + shake.y));
            if (lx1 <= lx0 || ly1 <= ly0) return;
        }
        pass.targetWidth = std::max(1, int(std::ceil((lx1 - lx0) * S)));
        pass.targetHeight = std::max(1, int(std::ceil((ly1 - ly0) * S)));
        // Subtracting lx0 and ly0 makes the kept part start at the target's own corner.
        setM(zoom * S, zoom * S, (cx - cx * zoom - lx0) * S, (cy - cy * zoom - ly0) * S);
        double rad = cam.angle * kPi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
        const double lx[4] = {lx0, lx1, lx1, lx0};
        const double ly[4] = {ly0, ly0, ly1, ly1};
        for (int i = 0; i < 4; ++i) {
            double dx = lx[i] - cx, dy = ly[i] - cy;
            // The kept rectangle turns about the camera's centre, not its own, and is then moved
            // to its place on the game screen and into the letterbox.
            double gx = cam.x + shake.x + cx + dx * cs - dy * sn, gy = cam.y + shake.y + cy + dx * sn + dy * cs;
            pass.corners[i * 2] = gx * S + box.x;
            pass.corners[i * 2 + 1] = gy * S + box.y;
        }
        pass.clipX = int(std::lround(box.x));
        pass.clipY = int(std::lround(box.y));
        pass.clipWidth = int(box.width);
        pass.clipHeight = int(box.height);
    }
    gldev::drawCamera(verts, batches, pass);
}

void FlxRenderer::drawOverlay(const DrawQuad& quad)
{
    State& s = S();
    // No cull rectangle is passed, so overlay quads are dropped only when invisible, and those are
    // not added to culled.
    if (appendQuad(s.overlay.vertices, s.overlay.batches, quad)) ++s.current.quads;
    if (overlayDrawn) overlayDrawn(quad);
}

void FlxRenderer::endFrame()
{
    State& s = S();
    // This comes before the emptiness test so that counters queued now are still drawn in this
    // frame.
    FPS::drawAll();
    if (!s.overlay.vertices.empty()) {
        s.current.drawCalls += int(s.overlay.batches.size());
        if (s.gl) {
            gldev::CameraPass pass;
            // Overlay vertices are already in drawable pixels, so they skip the letterbox and are
            // clipped to the whole drawable.
            const double identity[6] = {1, 0, 0, 1, 0, 0};
            std::copy(identity, identity + 6, pass.toTarget);
            pass.clipWidth = s.drawableW;
            pass.clipHeight = s.drawableH;
            gldev::drawCamera(s.overlay.vertices, s.overlay.batches, pass);
        }
        s.overlay.clear();
    }
    s.last = s.current;
}

FlxMatrix FlxRenderer::spriteMatrix(double x, double y, double frameWidth, double frameHeight, double originX,
                                    double originY, double scaleX, double scaleY, double angleDegrees, bool flipX,
                                    bool flipY)
{
    FlxMatrix m;
    // Mirroring maps x to frameWidth - x, so the picture stays inside its frame and the origin
    // needs no change.
    if (flipX) m = FlxMatrix(-1, 0, 0, 1, frameWidth, 0);
    if (flipY) m.concat(FlxMatrix(1, 0, 0, -1, 0, frameHeight));
    // The origin is moved to zero so that scale and angle leave it in place. With x 200, originX
    // 50 and scaleX 2, the left edge goes 0, -50, -100, 150, while the origin lands on 250, as it
    // would unscaled.
    m.translate(-originX, -originY);
    m.scale(scaleX, scaleY);
    if (angleDegrees != 0) m.rotate(angleDegrees * kPi / 180.0);
    m.translate(x + originX, y + originY);
    return m;
}

bool FlxRenderer::readFrame(BitmapData& out)
{
    State& s = S();
    if (!s.gl || s.drawableW <= 0 || s.drawableH <= 0) return false;
    std::vector<uint8_t> rgba;
    if (!gldev::readPixels(s.drawableW, s.drawableH, rgba)) return false;
    out = BitmapData(s.drawableW, s.drawableH, false, 0xFF000000);
    uint8_t* d = out.mutableData();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        d[i] = rgba[i];
        d[i + 1] = rgba[i + 1];
        d[i + 2] = rgba[i + 2];
        d[i + 3] = 255;
    }
    out.touch();
    return true;
}

bool FlxRenderer::saveScreenshot(const char* path)
{
    BitmapData frame;
    if (!readFrame(frame)) {
        // A null path is replaced by empty text, because a std::string must not be built from
        // null.
        trace(std::string("No frame to save as ") + (path ? path : ""));
        return false;
    }
    return frame.savePNG(path ? path : "");
}

void FlxRenderer::finish()
{
    if (S().gl) gldev::finish();
}

const RenderStats& FlxRenderer::stats()
{
    return S().last;
}

int FlxRenderer::drawableWidth()
{
    return S().drawableW;
}

int FlxRenderer::drawableHeight()
{
    return S().drawableH;
}
