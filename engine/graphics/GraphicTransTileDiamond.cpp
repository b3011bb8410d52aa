/*
 * Paints a strip of white diamonds that grow from frame to frame, keeps one painted strip in the
 * shared bitmap cache, and turns a coverage fraction into the index of the frame that shows it.
 */
#include "graphics/GraphicTransTileDiamond.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "graphics/FlxGraphic.h"

std::shared_ptr<BitmapData> GraphicTransTileDiamond::bitmap()
{
    auto sheet = std::make_shared<BitmapData>(tileSize * frameCount, tileSize, true, 0x00000000);
    const double half = tileSize / 2.0;
    for (int f = 0; f < frameCount; ++f) {
        // The diamond's reach |dx| + |dy|: the last frame reaches the corners, so it fills the tile.
        double reach = 2 * half * (f + 1) / frameCount;
        for (int y = 0; y < tileSize; ++y)
            for (int x = 0; x < tileSize; ++x) {
                // Distances are taken from pixel centres, so a corner pixel lies at 15.5 + 15.5 =
                // 31, within the last reach of 32.
                double d = std::abs(x + 0.5 - half) + std::abs(y + 0.5 - half);
                // A one-pixel soft edge.
                double a = std::clamp(reach - d + 0.5, 0.0, 1.0);
                if (f == frameCount - 1) a = 1;
                if (a > 0) sheet->setPixel32(f * tileSize + x, y, uint32_t(std::lround(a * 255)) << 24 | 0xFFFFFF);
            }
    }
    return sheet;
}

FlxGraphic* GraphicTransTileDiamond::graphic()
{
    const char* key = "GraphicTransTileDiamond";
    if (FlxGraphic* g = FlxG::bitmap.get(key)) return g;
    return FlxG::bitmap.add(bitmap(), key);
}

int GraphicTransTileDiamond::frameFor(double coverage, int frames)
{
    // The negated test also sends NaN to -1.
    if (!(coverage > 0) || frames <= 0) return -1;
    if (coverage >= 1) return frames - 1;
    // Rounding up gives even the slightest coverage frame 0; a coverage of 0.5 over 16 frames
    // gives 8 - 1 = 7.
    return std::clamp(int(std::ceil(coverage * frames)) - 1, 0, frames - 1);
}
