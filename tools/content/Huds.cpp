// Play-screen art: note and receptor atlases, the health bar, count-in, ratings and digits.

#include <cmath>

#include "Art.h"
#include "Gen.h"

namespace gen {

namespace {

const char* const kColors[4] = {"purple", "blue", "green", "red"};
const char* const kDirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
const char* const kDirsLower[4] = {"left", "down", "up", "right"};
const uint32_t kLane[4] = {0xB05CE0, 0x2FB7F0, 0x3FD25A, 0xF0444E};
// The angle each lane's arrow points to (degrees, screen y down): the atlas convention.
const double kAngle[4] = {180, 90, 270, 0};

enum class Skin { Normal, SanityLight, SanityDark, NightmareLight, NightmareDark };

Rgb laneColor(int lane, Skin skin)
{
    Rgb c = hex(kLane[lane]);
    switch (skin) {
    case Skin::Normal: return c;
    case Skin::SanityLight: return mix(c, hex(0xE8E0FF), 0.55);
    case Skin::SanityDark: return mix(c, hex(0x2A1E40), 0.55);
    case Skin::NightmareLight: return mix(hex(0xD02040), c, 0.25);
    case Skin::NightmareDark: return mix(hex(0x500818), c, 0.2);
    }
    return c;
}

// The arrow outline pointing right, centred on (0, 0), of half-size s.
void arrowPath(cairo_t* cr, double s)
{
    const double pts[][2] = {{-0.62, -0.2}, {0.02, -0.2}, {0.02, -0.58}, {0.66, 0.0},
                             {0.02, 0.58},  {0.02, 0.2},  {-0.62, 0.2}};
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0][0] * s, pts[0][1] * s);
    for (auto& p : pts)
        cairo_line_to(cr, p[0] * s, p[1] * s);
    cairo_close_path(cr);
}

void drawArrow(cairo_t* cr, double cx, double cy, double s, int lane, Rgb fill, double lw, double glow, Skin skin)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kAngle[lane] * M_PI / 180.0);
    if (glow > 0) {
        for (int i = 6; i >= 1; --i) {
            arrowPath(cr, s + glow * i / 6.0 * 1.4);
            cairo_set_line_width(cr, glow * i / 3.0);
            setColor(cr, shade(fill, 1.3), 0.08);
            cairo_stroke(cr);
        }
    }
    arrowPath(cr, s);
    cairo_set_line_width(cr, lw + 4);
    setColor(cr, {1, 1, 1});
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -s * 0.6, 0, s * 0.6);
    Rgb hi = shade(fill, 1.35), lo = shade(fill, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, lw);
    setColor(cr, {0.08, 0.06, 0.12});
    cairo_stroke(cr);
    // A highlight stripe along the shaft.
    cairo_move_to(cr, -0.5 * s, -0.08 * s);
    cairo_line_to(cr, 0.1 * s, -0.08 * s);
    cairo_set_line_width(cr, s * 0.07);
    setColor(cr, {1, 1, 1}, 0.45);
    cairo_stroke(cr);
    if (skin == Skin::SanityLight || skin == Skin::SanityDark) {
        // A small spiral: these notes drain the mind.
        cairo_new_path(cr);
        for (int i = 0; i <= 60; ++i) {
            double a = i * 0.25, r = 1.0 + i * 0.28;
            cairo_line_to(cr, -0.2 * s + r * std::cos(a), r * std::sin(a));
        }
        cairo_set_line_width(cr, 3);
        setColor(cr, skin == Skin::SanityLight ? Rgb{0.3, 0.2, 0.5} : Rgb{0.9, 0.85, 1});
        cairo_stroke(cr);
    } else if (skin == Skin::NightmareLight || skin == Skin::NightmareDark) {
        for (int i = 0; i < 3; ++i) {
            double x = -0.45 * s + i * 0.2 * s;
            cairo_move_to(cr, x, -0.2 * s);
            cairo_line_to(cr, x + 0.06 * s, -0.36 * s);
            cairo_line_to(cr, x + 0.12 * s, -0.2 * s);
        }
        setColor(cr, {0.1, 0.0, 0.02});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

const int kNote = 160;  // note canvas
const double kArrow = 100;  // arrow half-size: the arrow nearly fills its canvas
const int kHoldW = 52, kHoldH = 44, kTailH = 64;

void drawHold(cairo_t* cr, Rgb c, bool tail)
{
    // Body pieces are stretched and stacked, so only their sides carry an outline.
    const double w = 34, x = (kHoldW - w) / 2, r = w / 2;
    const double bottom = tail ? kTailH - 4 - r : kHoldH;
    // Down one side, round the tail's end (a body piece's bottom edge is drawn only when
    // `closed`, for the fill), and up the other side.
    auto outline = [&](bool closed) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, bottom);
        if (tail)
            cairo_arc_negative(cr, kHoldW / 2.0, bottom, r, M_PI, 0);
        else if (closed)
            cairo_line_to(cr, x + w, bottom);
        else
            cairo_move_to(cr, x + w, bottom);
        cairo_line_to(cr, x + w, 0);
    };
    outline(true);
    cairo_close_path(cr);
    setColor(cr, c, 1);
    cairo_fill(cr);
    outline(false);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, {0.08, 0.06, 0.12});
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 7, 0, 6, tail ? kTailH - 22 : kHoldH);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

// The twelve note frames (Scroll, hold, tail per colour).
void addNoteFrames(Atlas& atlas, Skin skin)
{
    for (int i = 0; i < 4; ++i) {
        Rgb c = laneColor(i, skin);
        Canvas n(kNote, kNote);
        drawArrow(n.cr(), kNote / 2.0, kNote / 2.0, kArrow, i, c, 8, 0, skin);
        requireInside(n, "note");
        atlas.add(std::string(kColors[i]) + " alone0000", n);
        Canvas h(kHoldW, kHoldH);
        drawHold(h.cr(), c, false);
        atlas.add(std::string(kColors[i]) + " hold0000", h);
        Canvas t(kHoldW, kTailH);
        drawHold(t.cr(), c, true);
        atlas.add(std::string(kColors[i]) + " tail0000", t);
    }
}

void noteAssets(Output& out)
{
    // Static and pressed receptors share the notes' canvas, so that a note (placed at its
    // receptor's x) and the receptor line up before any offset is re-centred.
    //
    // The confirm frames get a larger canvas C for their glow. When one plays the game re-centres
    // the offsets ((C - 112) / 2 with the 112 px hitbox of the 160 px frames at scale 0.7) and
    // shifts it 13 screen px right and down, while the sprite still scales about the origin of
    // the 160 px frames (80). The art's centre then lands on the hitbox centre when it sits
    // d = (0.15 C - 37) / 0.7 frame px from the canvas centre: -19 for C = 160, -6 for C = 220.
    const int R = kNote, C = 220;
    const double confirmShift = (0.15 * C - 37) / 0.7;
    Atlas atlas;
    addNoteFrames(atlas, Skin::Normal);
    for (int i = 0; i < 4; ++i) {
        Canvas st(R, R);
        drawArrow(st.cr(), R / 2.0, R / 2.0, kArrow, i, hex(0x8A93A8), 8, 0, Skin::Normal);
        atlas.add(std::string("arrow") + kDirs[i] + "0000", st);
        for (int f = 0; f < 4; ++f) {
            Canvas p(R, R);
            double s = kArrow - 10 + f * 2;
            drawArrow(p.cr(), R / 2.0, R / 2.0, s, i, mix(hex(0x8A93A8), laneColor(i, Skin::Normal), 0.55), 7, 0,
                      Skin::Normal);
            atlas.add(std::string(kDirsLower[i]) + " press000" + std::to_string(f), p);
        }
        for (int f = 0; f < 4; ++f) {
            Canvas c(C, C);
            double s = kArrow + 8 - f * 2;
            drawArrow(c.cr(), C / 2.0 + confirmShift, C / 2.0 + confirmShift, s, i,
                      shade(laneColor(i, Skin::Normal), 1.25), 8, 8 - f, Skin::Normal);
            requireInside(c, "confirm");
            atlas.add(std::string(kDirsLower[i]) + " confirm000" + std::to_string(f), c);
        }
    }
    atlas.write(out, "assets/shared/images/NOTE_assets");

    const std::pair<const char*, Skin> skins[] = {{"true/NOTE_sanity", Skin::SanityLight},
                                                  {"false/NOTE_sanity", Skin::SanityDark},
                                                  {"true/NOTE_nightmare", Skin::NightmareLight},
                                                  {"false/NOTE_nightmare", Skin::NightmareDark}};
    for (auto& [name, skin] : skins) {
        Atlas a;
        addNoteFrames(a, skin);
        a.write(out, std::string("assets/shared/images/notes/") + name);
    }
}

void healthBar(Output& out)
{
    Canvas c(601, 19);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0, 0, 601, 19, 5);
    setColor(cr, {0.05, 0.04, 0.08});
    cairo_fill(cr);
    roundedRect(cr, 2, 2, 597, 15, 4);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, {0.9, 0.9, 0.95});
    cairo_stroke(cr);
    writePng(out, "assets/images/healthBar.png", c);
}

struct LangTexts
{
    const char* lang;
    const char* ready;
    const char* set;
    const char* go;
    const char* sick;
    const char* good;
    const char* bad;
    const char* shit;
    const char* combo;
};

const LangTexts kTexts[] = {
    {"en", "READY?", "SET", "GO!", "SICK!!", "GOOD", "BAD", "UGH", "COMBO"},
    {"jp", "じゅんび？", "よーい", "ゴー！", "最高！", "いいね", "イマイチ", "ダメ", "コンボ"},
    {"es", "¿LISTOS?", "YA", "¡VAMOS!", "¡GENIAL!", "BIEN", "MAL", "FATAL", "COMBO"},
};

void banner(Output& out, const std::string& rel, const std::string& text, const std::string& lang, int w, int h,
            double size, Rgb fill, double tilt)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const std::string fam = familyFor(lang);
    double tw = textWidth(cr, text, fam, size);
    double s = std::min(1.0, (w - 40) / std::max(1.0, tw));
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, s, s);
    drawText(cr, text, fam, size, 6, size * 0.36 + 6, Align::Center, {0.05, 0.04, 0.08}, 0);
    drawText(cr, text, fam, size, 0, size * 0.36, Align::Center, fill, size * 0.16, {0.08, 0.05, 0.12});
    drawText(cr, text, fam, size, 0, size * 0.36, Align::Center, fill, 0);
    writePng(out, rel, c);
}

void countdownAndRatings(Output& out)
{
    for (const LangTexts& t : kTexts) {
        for (std::string dir : {std::string(t.lang) + "/", std::string(t.lang == std::string("en") ? "" : "-")}) {
            if (dir == "-")
                continue;
            const std::string base = "assets/images/language/" + dir;
            banner(out, base + "ready.png", t.ready, t.lang, 560, 220, 130, hex(0xFFE066), -0.05);
            banner(out, base + "set.png", t.set, t.lang, 560, 220, 140, hex(0x7FE0FF), 0.04);
            banner(out, base + "go.png", t.go, t.lang, 560, 220, 150, hex(0xFF7FD0), -0.03);
            banner(out, base + "sick.png", t.sick, t.lang, 400, 160, 96, hex(0x7CF0FF), -0.06);
            banner(out, base + "good.png", t.good, t.lang, 400, 160, 96, hex(0x8CF07A), -0.06);
            banner(out, base + "bad.png", t.bad, t.lang, 400, 160, 96, hex(0xF0B04A), -0.06);
            banner(out, base + "shit.png", t.shit, t.lang, 400, 160, 96, hex(0xB08A9A), -0.06);
            banner(out, base + "combo.png", t.combo, t.lang, 400, 160, 80, hex(0xFFFFFF), -0.06);
        }
    }
    for (int d = 0; d < 10; ++d)
        banner(out, "assets/images/num" + std::to_string(d) + ".png", std::to_string(d), "en", 90, 120, 110,
               hex(0xFFFFFF), 0);
}

// ---- The pixel note style: small sheets drawn without smoothing, shown at six times their size.

// A hard-edged context: every pixel is either painted or not.
void pixelated(cairo_t* cr)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

// One 17 x 17 arrow of a lane, its top-left corner at (x, y).
void pixelArrow(cairo_t* cr, int x, int y, int lane, Rgb fill, double size)
{
    cairo_save(cr);
    cairo_translate(cr, x + 8.5, y + 8.5);
    cairo_rotate(cr, kAngle[lane] * M_PI / 180.0);
    arrowPath(cr, size);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColor(cr, {0.08, 0.06, 0.12});
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The note sheet, 4 x 5 frames of 17 x 17: receptors, notes (and the first pressed frame), the
// second pressed frame, and two confirm frames, one column per lane.
void pixelNotes(Output& out)
{
    Canvas c(17 * 4, 17 * 5);
    cairo_t* cr = c.cr();
    pixelated(cr);
    const Rgb grey = hex(0x9AA3B8);
    for (int i = 0; i < 4; ++i) {
        const Rgb lane = laneColor(i, Skin::Normal);
        // Half-size 12 keeps the arrow and its outline inside its frame.
        pixelArrow(cr, 17 * i, 0, i, grey, 12);
        pixelArrow(cr, 17 * i, 17, i, lane, 12);
        pixelArrow(cr, 17 * i, 34, i, mix(grey, lane, 0.5), 10);
        pixelArrow(cr, 17 * i, 51, i, shade(lane, 1.3), 12);
        pixelArrow(cr, 17 * i, 68, i, mix(shade(lane, 1.3), {1, 1, 1}, 0.45), 12);
    }
    writePng(out, "assets/week6/images/weeb/pixelUI/arrows-pixels.png", c);

    // Hold ends, 4 x 2 frames of 7 x 6: a body piece per lane, then its tail.
    Canvas e(7 * 4, 6 * 2);
    cairo_t* ce = e.cr();
    pixelated(ce);
    // A piece: an outlined strip from y0, `fill` rows of colour; the tail closes one row lower.
    auto piece = [ce](int x, int y0, int fill, bool tail, Rgb lane) {
        cairo_rectangle(ce, x + 1, y0, 5, tail ? 5 : 6);
        if (tail)
            cairo_rectangle(ce, x + 2, y0 + 5, 3, 1);
        setColor(ce, {0.08, 0.06, 0.12});
        cairo_fill(ce);
        cairo_rectangle(ce, x + 2, y0, 3, fill);
        setColor(ce, lane);
        cairo_fill(ce);
    };
    for (int i = 0; i < 4; ++i) {
        piece(7 * i, 0, 6, false, laneColor(i, Skin::Normal));
        piece(7 * i, 6, 4, true, laneColor(i, Skin::Normal));
    }
    writePng(out, "assets/week6/images/weeb/pixelUI/arrowEnds.png", e);
}

// A word of pixel text on a canvas just big enough for it.
void pixelWord(Output& out, const std::string& rel, const std::string& text, const std::string& lang, double size,
               Rgb fill)
{
    const std::string fam = familyFor(lang);
    double w = 0;
    {
        Canvas probe(1, 1);
        pixelated(probe.cr());
        w = textWidth(probe.cr(), text, fam, size);
    }
    Canvas c(int(std::ceil(w)) + 4, int(std::ceil(size * 1.25)) + 4);
    cairo_t* cr = c.cr();
    pixelated(cr);
    drawText(cr, text, fam, size, 2 + w / 2, 2 + size, Align::Center, fill, 2, {0.08, 0.05, 0.12});
    drawText(cr, text, fam, size, 2 + w / 2, 2 + size, Align::Center, fill, 0);
    writePng(out, rel, c);
}

// Count-in, ratings, combo label and digits of the pixel style.
void pixelHud(Output& out)
{
    for (const LangTexts& t : kTexts) {
        for (const std::string& dir : {std::string(t.lang) + "/", std::string()}) {
            if (dir.empty() && t.lang != std::string("en"))
                continue;
            const std::string count = "assets/week6/images/language/" + dir + "weeb/pixelUI/";
            pixelWord(out, count + "ready-pixel.png", t.ready, t.lang, 22, hex(0xFFE066));
            pixelWord(out, count + "set-pixel.png", t.set, t.lang, 22, hex(0x7FE0FF));
            pixelWord(out, count + "date-pixel.png", t.go, t.lang, 22, hex(0xFF7FD0));
            const std::string rating = "assets/week6/images/weeb/pixelUI/language/" + dir;
            pixelWord(out, rating + "sick-pixel.png", t.sick, t.lang, 14, hex(0x7CF0FF));
            pixelWord(out, rating + "good-pixel.png", t.good, t.lang, 14, hex(0x8CF07A));
            pixelWord(out, rating + "bad-pixel.png", t.bad, t.lang, 14, hex(0xF0B04A));
            pixelWord(out, rating + "shit-pixel.png", t.shit, t.lang, 14, hex(0xB08A9A));
            pixelWord(out, rating + "combo-pixel.png", t.combo, t.lang, 12, hex(0xFFFFFF));
        }
    }
    for (int d = 0; d < 10; ++d)
        pixelWord(out, "assets/week6/images/weeb/pixelUI/num" + std::to_string(d) + "-pixel.png", std::to_string(d),
                  "en", 10, hex(0xFFFFFF));
}

}  // namespace

void addHudJobs(std::vector<Job>& jobs, const std::string&)
{
    jobs.push_back({"notes", "NOTE_assets", noteAssets, 2});
    jobs.push_back({"notes", "pixelNotes", pixelNotes, 0.2});
    jobs.push_back({"hud", "pixelHud", pixelHud, 0.5});
    jobs.push_back({"hud", "healthBar", healthBar, 0.1});
    jobs.push_back({"hud", "countdown", countdownAndRatings, 1});
}

}  // namespace gen
