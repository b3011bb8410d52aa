// Stage pictures: one painter per stage, in the flat outlined style of the characters.

#include <cmath>
#include <cstdio>
#include <functional>

#include "Art.h"
#include "Figure.h"
#include "Gen.h"

namespace gen {

namespace {

// Paints the stage backdrops, floors, curtains and props with cairo, and ends by queuing the
// painters as jobs. Small helpers draw one motif each, and larger painters stack them, so the
// order of calls is the depth: what is drawn later covers what came before. Single images go
// through picture(), which makes a canvas, runs a painter and writes a PNG, while the haunted
// house and the dancer collect their frames in an Atlas. Random details come from an Rng built
// from a fixed seed inside each painter, so no random state passes between them. The paint flag
// selects the second colour set and, in some pictures, adds brush strokes on top.
void vgradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double w, double alpha = 1)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Traces a ridge as two sine waves and closes it along the bottom edge, so everything below the
// ridge is filled. The weights 0.6 and 0.4 add up to 1, which keeps the ridge within amp of base:
// base 840 and amp 50 stay between 790 and 890.
void hills(cairo_t* cr, double w, double h, double base, double amp, Rgb c, uint64_t seed, double outline = 5)
{
    Rng rng(seed);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // The seed decides where the ridge starts in its wave and how wide the wave is. A draw of 0.5
    // for freq gives 0.003, a main wave of about 2094 pixels, so a picture shows roughly one broad
    // hill with smaller bumps on it.
    double phase = rng.uniform() * 6, freq = 0.002 + rng.uniform() * 0.002;
    for (double x = 0; x <= w; x += 16)
        cairo_line_to(cr, x, base - amp * (0.6 * std::sin(x * freq + phase) + 0.4 * std::sin(x * freq * 2.7 + phase)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillOutline(cr, c, outline);
}

void stars(cairo_t* cr, double w, double h, int n, uint64_t seed, double alpha = 0.8)
{
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, rng.uniform() * w, rng.uniform() * h, 1 + rng.uniform() * 2.5, 0, 2 * M_PI);
        setColor(cr, {1, 1, 0.9}, alpha * (0.4 + 0.6 * rng.uniform()));
        cairo_fill(cr);
    }
}

// Lays five faint discs under the solid one. Each smaller disc falls inside the larger ones, so
// their alpha builds up towards the rim: for r 90 the radii run from 144 down to about 101, and
// the innermost ring reaches about 0.27. The solid disc must come last to cover the built-up
// middle.
void moon(cairo_t* cr, double x, double y, double r, Rgb c)
{
    for (int i = 5; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * (1 + i * 0.12), 0, 2 * M_PI);
        setColor(cr, c, 0.06);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fillOutline(cr, c, 5);
}

// Fills the width with a row of houses standing on ground, from left to right. The order and
// number of random draws here are a contract: kessar() replays them to find the same windows, so
// adding, removing or reordering a draw shifts its lit windows off the houses.
void buildings(cairo_t* cr, double w, double ground, Rgb c, Rgb windowCol, uint64_t seed, double minH, double maxH,
               double windowAlpha = 1)
{
    Rng rng(seed);
    // The row starts left of the canvas and runs until x passes w, so the houses at both ends may
    // be cut by the edges and leave no bare margin.
    double x = -20;
    while (x < w) {
        double bw = 120 + rng.uniform() * 160, bh = minH + rng.uniform() * (maxH - minH);
        // The extra 10 pixels push the foot of the house below ground, where a floor or the canvas
        // edge can hide the lower outline.
        cairo_rectangle(cr, x, ground - bh, bw, bh + 10);
        fillOutline(cr, shade(c, 0.85 + rng.uniform() * 0.3), 5);
        // Rows start 24 below the roof and stop 40 above the ground. A column must start more than
        // 30 before the right wall, so a 20 wide window keeps at least 10 pixels of wall beside
        // it. A house 200 wide gets columns at 18, 56, 94 and 132. The chance is drawn for each
        // cell, lit or not.
        for (double wy = ground - bh + 24; wy < ground - 40; wy += 46)
            for (double wx = x + 18; wx < x + bw - 30; wx += 38)
                if (rng.chance(0.55)) {
                    cairo_rectangle(cr, wx, wy, 20, 26);
                    setColor(cr, windowCol, windowAlpha);
                    cairo_fill(cr);
                }
        x += bw + rng.uniform() * 20;
    }
}

// Draws the floor from y0 to the bottom edge, then gathers the board seams in one path and strokes
// them together. With y0 30 and h 600 the seams lie at 70, 130 and so on to 550.
void floorBoards(cairo_t* cr, double w, double h, double y0, Rgb c)
{
    cairo_rectangle(cr, 0, y0, w, h - y0);
    fillOutline(cr, c, 6);
    for (double y = y0 + 40; y < h; y += 60) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_set_line_width(cr, 3);
    setColor(cr, shade(c, 0.75));
    cairo_stroke(cr);
}

// Draws two mirrored drapes and then a valance over their tops, leaving the middle unpainted so
// that the stage can show there. Each drape is 420 wide at the top and 160 at the bottom; at w
// 2600 the opening widens from 420..2180 to 160..2440.
void curtains(cairo_t* cr, double w, double h, Rgb c)
{
    for (int side = 0; side < 2; ++side) {
        // The right drape uses the left one's offsets measured from w: x0 + 120 is w - 300, x0 +
        // 60 is w - 360 and x0 + 260 is w - 160. A change to one branch needs the same change in
        // the other.
        double x0 = side ? w - 420 : 0;
        cairo_new_path(cr);
        if (side) {
            cairo_move_to(cr, w, 0);
            cairo_line_to(cr, x0, 0);
            cairo_curve_to(cr, x0 + 120, h * 0.4, x0 + 60, h * 0.7, x0 + 260, h);
            cairo_line_to(cr, w, h);
        } else {
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 420, 0);
            cairo_curve_to(cr, 300, h * 0.4, 360, h * 0.7, 160, h);
            cairo_line_to(cr, 0, h);
        }
        cairo_close_path(cr);
        fillOutline(cr, c, 8);
        // Four folds hang 80 apart and drift 40 towards the outer edge on their way down,
        // following the way the drape narrows. They are stroked as one path.
        for (int k = 1; k < 5; ++k) {
            double fx = side ? w - k * 80 : k * 80;
            cairo_move_to(cr, fx, 0);
            cairo_curve_to(cr, fx + (side ? 20 : -20), h * 0.4, fx, h * 0.7, fx + (side ? 40 : -40), h);
        }
        cairo_set_line_width(cr, 6);
        setColor(cr, shade(c, 0.7));
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 0, w, 110);
    fillOutline(cr, shade(c, 0.85), 8);
    // Since y grows downwards, the arc from 0 to pi is the lower half of a circle. Radius 45 and
    // step 90 make neighbouring scallops meet exactly; the last one may run past the right edge.
    for (double x = 0; x < w; x += 90) {
        cairo_new_path(cr);
        cairo_arc(cr, x + 45, 110, 45, 0, M_PI);
        fillOutline(cr, shade(c, 0.85), 6);
    }
}

void lanterns(cairo_t* cr, double w, double y, Rgb c, uint64_t seed)
{
    Rng rng(seed);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w * 0.3, y + 60, w * 0.7, y + 60, w, y);
    cairo_set_line_width(cr, 4);
    setColor(cr, {0.1, 0.08, 0.12});
    cairo_stroke(cr);
    for (double x = 80; x < w; x += 160 + rng.uniform() * 60) {
        double t = x / w;
        // This follows the sag of the cable above. A cubic curve with both inner points 60 lower
        // sags by 3 * 60 * t * (1 - t), which is the 180 that 4 * 60 * 0.75 gives, or 45 in the
        // middle. Taking t as x / w is a close approximation, because the inner points sit at 0.3
        // and 0.7 instead of at thirds. The final 20 hangs the lantern below the cable. Changing
        // the curve means changing this line too.
        double ly = y + 4 * 60 * t * (1 - t) * 0.75 + 20;
        for (int i = 4; i >= 1; --i) {
            cairo_new_path(cr);
            cairo_arc(cr, x, ly + 20, 22 + i * 10, 0, 2 * M_PI);
            setColor(cr, c, 0.07);
            cairo_fill(cr);
        }
        roundedRect(cr, x - 18, ly, 36, 44, 14);
        fillOutline(cr, c, 4);
    }
}

// Sizes each tree from one value s, so trunk and crown keep their proportions. The crown is
// centred 1.3 s above the ground with radius 0.5 s, so it reaches down to 0.8 s and hides the top
// of the 1.2 s trunk. With size 160 and a draw of 0.5, s is 152.
void trees(cairo_t* cr, double w, double ground, Rgb trunk, Rgb leaves, uint64_t seed, double size)
{
    Rng rng(seed);
    for (double x = 40; x < w; x += size * (1.2 + rng.uniform())) {
        double s = size * (0.7 + rng.uniform() * 0.5);
        cairo_rectangle(cr, x - s * 0.08, ground - s * 1.2, s * 0.16, s * 1.2);
        fillOutline(cr, trunk, 5);
        cairo_new_path(cr);
        cairo_arc(cr, x, ground - s * 1.3, s * 0.5, 0, 2 * M_PI);
        fillOutline(cr, leaves, 5);
    }
}

void petals(cairo_t* cr, double w, double h, int n, Rgb c, uint64_t seed)
{
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // Each petal is a circle squashed to 55 percent in its own turned frame. The squash has to
        // come after the turn, or the petals would be skewed and not simply tilted. Save and
        // restore stop the transforms from piling up from one petal to the next.
        cairo_save(cr);
        cairo_translate(cr, rng.uniform() * w, rng.uniform() * h);
        cairo_rotate(cr, rng.uniform() * 6);
        cairo_scale(cr, 1, 0.55);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 8 + rng.uniform() * 6, 0, 2 * M_PI);
        setColor(cr, c, 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void paintStrokes(cairo_t* cr, double w, double h, int n, uint64_t seed, double alpha)
{
    Rng rng(seed);
    const uint32_t pal[] = {0xE04A6A, 0x7A5AC8, 0x2AC0C0, 0xF0C040, 0x57B692, 0xF08A2C};
    for (int i = 0; i < n; ++i) {
        double x = rng.uniform() * w, y = rng.uniform() * h, len = 80 + rng.uniform() * 260;
        // Half a turn covers all directions a stroke can take. The inner curve points are moved 30
        // up and 30 down, which bends the stroke into a slight S.
        double a = rng.uniform() * M_PI;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + std::cos(a) * len * 0.3, y + std::sin(a) * len * 0.3 - 30,
                       x + std::cos(a) * len * 0.7, y + std::sin(a) * len * 0.7 + 30, x + std::cos(a) * len,
                       y + std::sin(a) * len);
        cairo_set_line_width(cr, 14 + rng.uniform() * 30);
        // The 6 must stay equal to the number of colours in pal; a larger value would read past
        // the array, a smaller one would leave colours out.
        setColor(cr, hex(pal[rng.next() % 6]), alpha);
        cairo_stroke(cr);
    }
}

// Gives the painter a fresh canvas and its size as doubles, then writes the result. The painter
// runs before this returns, which is why callers may pass lambdas that capture their locals by
// reference.
void picture(Output& out, const std::string& rel, int w, int h, const std::function<void(cairo_t*, double, double)>& f)
{
    Canvas c(w, h);
    f(c.cr(), w, h);
    writePng(out, rel, c);
}

// --- the main stage and its painted twin (also copied for the layout screen) -------------

void stageBack(cairo_t* cr, double w, double h, bool paint)
{
    vgradient(cr, 0, h, paint ? hex(0x4A2A6A) : hex(0x1E2238), paint ? hex(0xC86A8A) : hex(0x3A3458), w);
    stars(cr, w, h * 0.5, 120, 3);
    buildings(cr, w, h * 0.78, paint ? hex(0x3A2450) : hex(0x2A2A44), hex(0xFFD88A), 5, 180, 420, 0.8);
    lanterns(cr, w, h * 0.18, paint ? hex(0xFF8AC8) : hex(0xFFB84A), 9);
    if (paint)
        paintStrokes(cr, w, h, 40, 17, 0.35);
}

void stageFront(cairo_t* cr, double w, double h, bool paint)
{
    floorBoards(cr, w, h, 30, paint ? hex(0x8A5A9A) : hex(0x6A4A3A));
    // This edge strip reaches 40 down while the boards start at 30, so it covers the upper outline
    // of the floor.
    cairo_rectangle(cr, 0, 0, w, 40);
    fillOutline(cr, paint ? hex(0xE04A6A) : hex(0x8A6A4A), 6);
}

void addStage(Output& out, const std::string& lib, const std::string& folder, bool paint)
{
    const std::string base = "assets/" + lib + "/images/" + folder + "/";
    picture(out, base + "stageback.png", 2600, 1400, [paint](cairo_t* cr, double w, double h) { stageBack(cr, w, h, paint); });
    picture(out, base + "stagefront.png", 2400, 600, [paint](cairo_t* cr, double w, double h) { stageFront(cr, w, h, paint); });
    picture(out, base + "stagecurtains.png", 2600, 1400,
            [paint](cairo_t* cr, double w, double h) { curtains(cr, w, h, paint ? hex(0x6A3A9A) : hex(0x9A2A3A)); });
}

void stages(Output& out)
{
    addStage(out, "week1", "stage", false);
    addStage(out, "week1", "stagePaint", true);
}

void layoutCopies(Output& out)
{
    // The gameplay layout screen reads its own copies from the shared library.
    const std::string base = "assets/shared/images/";
    picture(out, base + "stageback.png", 2600, 1400, [](cairo_t* cr, double w, double h) { stageBack(cr, w, h, false); });
    picture(out, base + "stagefront.png", 2400, 600, [](cairo_t* cr, double w, double h) { stageFront(cr, w, h, false); });
    picture(out, base + "stagecurtains.png", 2600, 1400,
            [](cairo_t* cr, double w, double h) { curtains(cr, w, h, hex(0x9A2A3A)); });
}

// --- the haunted house (an atlas with its lightning frames) --------------------------------

void house(cairo_t* cr, double w, double h, double flash, bool paint)
{
    vgradient(cr, 0, h, mix(paint ? hex(0x2A1A4A) : hex(0x101828), hex(0xE0E8FF), flash),
              mix(paint ? hex(0x6A3A7A) : hex(0x2A3A48), hex(0xC0C8E0), flash), w);
    moon(cr, w * 0.78, h * 0.2, 90, mix(hex(0xF0F0D0), {1, 1, 1}, flash));
    hills(cr, w, h, h * 0.78, 60, mix(hex(0x1E2A24), hex(0x8A9AA0), flash * 0.6), 31);
    trees(cr, w, h * 0.8, hex(0x2A1E18), mix(hex(0x2A4A34), hex(0x9AB0A0), flash * 0.5), 33, 160);
    // The house.
    const double hx = w * 0.32, hy = h * 0.22, hw = w * 0.36, hh = h * 0.6;
    cairo_rectangle(cr, hx, hy + hh * 0.3, hw, hh * 0.7);
    fillOutline(cr, mix(hex(0x4A3A5A), hex(0xB0A8C0), flash), 7);
    // The eaves stand out 40 past each wall and sit 0.02 hh below the wall top, about 14 pixels at
    // this size, so the roof covers the upper outline of the walls.
    cairo_move_to(cr, hx - 40, hy + hh * 0.32);
    cairo_line_to(cr, hx + hw / 2, hy);
    cairo_line_to(cr, hx + hw + 40, hy + hh * 0.32);
    cairo_close_path(cr);
    fillOutline(cr, mix(hex(0x2A1E34), hex(0x8A80A0), flash), 7);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, hx + 60 + i * (hw - 160) / 2, hy + hh * 0.45, 80, 110);
        fillOutline(cr, paint ? hex(0xFF8AC8) : hex(0xFFD86A), 5);
    }
    cairo_rectangle(cr, hx + hw / 2 - 60, hy + hh * 0.7, 120, hh * 0.3);
    fillOutline(cr, hex(0x2A1A14), 6);
    cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
    fillOutline(cr, mix(hex(0x2A2A20), hex(0x8A8A80), flash * 0.5), 6);
    // The bolt shows at strengths 1.0 and 0.6 but not at 0.2, so the last two strike frames are
    // afterglow alone.
    if (flash > 0.5) {
        cairo_move_to(cr, w * 0.15, 0);
        cairo_line_to(cr, w * 0.18, h * 0.2);
        cairo_line_to(cr, w * 0.14, h * 0.22);
        cairo_line_to(cr, w * 0.2, h * 0.5);
        cairo_set_line_width(cr, 10);
        setColor(cr, {1, 1, 1});
        cairo_stroke(cr);
    }
    if (paint)
        paintStrokes(cr, w, h, 24, 37, 0.3);
}

void halloween(Output& out, bool paint)
{
    const int w = 2000, h = 1200;
    Atlas atlas;
    Canvas calm(w, h);
    house(calm.cr(), w, h, 0, paint);
    atlas.add("halloweem bg0000", calm);
    // Six frames fade in pairs: 1.0, 1.0, 0.6, 0.6, 0.2, 0.2. The name joins a fixed 000 to i,
    // which gives four digits only while i is below 10.
    for (int i = 0; i < 6; ++i) {
        Canvas c(w, h);
        house(c.cr(), w, h, i < 2 ? 1.0 : (i < 4 ? 0.6 : 0.2), paint);
        atlas.add("halloweem bg lightning strike000" + std::to_string(i), c);
    }
    atlas.write(out, paint ? "assets/week2/images/halloweenPaint/halloween_bg" : "assets/week2/images/halloween_bg");
}

// --- the train line -----------------------------------------------------------------------

void kessar(Output& out, const std::string& folder, bool paint)
{
    const std::string base = "assets/week3/images/" + folder + "/";
    const Rgb skyTop = paint ? hex(0x5A2A7A) : hex(0x2A3A6A), skyBot = paint ? hex(0xFF9A7A) : hex(0xE08A5A);
    picture(out, base + "sky.png", 2200, 900, [&](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, skyTop, skyBot, w);
        moon(cr, w * 0.2, h * 0.25, 70, hex(0xFFE8B0));
        if (paint)
            paintStrokes(cr, w, h, 20, 41, 0.3);
    });
    picture(out, base + "city.png", 2200, 800, [&](cairo_t* cr, double w, double h) {
        // These windows are the unlit ones. The seed 43, the heights 200 to 700, the ground at h
        // and the 2200 by 800 canvas are all repeated for the win pictures below, and must stay
        // equal for the lit windows to land on these.
        buildings(cr, w, h, paint ? hex(0x4A2A5A) : hex(0x2A2A40), hex(0x3A3A50), 43, 200, 700);
    });
    const uint32_t winCol[5] = {0x31A2FD, 0x31FD8C, 0xFB33F5, 0xFD4531, 0xFBA633};
    for (int i = 0; i < 5; ++i)
        picture(out, base + "win" + std::to_string(i) + ".png", 2200, 800, [&, i](cairo_t* cr, double w, double h) {
            // Only the lit windows of the city picture: the same random sequence as buildings()
            // with seed 43 (width, height, shade, then one draw per window).
            Rng rng(43);
            double x = -20;
            while (x < w) {
                // 200 + 500 is minH 200 plus the span up to maxH 700 from the city call. Draws of
                // 0.5 give a house 200 wide and 450 high in both places. The value thrown away
                // next stands for the shade draw, which has no use here but must still be
                // consumed.
                double bw = 120 + rng.uniform() * 160, bh = 200 + rng.uniform() * 500;
                (void)rng.uniform();
                for (double wy = h - bh + 24; wy < h - 40; wy += 46)
                    for (double wx = x + 18; wx < x + bw - 30; wx += 38)
                        if (rng.chance(0.55)) {
                            cairo_rectangle(cr, wx, wy, 20, 26);
                            setColor(cr, hex(winCol[i]));
                            cairo_fill(cr);
                        }
                // The gap is a draw of its own at the end of each house. Without it every later
                // house would start from the wrong place in the sequence.
                x += bw + rng.uniform() * 20;
            }
        });
    picture(out, base + "behindTrain.png", 2400, 1000, [&](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.3, w, h * 0.7);
        fillOutline(cr, paint ? hex(0x6A4A7A) : hex(0x4A4A58), 6);
        for (double x = 0; x < w; x += 60) {
            cairo_rectangle(cr, x, h * 0.42, 30, 12);
            setColor(cr, hex(0x2A2A30));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, h * 0.39, w, 8);
        setColor(cr, hex(0xA0A0B0));
        cairo_fill(cr);
    });
    picture(out, base + "train.png", 2600, 420, [&](cairo_t* cr, double w, double h) {
        // Cars are 400 wide with 20 between them. At w 2600 they start at 10, 430 and so on to
        // 2110, so the sixth ends at 2510, inside the canvas.
        for (double x = 10; x < w - 300; x += 420) {
            roundedRect(cr, x, 20, 400, h - 80, 24);
            fillOutline(cr, paint ? hex(0xE04A6A) : hex(0xB04A3A), 8);
            for (double wx = x + 30; wx < x + 360; wx += 90) {
                roundedRect(cr, wx, 60, 60, 80, 10);
                fillOutline(cr, hex(0xFFE0A0), 5);
            }
            // The wheels come after the body and overlap its lower edge: the body ends at h - 60
            // and the wheels reach from h - 86 to h - 14.
            for (double wx : {x + 70, x + 330}) {
                cairo_new_path(cr);
                cairo_arc(cr, wx, h - 50, 36, 0, 2 * M_PI);
                fillOutline(cr, hex(0x2A2A30), 6);
            }
        }
    });
    picture(out, base + "street.png", 2400, 1300, [&](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.36, w, h * 0.64);
        fillOutline(cr, paint ? hex(0x7A5A8A) : hex(0x5A5A68), 6);
        cairo_rectangle(cr, 0, h * 0.33, w, 30);
        fillOutline(cr, hex(0xC0C0C8), 5);
        lanterns(cr, w, h * 0.05, hex(0xFFC870), 47);
    });
}

// --- the persona's stages -----------------------------------------------------------------

void week4Stages(Output& out)
{
    const std::string base = "assets/week4/images/";
    picture(out, base + "vessaStage/vessaDBG.png", 2400, 1400, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x05040A), hex(0x1A1028), w);
        stars(cr, w, h, 80, 51, 0.3);
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h * 0.55, 300, 0, 2 * M_PI);
        setColor(cr, hex(0x2A1A40), 0.5);
        cairo_fill(cr);
    });
    picture(out, base + "vessaStage/vessaBG.png", 2400, 1400, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0xF4E8D8), hex(0xE8D0C0), w);
        paintStrokes(cr, w, h, 70, 53, 0.45);
        for (double x = 120; x < w; x += 420) {
            cairo_rectangle(cr, x, h * 0.2, 280, 360);
            fillOutline(cr, hex(0xFFF8F0), 8, hex(0x8A6A4A));
        }
    });
    picture(out, base + "vessaStage/vessaFG.png", 2600, 1400, [](cairo_t* cr, double w, double h) {
        floorBoards(cr, w, h, h * 0.49, hex(0xB08A6A));
        paintStrokes(cr, w, h * 0.5, 10, 55, 0.0);
        Rng rng(56);
        for (int i = 0; i < 12; ++i) {
            cairo_save(cr);
            cairo_translate(cr, rng.uniform() * w, h * 0.55 + rng.uniform() * h * 0.4);
            cairo_scale(cr, 1, 0.4);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 30 + rng.uniform() * 40, 0, 2 * M_PI);
            const uint32_t pal[] = {0xE04A6A, 0x7A5AC8, 0x2AC0C0, 0xF0C040};
            setColor(cr, hex(pal[i % 4]), 0.8);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });
    picture(out, base + "vessaStage/Gensokyo_Background.png", 1200, 700, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x7AC8F0), hex(0xF0E8C8), w);
        hills(cr, w, h, h * 0.7, 60, hex(0x6AA870), 61, 3);
        hills(cr, w, h, h * 0.85, 40, hex(0x4A8A58), 62, 3);
    });
    picture(out, base + "vessaStage/Gensokyo_Foreground.png", 1300, 800, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.575, w, h * 0.425);
        fillOutline(cr, hex(0x8AB060), 3);
        petals(cr, w, h * 0.575, 30, hex(0xFFC0D8), 63);
    });
    picture(out, base + "vessaStage/vesKnightBG.png", 2400, 1300, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0xFFF0C0), hex(0xFF9A5A), w);
        // Sixteen rays stand pi / 8 apart, about 0.39, and each is 0.1 wide, so gaps of about 0.29
        // remain. Their length w takes the outer ends far beyond the corners, so no ray ends in
        // view.
        for (int i = 0; i < 16; ++i) {
            cairo_move_to(cr, w / 2, h * 0.4);
            double a = i * M_PI / 8;
            cairo_line_to(cr, w / 2 + std::cos(a) * w, h * 0.4 + std::sin(a) * w);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.1) * w, h * 0.4 + std::sin(a + 0.1) * w);
            cairo_close_path(cr);
            setColor(cr, {1, 1, 1}, 0.25);
            cairo_fill(cr);
        }
        hills(cr, w, h, h * 0.8, 50, hex(0xC86A3A), 65);
    });
    picture(out, base + "vessaStage/vesKnightFG.png", 2600, 1400, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.49, w, h * 0.51);
        fillOutline(cr, hex(0xE0C0A0), 6);
        // The lines lean 120 to the left on their way down. One that starts at the right edge, x
        // 2600, ends at 2480, so the loop has to go past w or the lower right corner would stay
        // empty.
        for (double x = 0; x < w + 400; x += 200) {
            cairo_move_to(cr, x, h * 0.49);
            cairo_line_to(cr, x - 120, h);
        }
        cairo_set_line_width(cr, 4);
        setColor(cr, hex(0xB89A80));
        cairo_stroke(cr);
    });
    picture(out, base + "vessaStage/Saigyou_Ayakashi.png", 2400, 1400, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x2A1A3A), hex(0x8A4A7A), w);
        moon(cr, w * 0.7, h * 0.2, 110, hex(0xFFE8F0));
        // The great blossom tree.
        cairo_move_to(cr, w * 0.45, h);
        cairo_curve_to(cr, w * 0.47, h * 0.6, w * 0.4, h * 0.4, w * 0.5, h * 0.25);
        cairo_curve_to(cr, w * 0.55, h * 0.4, w * 0.52, h * 0.6, w * 0.56, h);
        cairo_close_path(cr);
        fillOutline(cr, hex(0x3A2428), 8);
        Rng rng(67);
        for (int i = 0; i < 40; ++i) {
            cairo_new_path(cr);
            // Blossoms scatter around the tip of the trunk and hide it. Across, a draw of 0 gives
            // 0.15 w and a draw of 1 gives 0.85 w, or 360 to 2040 here. The ground strip follows
            // later and covers the foot of the tree.
            cairo_arc(cr, w * 0.5 + (rng.uniform() - 0.5) * w * 0.7, h * 0.25 + (rng.uniform() - 0.5) * h * 0.35,
                      60 + rng.uniform() * 80, 0, 2 * M_PI);
            setColor(cr, mix(hex(0xFFB0D0), hex(0xFFE0F0), rng.uniform()), 0.85);
            cairo_fill(cr);
        }
        petals(cr, w, h, 120, hex(0xFFD0E4), 68);
        cairo_rectangle(cr, 0, h * 0.85, w, h * 0.15);
        fillOutline(cr, hex(0x3A2A3A), 6);
    });

    const std::string es = base + "extraStage/";
    picture(out, es + "FrigidCapital_Background.png", 2200, 1200, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x8AB8E8), hex(0xE8F4FF), w);
        buildings(cr, w, h * 0.85, hex(0xB8D0E8), hex(0xFFFFFF), 71, 200, 600, 0.7);
        // Drawn after the houses and over the full height, the pale dots lie in front of the city
        // as well as the sky.
        stars(cr, w, h, 200, 72, 0.9);
    });
    picture(out, es + "FrigidCapital_Foreground.png", 2600, 1400, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.52, w, h * 0.48);
        fillOutline(cr, hex(0xF4FAFF), 6, hex(0x5A7A9A));
        hills(cr, w, h, h * 0.56, 20, hex(0xE0EEFA), 73);
    });
    for (int k = 1; k <= 4; ++k)
        picture(out, es + "cameos" + std::to_string(k) + ".png", 700, 500, [k](cairo_t* cr, double w, double h) {
            // A little crowd of silhouettes cheering at the edge of the stage.
            Rng rng(uint64_t(80 + k));
            for (int i = 0; i < 4; ++i) {
                double x = 90 + i * 160, s = 0.8 + rng.uniform() * 0.4;
                cairo_new_path(cr);
                // The head is centred 260 s up with radius 50 s, so it rests exactly on the body,
                // whose top is at 210 s. For s 1 on this canvas the head spans 190 to 290 and the
                // body 290 to 500.
                cairo_arc(cr, x, h - 260 * s, 50 * s, 0, 2 * M_PI);
                fillOutline(cr, mix(hex(0x3A3050), hex(0x7A5AC8), rng.uniform()), 5);
                roundedRect(cr, x - 55 * s, h - 210 * s, 110 * s, 210 * s, 30 * s);
                fillOutline(cr, mix(hex(0x3A3050), hex(0xE04A6A), rng.uniform()), 5);
            }
            (void)w;
        });
    picture(out, es + "Back_Sky.png", 2400, 1300, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x140A20), hex(0x5A1A3A), w);
        stars(cr, w, h, 220, 91);
        moon(cr, w * 0.5, h * 0.3, 140, hex(0xE04A6A));
    });
    picture(out, es + "Middle2.png", 2400, 1100, [](cairo_t* cr, double w, double h) {
        hills(cr, w, h, h * 0.55, 120, hex(0x2A1A34), 92);
    });
    picture(out, es + "Middle1.png", 2400, 1100, [](cairo_t* cr, double w, double h) {
        hills(cr, w, h, h * 0.7, 80, hex(0x3A2240), 93);
        // Thorny vines.
        Rng rng(94);
        for (int i = 0; i < 14; ++i) {
            double x = rng.uniform() * w;
            cairo_move_to(cr, x, h);
            // The two inner points pull 80 to the right and then 80 to the left, which gives each
            // vine its twist as it climbs from the bottom edge.
            cairo_curve_to(cr, x + 80, h * 0.7, x - 80, h * 0.5, x + 30, h * 0.35);
            cairo_set_line_width(cr, 12);
            setColor(cr, hex(0x1A0E20));
            cairo_stroke(cr);
        }
    });
    picture(out, es + "Front.png", 2600, 1400, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, h * 0.43, w, h * 0.57);
        fillOutline(cr, hex(0x2A1E30), 6);
        cairo_rectangle(cr, 0, h * 0.43, w, 20);
        setColor(cr, hex(0x8AD04A));
        cairo_fill(cr);
    });
    picture(out, es + "ExtraStage.png", 2400, 1400, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x0A0A1A), hex(0x2A0A2A), w);
        for (int r = 0; r < 8; ++r) {
            cairo_new_path(cr);
            cairo_arc(cr, w / 2, h * 0.45, 120 + r * 90, 0, 2 * M_PI);
            cairo_set_line_width(cr, 6);
            // The rings fade outwards from 0.25 to 0.075 at r 7. The formula reaches zero at r 10,
            // which limits how many rings can be added.
            setColor(cr, hex(0xE04A6A), 0.25 - r * 0.025);
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
        fillOutline(cr, hex(0x1A1424), 6);
    });
    const std::string gm = es + "glassmere/";
    picture(out, gm + "Emptiness_BG.png", 2200, 1300, [](cairo_t* cr, double w, double h) {
        vgradient(cr, 0, h, hex(0x000000), hex(0x1A0008), w);
    });
    picture(out, gm + "Flesh_Background.png", 2200, 1300, [](cairo_t* cr, double w, double h) {
        Rng rng(101);
        for (int i = 0; i < 30; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, rng.uniform() * w, rng.uniform() * h, 80 + rng.uniform() * 160, 0, 2 * M_PI);
            setColor(cr, mix(hex(0x5A0A1A), hex(0x9A2A3A), rng.uniform()), 0.5);
            cairo_fill(cr);
        }
    });
    picture(out, gm + "CrimsonHeart.png", 2200, 1300, [](cairo_t* cr, double w, double h) {
        // A stained-glass heart in the middle.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.42);
        cairo_scale(cr, 3.2, 3.2);
        cairo_move_to(cr, 0, 60);
        cairo_curve_to(cr, -110, -10, -60, -90, 0, -40);
        cairo_curve_to(cr, 60, -90, 110, -10, 0, 60);
        cairo_close_path(cr);
        // Cairo transforms points as they are added and keeps the path through a restore. The
        // heart therefore stays enlarged 3.2 times, while the outline is drawn at its plain width
        // of 14; restoring after the outline would make it about 45 wide.
        cairo_restore(cr);
        fillOutline(cr, hex(0xC01A3A), 14);
        cairo_move_to(cr, w / 2, h * 0.3);
        cairo_line_to(cr, w / 2 - 60, h * 0.45);
        cairo_line_to(cr, w / 2 + 40, h * 0.52);
        cairo_set_line_width(cr, 8);
        setColor(cr, hex(0x2A0008));
        cairo_stroke(cr);
    });
    picture(out, gm + "Flesh_Foreground.png", 2600, 1400, [](cairo_t* cr, double w, double h) {
        hills(cr, w, h, h * 0.55, 60, hex(0x4A0A14), 103);
    });
}

// The dancer prop of the week-4 library (no stage places it; the class is still complete).
void limoDancer(Output& out)
{
    Atlas a;
    Look look = characterLook("gf");
    look.hair = hex(0xF06AB0);
    look.shirt = hex(0xF06AB0);
    look.accent = hex(0xFFFFFF);
    look.scale = 0.8;
    for (int i = 0; i < 30; ++i) {
        const auto [side, t] = swayAt(i);
        Pose p;
        p.lean = side * 0.15 * t;
        p.dx = side * 10 * t;
        p.bob = 8 * t;
        // The arm on the side of the sway rises with t and the other rests at 0.6. With side -1
        // and t 1 the left arm is at 2.4, the lean at -0.15 and dx at -10.
        p.armL = 0.4 + (side < 0 ? 2.0 * t : 0.2);
        p.armR = 0.4 + (side > 0 ? 2.0 * t : 0.2);
        Canvas c(360, 420);
        drawFigure(c.cr(), look, p, 180, 400);
        requireInside(c, "limo dancer");
        char name[64];
        std::snprintf(name, sizeof name, "bg dancer sketch PINK%04d", i);
        a.add(name, c);
    }
    a.write(out, "assets/week4/images/limo/limoDancer");
}

}  // namespace

// Registers the painters as separate jobs that share no canvas or random state. Those that take
// more than the Output are wrapped in lambdas that fix the variant; for kessar the folder name and
// the paint flag are given separately and have to agree.
void addStageJobs(std::vector<Job>& jobs, const std::string&)
{
    jobs.push_back({"stages", "stage", stages, 3});
    jobs.push_back({"stages", "layout", layoutCopies, 2});
    jobs.push_back({"stages", "halloween", [](Output& o) { halloween(o, false); }, 4});
    jobs.push_back({"stages", "halloweenPaint", [](Output& o) { halloween(o, true); }, 4});
    jobs.push_back({"stages", "kessar", [](Output& o) { kessar(o, "kessar", false); }, 3});
    jobs.push_back({"stages", "kessarPaint", [](Output& o) { kessar(o, "kessarPaint", true); }, 3});
    jobs.push_back({"stages", "week4", week4Stages, 6});
    jobs.push_back({"stages", "limoDancer", limoDancer, 0.5});
}

}  // namespace gen
