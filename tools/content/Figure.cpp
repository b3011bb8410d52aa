/*
 * Draws a cartoon character with cairo from a Look, which holds proportions, colours and hair, and
 * a Pose, which holds joint angles, expression and fade. Poses come from singPose or from blending
 * two with lerp, while swayAt gives the side and strength of an idle sway for a frame number.
 * drawFigure sets up a space with its origin on the ground, paints the body from back to front and
 * calls drawHead between the torso and the front arm. The drawing functions share no state but the
 * cairo context, whose transform they save and restore, so paint order alone decides what covers
 * what.
 */
#include "Figure.h"

#include <cmath>

namespace gen {

namespace {

const Rgb kMiss{0.42, 0.36, 0.78};

// The tint colour is shaded by the mean of the original channels, so light and dark parts stay
// distinct: black gets a factor of 0.8, mid grey 1.0, white 1.2. The weight given to mix is 0.7 at
// a full tint, and t of 0 or less returns the colour unchanged.
Rgb tinted(Rgb c, double t) { return t > 0 ? mix(c, shade(kMiss, 0.8 + 0.4 * (c.r + c.g + c.b) / 3), t * 0.7) : c; }

struct Pt
{
    double x, y;
};

Pt rot(Pt p, double a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

// Strokes one path twice, the wider outline first and the colour over it, which leaves 3.5 units
// of outline on each side. The first stroke must preserve the path for the second.
void limb(cairo_t* cr, Pt a, Pt b, Pt c, double w, Rgb col, Rgb out)
{
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    cairo_set_line_width(cr, w + 7);
    setColor(cr, out);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w);
    setColor(cr, col);
    cairo_stroke(cr);
}

void circle(cairo_t* cr, double x, double y, double r, Rgb fill, double lw, Rgb out)
{
    // Without a fresh path, cairo_arc would draw a line from any leftover current point to the
    // start of the circle.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fillOutline(cr, fill, lw, out);
}

}  // namespace

Pose lerp(const Pose& a, const Pose& b, double t)
{
    auto l = [t](double x, double y) { return x + (y - x) * t; };
    // Fields that cannot be blended, such as eyes and frown, come whole from the nearer pose and
    // switch at t = 0.5. A new continuous field needs its own line below, or it will jump there
    // too. t is not clamped.
    Pose p = t < 0.5 ? a : b;
    p.lean = l(a.lean, b.lean);
    p.bob = l(a.bob, b.bob);
    p.stretch = l(a.stretch, b.stretch);
    p.armL = l(a.armL, b.armL);
    p.armR = l(a.armR, b.armR);
    p.elbowL = l(a.elbowL, b.elbowL);
    p.elbowR = l(a.elbowR, b.elbowR);
    p.legSpread = l(a.legSpread, b.legSpread);
    p.headTilt = l(a.headTilt, b.headTilt);
    p.lookY = l(a.lookY, b.lookY);
    p.mouth = l(a.mouth, b.mouth);
    p.tint = l(a.tint, b.tint);
    p.fall = l(a.fall, b.fall);
    p.dx = l(a.dx, b.dx);
    p.dy = l(a.dy, b.dy);
    p.alpha = l(a.alpha, b.alpha);
    p.glow = l(a.glow, b.glow);
    return p;
}

Sway swayAt(int frame)
{
    // Integer division holds each step for two frames, and k runs 0 to 7 within a half of 15
    // frames, so the sine starts and ends at zero. Frame 20 gives k = 2, side 1 and about 0.78.
    // Frame 30 takes side -1 so that it equals frame 0 and closes the loop.
    const int k = frame == 30 ? 0 : (frame % 15) / 2;
    const int side = frame < 15 || frame == 30 ? -1 : 1;
    return {side, std::sin(M_PI * k / 7.0)};
}

// k is the strength of the pose, from 0 to 1. At 0 it is not a neutral stance: the mouth is open
// and some angles are already set. Fields left alone keep the defaults of Pose, and any dir other
// than 0, 2 or 3 sings down.
Pose singPose(int dir, double k)
{
    Pose p;
    p.mouth = 0.9;
    switch (dir) {
    case 0:  // left
        p.lean = -0.22 * k;
        // Goes from a resting 0.25 to 1.55 radians, almost horizontal; k = 0.5 gives 0.775 + 0.125
        // = 0.9.
        p.armL = 1.55 * k + 0.25 * (1 - k);
        p.elbowL = 0.05;
        p.armR = 0.5;
        p.dx = -10 * k;
        p.legSpread = 26;
        p.headTilt = -0.12 * k;
        break;
    case 3:  // right
        // Mirrors the left pose: lean, dx and headTilt change sign and the arms swap roles, so a
        // change to one case belongs in the other.
        p.lean = 0.22 * k;
        p.armR = 1.55 * k + 0.25 * (1 - k);
        p.elbowR = 0.05;
        p.armL = 0.5;
        p.dx = 10 * k;
        p.legSpread = 26;
        p.headTilt = 0.12 * k;
        break;
    case 2:  // up
        p.stretch = 1 + 0.08 * k;
        p.armL = 2.7 * k + 0.25 * (1 - k);
        p.armR = 0.6;
        p.elbowL = 0.1;
        p.lookY = -6 * k;
        p.dy = -8 * k;
        p.headTilt = -0.05;
        break;
    default:  // down
        // A positive bob lowers the hips while the feet stay put, and drawFigure turns the drop
        // into bent knees.
        p.bob = 34 * k;
        p.lean = 0.0;
        p.armL = 0.55 + 0.3 * k;
        p.armR = 0.55 + 0.3 * k;
        p.elbowL = p.elbowR = 0.9;
        p.legSpread = 34;
        p.lookY = 7 * k;
        p.stretch = 1 - 0.06 * k;
        break;
    }
    return p;
}

// x, y is the centre of the head and r its radius; everything inside is drawn around (0, 0) in
// multiples of r. facing is used as a sign, 1 for right and -1 for left, to shift features toward
// the face side.
void drawHead(cairo_t* cr, const Look& lk, const Pose& p, double x, double y, double r)
{
    const Rgb out{0.08, 0.06, 0.12};
    const double lw = std::max(3.0, r * 0.11);
    const double f = lk.facing;
    auto T = [&](Rgb c) { return tinted(c, p.tint); };
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, p.headTilt);
    // lookY is given for a head of radius 56, so this keeps the glance in proportion: -6 moves the
    // eyes of a head of radius 28 up by 3.
    const double s = r / 56.0;
    // Hair behind the head.
    switch (lk.hairStyle) {
    case HairStyle::Long:
        // Long and Bob hair is drawn in two parts: this mass, which the face then covers, and a
        // fringe after the eyes and mouth.
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 1.05, -r * 0.2);
        cairo_curve_to(cr, -r * 1.3, r * 1.3, -r * 0.4, r * 1.9, 0, r * 1.6);
        cairo_curve_to(cr, r * 0.4, r * 1.9, r * 1.3, r * 1.3, r * 1.05, -r * 0.2);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
        break;
    case HairStyle::Bob:
        roundedRect(cr, -r * 1.12, -r * 0.9, r * 2.24, r * 1.95, r * 0.6);
        fillOutline(cr, T(lk.hair), lw, out);
        break;
    default: break;
    }
    if (lk.hairStyle == HairStyle::Sheet) {
        // A ghost sheet: no face skin, a cloth dome with holes.
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 1.05, r * 1.2);
        cairo_curve_to(cr, -r * 1.2, -r * 1.4, r * 1.2, -r * 1.4, r * 1.05, r * 1.2);
        // Walks the hem from right to left, alternating between 0.95 r and 1.2 r to give the cloth
        // a jagged edge.
        for (int i = 0; i < 4; ++i)
            cairo_line_to(cr, r * 1.05 - (i + 0.5) * r * 0.525, r * (i % 2 ? 1.2 : 0.95));
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
    } else if (lk.hairStyle == HairStyle::Pumpkin) {
        cairo_save(cr);
        cairo_scale(cr, 1.25, 1.0);
        // The outline is stretched by the same scale, so its width is reduced first.
        circle(cr, 0, 0, r, T(lk.hair), lw / 1.2, out);
        cairo_restore(cr);
        for (double k : {-0.45, 0.0, 0.45}) {
            cairo_new_path(cr);
            cairo_move_to(cr, k * r, -r * 0.95);
            cairo_curve_to(cr, k * r * 1.8, -r * 0.2, k * r * 1.8, r * 0.3, k * r, r * 0.95);
            cairo_set_line_width(cr, lw * 0.6);
            setColor(cr, shade(T(lk.hair), 0.7));
            cairo_stroke(cr);
        }
        roundedRect(cr, -r * 0.12, -r * 1.35, r * 0.24, r * 0.45, r * 0.08);
        fillOutline(cr, T(hex(0x4C8A3A)), lw * 0.7, out);
    } else {
        circle(cr, 0, 0, r, T(lk.skin), lw, out);
        // Shade on the back of the head: a darker crescent inside the outline.
        cairo_save(cr);
        cairo_new_path(cr);
        // The clip stops at the inner edge of the outline. The shading circle reaches to 0.65 r
        // behind the centre, so only a crescent at the back of the head darkens.
        cairo_arc(cr, 0, 0, r - lw / 2, 0, 2 * M_PI);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, -f * r * 1.6, r * 0.35, r * 0.95, 0, 2 * M_PI);
        setColor(cr, shade(T(lk.skin), 0.85), 0.5);
        cairo_fill(cr);
        cairo_restore(cr);
        // Cheek.
        circle(cr, f * r * 0.45, r * 0.35, r * 0.14, T(mix(lk.skin, hex(0xFF7090), 0.45)), 0, out);
    }
    // Eyes.
    const double ex = f * r * 0.22, ey = -r * 0.05 + p.lookY * s;
    // Eye codes: 1 is closed, 3 a cross, 2 open and 1.35 times larger; other values give a normal
    // open eye.
    for (double side : {-1.0, 1.0}) {
        double cx = ex + side * r * 0.3;
        double er = r * 0.13 * (p.eyes == 2 ? 1.35 : 1.0);
        Rgb eyeCol = lk.glowEyes ? hex(0xFF3355) : (lk.hairStyle == HairStyle::Pumpkin ? hex(0x3A1A05) : lk.eye);
        // Set last, so the sheet's dark holes win even over glowEyes.
        if (lk.hairStyle == HairStyle::Sheet)
            eyeCol = hex(0x201830);
        if (p.eyes == 1) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - er, ey);
            cairo_curve_to(cr, cx - er * 0.5, ey + er * 0.8, cx + er * 0.5, ey + er * 0.8, cx + er, ey);
            cairo_set_line_width(cr, lw * 0.7);
            setColor(cr, out);
            cairo_stroke(cr);
        } else if (p.eyes == 3) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - er, ey - er);
            cairo_line_to(cr, cx + er, ey + er);
            cairo_move_to(cr, cx + er, ey - er);
            cairo_line_to(cr, cx - er, ey + er);
            cairo_set_line_width(cr, lw * 0.7);
            setColor(cr, out);
            cairo_stroke(cr);
        } else {
            cairo_save(cr);
            cairo_translate(cr, cx, ey);
            cairo_scale(cr, 0.8, 1.15);
            circle(cr, 0, 0, er, T(eyeCol), 0, out);
            circle(cr, er * 0.3, -er * 0.35, er * 0.35, {1, 1, 1}, 0, out);
            cairo_restore(cr);
        }
    }
    // Mouth.
    const double mx = f * r * 0.25, my = r * 0.45;
    if (p.mouth > 0.05) {
        cairo_save(cr);
        cairo_translate(cr, mx, my);
        // A barely open mouth keeps over a third of its height instead of collapsing to a line:
        // 0.06 gives 0.389, and the 0.9 of singPose gives 0.935.
        cairo_scale(cr, 1.0, 0.35 + 0.65 * p.mouth);
        circle(cr, 0, 0, r * 0.2, hex(0x5A1020), lw * 0.6, out);
        cairo_restore(cr);
    } else {
        cairo_new_path(cr);
        // With y downward, positive d pulls the middle of the line down into a smile. A frown
        // therefore shows only while the mouth is closed.
        double d = p.frown ? -1 : 1;
        cairo_move_to(cr, mx - r * 0.2, my);
        cairo_curve_to(cr, mx - r * 0.1, my + d * r * 0.15, mx + r * 0.1, my + d * r * 0.15, mx + r * 0.2, my);
        cairo_set_line_width(cr, lw * 0.7);
        setColor(cr, out);
        cairo_stroke(cr);
    }
    // Hair and hats on top.
    switch (lk.hairStyle) {
    case HairStyle::Tuft:
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.95, -r * 0.25);
        cairo_curve_to(cr, -r * 1.1, -r * 1.2, r * 0.2, -r * 1.5, r * 0.95, -r * 0.35);
        cairo_line_to(cr, r * 0.55, -r * 0.55);
        cairo_line_to(cr, r * 0.35, -r * 0.25);
        cairo_line_to(cr, 0, -r * 0.6);
        cairo_line_to(cr, -r * 0.45, -r * 0.3);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
        // The tuft that gives the look its name.
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.1, -r * 0.95);
        cairo_curve_to(cr, -f * r * 0.2, -r * 1.7, f * r * 0.6, -r * 1.6, f * r * 0.5, -r * 1.3);
        cairo_curve_to(cr, f * r * 0.3, -r * 1.35, r * 0.2, -r * 1.1, r * 0.2, -r * 0.95);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw * 0.8, out);
        break;
    case HairStyle::Bob:
    case HairStyle::Long:
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 1.02, 0);
        cairo_curve_to(cr, -r * 1.1, -r * 1.3, r * 1.1, -r * 1.3, r * 1.02, 0);
        cairo_curve_to(cr, r * 0.6, -r * 0.5, -r * 0.2, -r * 0.7, -r * 1.02, 0);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
        break;
    case HairStyle::TopHat:
        roundedRect(cr, -r * 1.2, -r * 0.95, r * 2.4, r * 0.3, r * 0.1);
        fillOutline(cr, T(lk.hair), lw, out);
        roundedRect(cr, -r * 0.75, -r * 2.2, r * 1.5, r * 1.35, r * 0.12);
        fillOutline(cr, T(lk.hair), lw, out);
        cairo_rectangle(cr, -r * 0.75, -r * 1.15, r * 1.5, r * 0.2);
        setColor(cr, T(lk.accent));
        cairo_fill(cr);
        break;
    case HairStyle::Cap:
        cairo_new_path(cr);
        cairo_arc(cr, 0, -r * 0.2, r * 1.0, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
        // The two x values mirror the peak: -0.2 r to 1.6 r facing right, -1.6 r to 0.2 r facing
        // left.
        roundedRect(cr, f > 0 ? -r * 0.2 : -r * 1.6, -r * 0.35, r * 1.8, r * 0.28, r * 0.12);
        fillOutline(cr, T(lk.accent), lw, out);
        break;
    case HairStyle::Horns:
        for (double side : {-1.0, 1.0}) {
            cairo_new_path(cr);
            cairo_move_to(cr, side * r * 0.45, -r * 0.75);
            cairo_curve_to(cr, side * r * 0.9, -r * 1.4, side * r * 1.4, -r * 1.5, side * r * 1.5, -r * 2.0);
            cairo_curve_to(cr, side * r * 1.0, -r * 1.5, side * r * 0.9, -r * 1.0, side * r * 0.85, -r * 0.45);
            cairo_close_path(cr);
            fillOutline(cr, T(lk.accent), lw, out);
        }
        break;
    case HairStyle::Beret:
        cairo_save(cr);
        cairo_translate(cr, -f * r * 0.15, -r * 0.8);
        cairo_rotate(cr, -f * 0.2);
        cairo_scale(cr, 1.25, 0.45);
        circle(cr, 0, 0, r, T(lk.accent), lw / 0.8, out);
        cairo_restore(cr);
        break;
    case HairStyle::Helmet:
        cairo_new_path(cr);
        // The helmet stops above the eyes; its cheek guards frame the face.
        cairo_arc(cr, 0, 0, r * 1.08, M_PI * 1.02, M_PI * 1.98);
        cairo_line_to(cr, r * 1.08, r * 0.45);
        cairo_line_to(cr, r * 0.8, r * 0.45);
        cairo_line_to(cr, r * 0.8, -r * 0.3);
        cairo_line_to(cr, -r * 0.8, -r * 0.3);
        cairo_line_to(cr, -r * 0.8, r * 0.45);
        cairo_line_to(cr, -r * 1.08, r * 0.45);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.accent), lw, out);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -r * 1.05);
        cairo_curve_to(cr, -f * r * 0.6, -r * 1.9, -f * r * 1.5, -r * 1.6, -f * r * 1.7, -r * 0.9);
        cairo_curve_to(cr, -f * r * 1.2, -r * 1.2, -f * r * 0.5, -r * 1.2, r * 0.15, -r * 1.0);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.hair), lw, out);
        break;
    default: break;
    }
    if (lk.headphones) {
        // Drawn after the switch, so headphones combine with any hair style and lie over it.
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * 1.08, M_PI * 1.1, M_PI * 1.9);
        cairo_set_line_width(cr, r * 0.16);
        setColor(cr, out);
        cairo_stroke(cr);
        // The ear cup sits on the back of the head, away from the face.
        roundedRect(cr, -f * r * 0.78 - r * 0.2, -r * 0.25, r * 0.4, r * 0.6, r * 0.15);
        fillOutline(cr, T(lk.accent), lw, out);
    }
    cairo_restore(cr);
}

// x and ground give the point on the floor between the feet. Body parts use unscaled figure units
// with that point as origin and up as negative y; lk.scale is applied once through the transform,
// so dx and dy are multiplied by it by hand.
void drawFigure(cairo_t* cr, const Look& lk, const Pose& p, double x, double ground)
{
    const Rgb out = tinted({0.08, 0.06, 0.12}, 0);
    auto T = [&](Rgb c) { return tinted(c, p.tint); };
    // The figure is collected in a group so that it fades as one image; fading each part would let
    // the covered ones show through.
    cairo_push_group(cr);
    cairo_save(cr);
    // A soft shadow on the floor, drawn before the body tips over.
    if (p.fall == 0) {
        cairo_save(cr);
        // The shadow follows dx but not dy, so it stays on the floor when the body rises.
        cairo_translate(cr, x + p.dx * lk.scale, ground + 2);
        cairo_scale(cr, 1, 0.18);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, (p.legSpread + 40) * lk.scale, 0, 2 * M_PI);
        setColor(cr, {0.05, 0.03, 0.1}, 0.22 * p.alpha);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_translate(cr, x + p.dx * lk.scale, ground + p.dy * lk.scale);
    // Rotating after the move to the ground makes the figure tip over about its feet.
    cairo_rotate(cr, p.fall);
    cairo_scale(cr, lk.scale, lk.scale);
    const double lw = 6;

    if (p.glow > 0) {
        cairo_pattern_t* g = cairo_pattern_create_radial(0, -lk.legs - lk.torso / 2, 10, 0, -lk.legs - lk.torso / 2,
                                                         150);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 0.8 * p.glow);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.85, 0);
        cairo_set_source(cr, g);
        // The paint has no shape to limit it, but the gradient's last stop is fully transparent
        // and extends outward, so nothing shows beyond 150 units.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }

    const double hipY = -lk.legs + p.bob;
    const Pt hip{0, hipY};
    const double torsoH = lk.torso * p.stretch;
    const Pt shoulder = {hip.x + rot({0, -torsoH}, p.lean).x, hip.y + rot({0, -torsoH}, p.lean).y};

    // Cape behind everything.
    if (lk.cape) {
        cairo_new_path(cr);
        cairo_move_to(cr, shoulder.x - lk.bodyW * 0.6, shoulder.y + 6);
        cairo_line_to(cr, shoulder.x + lk.bodyW * 0.6, shoulder.y + 6);
        cairo_line_to(cr, hip.x - lk.facing * 40 + lk.bodyW * 0.9, -12);
        cairo_line_to(cr, hip.x - lk.facing * 40 - lk.bodyW * 0.9, -12);
        cairo_close_path(cr);
        fillOutline(cr, T(shade(lk.accent, 0.6)), lw, out);
    }

    // Legs: knees bend outward when the hips drop.
    for (double side : {-1.0, 1.0}) {
        Pt h{hip.x + side * lk.bodyW * 0.22, hip.y};
        Pt foot{side * p.legSpread, 0};
        // The knees keep a slight bend of 6 at rest or when bob is negative; a bob of 34 gives
        // 36.6.
        double bend = std::max(0.0, p.bob) * 0.9 + 6;
        Pt knee{(h.x + foot.x) / 2 + side * bend, (h.y + foot.y) / 2};
        // The leg stops 8 above the floor, where the shoe drawn next covers its end.
        limb(cr, h, knee, {foot.x, foot.y - 8}, 26, T(lk.pants), out);
        cairo_save(cr);
        cairo_translate(cr, foot.x + lk.facing * 8, -8);
        cairo_scale(cr, 1.6, 0.8);
        circle(cr, 0, 0, 14, T(lk.shoes), lw * 0.7, out);
        cairo_restore(cr);
    }

    // Arms: back arm first.
    auto toWorld = [&](Pt local) {
        // Turns a point given relative to the hip of an upright torso into figure units, following
        // the lean.
        Pt r = rot(local, p.lean);
        return Pt{hip.x + r.x, hip.y + r.y};
    };
    auto arm = [&](double side, double a, double elbow, bool front) {
        Pt s = toWorld({side * lk.bodyW * 0.5, -torsoH + 14});
        // Angle 0 hangs straight down, about 1.57 points outward and larger values raise the arm.
        // The elbow angle adds to it: 0.85 with an elbow of 0.9 puts the forearm at 1.75, just
        // above horizontal. The shoulder follows the lean, but these angles do not.
        Pt up = {side * std::sin(a), std::cos(a)};
        Pt e{s.x + up.x * lk.arms * 0.5, s.y + up.y * lk.arms * 0.5};
        Pt dir2 = rot(up, -side * elbow);
        Pt h{e.x + dir2.x * lk.arms * 0.5, e.y + dir2.y * lk.arms * 0.5};
        limb(cr, s, e, h, 20, T(lk.shirt), out);
        circle(cr, h.x, h.y, 13, T(lk.skin), lw * 0.7, out);
        if (front && lk.mic) {
            cairo_save(cr);
            cairo_translate(cr, h.x, h.y);
            // Subtracting a quarter turn lines up local y with the forearm, so with a hanging
            // forearm the microphone is upright, its head above the hand.
            cairo_rotate(cr, std::atan2(dir2.y, dir2.x) - M_PI / 2);
            roundedRect(cr, -5, -4, 10, 30, 4);
            fillOutline(cr, hex(0x303040), 4, out);
            circle(cr, 0, -10, 10, hex(0xB8BCC8), 4, out);
            cairo_restore(cr);
        }
    };
    // Side -1 always takes armL and side 1 armR, so L and R mean the left and right of the picture
    // whichever way the figure faces.
    const double backSide = -lk.facing;  // the arm away from the viewer's side of the face
    arm(backSide, backSide < 0 ? p.armL : p.armR, backSide < 0 ? p.elbowL : p.elbowR, false);

    // Torso (and skirt).
    cairo_save(cr);
    cairo_translate(cr, hip.x, hip.y);
    cairo_rotate(cr, p.lean);
    if (lk.dress) {
        cairo_new_path(cr);
        cairo_move_to(cr, -lk.bodyW * 0.45, -torsoH * 0.35);
        cairo_line_to(cr, lk.bodyW * 0.45, -torsoH * 0.35);
        cairo_line_to(cr, lk.bodyW * 0.95, 50);
        cairo_line_to(cr, -lk.bodyW * 0.95, 50);
        cairo_close_path(cr);
        fillOutline(cr, T(lk.shirt), lw, out);
    }
    // The body reaches 10 below the hip, which hides the tops of the legs drawn earlier.
    roundedRect(cr, -lk.bodyW / 2, -torsoH - 4, lk.bodyW, torsoH + 14, lk.bodyW * 0.3);
    fillOutline(cr, T(lk.shirt), lw, out);
    // Shade down the back side of the torso.
    cairo_save(cr);
    roundedRect(cr, -lk.bodyW / 2 + lw / 2, -torsoH - 4 + lw / 2, lk.bodyW - lw, torsoH + 14 - lw, lk.bodyW * 0.28);
    cairo_clip(cr);
    // With bodyW = 100 the band covers -50 to -18 facing right and 18 to 50 facing left. The clip,
    // inset by half the line width, keeps it off the outline.
    cairo_rectangle(cr, lk.facing < 0 ? lk.bodyW * 0.18 : -lk.bodyW / 2, -torsoH - 4, lk.bodyW * 0.32, torsoH + 14);
    setColor(cr, shade(T(lk.shirt), 0.78), 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
    // A stripe of the accent colour across the chest.
    cairo_rectangle(cr, -lk.bodyW / 2 + 5, -torsoH * 0.62, lk.bodyW - 10, torsoH * 0.14);
    setColor(cr, T(lk.accent), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);

    // Head.
    Pt neck = toWorld({0, -torsoH - lk.headR * 0.85});
    // The point passed is the head's centre, 0.85 of its radius above the torso, so the two
    // overlap. The lean moves the head but does not turn it; headTilt alone does that.
    drawHead(cr, lk, p, neck.x, neck.y, lk.headR);

    // Comes after the head so that a raised hand and the microphone pass in front of the face.
    arm(-backSide, -backSide < 0 ? p.armL : p.armR, -backSide < 0 ? p.elbowL : p.elbowR, true);

    // The save made inside the group must be undone before the group is popped, because cairo
    // pairs the two as nested states.
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, p.alpha);
}

}  // namespace gen
