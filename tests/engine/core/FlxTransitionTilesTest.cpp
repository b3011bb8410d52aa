#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"
#include "graphics/GraphicTransTileDiamond.h"
#include "platform/Backend.h"

namespace
{
TransitionData tilesData(double duration, FlxPoint direction)
{
    return TransitionData("tiles", 0xFF000000, duration, direction, {nullptr, 32, 32}, {-200, -200, 1792, 1008});
}

// Coverage of the first cell of each row, top to bottom (every cell of a row is alike when the
// sweep is vertical).
std::vector<double> rowCoverage(const FlxTransitionSubState& t)
{
    std::vector<double> rows;
    for (const auto& tile : t.tiles())
        if (tile.x == -200) rows.push_back(tile.coverage);
    return rows;
}
}  // namespace

TEST(GraphicTransTileDiamond, FramesGrowADiamondToTheFullTile)
{
    auto sheet = GraphicTransTileDiamond::bitmap();
    const int n = GraphicTransTileDiamond::frameCount, s = GraphicTransTileDiamond::tileSize;
    ASSERT_EQ(sheet->width(), n * s);
    ASSERT_EQ(sheet->height(), s);
    auto alphaAt = [&](int frame, int x, int y) { return sheet->getPixel32(frame * s + x, y) >> 24; };
    // First frame: a dot at the centre.
    EXPECT_EQ(alphaAt(0, 16, 16), 0xFFu);
    EXPECT_EQ(alphaAt(0, 16, 4), 0u);
    // Half-way: a diamond touching the edge midpoints, the corners still open.
    EXPECT_EQ(alphaAt(n / 2 - 1, 16, 1), 0xFFu);
    EXPECT_EQ(alphaAt(n / 2 - 1, 1, 16), 0xFFu);
    EXPECT_EQ(alphaAt(n / 2 - 1, 4, 4), 0u);
    EXPECT_EQ(alphaAt(n / 2 - 1, 0, 0), 0u);
    // Last frame: every pixel.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) ASSERT_EQ(alphaAt(n - 1, x, y), 0xFFu) << x << "," << y;
    EXPECT_EQ(sheet->getPixel32(n / 2 * s, 16) & 0xFFFFFF, 0xFFFFFFu);  // white, to be tinted

    const std::pair<double, int> frames[] = {{0, -1}, {-0.5, -1}, {1e-6, 0}, {0.5, n / 2 - 1}, {0.99, n - 1}, {1, n - 1}, {2, n - 1}};
    for (auto [coverage, frame] : frames) EXPECT_EQ(GraphicTransTileDiamond::frameFor(coverage), frame) << coverage;
}

TEST(FlxTransitionTiles, CellsCoverTheRegionAndStartOneAfterAnotherAlongTheDirection)
{
    FlxTransitionSubState out(tilesData(0.7, {0, 1}), false, nullptr);
    auto tiles = out.tiles();
    ASSERT_EQ(tiles.size(), 56u * 32u);  // 1792 x 1008 in 32 px cells, the last row cut by the region
    EXPECT_EQ(tiles.front().x, -200);
    EXPECT_EQ(tiles.front().y, -200);
    EXPECT_EQ(tiles.back().x, -200 + 55 * 32);
    EXPECT_EQ(tiles.back().y, -200 + 31 * 32);
    EXPECT_EQ(tiles.back().width, 32);
    for (const auto& t : tiles) ASSERT_EQ(t.coverage, 0);

    // Half-way through covering downwards: the top row is covered, the bottom one not begun,
    // and coverage never rises further down.
    out.update(0.35);
    auto rows = rowCoverage(out);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(rows.back(), 0);
    EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend()));
    EXPECT_GT(rows[16], 0);
    EXPECT_LT(rows[16], 1);
    for (const auto& t : out.tiles()) EXPECT_EQ(t.coverage, rows[size_t((t.y + 200) / 32)]);
    out.update(0.35);
    for (const auto& t : out.tiles()) ASSERT_EQ(t.coverage, 1);

    // Uncovering upwards: the bottom row opens first.
    FlxTransitionSubState in(tilesData(1.0, {0, -1}), true, nullptr);
    for (double c : rowCoverage(in)) ASSERT_EQ(c, 1);
    in.update(0.5);
    rows = rowCoverage(in);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(rows.back(), 0);
    EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend()));

    // No direction: every cell at once; sideways: by column.
    FlxTransitionSubState still(tilesData(1.0, {0, 0}), false, nullptr);
    still.update(0.25);
    for (const auto& t : still.tiles()) ASSERT_DOUBLE_EQ(t.coverage, 0.5);
    FlxTransitionSubState left(tilesData(1.0, {-1, 0}), false, nullptr);
    left.update(0.5);
    auto cells = left.tiles();
    EXPECT_EQ(cells.front().coverage, 0);  // the left column starts last
    EXPECT_EQ(cells[55].coverage, 1);
}

// Drawn: one quad per cell that shows anything, on the overlay's own camera, which is no
// default camera; the diamond sheet comes from the graphic cache.
TEST(FlxTransitionTiles, DrawsTheStartedCellsOnItsOwnCamera)
{
    HeadlessDriver::Options options;
    options.transitions = true;
    auto* state = new FlxTransitionableState(nullptr, std::make_shared<TransitionData>(tilesData(1.0, {0, 1})));
    HeadlessDriver driver(state, options);
    driver.step(1);
    ASSERT_EQ(FlxG::cameras.list.size(), 1u);
    FlxG::switchState(new FlxState());
    driver.run(0.5);
    auto chain = driver.subStateChain();
    ASSERT_EQ(chain.size(), 1u);
    auto* t = dynamic_cast<FlxTransitionSubState*>(chain[0]);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(FlxG::cameras.list.size(), 2u);
    FlxCamera* overlay = FlxG::cameras.list[1];
    EXPECT_FALSE(FlxG::cameras.isDefaultDrawTarget(overlay));
    EXPECT_EQ(std::count(FlxCamera::defaultCameras.begin(), FlxCamera::defaultCameras.end(), overlay), 0);
    EXPECT_EQ(t->cameras, std::vector<FlxCamera*>{overlay});

    int shown = 0;
    for (const auto& tile : t->tiles()) shown += tile.coverage > 0;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, int(t->tiles().size()));
    FlxRenderer::beginFrame(1280, 720);
    FlxG::cameras.beginDraw();
    t->draw();
    FlxG::cameras.endDraw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().quads + FlxRenderer::stats().culled, shown);
    EXPECT_NE(FlxG::bitmap.get("GraphicTransTileDiamond"), nullptr);
}

// Through the real renderer, half-way through covering downwards: the top is covered, the
// bottom still shows the state, and a half-grown cell between is a diamond: dark at its centre,
// open at its corners.
TEST(FlxTransitionTiles, RendersDiamondCells)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    WindowConfig wc;
    if (!backend->openWindow(wc) || !backend->hasGL()) GTEST_SKIP() << "no offscreen GL here";
    struct White : FlxTransitionableState
    {
        White() : FlxTransitionableState(nullptr, std::make_shared<TransitionData>(tilesData(1.0, {0, 1}))) {}
        void create() override
        {
            FlxTransitionableState::create();
            FlxG::camera->bgColor = 0xFFFFFFFF;
        }
    };
    BitmapData frame(1, 1);
    {
        FlxGame game(1280, 720, new White, 1, 120, 120, true, false, backend.get());
        game.step(1.0 / 120);
        FlxG::switchState(new FlxState());
        for (int i = 0; i < 60; ++i) game.step(1.0 / 120);
        game.draw();
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
    }
    // The picture lands beside the build for review.
    frame.savePNG("transition-tiles.png");
    ASSERT_EQ(frame.width(), 1280);
    auto dark = [&](int x, int y) { return (frame.getPixel32(x, y) & 0xFF) < 64; };
    auto light = [&](int x, int y) { return (frame.getPixel32(x, y) & 0xFF) > 192; };
    EXPECT_TRUE(dark(640, 10));
    EXPECT_TRUE(light(640, 710));
    // Row 15 of the region (screen y 280..311), about half covered.
    EXPECT_TRUE(dark(456, 296));
    EXPECT_TRUE(light(441, 281));
    EXPECT_TRUE(light(470, 310));
}
