// Title, menu, pause, dialogue and overlay art, with the localised pictures per language folder.

#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

#include "Art.h"
#include "Figure.h"
#include "Gen.h"

namespace gen {

namespace {

// Draws the title, menu, pause, dialogue and overlay pictures with cairo and hands them to the
// output as single PNGs or as atlases of named frames. The job functions registered at the end
// build their own canvases and atlases, and none needs the result of another. Most wording passes
// through label, which shrinks a text to its allowed width. Animation frames are found by a prefix
// plus the four-digit number made here, so a changed prefix or count changes the names in the
// atlas. Random decoration uses fixed seeds, which keeps the scatter tied to the seed and to the
// order of the draws.
std::string num4(int i)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", i);
    return buf;
}

// Language folders: "" holds a copy of English for a save that names no language.
const char* const kLangs[] = {"en", "jp", "es", ""};
// The two helpers part ways for the empty folder: its words and font are English, while its path
// gets no subfolder. For "jp" they give "jp" and "jp/".
std::string langOf(const std::string& folder) { return folder.empty() ? "en" : folder; }
std::string langDir(const std::string& folder) { return folder.empty() ? "" : folder + "/"; }

// Draws text centred on (cx, cy), shrinking it to maxW but never enlarging it. The outline is
// given as a share of the font size. It is not part of the measured width, so maxW has to leave
// some room for it at the sides.
void label(cairo_t* cr, const std::string& text, const std::string& lang, double size, double cx, double cy,
           double maxW, Rgb fill, double outline = 0.14)
{
    const std::string fam = familyFor(lang);
    double tw = textWidth(cr, text, fam, size);
    // A text measured at 760 with maxW 380 gets s = 0.5, and one that already fits keeps 1. The
    // inner max keeps an empty text from dividing by zero.
    double s = std::min(1.0, maxW / std::max(1.0, tw));
    cairo_save(cr);
    // Moving before scaling makes (cx, cy) the fixed point, so the text stays centred however far
    // it shrinks, and its outline and vertical offset shrink with it.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    drawText(cr, text, fam, size, 0, size * 0.36, Align::Center, fill, size * outline);
    // The second pass has no outline and lays the plain letters over the first, so the outline
    // does not eat into their shapes.
    drawText(cr, text, fam, size, 0, size * 0.36, Align::Center, fill, 0);
    cairo_restore(cr);
}

// Fills a w by h area with a blend from the top left corner (a) to the bottom right (b), then
// stripes and scattered notes. It paints over whatever was there, so it has to come before any
// figure or label. The seed decides where the notes fall.
void background(cairo_t* cr, double w, double h, Rgb a, Rgb b, uint64_t seed)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Soft diagonal stripes and a few musical notes as a pattern.
    for (double x = -h; x < w; x += 120) {
        // Each stripe climbs at 45 degrees, moving h to the right over the full height. Starting
        // at x = -h lets the first one end in the top left corner, so no gap is left there. At
        // 1280 x 720 this makes 17 stripes, gathered in one path and stroked together.
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_set_line_width(cr, 40);
    setColor(cr, {1, 1, 1}, 0.06);
    cairo_stroke(cr);
    Rng rng(seed);
    for (int i = 0; i < 18; ++i) {
        // Three draws per note, in this order. An extra draw inside the loop would move every
        // later note of every background.
        double x = rng.uniform() * w, y = rng.uniform() * h, s = 20 + rng.uniform() * 30;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, s * 0.5, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1}, 0.12);
        cairo_fill(cr);
        // The stem is a thin box at the right side of the head, rising from its middle to twice s
        // above it.
        cairo_rectangle(cr, x + s * 0.38, y - s * 2, s * 0.14, s * 2);
        cairo_fill(cr);
    }
}

// For pictures that need no atlas. The callback runs once, before this returns, so callers can let
// it capture loop variables and locals by reference.
void writeImage(Output& out, const std::string& rel, int w, int h, const std::function<void(cairo_t*)>& f)
{
    Canvas c(w, h);
    f(c.cr());
    writePng(out, rel, c);
}

// --- title --------------------------------------------------------------------------------

void logoFrame(cairo_t* cr, double w, double h, double scale, const std::string& title, const std::string& sub,
               Rgb col)
{
    // From here on the origin is the middle of the frame and the logo scales and tilts about it.
    // Nothing is restored at the end, so each call needs a fresh context.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_rotate(cr, -0.06);
    // Narrower than its frame: the title's dancer stands at its right end.
    roundedRect(cr, -w * 0.39, -h * 0.3, w * 0.78, h * 0.5, 60);
    fillOutline(cr, col, 12);
    roundedRect(cr, -w * 0.35, -h * 0.25, w * 0.70, h * 0.4, 46);
    setColor(cr, {1, 1, 1}, 0.18);
    cairo_fill(cr);
    label(cr, title, "en", 120, 0, -h * 0.06, w * 0.66, {1, 1, 1});
    // The subtitle plate starts at 0.14 h while the title plate ends at 0.2 h, so it overlaps the
    // lower edge: by 36 px before scaling at a height of 600. It must be drawn second to lie on
    // top.
    roundedRect(cr, -w * 0.28, h * 0.14, w * 0.56, h * 0.16, 30);
    fillOutline(cr, hex(0x2A1E40), 10);
    label(cr, sub, "en", 60, 0, h * 0.22, w * 0.5, hex(0xFFE066));
}

// Writes two bumping logos, a still of the first, the dancer and the "press enter" line. The frame
// names and counts here are what the atlases offer to whoever plays them.
void title(Output& out)
{
    const int w = 900, h = 600;
    for (auto [key, titleText, sub, col] :
         {std::tuple<const char*, const char*, const char*, uint32_t>{"logoBumpin", "BRINDLEWAVE", "VESSA WEEK", 0x7A5AC8},
          {"VellocEngineLogoBumpin", "VELLOC", "ENGINE", 0x2AA0C0}}) {
        Atlas a;
        // One bump: a jump to the largest size in frame 1, then a settling back to 1.0, held for
        // the last two frames. With the factor 0.94 below, the largest frame is drawn at about
        // 1.006, where the 702 px title plate still has ample room in 900 px.
        const double scales[] = {1.0, 1.07, 1.05, 1.03, 1.015, 1.005, 1.0, 1.0};
        for (int i = 0; i < 8; ++i) {
            Canvas c(w, h);
            logoFrame(c.cr(), w, h, scales[i] * 0.94, titleText, sub, hex(col));
            a.add("logo bumpin" + num4(i), c);
        }
        a.write(out, std::string("assets/images/") + key);
    }
    // The same 0.94 and wording as frame 0 of logoBumpin, so the still matches the logo at rest.
    writeImage(out, "assets/images/TitleLogo.png", w, h,
               [&](cairo_t* cr) { logoFrame(cr, w, h, 0.94, "BRINDLEWAVE", "VESSA WEEK", hex(0x7A5AC8)); });

    // The dancer of the title: 31 frames, 0-14 sway left, 15-29 right, 30 = the start of a left sway.
    Atlas gf;
    const Look look = characterLook("gf");
    for (int i = 0; i <= 30; ++i) {
        // The sign of side picks the direction and t is how far the sway has gone. At side -1 and
        // t 1 the lean is -0.12, armL rises to 1.2 and armR stays at 0.4; on the other side the
        // arms swap roles.
        const auto [side, t] = swayAt(i);
        Pose p;
        p.lean = side * 0.12 * t;
        p.dx = side * 10 * t;
        p.bob = 10 * t;
        p.armL = 0.3 + (side < 0 ? 0.9 * t : 0.1);
        p.armR = 0.3 + (side > 0 ? 0.9 * t : 0.1);
        p.headTilt = side * 0.1 * t;
        // The title puts the frame at 40 % of the screen's width, beside the logo: the figure
        // stands 160 px right of the frame's old middle, so that the logo's right end (bumping
        // and rocking) never reaches her face.
        const double mid = 440;
        Canvas c(720, 640);
        cairo_t* cr = c.cr();
        roundedRect(cr, mid - 170, 460, 340, 170, 14);
        fillOutline(cr, hex(0x3A3450), 7);
        // Two discs on the box, whose radius shrinks from 56 to 52 as t goes from 0 to 1, so they
        // pulse with the sway.
        for (double cx : {mid - 85, mid + 85}) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, 545, 56 - 4 * t, 0, 2 * M_PI);
            fillOutline(cr, hex(0x1E1A2A), 6);
        }
        // Drawn after the box, because the figure is placed at y 470, just below the box's top
        // edge at 460, and has to lie in front of it.
        drawFigure(cr, look, p, mid, 470);
        gf.add("gfDance" + num4(i), c);
    }
    gf.write(out, "assets/images/gfDanceTitle");

    Atlas enter;
    for (int i = 0; i < 12; ++i) {
        Canvas c(1100, 120);
        // One whole cosine period over 12 frames: a is 1 at frame 0, 0.1 at frame 6 and climbs
        // back, so frame 11 runs into frame 0 without a jump. With another frame count the divisor
        // has to change too.
        double a = 0.55 + 0.45 * std::cos(i * M_PI / 6);
        label(c.cr(), "PRESS ENTER TO BEGIN", "en", 80, 550, 60, 1060, mix(hex(0x7AE0FF), {1, 1, 1}, 1 - a));
        enter.add("Press Enter to Begin" + num4(i), c);
    }
    for (int i = 0; i < 4; ++i) {
        Canvas c(1100, 120);
        // The pressed line blinks: even frames are yellow and odd ones white.
        label(c.cr(), "PRESS ENTER TO BEGIN", "en", 80, 550, 60, 1060, i % 2 ? hex(0xFFFFFF) : hex(0xFFE066));
        enter.add("ENTER PRESSED" + num4(i), c);
    }
    enter.write(out, "assets/images/titleEnter");
}

// --- bitmap font --------------------------------------------------------------------------

// Bold glyphs are condensed: the menus set their rows one glyph after another at each glyph's
// frame width, and the longest option label must fit the screen with its slot's indent.
void glyphFrames(Atlas& a, const std::string& prefix, const std::string& ch, bool bold)
{
    const double size = bold ? 64 : 52;
    const double condense = bold ? 0.76 : 1.0;
    // The frame's size depends on the glyph, so a small scratch canvas supplies a context for
    // measuring before the real ones are made.
    Canvas probe(8, 8);
    cairo_select_font_face(probe.cr(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(probe.cr(), size);
    cairo_text_extents_t ext;
    // An empty ch (the space) is measured as an "n", which gives its blank frames a sensible width
    // and height instead of none.
    cairo_text_extents(probe.cr(), ch.empty() ? "n" : ch.c_str(), &ext);
    // The bold outline is 9 wide: half of it stands outside the letter.
    const int pad = bold ? 6 : 8;
    // Very thin glyphs get a minimum box. A bold letter with 10 px of ink after condensing gets a
    // box of 16 and, with the padding, a frame 28 wide.
    const double inkWidth = ext.width * condense, boxWidth = std::max(inkWidth, bold ? 16.0 : 20.0);
    int w = int(std::ceil(boxWidth)) + 2 * pad;
    // Bold rows stand 156 apart and the lowest slot on screen starts 62 above the bottom edge:
    // the letters (56 high with their outline) fill the frame from 4 px below its top.
    int h = bold ? 64 : int(std::ceil(std::max(ext.height, 8.0))) + 2 * pad;
    for (int f = 0; f < 3; ++f) {
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        // The same face and size as the probe that measured the glyph.
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        if (!ch.empty()) {
            cairo_translate(cr, w / 2.0, h / 2.0);
            // Frames 0, 1 and 2 are tilted by -0.035, 0 and 0.035 radians, about two degrees each
            // way, which makes the letters wobble. The moves before and after make the frame's
            // middle the pivot.
            cairo_rotate(cr, (f - 1) * 0.035);
            cairo_translate(cr, -w / 2.0, -h / 2.0);
            // A narrow letter (I, l, !) stands in the middle of its box.
            double x = pad + (boxWidth - inkWidth) / 2 - ext.x_bearing * condense;
            // The bearing runs from the baseline to the top of the ink and is negative above it.
            // For a plain glyph with bearing -38 and pad 8 the baseline lands at 46, which puts
            // the top of the ink at 8.
            double y = bold ? h / 2.0 - (ext.y_bearing + ext.height / 2) : pad - ext.y_bearing;
            // A letter taller than the capitals (Q, J) is squeezed to their height.
            const double squeeze = bold ? std::min(1.0, 47.0 / std::max(ext.height, 1.0)) : 1.0;
            // Squeezing acts about the baseline and so moves the middle of the ink, which is why
            // the baseline is worked out again. With bearing -47 and height 50, squeeze is 0.94,
            // the ink's middle lies 20.68 above the baseline, and y becomes 52.68 for the middle
            // at 32.
            if (bold) y = h / 2.0 - (ext.y_bearing + ext.height / 2) * squeeze;
            cairo_translate(cr, x, y);
            cairo_scale(cr, condense, squeeze);
            cairo_move_to(cr, 0, 0);
            cairo_text_path(cr, ch.c_str());
            // The path is already fixed in device space, so it keeps its tilt and condensed shape.
            // Resetting the matrix only affects the pen, which would otherwise draw the outline
            // thinner across than down.
            cairo_identity_matrix(cr);
            if (bold) {
                cairo_set_line_width(cr, 9);
                setColor(cr, {0.05, 0.04, 0.08});
                // The stroke goes first and the path is kept, so the white fill covers the inner
                // half of the outline and leaves the letter at full weight.
                cairo_stroke_preserve(cr);
                setColor(cr, {1, 1, 1});
            } else {
                setColor(cr, {0.05, 0.04, 0.08});
            }
            cairo_fill(cr);
        }
        a.add(prefix + num4(f), c);
    }
}

// Letters come in three sets, told apart by the word in the prefix: "A bold", "A capital", "a
// lowercase". Together with the digits and symbols that is 105 glyphs of three frames each.
void alphabet(Output& out)
{
    Atlas a;
    for (char c = 'A'; c <= 'Z'; ++c) {
        std::string s(1, c);
        glyphFrames(a, s + " bold", s, true);
        glyphFrames(a, s + " capital", s, false);
        glyphFrames(a, std::string(1, char(c - 'A' + 'a')) + " lowercase", std::string(1, char(c - 'A' + 'a')), false);
    }
    // The prefix of a digit is the digit alone, so the frames of 5 are named 50000 to 50002.
    for (char c = '0'; c <= '9'; ++c)
        glyphFrames(a, std::string(1, c), std::string(1, c), false);
    // The first text of each pair is the frame prefix, the second the glyph to draw. They differ
    // where the atlas uses a word, and the prefixes are looked up as spelled here, so they have to
    // stay as they are.
    const std::pair<const char*, const char*> symbols[] = {
        {"space", ""},   {"exclamation point", "!"}, {"apostraphie", "'"}, {"period", "."}, {"question mark", "?"},
        {"_", "_"},      {"\"", "\""},               {"#", "#"},           {"$", "$"},      {"%", "%"},
        {"&", "&"},      {"(", "("},                 {")", ")"},           {"+", "+"},      {"-", "-"},
        {"@", "@"},      {"^", "^"}};
    for (auto& [name, ch] : symbols)
        glyphFrames(a, name, ch, false);
    a.write(out, "assets/images/alphabet");
}

// --- menus --------------------------------------------------------------------------------

void menuBackgrounds(Output& out)
{
    // A little larger than the 1280 x 720 of the full-screen art below. The seeds 1 to 3 give each
    // picture its own scatter of notes.
    const int w = 1286, h = 730;
    writeImage(out, "assets/images/menuDesat.png", w, h,
               [&](cairo_t* cr) { background(cr, w, h, hex(0xD8D8E0), hex(0x9A9AA8), 1); });
    writeImage(out, "assets/images/menuBG.png", w, h,
               [&](cairo_t* cr) { background(cr, w, h, hex(0xFFE07A), hex(0xF0A04A), 2); });
    writeImage(out, "assets/images/menuBGBlue.png", w, h,
               [&](cairo_t* cr) { background(cr, w, h, hex(0x7AC8FF), hex(0x6A5AE0), 3); });
}

// The words of one language. The members point to string literals, so a copy stays valid for the
// whole run. wordsFor fills them by position and all are of one type, so a changed order here
// would swap words without a compile error.
struct MenuWords
{
    const char* story;
    const char* freeplay;
    const char* credits;
    const char* options;
    const char* easy;
    const char* normal;
    const char* hard;
    // The index is the week number in the banner's file name: weeks[0] goes into week0.png.
    const char* weeks[5];
};

// Any language other than "jp" and "es" gets the English words, so a new language folder works
// before its words are added.
MenuWords wordsFor(const std::string& lang)
{
    if (lang == "jp")
        return {"ストーリー", "フリープレイ", "クレジット", "オプション", "かんたん", "ふつう", "むずかしい",
                {"チュートリアル", "ランタン通り", "鬼火のくぼ地", "ケッサー線", "ヴェッサ・ウィーク"}};
    if (lang == "es")
        return {"HISTORIA", "JUEGO LIBRE", "CRÉDITOS", "OPCIONES", "FÁCIL", "NORMAL", "DIFÍCIL",
                {"TUTORIAL", "CALLE FAROL", "HONDONADA", "LÍNEA KESSAR", "SEMANA VESSA"}};
    return {"STORY MODE", "FREEPLAY", "CREDITS", "OPTIONS", "EASY", "NORMAL", "HARD",
            {"TUNING UP", "LANTERN STREET", "WISP HOLLOW", "KESSAR LINE", "VESSA WEEK"}};
}

// Makes two three-frame animations per menu item: "basic", coloured and bobbing, and "white",
// larger and on a pulsing glow. The prefixes stay English in every language; only the drawn text
// changes, so the same frame lookup serves all folders.
void mainMenuItems(Output& out, const std::string& folder)
{
    const std::string lang = langOf(folder);
    const MenuWords wd = wordsFor(lang);
    Atlas a;
    const std::pair<const char*, const char*> items[] = {
        {"story mode", wd.story}, {"freeplay", wd.freeplay}, {"credits", wd.credits}, {"options", wd.options}};
    const uint32_t cols[] = {0xFFB84A, 0x7AE07A, 0x7AC8FF, 0xE07AE0};
    // Steps through cols alongside items, so the two tables must keep the same length and order.
    int k = 0;
    for (auto& [prefix, text] : items) {
        for (int f = 0; f < 3; ++f) {
            Canvas c(620, 170);
            // The text sits at y 83, 85 and 87 in turn, a bob of two pixels either side of the
            // middle.
            label(c.cr(), text, lang, 110, 310, 85 + (f - 1) * 2, 580, hex(cols[k]));
            a.add(std::string(prefix) + " basic" + num4(f), c);
        }
        for (int f = 0; f < 3; ++f) {
            Canvas c(620, 170);
            cairo_t* cr = c.cr();
            // Four boxes from the largest to the smallest, whose faint layers add up towards the
            // middle and fade at the rim. The largest spans x 16 to 604 and y 6 to 164, inside the
            // 620 x 170 canvas. The alpha of a layer rises over the frames: 0.06, 0.09, 0.12.
            for (int g = 4; g >= 1; --g) {
                roundedRect(cr, 40 - g * 6, 30 - g * 6, 540 + g * 12, 110 + g * 12, 50);
                setColor(cr, {1, 1, 1}, 0.06 + 0.03 * f);
                cairo_fill(cr);
            }
            label(cr, text, lang, 116, 310, 85, 590, {1, 1, 1});
            a.add(std::string(prefix) + " white" + num4(f), c);
        }
        ++k;
    }
    a.write(out, "assets/images/language/" + langDir(folder) + "GRV_main_menu_assets");
}

// Writes the five week banners as separate files and the difficulty words, lock and arrows as one
// atlas. As in the main menu, frame names are the same for every language.
void storyMenuArt(Output& out, const std::string& folder)
{
    const std::string lang = langOf(folder);
    const MenuWords wd = wordsFor(lang);
    const uint32_t weekCols[5] = {0xFFF29E, 0xE5ACB6, 0x57B692, 0xC0CAE5, 0x9A7AD8};
    // 400 wide: the difficulty selector right of the centred banner must end inside the screen.
    for (int wk = 0; wk < 5; ++wk)
        writeImage(out, "assets/images/storymenu/" + langDir(folder) + "week" + std::to_string(wk) + ".png", 400, 100,
                   [&](cairo_t* cr) { label(cr, wd.weeks[wk], lang, 64, 200, 50, 380, hex(weekCols[wk])); });

    Atlas a;
    // Difficulty frames first: the selector takes its width from the first frame, and the right
    // arrow is placed by that width.
    const std::tuple<const char*, const char*, uint32_t, int> diffs[] = {
        {"EASY", wd.easy, 0x7AE07A, 180}, {"NORMAL", wd.normal, 0xFFE066, 250}, {"HARD", wd.hard, 0xFF6A6A, 180}};
    for (auto& [name, text, col, width] : diffs) {
        Canvas c(width, 90);
        // The margin of 16 leaves 8 px on each side for the outline. NORMAL may take up to 234 of
        // its 250 px, and a longer translation is shrunk to that.
        label(c.cr(), text, lang, 64, width / 2.0, 45, width - 16, hex(col));
        a.add(std::string(name) + num4(0), c);
    }
    {
        Canvas c(60, 80);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // With y pointing down, the arc from pi to 2 pi is the upper half circle. Its ends at y 30
        // meet the lock's body, which is drawn after it from y 32.
        cairo_arc(cr, 30, 30, 16, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 8);
        setColor(cr, {0.08, 0.06, 0.12});
        cairo_stroke(cr);
        roundedRect(cr, 8, 32, 44, 40, 8);
        fillOutline(cr, hex(0xF0C040), 5);
        a.add("lock" + num4(0), c);
    }
    for (int dir : {-1, 1})
        for (int pushed = 0; pushed < 2; ++pushed) {
            Canvas c(70, 90);
            cairo_t* cr = c.cr();
            double s = pushed ? 0.8 : 1.0;
            cairo_translate(cr, 35, 45);
            // A negative x scale mirrors the arrow, so one shape serves both sides: the tip lands
            // at x 57 for the right arrow and at 13 for the left. The pushed one is drawn at 0.8
            // about the same middle, so it shrinks in place.
            cairo_scale(cr, dir * s, s);
            cairo_move_to(cr, 22, 0);  // tip right, mirrored for the left arrow
            cairo_line_to(cr, -18, -34);
            cairo_line_to(cr, -18, 34);
            cairo_close_path(cr);
            fillOutline(cr, pushed ? hex(0xFFE066) : hex(0xFFFFFF), 6);
            // Gives names such as "arrow left" and "arrow push left".
            std::string name = std::string("arrow ") + (pushed ? "push " : "") + (dir < 0 ? "left" : "right");
            a.add(name + num4(0), c);
        }
    a.write(out, "assets/images/language/" + langDir(folder) + "campaign_menu_UI_assets");
}

// Where a frame stands on the story menu's band. The left sprite is built 170 wide (half of the
// player's 340-wide frame) at (0, 100) with its origin at (170, 200); each character then gets
// its table's frame offset and its width times the table's scale, so a frame `width` wide is
// drawn at 170 * scale / width about that origin, always 170 * scale wide on the band.
struct BandPlace
{
    int width, height;    // the canvas
    double footX, footY;  // where the figure stands in it
    double size;          // the figure's scale in it
};

// Works backwards from where the feet should appear on the band to where they must be drawn in the
// frame. For offsetY 130, scale 1 and width 220, shown is 0.773, footY about 559.8, the height 574
// and the figure's scale 0.88. A wider frame is shown smaller, so its figure is drawn larger to
// make up for it.
BandPlace leftOfBand(double offsetY, double tableScale, int width,
                     double figureScale = 0.68)
{
    // figureScale 0.68 draws a figure about 330 px tall, in the middle of its frame, its feet
    // near the band's foot.
    const double shown = 170 * tableScale / width;
    const double bandFloor = 448;
    BandPlace p;
    p.width = width;
    p.footX = width / 2.0;  // a flipped frame mirrors about its middle
    // On screen a frame point y appears at (100 - offsetY) + 200 + (y - 200) * shown; this is that
    // formula solved for the y which lands on bandFloor.
    p.footY = 200 + (bandFloor - (100 - offsetY) - 200) / shown;
    // Fourteen pixels below the feet leave room for the outline, rounded up to whole pixels.
    p.height = int(std::ceil(p.footY + 14));
    p.size = figureScale / shown;
    return p;
}

void menuCharacters(Output& out)
{
    Atlas a;
    // Draws one animation into the shared atlas. Without a place the figure gets a 340 x 400
    // canvas at scale 0.7; frames made by leftOfBand have their own size and foot position.
    auto anim = [&](const std::string& prefix, const std::string& id, int frames, bool confirm,
                    BandPlace place = {340, 400, 170, 380, 0.7}) {
        Look look = characterLook(id);
        look.scale = place.size;
        for (int i = 0; i < frames; ++i) {
            Canvas c(place.width, place.height);
            Pose p;
            // The integer division holds each pose for two frames. With 12 frames the steps are 0,
            // 0.5, 0.87, 1, 0.87 and 0.5, so the bob rises once and the loop closes smoothly.
            double t = std::sin(M_PI * (i / 2) / double((frames + 1) / 2));
            p.bob = 8 * t;
            if (confirm) {
                // The confirm animation starts again from a neutral pose, dropping the bob, then
                // raises both arms and shifts the figure by 6 px on odd frames.
                p = Pose();
                p.armL = p.armR = 2.5;
                p.mouth = 1;
                p.eyes = 1;
                p.dy = -6 * (i % 2);
            }
            // k is 1 at the default scale of 0.7. The paired figures below multiply their spacing
            // and sizes by it, so a pair keeps its proportions in an enlarged frame.
            const double fx = place.footX, fy = place.footY, k = place.size / 0.7;
            if (id == "vessaDuo") {
                Look l1 = characterLook("vessa"), l2 = characterLook("vessa2");
                l1.scale = l2.scale = 0.55 * k;
                // In both pairs the right figure is drawn first, so the left one stands in front
                // where they overlap.
                drawFigure(c.cr(), l2, p, fx + 60 * k, fy);
                drawFigure(c.cr(), l1, p, fx - 60 * k, fy);
            } else if (id == "spooky") {
                // This pair is put together here from two default looks. Its frame is 300 wide
                // with k about 1.26, so the two stand at x 74 and 226.
                Look k1, k2;
                k1.hairStyle = HairStyle::Pumpkin;
                k1.hair = hex(0xF08A2C);
                k1.shirt = hex(0x4A3A6A);
                k2.hairStyle = HairStyle::Sheet;
                k2.hair = k2.shirt = hex(0xF4F4FA);
                k1.scale = k2.scale = 0.6 * k;
                k1.facing = k2.facing = 1;
                drawFigure(c.cr(), k2, p, fx + 60 * k, fy);
                drawFigure(c.cr(), k1, p, fx - 60 * k, fy);
            } else {
                drawFigure(c.cr(), look, p, fx, fy);
            }
            requireInside(c, prefix);
            a.add(prefix + num4(i), c);
        }
    };
    anim("menu bf idle", "bf", 12, false);
    anim("menu bf confirm", "bf", 6, true);
    anim("menu gf dance", "gf", 12, false);
    // The three week opponents of the left sprite (their table entries' y offset and scale).
    anim("menu dad idle", "dad", 12, false, leftOfBand(130, 1.0, 220));
    anim("menu spooky idle", "spooky", 12, false, leftOfBand(30, 1.0, 300, 0.5));
    anim("menu sorrel idle", "sorrel", 12, false, leftOfBand(0, 1.0, 220));
    anim("menu monster idle", "monster", 12, false);
    anim("menu vessa duo idle", "vessaDuo", 12, false);
    anim("menu vessa knight idle", "vessaKnight", 12, false);
    a.write(out, "assets/images/campaign_menu_UI_characters");
}

// --- the blob mascots ---------------------------------------------------------------------

void blob(cairo_t* cr, double cx, double cy, double r, Rgb col, double squash, bool trophy, double mouth)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1 + squash, 1 - squash);
    cairo_new_path(cr);
    cairo_move_to(cr, -r, r * 0.6);
    cairo_curve_to(cr, -r * 1.1, -r * 1.2, r * 1.1, -r * 1.2, r, r * 0.6);
    cairo_curve_to(cr, r * 0.6, r * 0.9, -r * 0.6, r * 0.9, -r, r * 0.6);
    cairo_close_path(cr);
    fillOutline(cr, col, 6);
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, side * r * 0.35, -r * 0.1, r * 0.16, 0, 2 * M_PI);
        fillOutline(cr, {1, 1, 1}, 4);
        cairo_new_path(cr);
        // Both pupils sit 3 px to the right of their eyes' centres, so the blob looks to the
        // right.
        cairo_arc(cr, side * r * 0.35 + 3, -r * 0.08, r * 0.07, 0, 2 * M_PI);
        setColor(cr, {0.08, 0.06, 0.12});
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, r * 0.32);
    // Only the path is built in the flattened space; it survives the restore, so the outline keeps
    // an even width. The added 0.3 leaves a narrow mouth even at mouth 0.
    cairo_scale(cr, 1, 0.3 + mouth);
    cairo_arc(cr, 0, 0, r * 0.18, 0, 2 * M_PI);
    cairo_restore(cr);
    fillOutline(cr, hex(0x5A1020), 4);
    if (trophy) {
        roundedRect(cr, -r * 0.3, -r * 1.25, r * 0.6, r * 0.4, 6);
        fillOutline(cr, hex(0xF0C040), 5);
    }
    cairo_restore(cr);
}

void glorps(Output& out)
{
    const std::pair<const char*, uint32_t> colors[] = {
        {"Blue", 0x4A7AF0},      {"BlueDark", 0x2A3A9A}, {"Cyan", 0x3AD8E8},  {"Gold", 0xE8C040},
        {"Green", 0x3AB84A},     {"GreenLime", 0xA8E83A}, {"LightPink", 0xFFB8D8}, {"Neutral", 0xC8C0D0},
        {"Orange", 0xF08A2C},    {"Pink", 0xF06AB0},     {"Purple", 0x8A4AD0}, {"Red", 0xE03A3A},
        {"RedPink", 0xF04A7A},   {"Torquoise", 0x2AC0A0}, {"Violet", 0xB07AE8}, {"Yellow", 0xF8E04A},
        {"Trophy", 0xE8C040}};
    for (auto& [name, col] : colors) {
        Atlas a;
        for (int i = 0; i < 8; ++i) {
            Canvas c(260, 260);
            // One sine period over eight frames. The blob rises 10 px twice, at frames 2 and 6,
            // once wide and once tall, because the height uses the absolute value and the squash
            // keeps the sign.
            double t = std::sin(i * M_PI / 4);
            blob(c.cr(), 130, 150 - 10 * std::fabs(t), 95, hex(col), 0.06 * t, std::string(name) == "Trophy",
                 0.2 + 0.2 * std::fabs(t));
            // Dropping the first digit after "Glorp0" still gives four digits: frame 3 is
            // Glorp0003.
            a.add("Glorp0" + num4(i).substr(1), c);
        }
        a.write(out, std::string("assets/shared/images/vessa/colors/Glorp") + name);
    }
    // The grabbing blob: 0-11 "Glorp" (coming closer), 12-60 "GlorpSucc" (grab, hold, release).
    Atlas g;
    // Four phases that share their end values. The grab brings squash to -0.15 at frame 19, where
    // the hold begins, and the release starts from there and ends at frame 60 with squash 0 and
    // mouth 0.2, the resting shape.
    for (int i = 0; i <= 60; ++i) {
        Canvas c(320, 320);
        double squash, mouth;
        if (i < 12) {
            squash = 0.05 * std::sin(i * M_PI / 6);
            mouth = 0.2;
        } else if (i < 20) {
            squash = -0.15 * (i - 11) / 8.0;
            mouth = 0.8;
        } else if (i < 40) {
            squash = -0.15 + 0.03 * std::sin((i - 20) * M_PI / 5);
            mouth = 1.0;
        } else {
            squash = -0.15 * (1 - (i - 40) / 20.0);
            mouth = 0.8 - 0.6 * (i - 40) / 20.0;
        }
        blob(c.cr(), 160, 180, 110, hex(0x7A5AC8), squash, false, mouth);
        // The number is not restarted for the second animation, so its first frame is
        // GlorpSucc0012.
        g.add((i < 12 ? "Glorp" : "GlorpSucc") + num4(i), c);
    }
    g.write(out, "assets/shared/images/vessa/Glorpling");
}

// --- overlays, pause, dialogue ------------------------------------------------------------

void radialEdges(cairo_t* cr, double w, double h, Rgb col, double inner)
{
    // Clear inside the inner circle and nearly solid at the outer one. For 1280 x 720 and inner
    // 0.35 the clear radius is 252 and the outer one 793.6; the corners lie about 734 from the
    // middle, so they stay slightly below the full 0.95.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * inner, w / 2, h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0.95);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void overlays(Output& out)
{
    writeImage(out, "assets/images/vignette.png", 1280, 720,
               [](cairo_t* cr) { radialEdges(cr, 1280, 720, {0, 0, 0}, 0.35); });
    // Discs at low alpha over the dark edges; where they overlap they add up to darker clouds.
    writeImage(out, "assets/images/Overlay_Void.png", 1280, 720, [](cairo_t* cr) {
        radialEdges(cr, 1280, 720, hex(0x1A0A2A), 0.1);
        Rng rng(5);
        for (int i = 0; i < 40; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, rng.uniform() * 1280, rng.uniform() * 720, 40 + rng.uniform() * 100, 0, 2 * M_PI);
            setColor(cr, hex(0x2A0A3A), 0.15);
            cairo_fill(cr);
        }
    });
    writeImage(out, "assets/images/Overlay_Void_Tentacles.png", 1280, 720, [](cairo_t* cr) {
        Rng rng(6);
        for (int i = 0; i < 16; ++i) {
            // Even ones grow from the left edge and odd ones from the right. Their roots lie 20 px
            // outside the picture, which hides the cut ends; with a reach of 200 the tips are at x
            // 180 and 1100.
            bool left = i % 2 == 0;
            double y = rng.uniform() * 720, x0 = left ? -20 : 1300, reach = 150 + rng.uniform() * 250;
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + (left ? reach * 0.5 : -reach * 0.5), y - 80, x0 + (left ? reach * 0.8 : -reach * 0.8),
                           y + 80, x0 + (left ? reach : -reach), y + 20);
            cairo_set_line_width(cr, 30 + rng.uniform() * 20);
            setColor(cr, hex(0x140820), 0.9);
            cairo_stroke(cr);
        }
    });
    for (auto [key, text, col] : {std::tuple<const char*, const char*, uint32_t>{"LumoSign_Activation", "LUMO SIGN", 0xFFE066},
                                  {"LastRemote_Activation", "LAST REMOTE", 0xFF6A8A}})
        writeImage(out, std::string("assets/images/") + key + ".png", 480, 320, [&](cairo_t* cr) {
            roundedRect(cr, 10, 60, 460, 200, 30);
            fillOutline(cr, hex(0x2A1E40), 8);
            label(cr, text, "en", 64, 240, 160, 420, hex(col));
        });
    writeImage(out, "assets/images/Lives.png", 300, 300, [](cairo_t* cr) {
        cairo_translate(cr, 150, 160);
        cairo_scale(cr, 1.6, 1.6);
        // The heart starts at its lower point, runs up the left lobe to the notch at y -40 and
        // returns by the right lobe. Scaled by 1.6 about (150, 160), the point falls at y 272 and
        // the notch at 96.
        cairo_move_to(cr, 0, 70);
        cairo_curve_to(cr, -120, -10, -60, -95, 0, -40);
        cairo_curve_to(cr, 60, -95, 120, -10, 0, 70);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xF04A6A), 6);
    });
    writeImage(out, "assets/images/VessaBonk.png", 900, 640, [](cairo_t* cr) {
        background(cr, 900, 640, hex(0xFFE0F0), hex(0xC8A8F0), 9);
        Look l = characterLook("vessa");
        Pose p;
        p.armR = 2.8;
        p.elbowR = 0.2;
        p.eyes = 1;
        p.mouth = 0.8;
        drawFigure(cr, l, p, 450, 620);
        // Drawn last so that the word lies over the figure's raised arm if they meet.
        label(cr, "BONK!", "en", 110, 450, 90, 600, hex(0xFFE066));
    });
}

void pause(Output& out)
{
    writeImage(out, "assets/images/pauseAlt/pauseBG.png", 1280, 720, [](cairo_t* cr) {
        background(cr, 1280, 720, hex(0x2A1E40), hex(0x5A3A7A), 11);
    });
    Atlas lol;
    Look bf = characterLook("bf");
    for (int i = 0; i < 8; ++i) {
        Canvas c(300, 300);
        Pose p;
        // The head swings once each way over the eight frames while the mouth changes on each one,
        // so it seems to laugh faster than it nods.
        p.headTilt = 0.25 * std::sin(i * M_PI / 4);
        p.mouth = i % 2 ? 0.9 : 0.3;
        p.eyes = 1;
        drawHead(c.cr(), bf, p, 150, 160, 100);
        lol.add("funnyThing" + num4(i), c);
    }
    lol.write(out, "assets/images/pauseAlt/bfLol");
    Atlas ui;
    // Each action exists in two colours with the same word, so only the frame name tells them
    // apart.
    const std::tuple<const char*, const char*, uint32_t> buttons[] = {{"bluereplay", "RETRY", 0x4A8AF0},
                                                                      {"yellowreplay", "RETRY", 0xF0C040},
                                                                      {"bluecancel", "QUIT", 0x4A8AF0},
                                                                      {"cancelyellow", "QUIT", 0xF0C040}};
    for (auto& [name, text, col] : buttons) {
        Canvas c(360, 120);
        roundedRect(c.cr(), 8, 8, 344, 104, 40);
        fillOutline(c.cr(), hex(col), 8);
        label(c.cr(), text, "en", 64, 180, 60, 300, {1, 1, 1});
        ui.add(std::string(name) + num4(0), c);
    }
    ui.write(out, "assets/images/pauseAlt/pauseUI");
}

// Draws the speech box with its tail, scaled by grow about the canvas middle. The transform is
// left in place, so each call needs its own canvas. At 1.05 on a height of 330 the box's lower
// edge moves from 310 to about 317 and still fits.
void bubbleShape(cairo_t* cr, double w, double h, double grow)
{
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, grow, grow);
    cairo_translate(cr, -w / 2, -h / 2);
    roundedRect(cr, 40, 70, w - 80, h - 90, 60);
    // The tail rises from the top edge towards the speaker. The box is shown mirrored for the
    // portraits at the left, so it stands right of the middle here, under where they stand.
    auto tail = [&](double inset) {
        // The inset pulls the corners inwards. With 5 the base runs from x 930 to 1033.5 and the
        // tip drops to (1071.5, 19), inside the outline of the tail drawn with 0.
        cairo_move_to(cr, 925 + inset, 84);
        cairo_line_to(cr, 1075 - inset * 0.7, 12 + inset * 1.4);
        cairo_line_to(cr, 1035 - inset * 0.3, 84);
        cairo_close_path(cr);
    };
    // The tail joins the path of the box, so one call fills and outlines both.
    tail(0);
    fillOutline(cr, {1, 1, 1}, 9);
    // The tail's mouth is open: white over the box's rim where the two meet.
    cairo_new_path(cr);
    tail(5);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

void dialogueArt(Output& out)
{
    Atlas bubble;
    // The box pops open past its full size and settles back, ending at the 1.0 where the steady
    // animation starts.
    const double grows[] = {0.2, 0.5, 0.8, 1.05, 1.0};
    for (int i = 0; i < 5; ++i) {
        Canvas c(1300, 330);
        bubbleShape(c.cr(), 1300, 330, grows[i]);
        bubble.add("Speech Bubble Normal Open" + num4(i), c);
    }
    for (int i = 0; i < 4; ++i) {
        Canvas c(1300, 330);
        // The sizes run 1, 1.006, 1 and 0.994, a faint breathing that loops without a jump.
        bubbleShape(c.cr(), 1300, 330, 1.0 + 0.006 * std::sin(i * M_PI / 2));
        bubble.add("speech bubble normal" + num4(i), c);
    }
    bubble.write(out, "assets/shared/images/speech_bubble_talking");

    // Writes one atlas per character, with one frame per expression. The names are plain keys, so
    // a ".png" in them stays part of the frame name: "Vessa_Happy.png0000".
    auto portrait = [&](const std::string& id, const std::vector<std::pair<std::string, Pose>>& frames) {
        Atlas a;
        Look look = characterLook(id);
        // Only bf faces the other way, which replaces whatever direction the look came with.
        look.facing = id == "bf" ? -1 : 1;
        for (auto& [name, pose] : frames) {
            Canvas c(560, 560);
            cairo_t* cr = c.cr();
            // Bust: head and shoulders in the upper half. The portraits stand with their top
            // 70 to 260 px above the speech box and the box covers the rest of the frame.
            roundedRect(cr, 150, 250, 260, 330, 90);
            // A tinted pose also shifts the shirt towards violet, so that it goes with the head,
            // which gets the same pose.
            fillOutline(cr, pose.tint > 0 ? mix(look.shirt, hex(0x6A5ACD), 0.4) : look.shirt, 8);
            drawHead(cr, look, pose, 280, 160, 100);
            a.add(name + "0000", c);
        }
        a.write(out, "assets/dialogue/images/portrait/" + id);
    };
    // Shorthand for an expression: eyes, mouth, frown, head tilt and an optional tint. Everything
    // else in the pose keeps its default.
    auto P = [](int eyes, double mouth, bool frown, double tilt, double tint = 0) {
        Pose p;
        p.eyes = eyes;
        p.mouth = mouth;
        p.frown = frown;
        p.headTilt = tilt;
        p.tint = tint;
        return p;
    };
    portrait("bf", {{"bfConfident", P(0, 0, false, 0.05)}, {"bfAfraidIdle", P(2, 0.3, true, -0.05)},
                    {"bfScaredIdle", P(2, 0.6, true, -0.12, 0.2)}});
    portrait("gf", {{"GF Dancing Beat", P(0, 0, false, 0.05)}, {"GF Cheer", P(1, 0.9, false, 0.1)},
                    {"GF FEAR", P(2, 0.5, true, -0.1)}, {"gf sad", P(1, 0, true, 0.2, 0.2)}});
    portrait("vessa", {{"Vessa_Neutral.png", P(0, 0, false, 0)},
                       {"Vessa_Defeated_Sad.png", P(1, 0, true, 0.2, 0.2)},
                       {"Vessa_Defeated_Serious.png", P(0, 0, true, 0.05, 0.1)},
                       {"Vessa_Defeated_Smile.png", P(1, 0, false, 0.1, 0.1)},
                       {"Vessa_Happy.png", P(1, 0.8, false, 0.08)},
                       {"Vessa_Insane.png", P(2, 1.0, false, -0.15)},
                       {"Vessa_Smile.png", P(0, 0, false, 0.05)},
                       {"Vessa_Wink_Frown.png", P(1, 0, true, -0.05)},
                       {"Vessa_Wink_Smile.png", P(1, 0.3, false, -0.08)}});
    {
        Atlas a;
        Canvas c(200, 200);
        // Nothing is drawn on this canvas, so the frame is fully transparent.
        a.add("noChar instance 10000", c);
        a.write(out, "assets/dialogue/images/portrait/noChar");
    }
    // Full-screen fades.
    Atlas fades;
    // "darkness" is flat black and "darkness.png" a dark blend. They are separate frames with
    // separate names, so neither can replace the other.
    const std::tuple<const char*, uint32_t, uint32_t> fadeFrames[] = {
        {"darkness", 0x000000, 0x000000},      {"cimage1.png", 0xF4E8D8, 0xE04A6A}, {"cimage2.png", 0xF4E8D8, 0x7A5AC8},
        {"cimage3.png", 0xF4E8D8, 0x2AC0C0},   {"cimage4.png", 0xF4E8D8, 0xF0C040}, {"stage1.png", 0x1E2238, 0x3A3458},
        {"stage2.png", 0x2A1A4A, 0xC86A8A},    {"stage3.png", 0x140A20, 0x5A1A3A},  {"darkness.png", 0x05040A, 0x1A1028},
        {"light.png", 0xFFFFFF, 0xFFF0C0}};
    int seed = 0;
    for (auto& [name, a, b] : fadeFrames) {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 720);
        Rgb ca = hex(a), cb = hex(b);
        cairo_pattern_add_color_stop_rgb(g, 0, ca.r, ca.g, ca.b);
        cairo_pattern_add_color_stop_rgb(g, 1, cb.r, cb.g, cb.b);
        cairo_rectangle(cr, 0, 0, 1280, 720);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        if (std::string(name).rfind("cimage", 0) == 0) {
            // The seed advances only for the cimage frames, so these get seeds 1 to 4 and other
            // fades can be added among them without changing their strokes.
            Rng rng(uint64_t(++seed));
            for (int i = 0; i < 20; ++i) {
                cairo_move_to(cr, rng.uniform() * 1280, rng.uniform() * 720);
                // The curve is relative to its random start and ends 260 px to the right at the
                // same height; what runs past the edge is cut off.
                cairo_rel_curve_to(cr, 80, -40, 160, 40, 260, 0);
                cairo_set_line_width(cr, 30);
                setColor(cr, cb, 0.6);
                cairo_stroke(cr);
            }
        }
        fades.add(std::string(name) + "0000", c);
    }
    fades.write(out, "assets/dialogue/images/portrait/bgFades");

    // Backgrounds named by the scripts.
    const std::tuple<const char*, uint32_t, uint32_t> bgs[] = {{"darkness", 0x000000, 0x0A0810},
                                                               {"atelier", 0xF4E8D8, 0xD8B8A0},
                                                               {"lanternStreet", 0x1E2238, 0x5A3458},
                                                               {"hollowPath", 0x101828, 0x2A4A34},
                                                               {"platform", 0x2A3A6A, 0xE08A5A}};
    int k = 0;
    for (auto& [name, a, b] : bgs) {
        writeImage(out, std::string("assets/dialogue/images/bg/") + name + ".png", 1280, 720, [&](cairo_t* cr) {
            if (std::string(name) == "darkness") {
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_paint(cr);
                // Leaves only the drawing callback; the black picture is still written.
                return;
            }
            // k counts the darkness entry too, so atelier gets seed 21 and platform 24. Moving a
            // row therefore changes the scatter of its notes.
            background(cr, 1280, 720, hex(a), hex(b), uint64_t(20 + k));
        });
        ++k;
    }
}

// Runs both localised sets once per folder. The last, empty entry puts the English pictures
// directly into the base folders.
void menus(Output& out)
{
    for (const char* l : kLangs) {
        mainMenuItems(out, l);
        storyMenuArt(out, l);
    }
}

// Uses the canvas size, tilt, colour and font size of the English "sick" rating, without the
// shifted dark copy behind it. The origin is moved to the middle first, so the text turns about
// its own centre.
void layoutSick(Output& out)
{
    Canvas c(400, 160);
    cairo_translate(c.cr(), 200, 80);
    cairo_rotate(c.cr(), -0.06);
    label(c.cr(), "SICK!!", "en", 96, 0, 0, 380, hex(0x7CF0FF));
    writePng(out, "assets/shared/images/sick.png", c);
}

}  // namespace

// Only registers the functions; nothing is drawn here. None of them reads a file that another
// writes, so their order in the list does not matter to the pictures. The second argument is
// ignored.
void addMenuJobs(std::vector<Job>& jobs, const std::string&)
{
    jobs.push_back({"menus", "title", title, 2});
    jobs.push_back({"menus", "alphabet", alphabet, 1});
    jobs.push_back({"menus", "backgrounds", menuBackgrounds, 0.5});
    jobs.push_back({"menus", "menus", menus, 1.5});
    jobs.push_back({"menus", "characters", menuCharacters, 1.5});
    jobs.push_back({"menus", "glorps", glorps, 2});
    jobs.push_back({"menus", "overlays", overlays, 1});
    jobs.push_back({"menus", "pause", pause, 0.5});
    jobs.push_back({"menus", "dialogue", dialogueArt, 2});
    jobs.push_back({"menus", "layout", layoutSick, 0.1});
}

}  // namespace gen
