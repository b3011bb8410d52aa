/*
 * Draws every animation of each character in the table into one PNG per character, for people to
 * look at. The test walks the table ids, builds a SheetState for each that has animations, runs
 * one step and one draw of a game on the offscreen backend, and saves the result. SheetState lays
 * out its grid in create() and counts the cells, and the test compares that count with the table.
 * What the pictures show is not checked. Without generated content or offscreen GL the test is
 * skipped.
 */
#include <cstdlib>
#include <filesystem>

#include "stage/Character.h"
#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "game/stage/CharacterFixtures.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxText.h"
#include "platform/Backend.h"

namespace {

// One picture per character of the table, every animation of its set in a grid, drawn by the real
// renderer on the offscreen GL driver: the contact sheets land in `contact-sheets/` beside the
// build for a look.
struct SheetState : FlxState
{
    std::string id;
    int drawn = 0;
    explicit SheetState(std::string id) : id(std::move(id)) {}

    void create() override
    {
        FlxG::camera->bgColor = 0xFF3A3F4A;
        // Dereferenced without a check, so the id must have an entry; the test makes sure of that
        // before it builds the state.
        const CharacterEntry entry = *Character::tableEntry(id, false);
        const int count = int(entry.animations.size());
        // Up to 4 animations share one row, up to 8 use 4 columns, more use 6. With 14 there are 6
        // columns and (14 + 5) / 6 = 3 rows, in cells of about 213 by 240.
        const int columns = count <= 4 ? count : (count <= 8 ? 4 : 6);
        const int rows = (count + columns - 1) / std::max(columns, 1);
        const double cellW = 1280.0 / std::max(columns, 1), cellH = 720.0 / std::max(rows, 1);
        int i = 0;
        for (const CharacterAnim& a : entry.animations) {
            auto* c = new Character(0, 0, id);
            c->playAnim(a.name, true);
            // The middle frame of the pose, so the sheet shows it under way.
            if (auto* anim = c->animation.curAnim; anim && anim->numFrames() > 1)
                c->animation.play(a.name, true, false, anim->numFrames() / 2);
            // The smaller ratio keeps the whole pose inside the cell, with 24 pixels left for the
            // label. A 400 by 500 pose in a 213 by 240 cell gets min(0.53, 0.43) * 0.9, about
            // 0.39.
            const double scale = std::min(cellW / std::max(c->width, 1.0), (cellH - 24) / std::max(c->height, 1.0)) * 0.9;
            c->scale.set(scale, scale);
            // Has to follow the scaling and precede the placing, since the centring below uses the
            // scaled width.
            c->updateHitbox();
            c->x = (i % columns) * cellW + (cellW - c->width) / 2;
            c->y = (i / columns) * cellH + 20;
            add(c);
            auto* label = new FlxText((i % columns) * cellW + 4, (i / columns) * cellH + 2, 0, a.name, 14);
            add(label);
            ++i;
            ++drawn;
        }
    }
};

TEST(ContactSheetScreenshotTest, EveryAnimationOfEveryCharacter)
{
    const std::filesystem::path root = BW_CONTENT_DIR;
    if (!std::filesystem::exists(root / "manifest" / "shared.json"))
        GTEST_SKIP() << "no generated content in " << root;
    // The final 0 keeps a driver already chosen in the environment. This must happen before the
    // backend starts up SDL's video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    WindowConfig wc;
    if (!backend->openWindow(wc) || !backend->hasGL())
        GTEST_SKIP() << "no offscreen GL here";
    Assets::init(root.string() + "/");
    ASSERT_EQ(Assets::preloadLibraries({"shared", "default"}), 2);
    Paths::currentLevel.reset();
    const std::filesystem::path out = root.parent_path() / "contact-sheets";
    std::filesystem::create_directories(out);
    for (const std::string& id : Character::tableIds()) {
        auto entry = Character::tableEntry(id, false);
        if (!entry || entry->animations.empty())
            continue;
        // The pointer is kept so that the count can be read while the game still exists.
        auto* state = new SheetState(id);
        FlxGame game(1280, 720, state, 1, 120, 120, true, false, backend.get());
        game.step(1.0 / 120);
        game.draw();
        EXPECT_EQ(state->drawn, int(entry->animations.size())) << id;
        const std::filesystem::path shot = out / (id + ".png");
        ASSERT_TRUE(FlxRenderer::saveScreenshot(shot.string().c_str())) << id;
    }
    Assets::init();
}

}  // namespace
