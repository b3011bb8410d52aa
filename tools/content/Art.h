#pragma once

// Drawing surfaces, PNG writing and Sparrow atlas packing for the generator.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Gen.h"

namespace gen {

// An ARGB32 cairo surface with its context. Owns both.
class Canvas
{
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& o) noexcept;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surf_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

struct Rgb
{
    double r, g, b;
};
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb a, double f);  // f < 1 darker, > 1 lighter
void setColor(cairo_t* cr, Rgb c, double alpha = 1);

// Fills the current path with fill and strokes it with a dark outline of width lw.
void fillOutline(cairo_t* cr, Rgb fill, double lw, Rgb outline = {0.08, 0.06, 0.12});
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

enum class Align { Left, Center, Right };
// Text in a font family (cairo's toy API: "DejaVu Sans", "VL Gothic"); y is the baseline.
void drawText(cairo_t* cr, const std::string& text, const std::string& family, double size, double x, double y,
              Align align, Rgb fill, double outline = 0, Rgb outlineColor = {0.05, 0.04, 0.08}, bool bold = true);
// Width of a text as drawText would draw it.
double textWidth(cairo_t* cr, const std::string& text, const std::string& family, double size, bool bold = true);
// The family to draw a text of a language ("jp" needs the Japanese face).
std::string familyFor(const std::string& lang);

// A drawing that reaches the canvas edge would show cut off in the game: raises
// std::runtime_error naming `what`.
void requireInside(const Canvas& c, const std::string& what);

std::vector<uint8_t> encodePng(cairo_surface_t* surface);
void writePng(Output& out, const std::string& rel, const Canvas& canvas);

// Collects named frames (each a full canvas), trims and de-duplicates them, packs them on shelves
// and writes "<rel>.png" and "<rel>.xml".
class Atlas
{
public:
    // The canvas size is the frame size (frameWidth/frameHeight) the game sees.
    void add(const std::string& name, const Canvas& frame);
    // A frame that shows the same picture as an earlier one.
    void alias(const std::string& name, const std::string& existing);
    void write(Output& out, const std::string& rel) const;

private:
    struct Piece
    {
        std::vector<uint32_t> pixels;  // trimmed, premultiplied ARGB
        int w = 1, h = 1;
        int x = 0, y = 0;  // in the packed sheet
    };
    struct Frame
    {
        std::string name;
        size_t piece;
        int trimX, trimY, fullW, fullH;
    };
    std::vector<Piece> pieces_;
    std::vector<Frame> frames_;
};

}  // namespace gen
