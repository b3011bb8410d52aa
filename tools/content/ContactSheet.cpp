// Contact sheets of generated art for a look by eye: every character animation in sampled frames,
// the default stage with its three singers, and the note lanes.
//
//   bwcontent --contact-sheets DIR --out CONTENT_ROOT

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Art.h"
#include "Gen.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

// x, y, w, h locate the trimmed piece in the sheet; fx, fy, fw, fh describe the untrimmed box it
// was cut from. A piece inset in its box has negative fx and fy, so -fx is its left margin.
struct Frame
{
    std::string name;
    int x, y, w, h, fx, fy, fw, fh;
};

// Owns the sheet and releases it on every way out, including a throw from loadAtlas. It is passed
// by reference so that the surface is destroyed once.
struct LoadedAtlas
{
    cairo_surface_t* sheet = nullptr;
    std::vector<Frame> frames;
    ~LoadedAtlas()
    {
        if (sheet)
            cairo_surface_destroy(sheet);
    }
};

// Reads an integer attribute by text search; a missing one gives 0. The leading space keeps a
// short key from matching the tail of a longer name, and the 3 skips that space, the equals sign
// and the quote.
int attr(const std::string& tag, const std::string& key)
{
    size_t p = tag.find(" " + key + "=\"");
    return p == std::string::npos ? 0 : std::atoi(tag.c_str() + p + key.size() + 3);
}

void loadAtlas(LoadedAtlas& a, const std::string& base)
{
    a.sheet = cairo_image_surface_create_from_png((base + ".png").c_str());
    // Cairo reports a failed load through the status of a non-null surface, so a null check would
    // miss it.
    if (cairo_surface_status(a.sheet) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read " + base + ".png");
    const std::string xml = readFile(base + ".xml");
    size_t pos = 0;
    while ((pos = xml.find("<SubTexture ", pos)) != std::string::npos) {
        size_t end = xml.find("/>", pos);
        std::string tag = xml.substr(pos, end - pos);
        size_t n = tag.find("name=\"") + 6;
        Frame f;
        f.name = tag.substr(n, tag.find('"', n) - n);
        f.x = attr(tag, "x");
        f.y = attr(tag, "y");
        f.w = attr(tag, "width");
        f.h = attr(tag, "height");
        f.fx = attr(tag, "frameX");
        f.fy = attr(tag, "frameY");
        f.fw = attr(tag, "frameWidth");
        f.fh = attr(tag, "frameHeight");
        a.frames.push_back(f);
        pos = end;
    }
}

// Draws a frame with its untrimmed box's top-left at (x, y), scaled.
void drawFrame(cairo_t* cr, const LoadedAtlas& a, const Frame& f, double x, double y, double s, bool flip = false)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    if (flip) {
        // Mirrors inside the untrimmed box, x becoming fw - x, so a flipped frame keeps its
        // footprint.
        cairo_translate(cr, f.fw, 0);
        cairo_scale(cr, -1, 1);
    }
    // The clip keeps neighbouring pieces out, since the paint below covers the whole sheet. With
    // fx = -5 and x = 100 the rectangle starts at 5 and the sheet's origin goes to -95, which puts
    // sheet column 100 at 5.
    cairo_rectangle(cr, -f.fx, -f.fy, f.w, f.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, a.sheet, -f.fx - f.x, -f.fy - f.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::string prefixOf(const std::string& name)
{
    size_t n = name.size();
    // Strips at most four trailing digits, so a digit that belongs to the animation's name
    // survives: walk20001 gives walk2.
    while (n > 0 && std::isdigit((unsigned char)name[n - 1]) && name.size() - n < 4)
        --n;
    return name.substr(0, n);
}

void characterSheet(const std::string& root, const std::string& key, const std::string& outFile)
{
    LoadedAtlas a;
    loadAtlas(a, root + "/assets/shared/images/characters/" + key);
    // The map sorts its keys, so this list keeps the rows in the order the animations first appear
    // in the atlas.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Frame*>> anims;
    for (const Frame& f : a.frames) {
        std::string p = prefixOf(f.name);
        if (!anims.count(p))
            order.push_back(p);
        anims[p].push_back(&f);
    }
    const int cols = 8, cellH = 200;
    // The first frame's box sets one scale for the whole sheet, so its height must not be zero. 30
    // of the 200 pixels are left for the label: a box 340 high gives 170 / 340 = 0.5.
    const double s = double(cellH - 30) / a.frames[0].fh;
    const int cellW = int(a.frames[0].fw * s) + 10;
    Canvas c(cols * cellW + 20, int(order.size()) * cellH + 20);
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.96);
    cairo_paint(cr);
    for (size_t r = 0; r < order.size(); ++r) {
        const auto& fr = anims[order[r]];
        for (int k = 0; k < cols && k < int(fr.size()); ++k) {
            // Long animations are sampled evenly with both ends included: 20 frames give 0, 2, 5,
            // 8, 10, 13, 16 and 19.
            size_t idx = fr.size() <= size_t(cols) ? size_t(k) : size_t(k) * (fr.size() - 1) / (cols - 1);
            drawFrame(cr, a, *fr[idx], 10 + k * cellW, 10 + r * cellH + 24, s);
        }
        drawText(cr, order[r] + "  (" + std::to_string(fr.size()) + " frames)", "DejaVu Sans", 16, 14,
                 10 + r * cellH + 18, Align::Left, {0.1, 0.1, 0.2}, 0, {}, true);
    }
    cairo_surface_write_to_png(c.surface(), outFile.c_str());
}

// The caller owns the returned surface and must destroy it, as place does.
cairo_surface_t* image(const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read " + path);
    return s;
}

// x and y are the top-left corner at scale 1. An image 1000 wide at x = -650 and scale 1.1 has its
// left edge at -650 + 500 - 550 = -700.
void place(cairo_t* cr, const std::string& path, double x, double y, double scale)
{
    cairo_surface_t* s = image(path);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr);
    // The engine scales about the graphic's centre.
    cairo_translate(cr, x + w / 2.0, y + h / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, -w / 2.0, -h / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Takes the first match in atlas order; if no name starts with the prefix, nothing is drawn and no
// error is raised.
void firstFrame(cairo_t* cr, const std::string& root, const std::string& key, const std::string& prefix, double x,
                double y, bool flip)
{
    LoadedAtlas a;
    loadAtlas(a, root + "/assets/shared/images/characters/" + key);
    for (const Frame& f : a.frames)
        if (f.name.rfind(prefix, 0) == 0) {
            drawFrame(cr, a, f, x, y, 1, flip);
            return;
        }
}

void stageShot(const std::string& root, const std::string& outFile)
{
    Canvas c(1280, 720);
    cairo_t* cr = c.cr();
    const double zoom = 0.9 * 0.8;
    // Cairo applies the last call first: stage point (689, 520) moves to the origin, is scaled by
    // 0.72, then lands in the picture's centre. The coordinates below are stage units, of which
    // about 1778 by 1000 are in view.
    cairo_translate(cr, 640, 360);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -689, -520);
    const std::string st = root + "/assets/week1/images/stage/";
    place(cr, st + "stageback.png", -600, -200, 1);
    place(cr, st + "stagefront.png", -650, 600, 1.1);
    firstFrame(cr, root, "GF_assets", "GF Dancing Beat", 400, 130, false);
    firstFrame(cr, root, "Dad_Assets", "Dad idle dance", 100, 100, false);
    firstFrame(cr, root, "BOYFRIEND", "BF idle dance", 758, 430, false);
    // Paint order is depth order, so the curtains come last to hang in front of the singers.
    place(cr, st + "stagecurtains.png", -500, -300, 0.9);
    cairo_surface_write_to_png(c.surface(), outFile.c_str());
}

void lanesShot(const std::string& root, const std::string& outFile)
{
    LoadedAtlas a;
    loadAtlas(a, root + "/assets/shared/images/NOTE_assets");
    auto find = [&](const std::string& name) -> const Frame& {
        for (const Frame& f : a.frames)
            if (f.name == name)
                return f;
        throw std::runtime_error("no frame " + name);
    };
    Canvas c(1280, 720);
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0.12, 0.1, 0.18);
    cairo_paint(cr);
    const char* dirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    const char* lower[4] = {"left", "down", "up", "right"};
    const char* colors[4] = {"purple", "blue", "green", "red"};
    const double s = 0.7;
    // As the game places them: notes at their receptor's x, hold pieces width / 2 + 20 further
    // right, frames centred on a hitbox of the first frame's size.
    const double hitW = a.frames[0].fw * s;
    auto centred = [&](const Frame& f, double x, double y) {
        drawFrame(cr, a, f, x + (hitW - f.fw * s) / 2, y + (hitW - f.fh * s) / 2, s);
    };
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 4; ++i) {
            double x = 50 + 112 * i + 640 * side;
            if (side && i == 1) {
                // As the engine draws it: offsets re-centred on the hitbox, then 13 px less, and
                // scaled about the origin of the first frame.
                const Frame& r = find(std::string(lower[i]) + " confirm0001");
                const double origin = a.frames[0].fw / 2.0;
                // r.fw is unscaled while hitW is scaled. With a first box 160 wide and a confirm
                // box 240 wide, hitW is 112 and off is 64 - 13 = 51; the origin term adds 80 * 0.3
                // = 24, so the frame starts 27 left of x.
                const double off = (r.fw - hitW) / 2 - 13;
                drawFrame(cr, a, r, x - off + origin * (1 - s), 40 - off + origin * (1 - s), s);
            } else {
                centred(side && i == 2 ? find(std::string(lower[i]) + " press0001")
                                       : find(std::string("arrow") + dirs[i] + "0000"),
                        x, 40);
            }
            const Frame& n = find(std::string(colors[i]) + " alone0000");
            for (int k = 0; k < 3; ++k) {
                double ny = 200 + k * 170 + i * 40;
                // k takes three values in a row, so exactly one note per lane gets a hold, and
                // which one shifts with lane and side.
                if ((k + i + side) % 3 == 0) {
                    const Frame& hold = find(std::string(colors[i]) + " hold0000");
                    const Frame& tail = find(std::string(colors[i]) + " tail0000");
                    const double hx = x + hold.fw * s / 2 + 20;
                    // The hold is painted before the note so that the note covers its upper end.
                    for (int h = 0; h < 3; ++h)
                        drawFrame(cr, a, hold, hx, ny + hitW / 2 + h * hold.fh * s, s);
                    drawFrame(cr, a, tail, hx, ny + hitW / 2 + 3 * hold.fh * s, s);
                }
                drawFrame(cr, a, n, x, ny, s);
            }
        }
    cairo_surface_write_to_png(c.surface(), outFile.c_str());
}

}  // namespace

void writeContactSheets(const std::string& root, const std::string& dir)
{
    fs::create_directories(dir);
    // An atlas that cannot be read throws out of here, and the sheets after it are not written.
    for (const char* key : {"BOYFRIEND", "Dad_Assets", "GF_assets", "GF_sus", "vessa", "vessa2", "vessaKnight",
                            "vessaKnightP2", "Monster_Assets", "Sorrel_Assets", "spooky_kids_assets", "bfScared"})
        characterSheet(root, key, dir + "/character-" + key + ".png");
    stageShot(root, dir + "/stage.png");
    lanesShot(root, dir + "/lanes.png");
}

}  // namespace gen
