// 5,000 animated sprites from one atlas across two cameras (one zoomed), on the offscreen GL
// driver: the frame time (animation update, sprite draw, composition) next to the time of the
// bare GL draw of the same quads, already built (the limit), as a ratio.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BenchGL.h"
#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"
#include "graphics/RenderQueue.h"
#include "platform/Backend.h"

using bench::Clock;
using bench::ms;

int main(int argc, char** argv)
{
    // Sprite count and timed frames can be given as arguments. Both timed loops run the same
    // number of frames, so their totals compare directly.
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 60;

    auto backend = bench::openOffscreenGL("bench_sprites", WindowConfig{});
    if (!backend) return 1;
    int dw = 0, dh = 0;
    backend->getDrawableSize(dw, dh);

    // A 256x256 atlas of 32x32 frames: 64 frames, 8 animations of 8.
    auto atlas = std::make_shared<BitmapData>(256, 256, true, 0);
    // Each 32x32 cell keeps a clear 2-pixel border, so smoothed sampling of a turned sprite does
    // not pick up its neighbour's colour. Cell 9 is column 1, row 1, so its fill starts at (34,
    // 34). Even cell 63's colour product fits in 24 bits and leaves the alpha byte opaque.
    for (int i = 0; i < 64; ++i)
        atlas->fillRect((i % 8) * 32 + 2, (i / 8) * 32 + 2, 28, 28, 0xFF000000u | uint32_t(i * 0x030507));

    FlxCamera game(0, 0, FlxG::width, FlxG::height);
    FlxCamera hud(0, 0, FlxG::width, FlxG::height, 1.2);
    hud.bgColor = 0;
    // The fixed seed gives repeated runs of one build the same scene, so their times can be
    // compared.
    std::mt19937 rng(11);
    std::vector<std::unique_ptr<FlxSprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<FlxSprite>(double(rng() % 1240), double(rng() % 680));
        s->loadGraphic(atlas, true, 32, 32, "bench atlas");
        // Row 3, for example, plays atlas frames 24 to 31. The random start frame keeps the
        // sprites from all changing frame at once.
        int row = int(rng() % 8);
        std::vector<int> run;
        for (int f = 0; f < 8; ++f) run.push_back(row * 8 + f);
        s->animation.add("run", run, 24);
        s->animation.play("run", true, false, int(rng() % 8));
        s->angle = rng() % 360;
        s->antialiasing = true;
        s->cameras = {i % 2 ? &hud : &game};
        sprites.push_back(std::move(s));
    }

    // Leaves both cameras open. Without sprites the canvases can be filled by hand before
    // finishFrame closes them.
    auto frame = [&](bool withSprites) {
        FlxRenderer::beginFrame(dw, dh);
        game.beginDraw();
        hud.beginDraw();
        if (withSprites)
            for (auto& s : sprites) {
                s->update(1.0 / 120);
                s->draw();
            }
    };
    auto finishFrame = [&] {
        game.endDraw();
        hud.endDraw();
        FlxRenderer::endFrame();
        FlxRenderer::finish();
    };
    for (int i = 0; i < 3; ++i) {
        frame(true);
        finishFrame();
    }

    double whole = 0;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        frame(true);
        finishFrame();
        whole += ms(Clock::now() - t0);
    }
    // Read before another frame is drawn, so the counts belong to the last timed sprite frame.
    int quads = FlxRenderer::stats().quads, calls = FlxRenderer::stats().drawCalls;

    // One more untimed frame builds the geometry, copied while the cameras are still open.
    frame(true);
    auto gameVerts = game.canvas().vertices;
    auto gameBatches = game.canvas().batches;
    auto hudVerts = hud.canvas().vertices;
    auto hudBatches = hud.canvas().batches;
    finishFrame();
    double bare = 0;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        frame(false);
        // Copied, not moved, since every pass needs the stored quads again. The copying falls
        // inside the timed span and counts towards the bare figure.
        game.canvas().vertices = gameVerts;
        game.canvas().batches = gameBatches;
        hud.canvas().vertices = hudVerts;
        hud.canvas().batches = hudBatches;
        finishFrame();
        bare += ms(Clock::now() - t0);
    }

    std::printf("bench_sprites: %d animated sprites, 2 cameras, %d frames (offscreen GL)\n", count, frames);
    std::printf("  quads drawn per frame  : %d in %d draw calls\n", quads, calls);
    std::printf("  frame (update + draw)  : %8.3f ms\n", whole / frames);
    std::printf("  bare GL of those quads : %8.3f ms\n", bare / frames);
    std::printf("  ratio                  : %8.2f\n", bare > 0 ? whole / bare : 0.0);
    // Destroys the sprites while the renderer is still up, not at the end of main.
    sprites.clear();
    FlxRenderer::shutdown();
    return 0;
}
