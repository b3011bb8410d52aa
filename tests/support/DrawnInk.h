#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Alphabet.h"
#include "core/FlxState.h"
#include "core/FlxSubState.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"

// Where sprites' ink (the pixels that show) lands on the game screen as drawn: through each
// camera the sprite draws on, at that camera's zoom and scroll, from the last drawn frame. No GL
// needed: the pictures' pixels are read on the CPU.
struct InkBox
{
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    bool empty() const { return right < left; }
    void add(double x, double y)
    {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    void add(const InkBox& b)
    {
        if (!b.empty()) add(b.left, b.top), add(b.right, b.bottom);
    }
    bool overlaps(const InkBox& b) const
    {
        return !empty() && !b.empty() && left < b.right && b.left < right && top < b.bottom && b.top < bottom;
    }
    bool inside(double w, double h) const { return left >= 0 && top >= 0 && right <= w && bottom <= h; }
    std::string describe() const
    {
        return "(" + std::to_string(int(std::floor(left))) + ", " + std::to_string(int(std::floor(top))) + ") - (" +
               std::to_string(int(std::ceil(right))) + ", " + std::to_string(int(std::ceil(bottom))) + ")";
    }
};

inline std::string describe(const InkBox& b)
{
    return b.describe();
}

namespace drawnink {

inline std::vector<FlxCamera*> camerasOf(const FlxBasic& b, const std::vector<FlxCamera*>& inherited)
{
    return b.cameras.empty() ? inherited : b.cameras.live();
}

// The box of a rectangle's ink (pixels that show) in a bitmap; false when none shows.
inline bool inkOf(const BitmapData& bmp, int sx, int sy, int sw, int sh, int& x0, int& y0, int& x1, int& y1)
{
    bool any = false;
    for (int y = std::max(sy, 0); y < std::min(sy + sh, bmp.height()); ++y)
        for (int x = std::max(sx, 0); x < std::min(sx + sw, bmp.width()); ++x)
            if ((bmp.getPixel32(x, y) >> 24) > 24) {
                if (!any) x0 = x1 = x, y0 = y1 = y;
                any = true;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    return any;
}

// A camera-space point where the camera puts it on the game screen: zoomed and turned about the
// camera's centre, shaken, then moved to the camera's place (as the renderer composes it).
inline FlxPoint asDrawn(const FlxCamera& cam, const FlxPoint& p)
{
    constexpr double pi = 3.14159265358979323846;
    const double zoom = cam.zoom != 0 ? cam.zoom : 1;
    const double cx = cam.width * 0.5, cy = cam.height * 0.5;
    const double dx = (p.x - cx) * zoom, dy = (p.y - cy) * zoom;
    const double rad = cam.angle * pi / 180, cs = std::cos(rad), sn = std::sin(rad);
    const FlxPoint shake = cam.shakeOffset();
    return {cam.x + shake.x + cx + dx * cs - dy * sn, cam.y + shake.y + cy + dx * sn + dy * cs};
}

// Where a quad's ink lands on the game screen, of its (trimmed) frame only the first `topRows`
// rows; a quad without a camera (an overlay) is in screen pixels already. False when none shows.
inline bool quadInk(const DrawQuad& q, InkBox& out, int topRows = 1 << 30)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!q.graphic || !q.graphic->bitmap ||
        !inkOf(*q.graphic->bitmap, int(q.srcX), int(q.srcY), int(std::ceil(q.srcWidth)),
               std::min(int(std::ceil(q.srcHeight)), topRows), x0, y0, x1, y1))
        return false;
    out = InkBox();
    for (auto [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        FlxPoint p = q.transform.transformPoint(cx - q.srcX, cy - q.srcY);
        if (q.camera) p = asDrawn(*q.camera, p);
        out.add(p.x, p.y);
    }
    return true;
}

// One sprite's own frame (not its members), on the given cameras; of a trimmed frame only its
// first `topRows` rows when given.
inline InkBox spriteInk(const FlxSprite& s, const std::vector<FlxCamera*>& cams, int topRows = 1 << 30)
{
    InkBox out;
    if (!s.visible || !s.exists || s.alpha < 0.05) return out;
    for (FlxCamera* cam : cams) {
        DrawQuad q;
        InkBox box;
        if (!cam || !cam->visible || !s.buildDrawQuad(cam, q)) continue;
        q.camera = cam;
        if (quadInk(q, box, topRows)) out.add(box);
    }
    return out;
}

}  // namespace drawnink

// A sprite, or a sprite group (a bitmap-font line) with all its members, as drawn. `inherited`:
// the cameras of the objects holding it, for a sprite that names none itself.
inline InkBox drawnInk(const FlxSprite& s, std::vector<FlxCamera*> inherited = FlxCamera::defaultCameras)
{
    const std::vector<FlxCamera*> cams = drawnink::camerasOf(s, inherited);
    if (auto* group = dynamic_cast<const FlxSpriteGroup*>(&s)) {
        InkBox out;
        if (!group->visible || !group->exists) return out;
        for (const FlxSprite* m : const_cast<FlxSpriteGroup*>(group)->members())
            if (m) out.add(drawnInk(*m, cams));
        return out;
    }
    return drawnink::spriteInk(s, cams);
}

// The top `rows` rows of a sprite's (trimmed) frame as drawn: a figure's head.
inline InkBox drawnTopInk(const FlxSprite& s, int rows)
{
    return drawnink::spriteInk(s, drawnink::camerasOf(s, FlxCamera::defaultCameras), rows);
}

// A text shown on screen: an engine text or a bitmap-font line, with where it is drawn.
struct ShownText
{
    std::string what;
    const FlxSprite* sprite;
    InkBox box;
};

// Every text `root` (a state with its sub-states, or any group) shows, as drawn.
inline std::vector<ShownText> shownTexts(const FlxBasic& root)
{
    std::vector<ShownText> out;
    std::function<void(const FlxBasic&, const std::vector<FlxCamera*>&)> walk =
        [&](const FlxBasic& b, const std::vector<FlxCamera*>& inherited) {
            if (!b.visible || !b.exists) return;
            const std::vector<FlxCamera*> cams = drawnink::camerasOf(b, inherited);
            if (auto* t = dynamic_cast<const FlxText*>(&b)) {
                if (InkBox box = drawnInk(*t, inherited); !box.empty()) out.push_back({t->text(), t, box});
                return;
            }
            if (auto* a = dynamic_cast<const Alphabet*>(&b)) {
                if (InkBox box = drawnInk(*a, inherited); !box.empty()) out.push_back({a->text, a, box});
                return;
            }
            if (auto* sg = dynamic_cast<const FlxSpriteGroup*>(&b)) {
                for (const FlxSprite* m : const_cast<FlxSpriteGroup*>(sg)->members())
                    if (m) walk(*m, cams);
            } else {
                b.anyMember([&](const FlxBasic& m) {
                    walk(m, cams);
                    return false;
                });
            }
            if (auto* st = dynamic_cast<const FlxState*>(&b); st && st->subState) walk(*st->subState, cams);
        };
    walk(root, FlxCamera::defaultCameras);
    return out;
}
