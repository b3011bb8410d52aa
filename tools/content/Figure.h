#pragma once

// The parametric figure every character, icon, portrait and menu sprite is drawn from: one look
// (colours and shapes) per character and one pose per frame.

#include "Art.h"

namespace gen {

enum class HairStyle { Tuft, Bob, Long, TopHat, Cap, Horns, Beret, Helmet, Pumpkin, Sheet };

struct Look
{
    Rgb skin{1.0, 0.86, 0.74}, hair{0.2, 0.2, 0.3}, shirt{0.9, 0.4, 0.3}, pants{0.2, 0.25, 0.4},
        shoes{0.15, 0.12, 0.2}, accent{1, 1, 1}, eye{0.1, 0.08, 0.15};
    HairStyle hairStyle = HairStyle::Tuft;
    double scale = 1;     // overall size
    double bodyW = 70;    // torso width
    double torso = 120;   // torso height
    double legs = 130;
    double arms = 112;
    double headR = 62;
    int facing = -1;      // -1 faces the sheet's left, +1 its right
    bool dress = false;   // a skirt over the legs
    bool headphones = false;
    bool mic = false;     // holds a microphone in the front hand
    bool cape = false;
    bool glowEyes = false;
};

struct Pose
{
    double lean = 0;        // torso tilt, radians, + leans to the sheet's right
    double bob = 0;         // hips lowered by this many px (knees bend)
    double stretch = 1;     // torso height factor
    double armL = 0.25, armR = 0.25;  // 0 hangs down, pi/2 straight out, pi straight up
    double elbowL = 0.3, elbowR = 0.3;  // extra bend of the forearm
    double legSpread = 18;
    double headTilt = 0;    // radians
    double lookY = 0;       // eyes up (-) or down (+), px
    double mouth = 0;       // 0 closed smile, 1 wide open
    int eyes = 0;           // 0 open, 1 closed, 2 wide, 3 crosses
    double tint = 0;        // 0..1 toward the miss colour
    double fall = 0;        // radians, the whole body tipped back around the feet
    double dx = 0, dy = 0;  // whole-figure shift
    double alpha = 1;
    double glow = 0;        // a rising light (death confirm)
    bool frown = false;
};

// Draws the figure with its feet at (x, ground).
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose, double x, double ground);
// Draws only the head, centred at (x, y), radius r (icons, portraits).
void drawHead(cairo_t* cr, const Look& look, const Pose& pose, double x, double y, double r);

Pose lerp(const Pose& a, const Pose& b, double t);

// Where frame `frame` of a sway dance stands: frames 0-14 sway to the left and back, 15-29 to the
// right, 30 starts the next left sway (as 0). `side` is -1 left, +1 right; `depth` rises from 0 to
// 1 and falls back, in steps of two frames.
struct Sway
{
    int side;
    double depth;
};
Sway swayAt(int frame);
// Pose reaching towards a direction: 0 left, 1 down, 2 up, 3 right (of the sheet).
Pose singPose(int dir, double strength);

}  // namespace gen

namespace gen {
// The look of a character id of the character sheets ("bf", "gf", "dad", "vessa", ...); other ids
// get the player's look.
Look characterLook(const std::string& id);
}  // namespace gen
