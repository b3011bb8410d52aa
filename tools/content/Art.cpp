/*
 * Draws the generator's pictures with cairo and turns them into PNG files and packed sprite
 * sheets. Callers paint on a Canvas; a single picture goes from there through encodePng to the
 * Output. Animation frames go to Atlas::add instead, which copies the visible pixels, so the
 * canvas can be destroyed right afterwards. Atlas::write does the packing once the frames are in,
 * and leaves the atlas itself unchanged. Cairo keeps colour premultiplied by alpha and PNG does
 * not, so both routes convert in encodeRgba.
 */
#include "Art.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace gen {

Canvas::Canvas(int w, int h) : w_(w), h_(h)
{
    // A new image surface is fully transparent, and the edge check and the trimming rely on that:
    // a pixel nobody drew on has alpha 0.
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surf_);
    // Set once for the whole life of the context, so outlines turn sharp corners without miter
    // spikes unless drawing code changes the join.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    // Both pointers are null in a canvas that was moved from, which then releases nothing.
    if (cr_)
        cairo_destroy(cr_);
    if (surf_)
        cairo_surface_destroy(surf_);
}

Canvas::Canvas(Canvas&& o) noexcept : w_(o.w_), h_(o.h_), surf_(o.surf_), cr_(o.cr_)
{
    // Only the new object may destroy the handles. The source keeps its width and height but has
    // no surface left to draw on.
    o.surf_ = nullptr;
    o.cr_ = nullptr;
}

// Takes 0xRRGGBB and ignores the top byte. 0xF08A2C gives 240/255, 138/255 and 44/255, about 0.94,
// 0.54 and 0.17.
Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb shade(Rgb a, double f)
{
    // Up to 1 the factor multiplies towards black. Above 1 the excess is the share of white mixed
    // in, and 2 or more is plain white. A channel of 0.5 becomes 0.4 at f = 0.8 and 0.6 at f =
    // 1.2.
    if (f <= 1)
        return {a.r * f, a.g * f, a.b * f};
    double t = std::min(1.0, f - 1);
    return mix(a, {1, 1, 1}, t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void fillOutline(cairo_t* cr, Rgb fill, double lw, Rgb outline)
{
    setColor(cr, fill);
    // The path must survive the fill because the stroke uses it again. The stroke is centred on
    // the path, so half of lw lies over the fill.
    cairo_fill_preserve(cr);
    if (lw > 0) {
        cairo_set_line_width(cr, lw);
        setColor(cr, outline);
        cairo_stroke(cr);
    } else {
        // cairo_stroke would have consumed the path; without a stroke it is dropped here, or the
        // next shape would be added to it.
        cairo_new_path(cr);
    }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Keeps the corner arcs from overlapping: a 100 by 20 box asked for radius 14 gets 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from the same behaviour: each arc is joined to the end of the one
    // before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

std::string familyFor(const std::string& lang) { return lang == "jp" ? "VL Gothic" : "DejaVu Sans"; }

double textWidth(cairo_t* cr, const std::string& text, const std::string& family, double size, bool bold)
{
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Face and size stay selected on the context after the call; drawText needs that for its text
    // path.
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The advance rather than the inked width, so trailing blanks count too.
    return ext.x_advance;
}

void drawText(cairo_t* cr, const std::string& text, const std::string& family, double size, double x, double y,
              Align align, Rgb fill, double outline, Rgb outlineColor, bool bold)
{
    double w = textWidth(cr, text, family, size, bold);
    // Turns x into the left end of the text. For x = 300 and a width of 80, Center starts at 260
    // and Right at 220.
    double x0 = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y);
    cairo_text_path(cr, text.c_str());
    // Stroked before the fill, so that the fill covers the inner half of the line and the letters
    // keep their shape; outline / 2 shows around them.
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        setColor(cr, outlineColor);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
}

namespace {

// The stride counts pixels here, not bytes as cairo does, so callers holding a cairo surface
// divide by 4 first.
std::vector<uint8_t> encodeRgba(const uint32_t* argb, int w, int h, int stride)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where the structs are freed and the
    // error becomes a C++ exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t len) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + len);
        },
        nullptr);
    png_set_compression_level(png, 4);
    // No row filters: the art is flat colour and compresses well without them, and a file that
    // needs no unfiltering decodes in about half the time (the game decodes every song's sheets
    // as the song starts).
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = argb + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = src[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Divides the alpha back out, rounding to nearest: alpha 128 with stored red 64 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 is left out because it would divide by zero,
            // and 255 because nothing would change.
            if (a && a < 255) {  // cairo stores premultiplied colour
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            uint8_t* d = &row[size_t(x) * 4];
            d[0] = uint8_t(r);
            d[1] = uint8_t(g);
            d[2] = uint8_t(b);
            d[3] = uint8_t(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Covers what is special inside a double-quoted attribute, the one place Atlas::write puts these
// strings.
std::string xmlEscape(const std::string& s)
{
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        default: o += c;
        }
    }
    return o;
}

}  // namespace

// A pose that reaches the canvas edge would be cut off in the game: stop the run instead.
void requireInside(const Canvas& c, const std::string& name)
{
    // Cairo may hold back drawing; the flush makes the pixel memory current before it is read
    // directly.
    cairo_surface_flush(c.surface());
    const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(c.surface()));
    const int stride = cairo_image_surface_get_stride(c.surface()) / 4;
    const int w = c.width(), h = c.height();
    // The faintest antialiased pixel counts as touching. Corners belong to this loop, so they are
    // reported as top or bottom, never as left or right.
    for (int x = 0; x < w; ++x)
        if ((px[x] >> 24) || (px[size_t(h - 1) * size_t(stride) + size_t(x)] >> 24))
            throw std::runtime_error("frame " + name + " touches the " + ((px[x] >> 24) ? "top" : "bottom") + " of its canvas");
    for (int y = 0; y < h; ++y)
        if ((px[size_t(y) * size_t(stride)] >> 24) || (px[size_t(y) * size_t(stride) + size_t(w - 1)] >> 24))
            throw std::runtime_error("frame " + name + " touches the " +
                                     ((px[size_t(y) * size_t(stride)] >> 24) ? "left" : "right") + " of its canvas");
}

std::vector<uint8_t> encodePng(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface) / 4;
    return encodeRgba(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)), w, h, stride);
}

void writePng(Output& out, const std::string& rel, const Canvas& canvas) { out.write(rel, encodePng(canvas.surface())); }

void Atlas::add(const std::string& name, const Canvas& frame)
{
    cairo_surface_t* s = frame.surface();
    cairo_surface_flush(s);
    const int w = frame.width(), h = frame.height();
    const int stride = cairo_image_surface_get_stride(s) / 4;
    const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    // The box starts inside out, so the first visible pixel sets all four sides. x1 is still -1 if
    // there was none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[size_t(y) * size_t(stride) + size_t(x)] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)  // empty frame: keep one transparent pixel
        x0 = y0 = x1 = y1 = 0;
    Piece p;
    p.w = x1 - x0 + 1;
    p.h = y1 - y0 + 1;
    p.pixels.resize(size_t(p.w) * size_t(p.h));
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.pixels[size_t(y) * size_t(p.w)], &px[size_t(y + y0) * size_t(stride) + size_t(x0)],
                    size_t(p.w) * 4);
    // An index equal to the size means "not found". Pixels are compared exactly, after the cheap
    // size test, so a pose held over several frames is stored once.
    size_t index = pieces_.size();
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].w == p.w && pieces_[i].h == p.h && pieces_[i].pixels == p.pixels) {
            index = i;
            break;
        }
    if (index == pieces_.size())
        pieces_.push_back(std::move(p));
    // The trim offset belongs to the frame and not to the piece, so the same picture at two places
    // on the canvas still shares one piece.
    frames_.push_back({name, index, x0, y0, w, h});
}

void Atlas::alias(const std::string& name, const std::string& existing)
{
    for (const Frame& f : frames_)
        if (f.name == existing) {
            // A copy, because push_back may move the vector's storage and leave f dangling.
            Frame copy = f;
            copy.name = name;
            frames_.push_back(copy);
            return;
        }
    throw std::runtime_error("atlas alias of unknown frame " + existing);
}

void Atlas::write(Output& out, const std::string& rel) const
{
    // Shelf packing, tallest pieces first, with a 2-pixel gutter against filtering bleed.
    const int pad = 2;
    std::vector<size_t> order(pieces_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices and not the pieces, since frames refer to pieces by position. The stable sort
    // keeps equally tall pieces in the order they were added, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces_[a].h > pieces_[b].h; });
    double area = 0;
    int widest = 1;
    for (const Piece& p : pieces_) {
        area += double(p.w + pad) * (p.h + pad);
        widest = std::max(widest, p.w + pad);
    }
    int sheetW = 256;
    // Doubles the width until a square sheet holds the padded area plus a fifth and the widest
    // piece fits. A padded area of 300000 needs 360000; 512 squared is 262144, so the sheet gets
    // 1024. Growth stops at 4096, and a piece wider than that sets the width itself.
    while (sheetW < 4096 && (double(sheetW) * sheetW < area * 1.2 || sheetW < widest))
        sheetW *= 2;
    sheetW = std::max(sheetW, widest);
    std::vector<Piece> placed = pieces_;
    int x = 0, y = 0, shelfH = 0;
    for (size_t i : order) {
        Piece& p = placed[i];
        // The gutter lies to the right of and below each piece. A piece that no longer fits opens
        // a shelf under the tallest one of the current shelf.
        if (x + p.w + pad > sheetW) {
            x = 0;
            y += shelfH;
            shelfH = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + pad;
        shelfH = std::max(shelfH, p.h + pad);
    }
    // An atlas without pieces still gives a valid picture, 256 by 1.
    const int sheetH = std::max(1, y + shelfH);
    std::vector<uint32_t> sheet(size_t(sheetW) * size_t(sheetH), 0);
    for (const Piece& p : placed)
        for (int r = 0; r < p.h; ++r)
            std::memcpy(&sheet[size_t(p.y + r) * size_t(sheetW) + size_t(p.x)], &p.pixels[size_t(r) * size_t(p.w)],
                        size_t(p.w) * 4);
    out.write(rel + ".png", encodeRgba(sheet.data(), sheetW, sheetH, sheetW));

    // The XML names the picture without its folder, as both files are written side by side. With
    // no slash in rel, npos + 1 wraps to 0 and the whole string is kept.
    std::string file = rel.substr(rel.find_last_of('/') + 1) + ".png";
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + xmlEscape(file) + "\">\n";
    for (const Frame& f : frames_) {
        const Piece& p = placed[f.piece];
        // frameX and frameY are the negated trim: a piece cut 30 px from the left gets frameX -30,
        // which places it 30 px into the full frame again.
        xml += "\t<SubTexture name=\"" + xmlEscape(f.name) + "\" x=\"" + std::to_string(p.x) + "\" y=\"" +
               std::to_string(p.y) + "\" width=\"" + std::to_string(p.w) + "\" height=\"" + std::to_string(p.h) +
               "\" frameX=\"" + std::to_string(-f.trimX) + "\" frameY=\"" + std::to_string(-f.trimY) +
               "\" frameWidth=\"" + std::to_string(f.fullW) + "\" frameHeight=\"" + std::to_string(f.fullH) + "\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    out.write(rel + ".xml", xml);
}

}  // namespace gen
