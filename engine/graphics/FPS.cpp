/*
 * Counts frames over a sliding second and draws the count as text. Live counters sit in one shared
 * list that the static calls walk: ticking updates the count, and drawing renders the text anew
 * only when it or its colour changes, then submits a quad.
 */
#include "graphics/FPS.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxText.h"

namespace {
// Built on first use, so a counter with static lifetime can register and still find the list when
// it is destroyed. The pointers are not owning.
std::vector<FPS*>& registry()
{
    static std::vector<FPS*> r;
    return r;
}
}  // namespace

FPS::FPS(double px, double py, uint32_t color) : x(px), y(py), textColor(color)
{
    registry().push_back(this);
}

FPS::~FPS()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::string FPS::text() const
{
    return "FPS: " + std::to_string(currentFPS());
}

void FPS::tick(double elapsed)
{
    // Written this way round so that NaN becomes 0 too; a NaN in clock would stay there.
    if (!(elapsed >= 0)) elapsed = 0;
    clock += elapsed;
    times.push_back(clock);
    // A frame one second old no longer counts (with slack for the summed float steps).
    while (!times.empty() && times.front() <= clock - 1.0 + 1e-9) times.pop_front();
    // At 0.25 s per frame, clock 1.25 drops the entry 0.25 and leaves 4.
    measured = int(times.size());
}

void FPS::tickAll(double elapsed)
{
    for (FPS* f : registry()) f->tick(elapsed);
}

void FPS::drawAll()
{
    for (FPS* f : registry())
        if (f->visible) f->draw();
}

void FPS::draw()
{
    std::string t = text();
    uint32_t color = 0xFF000000u | (textColor & 0xFFFFFF);
    if (!graphic || t != renderedText || color != renderedColor) {
        FlxPoint size = FlxText::measureString(t, "", fontSize);
        // At least 1 x 1, so the bitmap is not empty.
        int w = std::max(1, int(std::ceil(size.x))), h = std::max(1, int(std::ceil(size.y)));
        auto bmp = std::make_shared<BitmapData>(w, h, true, 0x00000000);
        FlxText::drawString(*bmp, 0, 0, t, "", fontSize, color);
        if (graphic)
            graphic->setBitmap(std::move(bmp));
        else
            graphic = std::make_unique<FlxGraphic>("fps counter", std::move(bmp));
        renderedText = t;
        renderedColor = color;
    }
    DrawQuad q;
    q.graphic = graphic.get();
    q.srcWidth = graphic->width();
    q.srcHeight = graphic->height();
    q.transform = FlxMatrix(1, 0, 0, 1, std::round(x), std::round(y));
    FlxRenderer::drawOverlay(q);
}
