#pragma once

#include <memory>

class BitmapData;
class FlxGraphic;

// The engine's transition tile: a white diamond on a 32 x 32 tile that grows, frame by frame,
// from a dot at the centre to the whole tile. The frames sit in one row, left to right; the
// "tiles" transition tints them with its colour.
class GraphicTransTileDiamond
{
public:
    static constexpr int tileSize = 32;
    static constexpr int frameCount = 16;

    // A new sheet of frameCount frames (tileSize * frameCount wide, tileSize high).
    static std::shared_ptr<BitmapData> bitmap();
    // The sheet cached in FlxG.bitmap under the key "GraphicTransTileDiamond" (made once, then
    // shared). Persistence is the caller's choice, as for any graphic.
    static FlxGraphic* graphic();
    // The frame that shows a tile covered by `coverage` (0..1) in a sheet of `frames` frames;
    // -1 for nothing (coverage 0).
    static int frameFor(double coverage, int frames = frameCount);
};
