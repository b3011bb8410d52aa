/*
 * Paints a two-colour grid into a new bitmap, which create() then wraps in a sprite.
 */
#include "graphics/FlxGridOverlay.h"

#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxSprite.h"

std::shared_ptr<BitmapData> FlxGridOverlay::createGrid(int cw, int ch, int w, int h, bool alternate, uint32_t c1,
                                                       uint32_t c2)
{
    if (w == -1) w = FlxG::width;
    if (h == -1) h = FlxG::height;
    if (cw <= 0 || ch <= 0 || w < cw || h < ch) return nullptr;
    auto grid = std::make_shared<BitmapData>(w, h, true, 0);
    // The loops run while a cell starts inside the picture: at width 25 and cell width 10, columns
    // start at 0, 10 and 20, the last reaching past the edge.
    for (int row = 0; row * ch < h; ++row)
        for (int col = 0; col * cw < w; ++col) {
            // At row 1, column 0 the sum is 1 with alternate, giving c2, and 0 without, giving c1.
            bool first = ((alternate ? row : 0) + col) % 2 == 0;
            grid->fillRect(col * cw, row * ch, cw, ch, first ? c1 : c2);
        }
    return grid;
}

FlxSprite* FlxGridOverlay::create(int cw, int ch, int w, int h, bool alternate, uint32_t c1, uint32_t c2)
{
    auto grid = createGrid(cw, ch, w, h, alternate, c1, c2);
    if (!grid) return nullptr;
    auto* s = new FlxSprite();
    s->setPixels(std::move(grid));
    return s;
}
