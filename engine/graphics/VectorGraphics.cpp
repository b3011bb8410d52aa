/*
 * Records drawing commands and later replays them into a bitmap with anti-aliased fills, all on
 * the CPU. Path fills are built up point by point beside the recorded strokes and become one
 * polygon command when the path closes. Replay turns each command into boxes or polygons, which
 * reach the bitmap as pixels blended by coverage. The display objects form a tree over this: a
 * container passes its origin and its multiplied alpha down to its children, and bounds are
 * gathered back up the same way.
 */
#include "graphics/VectorGraphics.h"

#include <algorithm>
#include <cmath>

#include "graphics/BitmapData.h"
#include "graphics/FlxText.h"

namespace
{
uint32_t argbOf(uint32_t rgb, double alpha)
{
    // Alpha is clamped before scaling, so products outside 0..1 cannot spill into other channels;
    // 0.5 becomes 127.5 and rounds to 128.
    int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    return (uint32_t(a) << 24) | (rgb & 0xFFFFFF);
}

struct Box
{
    double x0, y0, x1, y1;
};

// A rectangle's corners, whichever way its width and height point.
Box cornersOf(double x, double y, double w, double h)
{
    return {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
}

// Half-open pixel ranges. A box wholly outside the bitmap gives an end at or before its start, so
// loops over the span do not run.
struct PixelSpan
{
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// The pixels of `t` that the box from (x0, y0) to (x1, y1) reaches into.
PixelSpan pixelsUnder(const BitmapData& t, double x0, double y0, double x1, double y1)
{
    // Rounds outwards and then clips to the bitmap: a box from 1.2 to 3.5 spans pixels 1, 2 and 3.
    return {std::max(0, static_cast<int>(std::floor(x0))), std::max(0, static_cast<int>(std::floor(y0))),
            std::min(t.width(), static_cast<int>(std::ceil(x1))),
            std::min(t.height(), static_cast<int>(std::ceil(y1)))};
}

// Exact area coverage of an axis-aligned box.
void fillBox(BitmapData& t, double x0, double y0, double x1, double y1, uint32_t argb)
{
    // Empty and inverted boxes draw nothing; render relies on this when a stroke is thicker than
    // the rectangle is high.
    if (x1 <= x0 || y1 <= y0) return;
    const PixelSpan span = pixelsUnder(t, x0, y0, x1, y1);
    for (int py = span.y0; py < span.y1; ++py) {
        double cy = std::min(y1, py + 1.0) - std::max(y0, double(py));
        if (cy <= 0) continue;
        for (int px = span.x0; px < span.x1; ++px) {
            // The pixel's share is its overlap in x times its overlap in y. A box from 0.25 to 1.5
            // covers 0.75 of column 0 and 0.5 of column 1.
            double cx = std::min(x1, px + 1.0) - std::max(x0, double(px));
            if (cx > 0) t.blendPixel(px, py, argb, cx * cy);
        }
    }
}

// Even-odd polygon fill, 4 x 4 samples per pixel.
void fillPolygon(BitmapData& t, const std::vector<double>& pts, uint32_t argb)
{
    size_t n = pts.size() / 2;
    // Fewer than three points enclose no area.
    if (n < 3) return;
    double minX = pts[0], maxX = pts[0], minY = pts[1], maxY = pts[1];
    for (size_t i = 1; i < n; ++i) {
        minX = std::min(minX, pts[2 * i]);
        maxX = std::max(maxX, pts[2 * i]);
        minY = std::min(minY, pts[2 * i + 1]);
        maxY = std::max(maxY, pts[2 * i + 1]);
    }
    const PixelSpan span = pixelsUnder(t, minX, minY, maxX, maxY);
    auto inside = [&](double sx, double sy) {
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
            // Counts the edges crossed by a ray going right from the sample; an odd count means
            // inside. A horizontal edge fails the first test, so the division never sees yj equal
            // to yi.
            if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    for (int py = span.y0; py < span.y1; ++py)
        for (int px = span.x0; px < span.x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4)) ++hits;
            if (hits) t.blendPixel(px, py, argb, hits / 16.0);
        }
}

void strokeLine(BitmapData& t, double x0, double y0, double x1, double y1, double th, uint32_t argb)
{
    double h = th / 2;
    if (x0 == x1 || y0 == y1) {
        // Axis-aligned strokes (the common case) as exact boxes; square caps of half the width
        // only across the line, so that joined outlines do not double up at corners.
        if (x0 == x1 && y0 == y1) return;
        if (x0 == x1)
            fillBox(t, x0 - h, std::min(y0, y1), x0 + h, std::max(y0, y1), argb);
        else
            fillBox(t, std::min(x0, x1), y0 - h, std::max(x0, x1), y0 + h, argb);
        return;
    }
    // Both differences are non-zero here, so the length is too. The stroke is a rectangle made by
    // shifting both ends along the normal: from (0, 0) to (3, 4) with thickness 2 the shift is
    // (-0.8, 0.6).
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    double nx = -dy / len * h, ny = dx / len * h;
    fillPolygon(t, {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, argb);
}

// Widens the bounds to take in another box. The first box overwrites them instead, because callers
// may pass uninitialised variables; the `any` flag tells the two cases apart and must start false.
void grow(double& minX, double& minY, double& maxX, double& maxY, bool& any, double x0, double y0, double x1,
          double y1)
{
    if (!any) {
        minX = x0;
        minY = y0;
        maxX = x1;
        maxY = y1;
        any = true;
        return;
    }
    minX = std::min(minX, x0);
    minY = std::min(minY, y0);
    maxX = std::max(maxX, x1);
    maxY = std::max(maxY, y1);
}
}  // namespace

void Graphics::clear()
{
    // The reset style has thickness 0, so nothing is stroked until lineStyle is called again.
    ops.clear();
    path.clear();
    line = Style();
    filling = false;
    penX = penY = 0;
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha)
{
    // Thickness 0 in the stored style means no stroke, which is what NaN becomes. Any other value
    // is raised to at least 1, so a requested 0 still draws.
    line.thickness = std::isnan(thickness) ? 0 : std::max(thickness, 1.0);
    line.rgb = rgb;
    line.alpha = alpha;
}

void Graphics::beginFill(uint32_t rgb, double alpha)
{
    // The pending path must be closed first, while the old fill colour is still in place.
    closePath();
    filling = true;
    fillRgb = rgb;
    fillAlpha = alpha;
}

void Graphics::endFill()
{
    // Has to come before the flag is dropped, since closePath records a polygon only while
    // filling.
    closePath();
    filling = false;
}

// Turns the path built so far into a polygon command, if a fill is active and there are at least
// three points (six numbers), and then empties the path.
void Graphics::closePath()
{
    if (filling && path.size() >= 6) {
        Op op;
        op.kind = Op::Polygon;
        op.points = path;
        op.filled = true;
        op.fillRgb = fillRgb;
        op.fillAlpha = fillAlpha;
        // Draw the fill under the strokes already recorded for this path.
        size_t strokes = (path.size() / 2) - 1;
        auto pos = ops.end() - static_cast<std::ptrdiff_t>(std::min(strokes, ops.size()));
        ops.insert(pos, std::move(op));
    }
    path.clear();
}

void Graphics::moveTo(double x, double y)
{
    closePath();
    penX = x;
    penY = y;
    // Without a fill no points are kept; strokes need only the pen position.
    if (filling) path = {x, y};
}

void Graphics::lineTo(double x, double y)
{
    Op op;
    op.kind = Op::Line;
    op.x = penX;
    op.y = penY;
    op.w = x;
    op.h = y;
    op.line = line;
    ops.push_back(op);
    if (filling) {
        // A path may begin without moveTo, for instance right after beginFill; it then starts at
        // the current pen position.
        if (path.empty()) path = {penX, penY};
        path.push_back(x);
        path.push_back(y);
    }
    penX = x;
    penY = y;
}

void Graphics::drawRect(double x, double y, double w, double h)
{
    // Closing first keeps the strokes of a pending path at the end of the list, where closePath
    // looks for them. The pen does not move.
    closePath();
    Op op;
    op.kind = Op::Rect;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.filled = filling;
    op.fillRgb = fillRgb;
    op.fillAlpha = fillAlpha;
    op.line = line;
    ops.push_back(op);
}

bool Graphics::bounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    bool any = false;
    for (const Op& op : ops) {
        double h = op.line.thickness > 0 ? op.line.thickness / 2 : 0;
        if (op.kind == Op::Rect) {
            const Box r = cornersOf(op.x, op.y, op.w, op.h);
            grow(minX, minY, maxX, maxY, any, r.x0 - h, r.y0 - h, r.x1 + h, r.y1 + h);
        } else if (op.kind == Op::Line) {
            // An unstroked line leaves no mark of its own; if it belongs to a fill, the polygon's
            // points bring it into the bounds.
            if (op.line.thickness <= 0) continue;
            grow(minX, minY, maxX, maxY, any, std::min(op.x, op.w) - h, std::min(op.y, op.h) - h,
                 std::max(op.x, op.w) + h, std::max(op.y, op.h) + h);
        } else {
            for (size_t i = 0; i + 1 < op.points.size(); i += 2)
                grow(minX, minY, maxX, maxY, any, op.points[i], op.points[i + 1], op.points[i], op.points[i + 1]);
        }
    }
    return any;
}

void Graphics::render(BitmapData& t, double ox, double oy, double alpha) const
{
    for (const Op& op : ops) {
        bool stroke = op.line.thickness > 0 && op.line.alpha > 0;
        uint32_t lineColour = argbOf(op.line.rgb, op.line.alpha * alpha);
        switch (op.kind) {
        case Op::Rect: {
            const Box r = cornersOf(op.x, op.y, op.w, op.h);
            double x0 = ox + r.x0, x1 = ox + r.x1;
            double y0 = oy + r.y0, y1 = oy + r.y1;
            if (op.filled) fillBox(t, x0, y0, x1, y1, argbOf(op.fillRgb, op.fillAlpha * alpha));
            if (stroke) {
                double h = op.line.thickness / 2;
                // Four sides as boxes that meet without overlapping.
                fillBox(t, x0 - h, y0 - h, x1 + h, y0 + h, lineColour);
                fillBox(t, x0 - h, y1 - h, x1 + h, y1 + h, lineColour);
                // The upright sides fit between the top and bottom ones, so a translucent stroke
                // is not blended twice at the corners. For y from 10 to 20 and thickness 2 they
                // run from 11 to 19.
                fillBox(t, x0 - h, y0 + h, x0 + h, y1 - h, lineColour);
                fillBox(t, x1 - h, y0 + h, x1 + h, y1 - h, lineColour);
            }
            break;
        }
        case Op::Line:
            if (stroke) strokeLine(t, ox + op.x, oy + op.y, ox + op.w, oy + op.h, op.line.thickness, lineColour);
            break;
        case Op::Polygon: {
            // Works on a copy, so the recorded points stay unshifted and can be replayed at
            // another origin.
            std::vector<double> p = op.points;
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                p[i] += ox;
                p[i + 1] += oy;
            }
            fillPolygon(t, p, argbOf(op.fillRgb, op.fillAlpha * alpha));
            break;
        }
        }
    }
}

double DisplayObject::width() const
{
    double a, b, c, d;
    // The four values are read only when localBounds returns true; until then they are
    // uninitialised.
    return localBounds(a, b, c, d) ? c - a : 0;
}

double DisplayObject::height() const
{
    double a, b, c, d;
    return localBounds(a, b, c, d) ? d - b : 0;
}

bool Shape::localBounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    return graphics.bounds(minX, minY, maxX, maxY);
}

void Shape::render(BitmapData& target, double ox, double oy, double a) const
{
    if (visible) graphics.render(target, ox, oy, a * alpha);
}

void DisplayContainer::addChild(std::shared_ptr<DisplayObject> child)
{
    if (!child) return;
    // Adding a child again moves it to the end, and so to the front of the drawing order, instead
    // of listing it twice.
    removeChild(child.get());
    children.push_back(std::move(child));
}

void DisplayContainer::removeChild(const DisplayObject* child)
{
    std::erase_if(children, [child](const std::shared_ptr<DisplayObject>& c) { return c.get() == child; });
}

bool DisplayContainer::localBounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    // `any` carries on from the container's own graphics into grow, so the first child with bounds
    // sets them if the graphics had none.
    bool any = graphics.bounds(minX, minY, maxX, maxY);
    for (const auto& c : children) {
        double a, b, cc, d;
        if (!c->localBounds(a, b, cc, d)) continue;
        // A child reports bounds in its own coordinates, so its position is added to bring them
        // into the container's.
        grow(minX, minY, maxX, maxY, any, a + c->x, b + c->y, cc + c->x, d + c->y);
    }
    return any;
}

void DisplayContainer::render(BitmapData& target, double ox, double oy, double a) const
{
    if (!visible) return;
    // Alpha multiplies down the tree: a child at 0.5 in a container at 0.5 draws at 0.25.
    double mine = a * alpha;
    graphics.render(target, ox, oy, mine);
    for (const auto& c : children) c->render(target, ox + c->x, oy + c->y, mine);
}

bool TextField::localBounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    FlxPoint m = FlxText::measureString(text.empty() ? std::string() : text, font, size);
    minX = 0;
    minY = 0;
    // The 4 is the gutter on both sides; render starts the text 2 pixels in to match.
    maxX = m.x + 4;
    maxY = m.y + 4;
    return true;
}

void TextField::render(BitmapData& target, double ox, double oy, double a) const
{
    if (!visible || text.empty()) return;
    FlxText::drawString(target, ox + 2, oy + 2, text, font, size, argbOf(textColor, a * alpha));
}

void drawDisplayObject(BitmapData& target, const DisplayObject& object)
{
    object.render(target, 0, 0, 1);
}
