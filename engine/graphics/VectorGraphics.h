#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class BitmapData;

// Vector drawing done on the CPU, for pictures built from lines, rectangles, filled shapes and
// text labels (the results screen's hit graph) and then copied into a sprite's pixels.
//
// `Graphics` records commands; rendering replays them into a BitmapData, composing over what is
// there (nothing is cleared). Drawing follows the usual rules of such surfaces: a fill begun
// with beginFill covers the shapes drawn until endFill (a drawRect fills its rectangle; a
// moveTo/lineTo path is closed and filled at endFill); the current line style strokes every
// rectangle outline and every lineTo, centred on the geometry. Edges are anti-aliased.
class Graphics
{
public:
    void clear();
    // No thickness (NaN, the default) draws no lines; 0 draws hairlines of one pixel. Colour is
    // RGB, alpha 0..1.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t rgb = 0, double alpha = 1);
    void beginFill(uint32_t rgb, double alpha = 1);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double width, double height);

    // Bounds of everything drawn, strokes included; false when empty.
    bool bounds(double& minX, double& minY, double& maxX, double& maxY) const;
    // Replays the commands with (ox, oy) added to every coordinate and alpha multiplied.
    void render(BitmapData& target, double ox, double oy, double alpha = 1) const;

    bool empty() const { return ops.empty(); }

private:
    struct Style
    {
        double thickness = 0;
        uint32_t rgb = 0;
        double alpha = 1;
    };
    struct Op
    {
        enum Kind { Rect, Line, Polygon } kind = Rect;
        double x = 0, y = 0, w = 0, h = 0;  // Rect; Line: from (x, y) to (w, h)
        std::vector<double> points;         // Polygon: x0, y0, x1, y1, ...
        bool filled = false;
        uint32_t fillRgb = 0;
        double fillAlpha = 1;
        Style line;
    };
    std::vector<Op> ops;
    Style line;
    bool filling = false;
    uint32_t fillRgb = 0;
    double fillAlpha = 1;
    double penX = 0, penY = 0;
    std::vector<double> path;  // the fill path being built

    void closePath();
};

// Something with a position that draws into a bitmap: shapes, containers and text labels.
class DisplayObject
{
public:
    virtual ~DisplayObject() = default;
    double x = 0, y = 0;
    double alpha = 1;
    bool visible = true;

    // Bounds in the object's own coordinates; false when it shows nothing.
    virtual bool localBounds(double& minX, double& minY, double& maxX, double& maxY) const = 0;
    // Draws with its own origin at (ox, oy) of the target.
    virtual void render(BitmapData& target, double ox, double oy, double alpha) const = 0;

    // Size of the bounds (0 when empty), as measured widths read them.
    double width() const;
    double height() const;
};

class Shape : public DisplayObject
{
public:
    Graphics graphics;
    bool localBounds(double& minX, double& minY, double& maxX, double& maxY) const override;
    void render(BitmapData& target, double ox, double oy, double alpha) const override;
};

// A shape that holds children, drawn after its own graphics in the order added.
class DisplayContainer : public DisplayObject
{
public:
    Graphics graphics;
    std::vector<std::shared_ptr<DisplayObject>> children;

    void addChild(std::shared_ptr<DisplayObject> child);
    void removeChild(const DisplayObject* child);

    bool localBounds(double& minX, double& minY, double& maxX, double& maxY) const override;
    void render(BitmapData& target, double ox, double oy, double alpha) const override;
};

// One line of text (no wrap), sized to its text: 2 px of gutter on each side.
class TextField : public DisplayObject
{
public:
    std::string text;
    std::string font;     // "" for the default font
    int size = 12;
    uint32_t textColor = 0xFFFFFF;  // RGB

    bool localBounds(double& minX, double& minY, double& maxX, double& maxY) const override;
    void render(BitmapData& target, double ox, double oy, double alpha) const override;
};

// Draws `object` into `target` with its own origin at the target's top-left (its x and y are
// ignored; its children keep theirs), over what the target holds.
void drawDisplayObject(BitmapData& target, const DisplayObject& object);
