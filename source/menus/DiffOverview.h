#pragma once

#include <memory>
#include <vector>

#include "core/FlxGroup.h"
#include "core/FlxSubState.h"
#include "util/Dynamic.h"

class FlxCamera;
class FlxSound;
class FlxSprite;
class FlxText;
class Note;

// The chart preview over free play: the selected song plays from the start at the selected
// difficulty while the player's notes scroll up to four receptors on an overlay camera. SPACE
// (or the gamepad's X) fades it out. A difficulty without a chart shows the empty view.
//
// Ownership: notes are owned by `unspawnNotes` until they spawn, then by `notes`; the cameras
// belong to the engine's camera list.
class DiffOverview : public FlxSubState
{
public:
    static inline FlxTypedGroup<FlxSprite>* playerStrums = nullptr;

    FlxSprite* blackBox = nullptr;
    Dynamic SONG;
    FlxSprite* strumLine = nullptr;  // reference only, never drawn (owned here)
    FlxCamera* camHUD = nullptr;
    FlxText* offset = nullptr;       // built, not shown (owned here)
    bool stopDoingShit = false;
    int currentStep = 0;
    int oldStep = 0;
    int frames = 0;
    FlxSound* vocals = nullptr;
    FlxTypedGroup<Note>* notes = nullptr;
    std::vector<std::unique_ptr<Note>> unspawnNotes;

    explicit DiffOverview(uint32_t bgColor = 0x00000000);
    ~DiffOverview() override;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void generateSong(const std::string& unused = "");
    void stepHit();
    void resyncVocals();
    void updateCurStep();
    void quit();
    void endSong() {}
    void offsetChange();
    static int sortByShit(const Note& a, const Note& b);

private:
    std::unique_ptr<FlxSprite> ownedStrumLine;
    std::unique_ptr<FlxText> ownedOffset;
    // Notes taken out of play: destroyed, kept until the view goes (holds point at them).
    std::vector<std::unique_ptr<Note>> graveyard;
    void moveNote(Note* note);
    FlxTypedGroup<FlxSprite>* myStrums = nullptr;
};
