#pragma once

#include <cstdint>
#include <memory>

class BitmapData;
class FlxSprite;

// Checkerboard pictures (the chart editor's note grid).
class FlxGridOverlay
{
public:
    // A new sprite (owned by the caller) showing cellWidth x cellHeight cells over width x height
    // pixels (-1: the game's size). The top-left cell has color1; cells alternate along a row,
    // and with `alternate` every row starts with the other colour of the row above (without it,
    // rows repeat: stripes). Partial cells at the right and bottom edges are filled. Null when
    // the picture is smaller than one cell.
    static FlxSprite* create(int cellWidth, int cellHeight, int width = -1, int height = -1, bool alternate = true,
                             uint32_t color1 = 0xFFE7E6E6, uint32_t color2 = 0xFFD9D5D5);
    // The picture alone; null as above (also for a cell size <= 0).
    static std::shared_ptr<BitmapData> createGrid(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                                  bool alternate = true, uint32_t color1 = 0xFFE7E6E6,
                                                  uint32_t color2 = 0xFFD9D5D5);
};
