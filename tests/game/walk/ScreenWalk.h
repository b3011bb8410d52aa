#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/DrawnInk.h"

class FlxBasic;
class FlxCamera;
class FlxSprite;
class HeadlessDriver;
struct DrawQuad;

// A box on the game screen.
using Box = InkBox;

// Where one text's ink lands on the game screen, as drawn (its camera's zoom, angle and shake
// applied).
struct DrawnText
{
    std::string what;  // the text, the bitmap-font line's, or the overlay's name ("FPS counter")
    Box box;
    const FlxSprite* sprite = nullptr;  // the text, or the line's group; null for an overlay
    // Drawing order: the camera's place in the list (overlays above all), then the call.
    int camera = 0;
    long seq = 0;
};

// A text as fault messages name it: its start, quoted, on one line.
std::string named(const DrawnText& d);

// Ink drawn by one watched sprite in a capture, and whether it came from a sheet with pixels.
struct WatchedDraw
{
    Box box;
    std::string sheet;  // the graphic's key of the last quad with ink
};

// Walks screens in one language: each capture draws one frame, records where every text's ink
// lands (a bitmap-font line as one box, the frame-rate counter as a text of its own), checks the
// texts against the screen's edges and against each other, and writes the picture to
// build/screens/<language>/<screen>.png.
class ScreenWalk
{
public:
    // `tag` goes after the language in the picture folder's name and the fault messages (a
    // settings row: "ENGLISH-botplay").
    explicit ScreenWalk(std::string language, std::string tag = "");

    std::string language;
    std::string out;
    std::vector<DrawnText> texts;                     // of the last capture
    std::map<const FlxSprite*, WatchedDraw> watched;  // sprites whose ink the next capture records
    bool watchNotes = false;                          // the next capture records every note's ink
    std::vector<WatchedDraw> notesDrawn;              // of the last capture
    std::vector<std::string> faults;
    // Texts of the last capture that something opaque drawn over them hides (a screen's dark
    // backdrop and the strips it lays under its own lines): not seen, so not checked.
    std::vector<DrawnText> hidden;

    // `edges`: off while the screen's own zoom pulse is pushing its bar texts past the edge.
    void capture(HeadlessDriver& driver, const std::string& screen, bool picture = true, bool edges = true);
    void fault(const std::string& screen, const std::string& what);
    const DrawnText* find(const std::string& text) const;

    // Every text must lie wholly inside the view, but for those the screens themselves move past
    // the edge. A text wholly outside is not shown: scrolled away or not yet in.
    void checkEdges(const std::string& screen);
    // No two texts shown share ink, but for the pairs the screens lay on each other on purpose.
    void checkOverlaps(const std::string& screen);
    // Something of the screen still moves in a way a player waits out: a camera flash or fade,
    // a text still typing. The walk captures after these.
    static std::string stillMoving(const FlxBasic* root);

private:
    std::string tag;
    std::map<std::string, bool> opaque;  // by graphic serial and source rectangle
};

// Lets a screen run for `seconds` in frames of `frame`. Drawing costs the most (the offscreen
// GL renders on the CPU): few drawn frames keep the walk quick. A song needs frames shorter
// than the 20 ms its clock may drift from the music's before it is set back.
void settle(HeadlessDriver& d, double seconds, double frame = 1.0 / 12);
// Runs until nothing on the screen still flashes, fades or types (at most `seconds`).
void settleUntilStill(HeadlessDriver& d, double seconds, double frame = 1.0 / 12);
void press(HeadlessDriver& d, int key, double seconds = 0.3, double frame = 1.0 / 12);
