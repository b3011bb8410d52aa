/*
 * Draws one frame of a screen and works out from the quads where its texts land, then reports
 * texts that leave the view or run into each other. capture hooks the sprite and overlay drawing,
 * steps the driver once, drops texts hidden under opaque quads and hands the rest to the edge and
 * overlap checks. Problems gather as messages in faults, so a walk carries on past them. Each
 * capture replaces the records of the one before, while the faults and the cache of opaque sheet
 * areas last as long as the walk. The free functions at the end run a screen until it is ready to
 * be captured.
 */
#include "game/walk/ScreenWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>

#include "app/Alphabet.h"
#include "options/OptionsMenu.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxCameraFrontEnd.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"
#include "graphics/FlxTypeText.h"
#include "play/Note.h"

std::string named(const DrawnText& d)
{
    // Cut to 60 chars, with line breaks shown as slashes: a text of "Score" and "Misses" on two
    // lines becomes "Score/Misses".
    std::string s = d.what.substr(0, 60);
    for (char& c : s)
        if (c == '\n') c = '/';
    return "\"" + s + "\"";
}

namespace {

// Whether every pixel of a rectangle of a bitmap is opaque (sampled every few pixels).
bool opaqueRect(const BitmapData& bmp, int sx, int sy, int sw, int sh)
{
    // An empty area or one reaching outside the bitmap counts as not opaque. That also keeps the
    // pixel reads below in bounds.
    if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > bmp.width() || sy + sh > bmp.height()) return false;
    const int step = 3;
    // Steps by 3 but shortens the last step so the final row is sampled too: a height of 8 reads
    // rows 0, 3, 6 and 7. The lower bound of 1 lets the loop leave the final row. Columns go the
    // same way, and an alpha under 250 of 255 ends the search.
    for (int y = sy; y < sy + sh; y += std::min(step, std::max(1, sy + sh - 1 - y)))
        for (int x = sx; x < sx + sw; x += std::min(step, std::max(1, sx + sw - 1 - x)))
            if ((bmp.getPixel32(x, y) >> 24) < 250) return false;
    return true;
}

// Where a whole quad lands on the game screen.
Box screenBox(const DrawQuad& q)
{
    Box out;
    // All four corners are needed, since under a rotation any of them may be the outermost.
    for (auto [cx, cy] : {std::pair{0.0, 0.0}, {q.srcWidth, 0.0}, {0.0, q.srcHeight}, {q.srcWidth, q.srcHeight}}) {
        FlxPoint p = q.transform.transformPoint(cx, cy);
        if (q.camera) p = drawnink::asDrawn(*q.camera, p);
        out.add(p.x, p.y);
    }
    return out;
}

int cameraPlace(const FlxCamera* cam)
{
    const auto& list = FlxG::cameras.list;
    // A camera that is not in the list gets the list's size, one past the last place.
    return int(std::find(list.begin(), list.end(), cam) - list.begin());
}

// Something opaque over a text's place, and how much of it shows through.
struct Cover
{
    Box box;
    // The sprite's alpha times its camera's, at most 1.
    double alpha;
    // Compared before seq: a later camera draws over an earlier one whatever the order of the
    // calls.
    int camera;
    long seq;
};

// Visits every object of the state's tree, sub-states included, until `visit` says it is done.
void eachObject(const FlxBasic* root, const std::function<bool(const FlxBasic&)>& visit)
{
    bool done = false;
    // Held in a std::function so that it can call itself. An object is visited before its members,
    // and once done is set the remaining calls return at once.
    std::function<void(const FlxBasic*)> walk = [&](const FlxBasic* b) {
        if (!b || done) return;
        if ((done = visit(*b))) return;
        // Sprite groups are walked through their own member list, other objects through anyMember,
        // which stops when the callback returns true.
        if (auto* sg = dynamic_cast<const FlxSpriteGroup*>(b)) {
            for (const FlxSprite* m : const_cast<FlxSpriteGroup*>(sg)->members()) walk(m);
        } else {
            b->anyMember([&](const FlxBasic& m) {
                walk(&m);
                return done;
            });
        }
        // A sub-state is reached through this pointer, apart from the members; null is caught at
        // the top of walk.
        if (auto* st = dynamic_cast<const FlxState*>(b)) walk(st->subState);
    };
    walk(root);
}

// The bitmap-font text holding `glyph`.
const Alphabet* ownerOf(const FlxBasic* root, const FlxSprite* glyph)
{
    // Looks at the direct members of each line and stays null when the glyph belongs to none.
    const Alphabet* found = nullptr;
    eachObject(root, [&](const FlxBasic& b) {
        if (auto* a = dynamic_cast<const Alphabet*>(&b))
            for (const FlxSprite* m : const_cast<Alphabet*>(a)->members())
                if (m == glyph) found = a;
        return found != nullptr;
    });
    return found;
}

bool starts(const DrawnText& d, const char* prefix)
{
    return d.what.starts_with(prefix);
}

// The texts the screens lay on each other on purpose, each with why.
struct IntendedOverlap
{
    const char* screen;  // the screens' names start with this
    bool (*pair)(const DrawnText& a, const DrawnText& b);
    const char* why;
};

const IntendedOverlap intended[] = {
    {"dialogue",
     [](const DrawnText& a, const DrawnText& b) {
         return a.what == b.what && !a.what.empty();
     },
     "the dialogue's main text is drawn over its own drop-shadow copy, 2 px down and right"},
    {"pause",
     [](const DrawnText& a, const DrawnText& b) {
         // Written for one order of the pair, as checkOverlaps tries both. An overlay's null
         // sprite simply fails the cast.
         return starts(a, "Additive Offset") && dynamic_cast<const Alphabet*>(b.sprite) != nullptr;
     },
     "the pause menu's item two slots below the chosen one glides to the offset line's height"},
};

}  // namespace

ScreenWalk::ScreenWalk(std::string language, std::string tag) : language(std::move(language)), tag(std::move(tag))
{
    // The parameters share the members' names and have been moved from, so the members must be
    // read through this->. ENGLISH with the tag botplay gives the folder ENGLISH-botplay.
    const std::filesystem::path dir = std::filesystem::path(BW_CONTENT_DIR).parent_path() / "screens" /
                                      (this->tag.empty() ? this->language : this->language + "-" + this->tag);
    std::filesystem::create_directories(dir);
    out = dir.string();
}

void ScreenWalk::capture(HeadlessDriver& driver, const std::string& screen, bool picture, bool edges)
{
    texts.clear();
    notesDrawn.clear();
    // Resets the records but keeps the keys, so a sprite stays watched over several captures until
    // the caller clears the map.
    for (auto& [sprite, draw] : watched) draw = WatchedDraw();
    hidden.clear();
    // Remembers each glyph's line for this capture, so that the tree is searched once per glyph.
    // Kept local because the sprites may be gone by the next capture.
    std::map<const FlxSprite*, const Alphabet*> owners;
    std::map<const FlxSprite*, DrawnText> lines;
    std::vector<Cover> covers;
    long seq = 0;
    FlxState* root = driver.state();
    // The hook refers to locals of this call, so it must be removed before capture returns.
    FlxSprite::quadDrawn = [&](const FlxSprite& s, const DrawQuad& q) {
        // Counted before anything is filtered out, so the numbers follow the true drawing order of
        // covers and texts alike.
        ++seq;
        if (q.alpha < 0.05 || !q.camera || q.camera->alpha < 0.05) return;
        const bool isText = dynamic_cast<const FlxText*>(&s) != nullptr;
        const bool isGlyph = dynamic_cast<const AlphaCharacter*>(&s) != nullptr;
        const bool isNote = watchNotes && dynamic_cast<const Note*>(&s) != nullptr;
        const int camera = cameraPlace(q.camera);
        // Texts and glyphs never act as covers. For other quads the pixel scan is done once per
        // graphic and source rectangle and then remembered for the whole walk.
        if (!isText && !isGlyph && q.graphic && q.graphic->bitmap) {
            std::ostringstream rect;
            rect << q.graphic->serial << ":" << q.srcX << "," << q.srcY << "," << q.srcWidth << "," << q.srcHeight;
            auto [known, fresh] = opaque.try_emplace(rect.str(), false);
            if (fresh)
                known->second = opaqueRect(*q.graphic->bitmap, int(q.srcX), int(q.srcY), int(q.srcWidth), int(q.srcHeight));
            // A quad at alpha 0.8 on a camera at 0.5 covers with 0.4.
            if (known->second) covers.push_back({screenBox(q), std::min(1.0, q.alpha * q.camera->alpha), camera, seq});
        }
        auto w = watched.find(&s);
        if (!isText && !isGlyph && !isNote && w == watched.end()) return;
        Box box;
        // A quad without ink leaves no record, which is how a watched sprite ends up with an empty
        // box.
        if (!drawnink::quadInk(q, box)) return;
        if (w != watched.end()) w->second.box.add(box), w->second.sheet = q.graphic->key;
        if (isNote) notesDrawn.push_back({box, q.graphic->key});
        if (isText) {
            // Adds one entry per quad, so a text drawn in several quads has several entries with
            // the same sprite.
            texts.push_back({static_cast<const FlxText&>(s).text(), box, &s, camera, seq});
        } else if (isGlyph) {
            auto it = owners.find(&s);
            const Alphabet* a = it != owners.end() ? it->second : (owners[&s] = ownerOf(root, &s));
            // A glyph without an owning line is recorded as a line of its own, under the text "?".
            const FlxSprite* key = a ? static_cast<const FlxSprite*>(a) : &s;
            auto [line, fresh] = lines.try_emplace(key, DrawnText{a ? a->text : "?", box, key, camera, seq});
            // The line's box grows glyph by glyph and takes the last glyph's number, so on the
            // same camera a cover must be drawn after the whole line to count as above it.
            if (!fresh) line->second.box.add(box), line->second.seq = std::max(line->second.seq, seq);
        }
    };
    FlxRenderer::overlayDrawn = [&](const DrawQuad& q) {
        Box box;
        if (q.alpha < 0.05 || !drawnink::quadInk(q, box)) return;
        const std::string name = q.graphic->key == "fps counter" ? "FPS counter" : q.graphic->key;
        // The list's size as camera places overlays above the listed cameras, so quads drawn there
        // cannot hide them.
        texts.push_back({name, box, nullptr, int(FlxG::cameras.list.size()), ++seq});
    };
    driver.step(1);
    FlxSprite::quadDrawn = nullptr;
    FlxRenderer::overlayDrawn = nullptr;
    // Bitmap-font lines join once their boxes are complete. The list is therefore not in drawing
    // order; seq holds that.
    for (auto& [owner, line] : lines) texts.push_back(line);
    // A text shows through what is drawn over it by what that lets through; under less than a
    // quarter of its brightness it is not seen.
    std::erase_if(texts, [&](const DrawnText& t) {
        // Each cover above the text multiplies what is left: alphas of 0.6 and 0.5 leave 0.4 * 0.5
        // = 0.2, so the text is hidden, while 0.6 alone leaves 0.4 and it stays. A cover must hold
        // the whole box to within half a pixel; two covers with half each do not add up.
        double through = 1;
        for (const Cover& c : covers) {
            const bool above = c.camera > t.camera || (c.camera == t.camera && c.seq > t.seq);
            const Box& b = c.box;
            if (above && b.left <= t.box.left + 0.5 && b.top <= t.box.top + 0.5 && b.right >= t.box.right - 0.5 &&
                b.bottom >= t.box.bottom - 0.5)
                through *= 1 - c.alpha;
        }
        if (through >= 0.25) return false;
        hidden.push_back(t);
        return true;
    });
    // For looking into a fault: with this variable set to part of a screen's name, its shown and
    // hidden texts go to the error stream.
    if (const char* dump = std::getenv("WALK_DUMP"); dump && screen.find(dump) != std::string::npos)
        for (const auto* list : {&texts, &hidden})
            for (const DrawnText& d : *list)
                std::cerr << screen << " | " << d.what.substr(0, 40) << " | " << d.box.describe()
                          << (list == &hidden ? " (hidden)" : "") << "\n";
    // A screen still in motion is a fault in itself, but the other checks run all the same.
    if (std::string moving = stillMoving(root); !moving.empty()) fault(screen, "captured while " + moving);
    if (edges) checkEdges(screen);
    checkOverlaps(screen);
    if (picture) {
        const std::string path = (std::filesystem::path(out) / (screen + ".png")).string();
        if (!driver.saveScreenshot(path)) fault(screen, "no picture written to " + path);
    }
}

void ScreenWalk::fault(const std::string& screen, const std::string& what)
{
    // Reads like "ENGLISH (nps) / play: ...". An identical message is kept once, so repeated
    // captures of a screen do not pile it up.
    const std::string msg = language + (tag.empty() ? "" : " (" + tag + ")") + " / " + screen + ": " + what;
    if (std::find(faults.begin(), faults.end(), msg) == faults.end()) faults.push_back(msg);
}

const DrawnText* ScreenWalk::find(const std::string& text) const
{
    // The pointer leads into texts, so it is good until the next capture clears the list. Hidden
    // texts are not searched.
    for (const DrawnText& d : texts)
        if (d.what.find(text) != std::string::npos) return &d;
    return nullptr;
}

namespace {

constexpr double W = 1280, H = 720;

bool outOfView(const Box& b)
{
    // A box that just touches an edge from outside, such as one with its right side at 0, counts
    // as out of view.
    return b.right <= 0 || b.left >= W || b.bottom <= 0 || b.top >= H;
}

// The texts that the screens' own layout puts past the edge.
bool pastEdgeByDesign(const std::string& screen, const DrawnText& d)
{
    // The layout screen's help has three lines and slides to 18 px above the bottom edge: its
    // first line shows, the other two stand below the screen.
    if (screen == "layout" && starts(d, "Click and drag") && d.box.top >= 0 && d.box.top < H) return true;
    // The options help line runs as a ticker when it is longer than the screen is wide.
    if (d.sprite && d.sprite == OptionsMenu::versionShit && d.box.top >= 0 && d.box.bottom <= H + 0.5) return true;
    return false;
}

}  // namespace

void ScreenWalk::checkEdges(const std::string& screen)
{
    // Half a pixel of tolerance: a left side at -0.4 passes, one at -0.6 is a fault.
    const double slack = 0.5;
    for (const DrawnText& d : texts) {
        const Box& b = d.box;
        const bool inside = b.left >= -slack && b.top >= -slack && b.right <= W + slack && b.bottom <= H + slack;
        if (outOfView(b) || inside || pastEdgeByDesign(screen, d)) continue;
        fault(screen, named(d) + " drawn at " + b.describe());
    }
}

void ScreenWalk::checkOverlaps(const std::string& screen)
{
    // Two texts read as one where their ink comes closer than this (a line of one run into the
    // next): letters need a clear pixel row or column between them.
    const double gap = 2;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const DrawnText &a = texts[i], &b = texts[j];
            // Parts of one sprite may touch. Overlays have no sprite, so the null test keeps two
            // of them from being taken for the same text.
            if ((a.sprite && a.sprite == b.sprite) || outOfView(a.box) || outOfView(b.box)) continue;
            Box near = a.box;
            // Both boxes grow by 1 on each side, so boxes 1.5 px apart now overlap by 0.5, while
            // boxes 3 px apart stay clear.
            near.left -= gap / 2, near.top -= gap / 2, near.right += gap / 2, near.bottom += gap / 2;
            Box other = b.box;
            other.left -= gap / 2, other.top -= gap / 2, other.right += gap / 2, other.bottom += gap / 2;
            if (!near.overlaps(other)) continue;
            bool meant = false;
            for (const IntendedOverlap& o : intended)
                if (screen.starts_with(o.screen) && (o.pair(a, b) || o.pair(b, a))) meant = true;
            if (meant) continue;
            fault(screen, named(a) + " at " + a.box.describe() + " runs into " + named(b) + " at " + b.box.describe());
        }
}

std::string ScreenWalk::stillMoving(const FlxBasic* root)
{
    for (const FlxCamera* cam : FlxG::cameras.list) {
        if (!cam->visible || !cam->exists) continue;
        if (cam->flashAlpha() > 0) return "a camera flashes";
        // A fade that has fully covered the view is at rest, so just the values between 0 and 1
        // count as moving.
        if (cam->fadeAlpha() > 0 && cam->fadeAlpha() < 1) return "a camera fades";
    }
    std::string typing;
    eachObject(root, [&](const FlxBasic& b) {
        auto* t = dynamic_cast<const FlxTypeText*>(&b);
        if (t && t->visible && t->alpha > 0 && t->typing())
            typing = "\"" + t->finalText().substr(0, 40) + "\" is still typing";
        // Ends the walk at the first typing text; an empty result means that nothing moves.
        return !typing.empty();
    });
    return typing;
}

void settle(HeadlessDriver& d, double seconds, double frame)
{
    d.run(seconds, frame);
}

void settleUntilStill(HeadlessDriver& d, double seconds, double frame)
{
    // Asked before each step, so a screen already still takes no frame, and the state is fetched
    // anew each time in case it was switched. 6 seconds at 1/12 allow about 72 frames; running out
    // of time is not reported here, but capture will fault the movement.
    for (double t = 0; t < seconds && !ScreenWalk::stillMoving(d.state()).empty(); t += frame) d.step(1, frame);
}

void press(HeadlessDriver& d, int key, double seconds, double frame)
{
    // The key goes in before the frames run, so the screen has the given time to react to it.
    d.pressKey(key);
    settle(d, seconds, frame);
}
