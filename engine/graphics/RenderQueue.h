#pragma once

#include <cstdint>
#include <vector>

#include "graphics/BlendMode.h"

class FlxGraphic;
class FlxShader;

// The quads one camera collected this frame, already batched. Kept free of GL so that the null
// backend batches exactly as the real one does.
struct QuadVertex
{
    float x, y;        // camera space, zoom applied later by the renderer's matrix
    float u, v;        // normalised texture coordinates
    float mul[4];      // premultiplied tint
    float off[4];      // colour offsets / 255
};

struct QuadBatch
{
    FlxGraphic* graphic = nullptr;
    FlxShader* shader = nullptr;
    BlendMode blend = BlendMode::NORMAL;
    bool smooth = false;
    int firstQuad = 0;
    int quadCount = 0;
};

struct CameraCanvas
{
    std::vector<QuadVertex> vertices;  // 4 per quad
    std::vector<QuadBatch> batches;
    bool drawing = false;

    void clear()
    {
        vertices.clear();
        batches.clear();
    }
    int quadCount() const { return int(vertices.size() / 4); }
};
