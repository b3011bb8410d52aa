/*
 * Renders one scene through the SDL backend into an offscreen window and compares the picture with
 * a stored one. The state builds its sprites, text, bar and cameras in create, FlxGame steps and
 * draws it once, and readFrame copies the result into a bitmap that outlives the game. The
 * comparison works with limits instead of equality, so slight differences in rounding or edge
 * smoothing still pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxCameraFrontEnd.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "platform/Backend.h"

namespace {

// A small scene through the real renderer: an atlas sprite turned and tinted, an outlined text and
// a bar on the game camera, and the same sprite again on a second, zoomed camera.
struct Scene : FlxState
{
    // Within the bar's range of 0 to 2 this is 1.3 / 2 = 65 % full, 260 of 400 px.
    double health = 1.3;

    // FlxBar gets the scene and the name "health" and reads the value through this table. The
    // getter may cast to Scene because the table belongs to that type; the static local is built
    // once, on first use.
    static const ReflectTable& table()
    {
        static const ReflectTable t = [] {
            ReflectTable r("Scene", &FlxBasic::classTable());
            r.property("health", [](const Reflectable& o) { return Dynamic(static_cast<const Scene&>(o).health); });
            return r;
        }();
        return t;
    }
    const ReflectTable& reflectTable() const override { return table(); }

    void create() override
    {
        // Two 64x64 frames: a red square with a white stripe, and a blue one.
        auto sheet = std::make_shared<BitmapData>(128, 64, true, 0xFFD03030);
        sheet->fillRect(0, 24, 64, 16, 0xFFFFFFFF);
        sheet->fillRect(64, 0, 64, 64, 0xFF3050D0);
        FlxGraphic* graphic = FlxG::bitmap.add(sheet, "scene-sheet");
        const char* xml = "<TextureAtlas><SubTexture name=\"box0000\" x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>"
                          "<SubTexture name=\"box0001\" x=\"64\" y=\"0\" width=\"64\" height=\"64\"/></TextureAtlas>";
        auto* box = new FlxSprite(200, 150);
        box->setFrames(FlxAtlasFrames::fromSparrowText(graphic, xml));
        box->angle = 30;
        box->color = 0x80FF80;
        box->scale.set(2, 2);
        add(box);

        auto* text = new FlxText(40, 40, 0, "Brindlewave", 32);
        text->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
        add(text);

        auto* bar = new FlxBar(40, 600, FlxBarFillDirection::LEFT_TO_RIGHT, 400, 20, this, "health", 0, 2);
        bar->createFilledBar(0xFFFF0000, 0xFF66FF33);
        add(bar);

        auto* zoomed = new FlxCamera(800, 100, 400, 400, 2);
        zoomed->bgColor = 0xFF202020;
        FlxG::cameras.add(zoomed);
        auto* second = new FlxSprite(60, 60);
        second->setFrames(FlxAtlasFrames::fromSparrowText(graphic, xml));
        second->animation.setFrameIndex(1);
        second->cameras = {zoomed};
        add(second);
        FlxG::camera->bgColor = 0xFF406080;
    }
};

// Returns the mean difference per channel, alpha included, and counts in badPixels the pixels with
// a channel off by more than 48. It walks a's size, so b must be at least as large; the caller
// checks that both match.
double channelDifference(const BitmapData& a, const BitmapData& b, int& badPixels)
{
    double total = 0;
    badPixels = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 48)
                ++badPixels;
        }
    return total / (a.width() * a.height() * 4.0);
}

TEST(SceneScreenshot, MatchesTheStoredPicture)
{
    // Must be set before the backend opens its window; the last argument 0 keeps a driver already
    // chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    WindowConfig wc;
    if (!backend->openWindow(wc) || !backend->hasGL())
        GTEST_SKIP() << "no offscreen GL here";
    BitmapData frame(1, 1);
    {
        // The inner block ends the game before the backend it uses goes away. One fixed step of
        // 1/120 s keeps the elapsed time the same in each run.
        FlxGame game(1280, 720, new Scene, 1, 120, 120, true, false, backend.get());
        game.step(1.0 / 120);
        game.draw();
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
    }
    const std::filesystem::path golden = std::filesystem::path(BW_FIXTURES_DIR) / "golden/scene.png";
    // A fresh picture lands beside the build for review; copy it over the stored one when the
    // scene is meant to change.
    frame.savePNG((std::filesystem::current_path() / "scene.png").string());
    auto stored = BitmapData::fromFile(golden.string());
    ASSERT_TRUE(stored) << "missing " << golden;
    ASSERT_EQ(stored->width(), frame.width());
    ASSERT_EQ(stored->height(), frame.height());
    int bad = 0;
    double mean = channelDifference(frame, *stored, bad);
    EXPECT_LT(mean, 1.5);
    // At 1280 x 720 this allows fewer than 4608 bad pixels, 0.5 %, which catches a small misplaced
    // object that the mean would hide.
    EXPECT_LT(bad, frame.width() * frame.height() / 200);
}

}  // namespace
