#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "graphics/BlendMode.h"
#include "graphics/FlxMatrix.h"

class BitmapData;
class FlxCamera;
class FlxGraphic;
class FlxShader;

// One textured quad, as sprites, text and bars hand it to the renderer.
//
// How to draw: fill a DrawQuad per camera the object shows on and call FlxRenderer::drawQuad.
//   - srcX/srcY/srcWidth/srcHeight is the rectangle of `graphic` in pixels; `transform` maps that rectangle's local
//     pixels (0..srcWidth, 0..srcHeight, y down) into camera space.
//   - Camera space is game pixels relative to the camera's top-left before the camera's own
//     zoom, angle, shake and viewport offset, which the renderer applies. For a world object that
//     is world position - camera.scroll * scrollFactor (FlxCamera::toCameraSpace); the camera then
//     zooms about its centre.
//   - FlxRenderer::spriteMatrix builds the usual sprite placement (scale and angle about an
//     origin, flips within the frame).
//   - Quads drawn on one camera appear in call order; cameras are composed in the order their
//     endDraw runs (the camera list order). Consecutive quads with the same graphic, blend,
//     shader and smoothing on one camera share a draw call. Quads wholly outside their camera's
//     view are dropped.
// The renderer does not own the graphic or shader; both must live until the camera's endDraw.
struct DrawQuad
{
    FlxGraphic* graphic = nullptr;  // null: a solid quad of the tint colour
    double srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
    FlxMatrix transform;
    // Multiply tint (0..1 per channel) and alpha; offsets are added after, in 0..255 units, like a
    // colour transform (unpremultiplied colour * multiplier + offset).
    double red = 1, green = 1, blue = 1, alpha = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
    BlendMode blend = BlendMode::NORMAL;
    FlxShader* shader = nullptr;
    bool antialiasing = false;  // linear filtering; nearest otherwise
    FlxCamera* camera = nullptr;  // null: dropped

    // Sets red, green and blue from 0xRRGGBB (the top byte is ignored).
    void setTint(uint32_t rgb)
    {
        red = ((rgb >> 16) & 0xFF) / 255.0;
        green = ((rgb >> 8) & 0xFF) / 255.0;
        blue = (rgb & 0xFF) / 255.0;
    }
};

// Per-frame figures, for tests and benchmarks.
struct RenderStats
{
    int quads = 0;       // quads accepted this frame
    int culled = 0;      // quads dropped: invisible or wholly outside their camera's view
    int drawCalls = 0;   // batches (issued to GL when there is a context)
    int cameras = 0;     // cameras composed
    int targets = 0;     // cameras that needed their own render target
};

// The drawing device the frame loop brackets each frame with. Without a GL context (the null
// backend) quads are still batched and counted, so sizes, positions and figures stay the same,
// but nothing reaches a GPU.
//
// Frame order: beginFrame; every camera's beginDraw; the state draws (drawQuad); every camera's
// endDraw in list order; endFrame; then (optionally) saveScreenshot; then the backend swaps.
class FlxRenderer
{
public:
    // Called once the window (and GL context, if any) is open. With hasGL, compiles the
    // built-in programs; on failure it traces and runs as if without GL.
    static void init(bool hasGL);
    static void shutdown();
    static bool hasGL();

    // drawable size in pixels; the game (FlxG::width x FlxG::height) is letterboxed into it.
    static void beginFrame(int drawableWidth, int drawableHeight);
    static void drawQuad(const DrawQuad& quad);
    // A quad in drawable pixels over every camera (the frame-rate counter); `camera` is ignored.
    static void drawOverlay(const DrawQuad& quad);
    // When set, told of every overlay quad as it is queued (screen checks read where the counter
    // lands); unset in the game.
    static inline std::function<void(const DrawQuad&)> overlayDrawn;
    // Draws the overlays (visible FPS counters included) and closes the frame.
    static void endFrame();

    // The usual sprite placement: a frame of frameWidth x frameHeight whose top-left lands at
    // (x, y) in camera space when unscaled; scaled then rotated (degrees, clockwise) about
    // (originX, originY) in frame pixels; flips mirror within the frame.
    static FlxMatrix spriteMatrix(double x, double y, double frameWidth, double frameHeight, double originX,
                                  double originY, double scaleX, double scaleY, double angleDegrees,
                                  bool flipX = false, bool flipY = false);

    // Reads the frame just drawn (between endFrame and the swap) into `out` at drawable size,
    // unpremultiplied into a BitmapData. False without GL.
    static bool readFrame(BitmapData& out);
    // readFrame, then writes a PNG. False without GL or on failure (traced).
    static bool saveScreenshot(const char* path);

    // FlxCamera::endDraw: puts the camera's collected quads onto the frame.
    static void composeCamera(FlxCamera& camera);

    // Waits until the GPU has finished the frame (for timing). No-op without GL.
    static void finish();

    static const RenderStats& stats();  // of the last finished frame
    static int drawableWidth();
    static int drawableHeight();
};
