#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FPS.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxShader.h"
#include "graphics/FlxSprite.h"

namespace {

// A small game drawn into a window of the same size unless a test says otherwise.
struct GameSize
{
    int w, h;
    GameSize(int nw, int nh) : w(FlxG::width), h(FlxG::height)
    {
        FlxG::width = nw;
        FlxG::height = nh;
    }
    ~GameSize()
    {
        FlxG::width = w;
        FlxG::height = h;
    }
};

DrawQuad solid(FlxCamera& cam, double x, double y, double w, double h, uint32_t rgb, double alpha = 1)
{
    DrawQuad q;
    q.camera = &cam;
    q.srcWidth = w;
    q.srcHeight = h;
    q.transform = FlxMatrix(1, 0, 0, 1, x, y);
    q.setTint(rgb);
    q.alpha = alpha;
    return q;
}

// An offscreen SDL window with a GL 3.3 core context, and the renderer started on it.
class GlWindow
{
public:
    GlWindow(int w, int h)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        context = SDL_GL_CreateContext(window);
        if (!context) return;
        FlxRenderer::init(true);
    }
    ~GlWindow()
    {
        FlxRenderer::shutdown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return context && FlxRenderer::hasGL(); }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

uint32_t rgbAt(const BitmapData& b, int x, int y)
{
    return b.getPixel32(x, y) & 0xFFFFFF;
}

int litCount(const BitmapData& b, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += rgbAt(b, x, y) == rgb;
    return n;
}

// Per channel within a tolerance: llvmpipe rounds like any GPU would.
::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 2)
{
    for (int s = 0; s < 24; s += 8) {
        int g = int((got >> s) & 0xFF), w = int((want >> s) & 0xFF);
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(FlxRenderer, SpriteMatrixScalesRotatesAndFlipsAboutTheOrigin)
{
    // 10x20 frame at (100, 50), origin at its centre, scale 2: grows about the centre.
    FlxMatrix m = FlxRenderer::spriteMatrix(100, 50, 10, 20, 5, 10, 2, 2, 0);
    FlxPoint tl = m.transformPoint(0, 0);
    EXPECT_DOUBLE_EQ(tl.x, 95);
    EXPECT_DOUBLE_EQ(tl.y, 40);
    // 90 degrees clockwise about the centre: the top-left corner goes to the top-right side.
    FlxMatrix r = FlxRenderer::spriteMatrix(0, 0, 10, 20, 5, 10, 1, 1, 90);
    FlxPoint p = r.transformPoint(0, 0);
    EXPECT_NEAR(p.x, 15, 1e-9);
    EXPECT_NEAR(p.y, 5, 1e-9);
    // flipX mirrors within the frame: local x 0 lands on the right edge.
    FlxMatrix f = FlxRenderer::spriteMatrix(0, 0, 10, 20, 0, 0, 1, 1, 0, true, false);
    EXPECT_DOUBLE_EQ(f.transformPoint(0, 0).x, 10);
    EXPECT_DOUBLE_EQ(f.transformPoint(10, 0).x, 0);
    FlxMatrix inv = m;
    ASSERT_TRUE(inv.invert());
    FlxPoint back = inv.transformPoint(tl.x, tl.y);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(FlxRenderer, HeadlessBatchesAndCountsWithoutGL)
{
    GameSize size(64, 64);
    FlxRenderer::init(false);
    FlxCamera cam;
    cam.bgColor = 0;
    BitmapData pixels(8, 8);
    FlxGraphic a("a", std::make_shared<BitmapData>(8, 8)), b("b", std::make_shared<BitmapData>(8, 8));
    FlxRenderer::beginFrame(64, 64);
    cam.beginDraw();
    DrawQuad q = solid(cam, 0, 0, 4, 4, 0xFFFFFF);
    q.graphic = &a;
    FlxRenderer::drawQuad(q);
    FlxRenderer::drawQuad(q);  // same texture: same batch
    q.blend = BlendMode::ADD;
    FlxRenderer::drawQuad(q);  // new blend: new batch
    q.graphic = &b;
    FlxRenderer::drawQuad(q);
    q.alpha = 0;
    FlxRenderer::drawQuad(q);  // invisible: dropped
    q.alpha = 1;
    q.transform = FlxMatrix(1, 0, 0, 1, 70, 10);
    FlxRenderer::drawQuad(q);  // outside the view: culled
    cam.zoom = 0.5;            // ... unless the view widens to take it in
    FlxRenderer::drawQuad(q);
    cam.zoom = 1;
    q.camera = nullptr;
    FlxRenderer::drawQuad(q);  // no camera: dropped
    cam.endDraw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().quads, 5);
    EXPECT_EQ(FlxRenderer::stats().culled, 2);
    EXPECT_EQ(FlxRenderer::stats().drawCalls, 3);
    EXPECT_EQ(FlxRenderer::stats().cameras, 1);
    EXPECT_FALSE(FlxRenderer::readFrame(pixels));
    TraceCapture cap;
    EXPECT_FALSE(FlxRenderer::saveScreenshot("/tmp/never.png"));
}

TEST(FlxRendererGL, TintAlphaBlendAndCameras)
{
    GameSize size(160, 90);
    GlWindow win(160, 90);
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";

    auto tex = std::make_shared<BitmapData>(2, 1, true, 0xFFFFFFFF);
    tex->setPixel32(1, 0, 0x800000FF);  // half-transparent blue
    FlxGraphic graphic("tex", tex);

    FlxCamera game(0, 0, 80, 90);
    game.bgColor = 0xFF202020;
    FlxCamera zoomed(80, 0, 80, 90, 2);
    zoomed.bgColor = 0x00000000;

    FlxRenderer::beginFrame(160, 90);
    game.beginDraw();
    zoomed.beginDraw();
    FlxRenderer::drawQuad(solid(game, 10, 10, 10, 10, 0xFF0000));
    // The texture scaled to 40x20 at (10, 30), tinted green: white -> green, blue -> black at half.
    DrawQuad t;
    t.camera = &game;
    t.graphic = &graphic;
    t.srcWidth = 2;
    t.srcHeight = 1;
    t.transform = FlxMatrix(20, 0, 0, 20, 10, 30);
    t.setTint(0x00FF00);
    FlxRenderer::drawQuad(t);
    // Half alpha white over the background.
    FlxRenderer::drawQuad(solid(game, 60, 10, 10, 10, 0xFFFFFF, 0.5));
    // Additive and multiply.
    FlxRenderer::drawQuad(solid(game, 60, 30, 10, 10, 0x400000));
    DrawQuad add = solid(game, 60, 30, 10, 10, 0x004000);
    add.blend = BlendMode::ADD;
    FlxRenderer::drawQuad(add);
    FlxRenderer::drawQuad(solid(game, 60, 60, 10, 10, 0xFFFFFF));
    DrawQuad mul = solid(game, 60, 60, 10, 10, 0x808080);
    mul.blend = BlendMode::MULTIPLY;
    FlxRenderer::drawQuad(mul);
    // The zoomed camera: a 10x10 quad at its centre covers 20x20 on screen; it would also spill
    // over into the left camera without the clip.
    FlxRenderer::drawQuad(solid(zoomed, 35, 40, 10, 10, 0x0000FF));
    FlxRenderer::drawQuad(solid(zoomed, 15, 22.5, 10, 10, 0xFFFF00));  // screen 70..90 x 0..20
    game.endDraw();
    zoomed.endDraw();
    FlxRenderer::endFrame();

    BitmapData frame;
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    EXPECT_EQ(frame.width(), 160);
    EXPECT_TRUE(near(rgbAt(frame, 5, 5), 0x202020));
    EXPECT_TRUE(near(rgbAt(frame, 15, 15), 0xFF0000));
    EXPECT_TRUE(near(rgbAt(frame, 20, 8), 0x202020));
    EXPECT_TRUE(near(rgbAt(frame, 20, 40), 0x00FF00));
    // The blue half: 0x80 alpha, tinted to black, over 0x20.
    EXPECT_TRUE(near(rgbAt(frame, 40, 40), 0x101010, 3));
    EXPECT_TRUE(near(rgbAt(frame, 65, 15), 0x909090, 3));
    EXPECT_TRUE(near(rgbAt(frame, 65, 35), 0x404000));
    EXPECT_TRUE(near(rgbAt(frame, 65, 65), 0x808080));
    // Zoom 2 about the camera centre (120, 45): the quad spans 110..130 x 35..55.
    EXPECT_TRUE(near(rgbAt(frame, 111, 36), 0x0000FF));
    EXPECT_TRUE(near(rgbAt(frame, 129, 54), 0x0000FF));
    EXPECT_TRUE(near(rgbAt(frame, 108, 45), 0x000000));  // transparent background: window black
    EXPECT_TRUE(near(rgbAt(frame, 132, 45), 0x000000));
    EXPECT_TRUE(near(rgbAt(frame, 81, 1), 0xFFFF00));
    EXPECT_TRUE(near(rgbAt(frame, 78, 1), 0x202020));  // clipped to the zoomed camera
}

TEST(FlxRendererGL, OwnTargetForAlphaAndAngleAndEffects)
{
    GameSize size(100, 100);
    GlWindow win(100, 100);
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";

    FlxCamera under(0, 0, 100, 100);
    under.bgColor = 0xFF0000FF;
    FlxCamera faded(0, 0, 50, 100);
    faded.bgColor = 0xFFFF0000;
    faded.alpha = 0.5;
    FlxCamera turned(50, 0, 50, 100);
    turned.bgColor = 0x00000000;
    turned.angle = 90;
    FlxCamera flashed(0, 0, 100, 100);
    flashed.bgColor = 0;
    flashed.flash(0xFFFFFFFF, 1);
    flashed.update(0.75);  // a quarter of white left

    FlxRenderer::beginFrame(100, 100);
    for (FlxCamera* c : {&under, &faded, &turned, &flashed}) c->beginDraw();
    // A bar across the top of the turned camera ends up down its right side (+90 degrees).
    FlxRenderer::drawQuad(solid(turned, 0, 25, 50, 10, 0x00FF00));
    for (FlxCamera* c : {&under, &faded, &turned, &flashed}) c->endDraw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().targets, 2);

    BitmapData frame;
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    auto withFlash = [](uint32_t c) {
        uint32_t out = 0;
        for (int s = 0; s < 24; s += 8) out |= uint32_t(((c >> s) & 0xFF) * 0.75 + 255 * 0.25 + 0.5) << s;
        return out;
    };
    // Half red over blue, then a quarter of white.
    EXPECT_TRUE(near(rgbAt(frame, 10, 10), withFlash(0x800080), 3));
    // Turned camera: its centre is (75, 50); 25..15 above the centre turns clockwise to 15..25
    // right of it, screen x 90..100.
    EXPECT_TRUE(near(rgbAt(frame, 95, 50), withFlash(0x00FF00), 3));
    EXPECT_TRUE(near(rgbAt(frame, 70, 50), withFlash(0x0000FF), 3));
    EXPECT_TRUE(near(rgbAt(frame, 95, 20), withFlash(0x0000FF), 3));
}

TEST(FlxRendererGL, LetterboxShaderAndScreenshot)
{
    GameSize size(40, 20);
    GlWindow win(80, 80);  // scale 2, bars of 20 above and below
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";

    FlxCamera cam;
    cam.bgColor = 0xFF00FF00;
    FlxShader paint("#version 330 core\nuniform vec4 uColor;\nvoid main() { fragColor = uColor * flxTexture(texCoord).a; }\n");
    paint.setFloatArray("uColor", {1, 0, 1, 1});
    paint.setFloat("uUnused", 3);  // a name the program lacks is ignored
    FlxShader broken("void main() { this is not glsl }");

    FlxRenderer::beginFrame(80, 80);
    cam.beginDraw();
    DrawQuad q = solid(cam, 0, 0, 10, 10, 0xFFFFFF);
    q.shader = &paint;
    FlxRenderer::drawQuad(q);
    DrawQuad b = solid(cam, 30, 0, 10, 10, 0x0000FF);
    b.shader = &broken;
    {
        TraceCapture cap;
        FlxRenderer::drawQuad(b);
        cam.endDraw();
        EXPECT_TRUE(cap.contains("Shader failed"));
    }
    FlxRenderer::endFrame();
    EXPECT_TRUE(paint.compile());
    EXPECT_FALSE(broken.compile());
    EXPECT_FALSE(broken.lastError().empty());

    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("bw_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(FlxRenderer::saveScreenshot(file.string().c_str()));
    auto shot = BitmapData::fromFile(file.string());
    fs::remove(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 80);
    EXPECT_EQ(shot->height(), 80);
    EXPECT_TRUE(near(rgbAt(*shot, 40, 10), 0x000000));  // bar
    EXPECT_TRUE(near(rgbAt(*shot, 40, 70), 0x000000));
    EXPECT_TRUE(near(rgbAt(*shot, 40, 30), 0x00FF00));  // game background
    EXPECT_TRUE(near(rgbAt(*shot, 5, 25), 0xFF00FF));   // shader output, game (2, 2)
    EXPECT_TRUE(near(rgbAt(*shot, 70, 25), 0x0000FF));  // failed shader draws as a plain quad
    EXPECT_EQ(shot->getPixel32(0, 0) >> 24, 0xFFu);
}

TEST(FlxRendererGL, FpsCounterDrawsInWindowPixelsOverTheGame)
{
    GameSize size(40, 20);
    GlWindow win(160, 160);  // scale 4: the game starts at y = 40
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";
    auto litPixels = [](const BitmapData& f, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (f.getPixel32(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    FlxCamera cam;
    cam.bgColor = 0xFF000000;
    FPS fps(10, 3, 0xFFFFFF);
    BitmapData frame;
    for (bool shown : {false, true}) {
        fps.visible = shown;
        FlxRenderer::beginFrame(160, 160);
        cam.beginDraw();
        cam.endDraw();
        FlxRenderer::endFrame();
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
        int lit = litPixels(frame, 10, 3, 80, 25);
        if (shown)
            EXPECT_GT(lit, 10);
        else
            EXPECT_EQ(lit, 0);
    }
    EXPECT_EQ(litPixels(frame, 0, 25, 160, 160), 0);
}

TEST(FlxRendererGL, FadedCameraTallerThanTheScreen)
{
    GameSize size(100, 100);
    GlWindow win(100, 100);
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";
    FlxCamera under(0, 0, 100, 100);
    under.bgColor = 0xFF000000;
    FlxCamera tall(0, -2450, 100, 5000, 0.5);  // centre at screen (50, 50)
    tall.bgColor = 0;
    tall.alpha = 0.5;
    FlxRenderer::beginFrame(100, 100);
    under.beginDraw();
    tall.beginDraw();
    FlxRenderer::drawQuad(solid(tall, 40, 2490, 20, 20, 0xFFFFFF));  // 10x10 on screen at the centre
    under.endDraw();
    tall.endDraw();
    FlxRenderer::endFrame();
    BitmapData frame;
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    EXPECT_TRUE(near(rgbAt(frame, 50, 50), 0x808080, 3));
    EXPECT_TRUE(near(rgbAt(frame, 46, 46), 0x808080, 3));
    EXPECT_TRUE(near(rgbAt(frame, 44, 50), 0x000000));
}

TEST(FlxRendererGL, TextureFollowsPixelChangesAndNewContexts)
{
    GameSize size(10, 10);
    FlxGraphic graphic("swatch", std::make_shared<BitmapData>(1, 1, true, 0xFFFF0000));
    auto frameColour = [&graphic]() -> uint32_t {
        FlxCamera cam;
        FlxRenderer::beginFrame(10, 10);
        cam.beginDraw();
        DrawQuad q = solid(cam, 0, 0, 10, 10, 0xFFFFFF);
        q.graphic = &graphic;
        q.srcWidth = q.srcHeight = 1;
        q.transform = FlxMatrix(10, 0, 0, 10, 0, 0);
        FlxRenderer::drawQuad(q);
        cam.endDraw();
        FlxRenderer::endFrame();
        BitmapData frame;
        return FlxRenderer::readFrame(frame) ? rgbAt(frame, 5, 5) : 0xDEAD;
    };
    {
        GlWindow win(10, 10);
        if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";
        EXPECT_TRUE(near(frameColour(), 0xFF0000));
        graphic.bitmap->setPixel32(0, 0, 0xFF0000FF);
        EXPECT_TRUE(near(frameColour(), 0x0000FF));
        graphic.setBitmap(std::make_shared<BitmapData>(1, 1, true, 0xFF00FF00));
        EXPECT_TRUE(near(frameColour(), 0x00FF00));
    }
    // A second context: the texture is uploaded again rather than reused by its old name.
    GlWindow again(10, 10);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(near(frameColour(), 0x00FF00));
}

TEST(FlxRendererGL, SpritesLandWhereScrollScrollFactorAndZoomPutThem)
{
    GameSize size(100, 100);
    GlWindow win(100, 100);
    if (!win.ok()) GTEST_SKIP() << "no offscreen GL here";
    FlxCamera cam(0, 0, 100, 100, 2);
    cam.scroll.set(10, 0);
    FlxSprite world(40, 40);
    world.makeGraphic(10, 10, 0xFFFF0000);
    world.cameras = {&cam};
    FlxSprite fixed(0, 0);
    fixed.makeGraphic(10, 10, 0xFF00FF00);
    fixed.scrollFactor.set(0, 0);
    fixed.cameras = {&cam};
    FlxRenderer::beginFrame(100, 100);
    cam.beginDraw();
    world.draw();
    fixed.draw();
    cam.endDraw();
    FlxRenderer::endFrame();
    BitmapData frame;
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    // world: camera space (30..40, 40..50), zoom 2 about (50, 50) -> screen (10..30, 30..50).
    EXPECT_TRUE(near(rgbAt(frame, 11, 31), 0xFF0000));
    EXPECT_TRUE(near(rgbAt(frame, 29, 49), 0xFF0000));
    EXPECT_TRUE(near(rgbAt(frame, 31, 40), 0x000000));
    // fixed: camera space (0..10), outside the zoomed view's left edge at 25 -> not shown.
    EXPECT_EQ(litCount(frame, 0, 0, 100, 30, 0x00FF00), 0);
    EXPECT_EQ(FlxRenderer::stats().culled, 1);
}
