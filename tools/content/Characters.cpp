// Character atlases with their offsets files, and the health icons.
//
// Every frame of one sheet has the same canvas, with the feet at the same point, so poses never
// need a draw offset: the offsets files list every animation at 0 0.

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "Art.h"
#include "Figure.h"
#include "Gen.h"

namespace gen {

namespace {

// Zero-padded so that names sort in frame order: "BF HEY" and 3 give "BF HEY0003".
std::string frameName(const std::string& prefix, int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", i);
    return prefix + buf;
}

// One character sheet being built. Look, canvas size, foot point and draw function must be set
// before the first anim call, because frames are drawn at once with the values of that moment.
struct Sheet
{
    Look look;
    int w = 460, h = 470;
    double footX = 230, ground = 430;
    // Draws one frame; defaults to the figure alone.
    std::function<void(cairo_t*, const Sheet&, const Pose&)> draw;
    Atlas atlas;
    std::vector<std::string> animNames;  // for the offsets file

    // Each pose gets a fresh, transparent canvas, so nothing of the previous frame shows through.
    // The edge check runs before the frame is added and stops the run with the frame's name. A
    // draw function replaces drawFigure altogether and has to call it itself.
    void frame(const std::string& name, const Pose& p)
    {
        Canvas c(w, h);
        if (draw)
            draw(c.cr(), *this, p);
        else
            drawFigure(c.cr(), look, p, footX, ground);
        requireInside(c, name);
        atlas.add(name, c);
    }
    // Frames prefix0000..: poses[i]; a pose equal to the one before is drawn once and re-used.
    void anim(const std::string& prefix, const std::vector<Pose>& poses, int firstIndex = 0)
    {
        // Each pose gets its own frame name, while Atlas::add stores equal pictures only once.
        for (size_t i = 0; i < poses.size(); ++i)
            frame(frameName(prefix, firstIndex + int(i)), poses[i]);
    }
};

// n frames that hold the pose of frame i / step (drawn once per group of step).
std::vector<Pose> held(const std::vector<Pose>& keys, int n, int step = 1)
{
    // Past the last key the last one repeats: 4 keys with step 1 and n = 12 show keys 0, 1, 2 and
    // then 3 nine times; step 3 shows each for three frames. The keys must not be empty, as size()
    // - 1 would wrap around.
    std::vector<Pose> out;
    for (int i = 0; i < n; ++i)
        out.push_back(keys[std::min(keys.size() - 1, size_t(i / step))]);
    return out;
}

std::vector<Pose> idleFrames(int n, double depth = 12)
{
    std::vector<Pose> keys;
    for (int k = 0; k < 6; ++k) {
        Pose p;
        // Half a sine wave over six keys: t is 0 at both ends and about 0.95 in the middle. With
        // depth 12, bob goes from 11.6 down to about 2.5 and back.
        double t = std::sin(M_PI * k / 5.0);
        p.bob = depth * (1 - t) * 0.8 + 2;
        p.armL = p.armR = 0.25 + 0.12 * (1 - t);
        p.headTilt = 0.04 * (1 - t);
        keys.push_back(p);
    }
    // Rounds up. 14 frames give a step of 3: keys 0 to 3 last three frames each and key 4 two. Key
    // 5 matches key 0 and is not reached, so the restart of the loop takes its place.
    return held(keys, n, (n + 5) / 6);
}

// Directions are numbered 0 left, 1 down, 2 up, 3 right throughout the sheets, as in the dirs
// arrays.
std::vector<Pose> singFrames(int dir, int n)
{
    std::vector<Pose> keys;
    // The pose overshoots at 1.25 and settles at 0.96 within four frames; the remaining frames
    // hold that last key. The mouth closes from 0.9 to about 0.55 along the way.
    for (double k : {1.25, 1.1, 1.0, 0.96}) {
        Pose p = singPose(dir, k);
        p.mouth = 0.9 - (1.25 - k) * 1.2;
        keys.push_back(p);
    }
    return held(keys, n, 1);
}

std::vector<Pose> missFrames(int dir)
{
    std::vector<Pose> keys;
    for (int k = 0; k < 4; ++k) {
        // Starts from a weak version of the sing pose, so that the direction of the missed note
        // can still be read. Values set with += build on what singPose chose, the others replace
        // it.
        Pose p = singPose(dir, 0.45);
        // Over the four frames the tint rises from 0.7 to 1 and the added bob from 10 to 19.
        p.tint = 0.7 + 0.1 * k;
        p.eyes = 1;
        p.frown = true;
        p.mouth = 0;
        p.bob += 10 + k * 3;
        p.headTilt += 0.18;
        p.lookY = 6;
        keys.push_back(p);
    }
    return keys;
}

std::vector<Pose> heyFrames()
{
    std::vector<Pose> keys;
    // The same factor drives the arms and dy, so both overshoot at 1.1 in the third key and settle
    // back to 1. Each key lasts three of the twelve frames.
    for (double k : {0.6, 1.0, 1.1, 1.0}) {
        Pose p;
        p.armL = p.armR = 2.0 + 0.5 * k;
        p.elbowL = p.elbowR = 0.1;
        p.mouth = 1;
        p.eyes = 1;
        p.dy = -10 * k;
        p.stretch = 1.03;
        keys.push_back(p);
    }
    return held(keys, 12, 3);
}

std::vector<Pose> deathFrames(int facing, int n)
{
    std::vector<Pose> out;
    for (int i = 0; i < n; ++i) {
        // The fall is over at frame n - 3, which leaves the last three frames at rest: with n = 16
        // those are 13, 14 and 15. n must be greater than 3.
        double t = std::min(1.0, double(i) / (n - 3));
        // Smoothstep, which starts and ends gently: t = 0.25 gives about 0.16, 0.5 gives 0.5.
        double e = t * t * (3 - 2 * t);
        Pose p;
        // The signs follow facing, so a figure that looks the other way falls in mirror image.
        // With facing -1 the end is fall 1.5 and dx -180.
        p.fall = -facing * 1.5 * e;
        p.dx = facing * 180 * e;
        p.dy = -34 * e;
        p.tint = 0.2 + 0.5 * e;
        p.eyes = i > n / 2 ? 3 : 2;
        p.mouth = 0.6 * (1 - e);
        // Arms fly up over the head, so that lying down they rest along the floor.
        p.armL = 0.25 + 2.6 * e;
        p.armR = 0.25 + 2.6 * e;
        out.push_back(p);
    }
    return out;
}

// The resting pose at the end of the fall. The death loop and the confirm animation both build on
// it, so they join the fall without a jump; any n above 3 would give the same pose.
Pose lying(int facing)
{
    Pose p = deathFrames(facing, 16).back();
    return p;
}

std::vector<Pose> deathLoop(int facing)
{
    std::vector<Pose> keys;
    // Breathes from 1 to 1.03 and back to 1.015, so that the step to the next round's 1 is as
    // small as the others.
    for (double s : {1.0, 1.015, 1.03, 1.015}) {
        Pose p = lying(facing);
        p.stretch = s;
        keys.push_back(p);
    }
    return held(keys, 12, 3);
}

std::vector<Pose> deathConfirm(int facing)
{
    std::vector<Pose> out;
    for (int i = 0; i < 14; ++i) {
        Pose p = lying(facing);
        // The integer division holds each stage for two frames: i = 0 and 1 give t = 0, i = 12 and
        // 13 give t = 1.
        double t = (i / 2) / 6.0;
        // The glow is full from t = 0.625 on, well before the end.
        p.glow = std::min(1.0, t * 1.6);
        // Starts at 0.7, the tint deathFrames ends with (0.2 + 0.5), so the colour does not jump
        // when this animation takes over.
        p.tint = 0.7 * (1 - t);
        p.eyes = 1;
        p.dy -= 40 * t;
        // Opaque for the first half, then fading to 0.5 at t = 1.
        p.alpha = 1 - 0.5 * std::max(0.0, t - 0.5) * 2;
        out.push_back(p);
    }
    return out;
}

std::vector<Pose> scaredFrames()
{
    std::vector<Pose> keys;
    for (double dx : {-4.0, 4.0}) {
        Pose p;
        p.dx = dx;
        p.eyes = 2;
        p.mouth = 0.4;
        p.armL = p.armR = 2.4;
        p.elbowL = p.elbowR = 2.2;
        p.bob = 14;
        keys.push_back(p);
    }
    return held(keys, 4, 1);
}

// The names are animation names such as "singUP", not the frame prefixes of the atlas. The last
// line gets no newline, so the file does not end in an empty entry.
void writeOffsets(Output& out, const std::string& id, const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += names[i] + " 0 0" + (i + 1 < names.size() ? "\n" : "");
    out.write("assets/shared/images/characters/" + id + "Offsets.txt", text);
}

// --- looks -------------------------------------------------------------------------------

Look bfLook()
{
    Look l;
    l.skin = hex(0xFFE0C8);
    l.hair = hex(0x2BB3A8);
    l.shirt = hex(0xF08A2C);
    l.pants = hex(0x34406A);
    l.shoes = hex(0xE8E8F0);
    l.accent = hex(0xFFFFFF);
    l.hairStyle = HairStyle::Tuft;
    l.headphones = true;
    l.mic = true;
    // -1 faces left. playerSheet hands this value to the death animations, which take the
    // direction of the fall from it.
    l.facing = -1;
    l.scale = 0.95;
    return l;
}

Look dadLook()
{
    Look l;
    l.skin = hex(0xF2C9A8);
    l.hair = hex(0x2A2238);
    l.shirt = hex(0x3E7F5A);
    l.pants = hex(0x262234);
    l.shoes = hex(0x141018);
    l.accent = hex(0xE6C04A);
    l.hairStyle = HairStyle::TopHat;
    l.mic = true;
    l.facing = 1;
    l.scale = 1.25;
    l.legs = 150;
    l.torso = 135;
    l.bodyW = 70;
    l.arms = 125;
    return l;
}

Look gfLook()
{
    Look l;
    l.skin = hex(0xFFE4CF);
    l.hair = hex(0xE85C8A);
    l.shirt = hex(0xFFD34A);
    // The same colour as the skin, so the legs look bare below the dress.
    l.pants = hex(0xFFE4CF);
    l.shoes = hex(0x8A2A4A);
    l.accent = hex(0xE85C8A);
    l.hairStyle = HairStyle::Bob;
    l.dress = true;
    l.facing = 1;
    l.scale = 1.05;
    l.bodyW = 58;
    return l;
}

Look monsterLook()
{
    Look l;
    l.skin = hex(0x5E8A4A);
    l.hair = hex(0x3A5230);
    l.shirt = hex(0x3A5230);
    l.pants = hex(0x2A3A24);
    l.shoes = hex(0x1E2418);
    l.accent = hex(0xE8DCC0);
    l.eye = hex(0xF8E040);
    l.hairStyle = HairStyle::Horns;
    l.facing = 1;
    l.scale = 1.4;
    l.bodyW = 96;
    l.headR = 64;
    l.arms = 140;
    return l;
}

Look sorrelLook()
{
    Look l;
    l.skin = hex(0xC88A62);
    l.hair = hex(0x8A3A2A);
    l.shirt = hex(0x8A3A2A);
    l.pants = hex(0x3A3040);
    l.shoes = hex(0xF0F0F0);
    l.accent = hex(0xF0C040);
    l.hairStyle = HairStyle::Cap;
    l.mic = true;
    l.facing = -1;  // the sheet faces left; the game mirrors it on the opponent's side
    l.scale = 1.15;
    l.bodyW = 72;
    return l;
}

// Sets the common look first, and each variant then overrides only what differs. Variant 1, for
// example, keeps the trousers and shoes set above, and all four share the skin. A change to the
// common part therefore reaches every variant that does not set that field.
Look vessaLook(int variant)
{
    Look l;
    l.skin = hex(0xFBE6DA);
    l.hair = hex(0x7A5AC8);
    l.shirt = hex(0xF4F0FA);
    l.pants = hex(0x4A3A6A);
    l.shoes = hex(0x2A2040);
    l.accent = hex(0xE04A6A);
    l.hairStyle = HairStyle::Long;
    l.dress = true;
    l.facing = 1;
    l.scale = 1.25;
    l.bodyW = 60;
    switch (variant) {
    case 0: l.hairStyle = HairStyle::Long; break;
    case 1:  // second phase: the beret and ink-dark clothes
        l.hair = hex(0x5A3AA0);
        l.shirt = hex(0x3A2E5A);
        l.accent = hex(0x2AC0C0);
        l.hairStyle = HairStyle::Beret;
        break;
    case 2:  // knight
        l.hair = hex(0xE04A6A);
        l.shirt = hex(0xA8B0C8);
        l.pants = hex(0x585E78);
        l.accent = hex(0xC8D0E8);
        l.hairStyle = HairStyle::Helmet;
        // The common part turned the dress on; the armour needs it off again.
        l.dress = false;
        l.cape = true;
        l.bodyW = 74;
        break;
    default:  // knight, second phase
        l.hair = hex(0x2A1A3A);
        l.shirt = hex(0x4A4E68);
        l.pants = hex(0x2A2C40);
        l.accent = hex(0x8A2A4A);
        l.hairStyle = HairStyle::Helmet;
        l.dress = false;
        l.cape = true;
        l.glowEyes = true;
        l.bodyW = 78;
        break;
    }
    return l;
}

// The girlfriend sits on a speaker box; the box stays put while she moves.
void drawOnSpeaker(cairo_t* cr, const Sheet& s, const Pose& p)
{
    // The box is placed from the foot point, so it stands still whatever the pose does. In
    // gfSheet, with footX 260 and ground 520, it covers x 90 to 430 and y 510 to 680 of a 520 by
    // 700 canvas. Moving the foot point moves the box too.
    const double bx = s.footX - 170, by = s.ground - 10, bw = 340, bh = 170;
    roundedRect(cr, bx, by, bw, bh, 14);
    fillOutline(cr, hex(0x3A3450), 7);
    for (double cx : {bx + 85, bx + 255}) {
        cairo_new_path(cr);
        // The outer cone shrinks by a tenth of the bob, 58 to 57 at bob 10, so the speaker pulses
        // with her movement.
        cairo_arc(cr, cx, by + bh / 2, 58 - p.bob * 0.1, 0, 2 * M_PI);
        fillOutline(cr, hex(0x1E1A2A), 6);
        cairo_new_path(cr);
        cairo_arc(cr, cx, by + bh / 2, 22, 0, 2 * M_PI);
        fillOutline(cr, hex(0x6A6484), 4);
    }
    // The figure is drawn after the box and so sits in front of it. The pose is copied because the
    // caller's is const.
    Pose q = p;
    q.legSpread = 30;
    drawFigure(cr, s.look, q, s.footX, s.ground);
}

}  // namespace

// --- the sheets ----------------------------------------------------------------------------

namespace {

void playerSheet(Output& out, const std::string& key, const std::string& offsetsId, bool scared)
{
    // The scared variant differs from the normal one in the shirt colour and the eyes of the idle
    // frames; all other animations come from the same poses.
    Sheet s;
    s.look = bfLook();
    if (scared)
        s.look.shirt = hex(0xC87A3C);
    // All frames share this canvas, including the death poses, which shift by up to 180 to the
    // left for this look. That is why the foot point lies right of the middle.
    s.w = 540;
    s.h = 540;
    s.footX = 310;
    s.ground = 410;
    const char* dirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<Pose> idle = idleFrames(14);
    if (scared)
        for (Pose& p : idle)
            p.eyes = 2;
    s.anim("BF idle dance", idle);
    // The prefix ends in a 0 of its own, so the first frame is "BF NOTE UP00000". This keeps the
    // sing frames apart from those of "BF NOTE UP MISS".
    for (int d : {2, 0, 3, 1})
        s.anim(std::string("BF NOTE ") + dirs[d] + "0", singFrames(d, 12));
    // "BF NOTE UP0" holds the sing frames; the miss frames are a prefix of their own.
    for (int d : {2, 0, 3, 1})
        s.anim(std::string("BF NOTE ") + dirs[d] + " MISS", missFrames(d));
    s.anim("BF HEY", heyFrames());
    s.anim("BF dies", deathFrames(s.look.facing, 16));
    s.anim("BF Dead Loop", deathLoop(s.look.facing));
    s.anim("BF Dead confirm", deathConfirm(s.look.facing));
    s.anim("BF idle shaking", scaredFrames());
    s.atlas.write(out, "assets/shared/images/characters/" + key);
    // The offsets id is separate from the sheet's file name: the sheet "BOYFRIEND" goes with
    // "bfOffsets.txt". These animation names are fixed text, so an animation added above needs its
    // entry here as well.
    writeOffsets(out, offsetsId,
                 {"idle", "singUP", "singLEFT", "singRIGHT", "singDOWN", "singUPmiss", "singLEFTmiss", "singRIGHTmiss",
                  "singDOWNmiss", "hey", "firstDeath", "deathLoop", "deathConfirm", "scared"});
}

void dadSheet(Output& out)
{
    Sheet s;
    s.look = dadLook();
    s.w = 640;
    s.h = 700;
    s.footX = 320;
    s.ground = 680;
    s.anim("Dad idle dance", idleFrames(14));
    const char* dirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
    // Order of up, right, down, left. It only decides the order in the atlas, since the name is
    // looked up with the same number as the pose.
    for (int d : {2, 3, 1, 0})
        s.anim(std::string("Dad Sing Note ") + dirs[d], singFrames(d, 12));
    s.atlas.write(out, "assets/shared/images/characters/Dad_Assets");
    writeOffsets(out, "dad", {"idle", "singUP", "singRIGHT", "singDOWN", "singLEFT"});
}

std::vector<Pose> gfDance()
{
    // 31 frames: the sway to the left and back, to the right, and the start of the next.
    std::vector<Pose> out;
    for (int i = 0; i <= 30; ++i) {
        // The sign of side picks the direction of the sway and the arm that lifts; t says how far.
        // With side 1 and t = 1, lean is 0.12, dx 8, armR 0.8 and armL 0.4. Lean, shift, bob and
        // head tilt all vanish at t = 0, so the side can change there without the body jumping.
        const auto [side, t] = swayAt(i);
        Pose p;
        p.lean = side * 0.12 * t;
        p.dx = side * 8 * t;
        p.bob = 10 * t;
        p.armL = 0.3 + (side < 0 ? 0.5 * t : 0.1);
        p.armR = 0.3 + (side > 0 ? 0.5 * t : 0.1);
        p.headTilt = side * 0.12 * t;
        p.eyes = t > 0.8 ? 1 : 0;
        out.push_back(p);
    }
    return out;
}

void gfSheet(Output& out, const std::string& key, const std::string& offsetsId, bool sus)
{
    Sheet s;
    s.look = gfLook();
    // Recolours hair, dress and accent only; shapes and poses stay the same, so both sheets hold
    // the same animations.
    if (sus) {  // the icy variant of the last bonus stage
        s.look.hair = hex(0x6AC8F0);
        s.look.shirt = hex(0xD8F0FF);
        s.look.accent = hex(0x3A78C8);
    }
    // She sits 100 px lower in her frame than the stages' shared spot would put her: on the
    // zoomed-in stages (week 2's, week 3's) the camera, down on the singers, cut her head off.
    s.w = 520;
    s.h = 700;
    s.footX = 260;
    s.ground = 520;
    // From here on frames are drawn through drawOnSpeaker, so the speaker is part of every picture
    // of this sheet.
    s.draw = drawOnSpeaker;
    std::vector<Pose> cheer = heyFrames();
    s.anim("GF Cheer", cheer);
    const std::pair<const char*, int> sings[] = {
        {"GF left note", 0}, {"GF Right Note", 3}, {"GF Up Note", 2}, {"GF Down Note", 1}};
    // The numbers beside the prefixes are the directions singPose expects; the prefixes differ in
    // their capitals and are written to the atlas exactly so.
    for (auto& [prefix, d] : sings) {
        std::vector<Pose> f = singFrames(d, 12);
        // Caps the bob that singPose sets, as she is seated on the box: a bob of 30 would become
        // 12, smaller ones stay.
        for (Pose& p : f)
            p.bob = std::min(p.bob, 12.0);
        s.anim(prefix, f);
    }
    std::vector<Pose> sad;
    for (int k = 0; k < 4; ++k) {
        Pose p;
        p.eyes = 1;
        p.frown = true;
        p.headTilt = 0.25 + 0.03 * k;
        p.bob = 6 + 2 * k;
        p.tint = 0.2;
        sad.push_back(p);
    }
    // Thirteen frames at four per key: the first three keys get four frames each, the last just
    // one.
    s.anim("gf sad", held(sad, 13, 4));
    s.anim("GF Dancing Beat", gfDance());
    std::vector<Pose> blow;
    for (double k : {0.0, 1.0}) {
        Pose p;
        p.lean = -0.08 - 0.04 * k;
        p.headTilt = -0.15 - 0.05 * k;
        p.eyes = 1;
        p.armL = 2.2;
        p.elbowL = 1.6;
        blow.push_back(p);
    }
    s.anim("GF Dancing Beat Hair blowing", held(blow, 4, 1));
    std::vector<Pose> land;
    for (int k = 0; k < 6; ++k) {
        // Goes in six steps from the first wind-blown pose (k = 0) to the neutral one (k = 5), two
        // frames for each step.
        Pose p = lerp(blow[0], Pose(), k / 5.0);
        land.push_back(p);
    }
    s.anim("GF Dancing Beat Hair Landing", held(land, 12, 2));
    std::vector<Pose> fear = scaredFrames();
    for (Pose& p : fear)
        p.bob = 6;
    s.anim("GF FEAR", fear);
    s.atlas.write(out, "assets/shared/images/characters/" + key);
    // danceLeft and danceRight both have an entry although the atlas holds one "GF Dancing Beat"
    // sequence for the two.
    writeOffsets(out, offsetsId,
                 {"cheer", "sad", "danceLeft", "danceRight", "singUP", "singRIGHT", "singLEFT", "singDOWN", "hairBlow",
                  "hairFall", "scared"});
}

// Builds one sheet for any of the vessaLook variants. The stem starts every frame name, and the
// sheet may serve several character ids: each id in offsetIds gets an offsets file of its own with
// the same content.
void personaSheet(Output& out, const std::string& sheet, const std::string& stem, int variant,
                  const std::vector<std::string>& offsetIds)
{
    Sheet s;
    s.look = vessaLook(variant);
    s.w = 600;
    s.h = 680;
    s.footX = 300;
    s.ground = 650;
    // All loops: the idle breathes, the sing poses pulse gently so the loop reads as singing.
    std::vector<Pose> idle = idleFrames(14, 10);
    s.anim(stem + "_Idle", idle);
    const std::pair<const char*, int> sings[] = {{"_Up", 2}, {"_Right", 3}, {"_Down", 1}, {"_Left", 0}};
    for (auto& [suffix, d] : sings) {
        std::vector<Pose> keys;
        // Rises to 1.1 and comes back to 1.05, one step from the start, so the loop has no visible
        // seam. The mouth follows: 0.6, 0.75, 0.9, 0.75.
        for (double k : {1.0, 1.05, 1.1, 1.05}) {
            Pose p = singPose(d, k);
            p.mouth = 0.6 + 0.3 * (k - 1) * 10;
            keys.push_back(p);
        }
        s.anim(stem + suffix, held(keys, 12, 3));
    }
    s.atlas.write(out, "assets/shared/images/characters/" + sheet);
    for (const std::string& id : offsetIds)
        writeOffsets(out, id, {"idle", "singUP", "singRIGHT", "singDOWN", "singLEFT"});
}

void monsterSheet(Output& out)
{
    Sheet s;
    s.look = monsterLook();
    // 30 px lower in the frame: on week 2's zoomed-in stage the camera on him kept his horns
    // off the top.
    s.w = 720;
    s.h = 790;
    s.footX = 360;
    s.ground = 730;
    // A deeper breath than the default 12: bob starts at 16 * 0.8 + 2 = 14.8.
    s.anim("monster idle", idleFrames(14, 16));
    s.anim("monster up note", singFrames(2, 12));
    s.anim("monster down", singFrames(1, 12));
    s.anim("Monster left note", singFrames(0, 12));
    s.anim("Monster Right note", singFrames(3, 12));
    s.atlas.write(out, "assets/shared/images/characters/Monster_Assets");
    writeOffsets(out, "monster", {"idle", "singUP", "singDOWN", "singLEFT", "singRIGHT"});
}

void sorrelSheet(Output& out)
{
    Sheet s;
    s.look = sorrelLook();
    s.w = 600;
    s.h = 560;
    s.footX = 300;
    s.ground = 540;
    s.anim("Sorrel idle", idleFrames(14));
    s.anim("Sorrel up note", singFrames(2, 12));
    s.anim("Sorrel down note", singFrames(1, 12));
    s.anim("Sorrel left note", singFrames(0, 12));
    s.anim("Sorrel right note", singFrames(3, 12));
    // Besides the player's, this is the only sheet here with miss frames. They use the same
    // direction numbers as the sing frames.
    s.anim("Sorrel left miss", missFrames(0));
    s.anim("Sorrel right miss", missFrames(3));
    s.anim("Sorrel up miss", missFrames(2));
    s.anim("Sorrel down miss", missFrames(1));
    s.atlas.write(out, "assets/shared/images/characters/Sorrel_Assets");
    writeOffsets(out, "sorrel",
                 {"idle", "singUP", "singDOWN", "singLEFT", "singRIGHT", "singRIGHTmiss", "singLEFTmiss", "singUPmiss",
                  "singDOWNmiss"});
}

// Two kids side by side: a pumpkin head and a sheet ghost.
void drawDuo(cairo_t* cr, const Sheet& s, const Pose& p)
{
    // Both figures start from the sheet's look, so size and body proportions set in spookySheet
    // apply to the two alike; head style and colours differ.
    Look a = s.look;
    a.hairStyle = HairStyle::Pumpkin;
    a.hair = hex(0xF08A2C);
    a.shirt = hex(0x4A3A6A);
    a.accent = hex(0x8AD04A);
    Look b = s.look;
    b.hairStyle = HairStyle::Sheet;
    b.hair = hex(0xF4F4FA);
    b.shirt = hex(0xF4F4FA);
    b.accent = hex(0xD8D8E8);
    b.pants = hex(0xE0E0EC);
    Pose q = p;
    // Moves the ghost 10 closer to its partner. It is drawn first, so where the two overlap the
    // pumpkin head is in front.
    q.dx = p.dx - 10;
    drawFigure(cr, b, q, s.footX + 95, s.ground);
    Pose r = p;
    // Comes to -0.2 times the lean: when the ghost leans by 0.15, the pumpkin head leans by 0.03
    // the other way.
    r.lean = -p.lean * 0.6 + p.lean * 0.4;
    drawFigure(cr, a, r, s.footX - 95, s.ground);
}

void spookySheet(Output& out)
{
    Sheet s;
    // Changes single fields of the default look; the head style and most colours are left to
    // drawDuo.
    s.look.scale = 1.0;
    s.look.facing = 1;
    s.look.skin = hex(0xF0D8C0);
    s.look.pants = hex(0x3A3050);
    s.look.legs = 110;
    s.look.torso = 100;
    s.look.headR = 60;
    s.w = 640;
    s.h = 520;
    s.footX = 320;
    s.ground = 500;
    s.draw = drawDuo;
    s.anim("spooky UP NOTE0", singFrames(2, 12));
    s.anim("spooky DOWN note0", singFrames(1, 12));
    s.anim("note sing left0", singFrames(0, 12));
    s.anim("spooky sing right0", singFrames(3, 12));
    // Frames 0000-0014; danceLeft uses 0, 2, 6 and danceRight 8, 10, 12, 14 at 12 fps.
    std::vector<Pose> dance;
    for (int i = 0; i <= 14; ++i) {
        Pose p;
        int side = i < 8 ? -1 : 1;
        // The integer halves hold each pose for two frames. Frames 0-1, 2-3, 4-5 and 6-7 get t =
        // 0, 0.87, 0.87 and 0, and the other side repeats this from frame 8. t is 0 on both sides
        // of the change, so the figures do not jump.
        double t = i < 8 ? std::sin(M_PI * (i / 2) / 3.0) : std::sin(M_PI * ((i - 8) / 2) / 3.0);
        p.lean = side * 0.15 * t;
        p.dx = side * 12 * t;
        p.bob = 8 * t;
        // The comparison counts as 1 or 0, so only the arm on the side of the sway lifts, to about
        // 1.34 at most.
        p.armL = 0.3 + 1.2 * t * (side < 0);
        p.armR = 0.3 + 1.2 * t * (side > 0);
        dance.push_back(p);
    }
    s.anim("spooky dance idle", dance);
    std::vector<Pose> tess;
    for (int k = 0; k < 4; ++k) {
        Pose p = Pose();
        p.armL = p.armR = 2.6;
        p.mouth = 1;
        p.dy = -k * 6;
        tess.push_back(p);
    }
    s.anim("tessikA 0", held(tess, 12, 3));
    std::vector<Pose> hic;
    for (int k = 0; k < 3; ++k) {
        Pose p;
        // Only the middle key carries the hiccup; at four frames per key it fills frames 4 to 7.
        p.dy = k == 1 ? -22 : 0;
        p.eyes = 2;
        p.mouth = k == 1 ? 0.8 : 0.1;
        hic.push_back(p);
    }
    s.anim("nimbetHic 0", held(hic, 12, 4));
    s.atlas.write(out, "assets/shared/images/characters/spooky_kids_assets");
    writeOffsets(out, "spooky",
                 {"singUP", "singDOWN", "singLEFT", "singRIGHT", "danceLeft", "danceRight", "tessikA", "nimbetHic"});
}

// --- health icons ------------------------------------------------------------------------

void icon(Output& out, const std::string& id, Look look, Rgb bg)
{
    // Two faces of 150 by 150 in one picture: the left one neutral, the right one tinted, frowning
    // and with the head tilted.
    Canvas c(300, 150);
    for (int face = 0; face < 2; ++face) {
        cairo_t* cr = c.cr();
        // Save and restore undo the moves and the scaling, so the second face starts again from
        // the canvas origin.
        cairo_save(cr);
        cairo_translate(cr, face * 150, 0);
        // The face keeps to the upper part of its box: an icon's box hangs from 75 px above the
        // health bar's middle, the score line runs 48 px below it, and on every beat the icon grows
        // by a fifth from its top-left corner; so the face ends 100 px down its box.
        cairo_translate(cr, 75, 54);
        // Together with the moves before and after it, this scales around (75, 80) and puts that
        // point at (75, 54). The disc of radius 58 shrinks to about 45 and spans y 9 to 99 of the
        // box.
        cairo_scale(cr, 0.78, 0.78);
        cairo_translate(cr, -75, -80);
        cairo_new_path(cr);
        cairo_arc(cr, 75, 80, 58, 0, 2 * M_PI);
        setColor(cr, bg, 0.9);
        cairo_fill(cr);
        Pose p;
        if (face == 1) {
            p.tint = 0.5;
            p.eyes = 1;
            p.frown = true;
            p.headTilt = 0.2;
        }
        // The look was passed by value, so this turns the icon alone. It also overrides looks that
        // face left on their sheets, such as bfLook.
        look.facing = 1;
        // Tall hats and horns need the head lower and smaller to stay inside the face's box.
        const bool tall = look.hairStyle == HairStyle::TopHat || look.hairStyle == HairStyle::Horns ||
                          look.hairStyle == HairStyle::Helmet;
        // Long hair hangs below the face, so this head sits higher than the usual one and is
        // smaller.
        const bool longHair = look.hairStyle == HairStyle::Long;
        drawHead(cr, look, p, 75, tall ? 100 : longHair ? 70 : 84, tall ? 34 : longHair ? 38 : 44);
        cairo_restore(cr);
    }
    // Looks at the outer edges of the whole picture. That the two faces keep apart at x = 150
    // depends on the sizes chosen above.
    requireInside(c, "icon-" + id);
    writePng(out, "assets/images/icons/icon-" + id + ".png", c);
}

void icons(Output& out)
{
    Look bfOld = bfLook();
    bfOld.hair = hex(0x6A6A80);
    bfOld.accent = hex(0xB0B0C0);
    icon(out, "bf", bfLook(), hex(0x2BB3A8));
    icon(out, "bf-old", bfOld, hex(0x808090));
    icon(out, "gf", gfLook(), hex(0xE85C8A));
    icon(out, "dad", dadLook(), hex(0x3E7F5A));
    // One icon stands for both kids and shows only the pumpkin head, with everything else left at
    // the defaults.
    Look pumpkin;
    pumpkin.hairStyle = HairStyle::Pumpkin;
    pumpkin.hair = hex(0xF08A2C);
    icon(out, "spooky", pumpkin, hex(0x57B692));
    icon(out, "monster", monsterLook(), hex(0x3A5230));
    icon(out, "sorrel", sorrelLook(), hex(0x8A3A2A));
    icon(out, "vessa", vessaLook(0), hex(0x7A5AC8));
    icon(out, "vessa2", vessaLook(1), hex(0x3A2E5A));
    icon(out, "vessaKnight", vessaLook(2), hex(0xA8B0C8));
    icon(out, "vessaKnightP2", vessaLook(3), hex(0x4A4E68));
    // The second-phase knight with the eye glow off and a duller accent; the disc takes another
    // colour as well.
    Look hurt = vessaLook(3);
    hurt.glowEyes = false;
    hurt.accent = hex(0x6A4A5A);
    icon(out, "vessaKnightP2Ow", hurt, hex(0x8A2A4A));
    // Borrows the monster's build and horns, so a change of shape in monsterLook shows in this
    // icon too.
    Look thorn = monsterLook();
    thorn.skin = hex(0x3A2A48);
    thorn.accent = hex(0x8AD04A);
    thorn.glowEyes = true;
    icon(out, "thornveil", thorn, hex(0x1E1428));
}

}  // namespace

// Only queues the work: nothing is drawn until a job's function is called with its Output. Each
// job builds its own Sheet and shares no state with the others here. The second parameter has no
// name because these drawings read no source files.
void addCharacterJobs(std::vector<Job>& jobs, const std::string&)
{
    jobs.push_back({"characters", "bf", [](Output& o) { playerSheet(o, "BOYFRIEND", "bf", false); }, 3});
    jobs.push_back({"characters", "bf-scared", [](Output& o) { playerSheet(o, "bfScared", "bf-scared", true); }, 3});
    jobs.push_back({"characters", "dad", dadSheet, 2});
    jobs.push_back({"characters", "gf", [](Output& o) { gfSheet(o, "GF_assets", "gf", false); }, 3});
    jobs.push_back({"characters", "gf-sus", [](Output& o) { gfSheet(o, "GF_sus", "gf-sus", true); }, 3});
    // One sheet for two ids, so this job writes two offsets files.
    jobs.push_back({"characters", "vessa",
                    [](Output& o) { personaSheet(o, "vessa", "Vessa", 0, {"vessa", "vessaP1"}); }, 2});
    jobs.push_back({"characters", "vessa2", [](Output& o) { personaSheet(o, "vessa2", "VessaP2", 1, {"vessa2"}); }, 2});
    jobs.push_back({"characters", "vessaKnight",
                    [](Output& o) { personaSheet(o, "vessaKnight", "VessaKnight", 2, {"vessaKnight"}); }, 2});
    jobs.push_back({"characters", "vessaKnightP2",
                    [](Output& o) { personaSheet(o, "vessaKnightP2", "VessaKnightP2", 3, {"vessaKnightP2"}); }, 2});
    jobs.push_back({"characters", "monster", monsterSheet, 2});
    jobs.push_back({"characters", "sorrel", sorrelSheet, 2});
    jobs.push_back({"characters", "spooky", spookySheet, 2});
    jobs.push_back({"icons", "icons", icons, 0.5});
}

}  // namespace gen

namespace gen {

// Gives other drawing code the same looks as the sheets. Ids must match exactly, and any id not
// listed gets the bf look without an error; "gf-sus", for one, does not get gfLook.
Look characterLook(const std::string& id)
{
    if (id == "gf")
        return gfLook();
    if (id == "dad")
        return dadLook();
    if (id == "monster")
        return monsterLook();
    if (id == "sorrel")
        return sorrelLook();
    if (id == "vessa")
        return vessaLook(0);
    if (id == "vessa2")
        return vessaLook(1);
    if (id == "vessaKnight")
        return vessaLook(2);
    if (id == "vessaKnightP2")
        return vessaLook(3);
    return bfLook();
}

}  // namespace gen
