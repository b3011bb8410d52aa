// Cost per sprite of drawing 10,000 quads through the renderer on the offscreen GL driver:
// the submit cost (building and batching the quads on the CPU) and the whole frame, next to the
// frame with the same vertices already built (the GL floor).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BenchGL.h"
#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/RenderQueue.h"
#include "platform/Backend.h"

using bench::Clock;
using bench::ms;

// Draws the same set of random sprites in three passes: an untimed warm-up, the measured frames,
// and the floor. In the first two, drawAll turns each sprite into a quad, which the renderer
// batches into the camera's canvas. For the floor, one such canvas is copied out and put back each
// frame, skipping the matrix and batching work. Every pass keeps the same order: beginFrame,
// beginDraw, fill the canvas, endDraw, endFrame.
int main(int argc, char** argv)
{
    const int quads = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 60;

    WindowConfig wc;
    wc.width = 1280;
    wc.height = 720;
    auto backend = bench::openOffscreenGL("bench_render", wc);
    if (!backend) return 1;

    // One 512x512 atlas of 16x16 cells.
    auto atlas = std::make_shared<BitmapData>(512, 512, true, 0);
    // Each cell is filled 14x14, leaving a clear one-pixel border so that smoothed sampling at its
    // edge does not pick up a neighbour's colour. The colour tells the cell: column 3, row 2 gives
    // 0xFF181080.
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx)
            atlas->fillRect(cx * 16 + 1, cy * 16 + 1, 14, 14, 0xFF000000u | uint32_t((cx * 8) << 16 | (cy * 8) << 8 | 0x80));
    FlxGraphic graphic("atlas", atlas);

    struct Sprite
    {
        double x, y, angle, scale;
        int cell;
        uint32_t tint;
    };
    // The fixed seed, used with plain remainders instead of library distributions, gives the same
    // sprites on every run and platform.
    std::mt19937 rng(7);
    std::vector<Sprite> sprites(static_cast<size_t>(quads));
    for (Sprite& s : sprites) {
        s.x = rng() % 1260;
        s.y = rng() % 700;
        s.angle = rng() % 360;
        s.scale = 0.5 + (rng() % 100) / 100.0;
        s.cell = int(rng() % 1024);
        s.tint = rng() & 0xFFFFFF;
    }

    FlxCamera cam;
    int dw = 0, dh = 0;
    backend->getDrawableSize(dw, dh);

    // One quad is reused for all sprites, with the fields they share set once. Each call also
    // turns every sprite by one degree, so no frame can repeat the last one's matrices.
    auto drawAll = [&](FlxCamera& c) {
        DrawQuad q;
        q.graphic = &graphic;
        q.camera = &c;
        q.srcWidth = 16;
        q.srcHeight = 16;
        q.antialiasing = true;
        for (Sprite& s : sprites) {
            s.angle += 1;
            // Cell 70 lies in column 70 % 32 = 6 and row 70 / 32 = 2, so its source corner is (96,
            // 32).
            q.srcX = (s.cell % 32) * 16;
            q.srcY = (s.cell / 32) * 16;
            q.transform = FlxRenderer::spriteMatrix(s.x, s.y, 16, 16, 8, 8, s.scale, s.scale, s.angle);
            q.setTint(s.tint);
            q.alpha = 0.9;
            FlxRenderer::drawQuad(q);
        }
    };

    // Warm up (texture upload, program compile).
    for (int i = 0; i < 3; ++i) {
        FlxRenderer::beginFrame(dw, dh);
        cam.beginDraw();
        drawAll(cam);
        cam.endDraw();
        FlxRenderer::endFrame();
        FlxRenderer::finish();
    }

    double submit = 0, total = 0;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        FlxRenderer::beginFrame(dw, dh);
        cam.beginDraw();
        drawAll(cam);
        // Splits the frame: building the quads ends here, while the total runs on from t0 and so
        // includes this share.
        auto t1 = Clock::now();
        cam.endDraw();
        FlxRenderer::endFrame();
        FlxRenderer::finish();
        auto t2 = Clock::now();
        submit += ms(t1 - t0);
        total += ms(t2 - t0);
    }
    // Taken before the floor frames, so the printed draw calls belong to the measured drawing.
    RenderStats st = FlxRenderer::stats();

    // The floor: the same quads, already built, composed again each frame.
    FlxRenderer::beginFrame(dw, dh);
    cam.beginDraw();
    drawAll(cam);
    // Copied between beginDraw and endDraw, while the canvas holds the full frame; the copies stay
    // unchanged through the floor loop.
    std::vector<QuadVertex> built = cam.canvas().vertices;
    std::vector<QuadBatch> batches = cam.canvas().batches;
    cam.endDraw();
    FlxRenderer::endFrame();
    double floor = 0;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        FlxRenderer::beginFrame(dw, dh);
        cam.beginDraw();
        // Copying the vertices back is inside the timed span, so the floor includes that cost.
        cam.canvas().vertices = built;
        cam.canvas().batches = batches;
        cam.endDraw();
        FlxRenderer::endFrame();
        FlxRenderer::finish();
        floor += ms(Clock::now() - t0);
    }

    std::printf("bench_render: %d quads, %d frames, %d draw calls per frame (offscreen GL)\n", quads, frames,
                st.drawCalls);
    // The sums are in milliseconds: 60 ms over 60 frames of 10,000 quads is 1 ms per frame and 100
    // ns per quad.
    std::printf("  submit (build + batch) : %8.3f ms/frame  %7.1f ns/quad\n", submit / frames, submit / frames / quads * 1e6);
    std::printf("  whole frame            : %8.3f ms/frame  %7.1f ns/quad\n", total / frames, total / frames / quads * 1e6);
    std::printf("  prebuilt quads (floor) : %8.3f ms/frame  %7.1f ns/quad\n", floor / frames, floor / frames / quads * 1e6);
    std::printf("  ratio whole / floor    : %8.2f\n", floor > 0 ? total / floor : 0.0);
    // Called while the backend that opened GL is still alive, as it is a local of main.
    FlxRenderer::shutdown();
    return 0;
}
