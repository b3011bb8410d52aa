/*
 * Draws one frame of a posed stage with the real renderer and saves it as a picture. The state
 * builds the scene in create(), which runs when the game takes its first step, so the character
 * pointers may be read only after that. The test then reads the picture back and asks each
 * character whether it yields something to draw for the camera. It needs both the generated
 * content and an offscreen GL context, and is skipped if either is missing.
 */
#include <cstdlib>
#include <filesystem>

#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "game/stage/CharacterFixtures.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"
#include "platform/Backend.h"

namespace {

// The opponent, the dancer and the player posed on the default stage, drawn by the real
// renderer on the offscreen GL driver. The picture is kept beside the build for a look.
struct PoseState : FlxState
{
    Character* gf = nullptr;
    Character* dad = nullptr;
    Boyfriend* bf = nullptr;

    void create() override
    {
        // Things are drawn in the order they are added, so the calls below go from back to front.
        // A scale of 0 means the image keeps its size. The scroll factor sets how far a piece
        // moves with the camera: 0.9 lags behind it, 1.3 runs ahead.
        auto prop = [&](const char* key, double x, double y, double scale, double scroll) {
            auto* s = add(new FlxSprite(x, y));
            s->loadGraphic(Paths::image(key));
            s->antialiasing = true;
            if (scale > 0) {
                s->setGraphicSize(int(s->width * scale));
                // Needed after setGraphicSize, which changes only the scale; without it the hitbox
                // and offset would still belong to the unscaled image.
                s->updateHitbox();
            }
            s->scrollFactor.set(scroll, scroll);
            return s;
        };
        prop("stage/stageback", -600, -200, 0, 0.9);
        prop("stage/stagefront", -650, 600, 1.1, 0.9);
        prop("stage/stagecurtains", -500, -300, 0.9, 1.3);
        gf = new Character(400, 130, "gf");
        gf->scrollFactor.set(0.95, 0.95);
        dad = new Character(100, 100, "dad");
        bf = new Boyfriend(770, 450, "bf");
        add(gf);
        add(dad);
        add(bf);
        dad->playAnim("singLEFT");
        // At zoom 0.9 the 1280 x 720 view covers about 1422 x 800 units of the stage. Aiming 400
        // to the right of the opponent's middle brings the player into view too.
        FlxG::camera->zoom = 0.9;
        FlxPoint mid = dad->getGraphicMidpoint();
        FlxG::camera->focusOn(FlxPoint(mid.x + 400, mid.y));
    }
};

TEST(PosesScreenshotTest, DefaultStage)
{
    const std::filesystem::path root = BW_CONTENT_DIR;
    if (!std::filesystem::exists(root / "manifest" / "week1.json"))
        GTEST_SKIP() << "no generated content in " << root;
    // Has to come before the backend opens its window, when SDL picks its video driver. The final
    // 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    WindowConfig wc;
    if (!backend->openWindow(wc) || !backend->hasGL())
        GTEST_SKIP() << "no offscreen GL here";

    Assets::init(root.string() + "/");
    ASSERT_EQ(Assets::preloadLibraries({"shared", "default", "week1"}), 3);
    Paths::setCurrentLevel("week1");
    {
        auto* state = new PoseState;
        // The inner block ends the game before the assets are reset below and before the backend,
        // which it uses through a plain pointer, is destroyed.
        FlxGame game(1280, 720, state, 1, 120, 120, true, false, backend.get());
        game.step(1.0 / 120);
        game.draw();
        // Written beside the content folder, not into it, and loaded again so that the check
        // covers the file itself.
        const std::filesystem::path shot = root.parent_path() / "poses-default-stage.png";
        ASSERT_TRUE(FlxRenderer::saveScreenshot(shot.string().c_str()));
        auto picture = BitmapData::fromFile(shot.string());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 1280);
        // The list needs one element type, so the Boyfriend pointer is cast to its base.
        for (Character* c : {static_cast<Character*>(state->gf), state->dad, static_cast<Character*>(state->bf)}) {
            DrawQuad q;
            EXPECT_TRUE(c->buildDrawQuad(FlxG::camera, q)) << c->curCharacter;
        }
    }
    Paths::currentLevel.reset();
    Assets::init();
}

}  // namespace
