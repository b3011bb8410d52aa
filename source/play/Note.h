#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graphics/FlxSprite.h"

// One note of a chart, or one piece of a hold. The skin, colour and angle are fixed when it is
// made; every frame it updates its angle, its fade and its hit-window flags. Where it stands on
// screen is the play state's business.
//
// `prevNote`, `parent` and `children` are plain references to other notes of the same song: the
// maker of the notes keeps every note it built readable (destroyed, but not freed) until it is
// itself destroyed, so these are never dangling while the notes are in use.
class Note : public FlxSprite
{
public:
    static inline double swagWidth = 160 * 0.7;  // 112: distance between two lanes
    static inline int PURP_NOTE = 0;
    static inline int BLUE_NOTE = 1;
    static inline int GREEN_NOTE = 2;
    static inline int RED_NOTE = 3;

    double strumTime = 0;
    double baseStrum = 0;
    double rStrumTime = 0;
    bool mustPress = false;
    int noteData = 0;
    int rawNoteData = 0;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    Note* prevNote = nullptr;
    bool modifiedByLua = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    int originColor = 0;
    int noteSection = 0;
    FlxSprite* noteCharterObject = nullptr;
    double noteScore = 1;
    bool mustMiss = false;
    int noteYOff = 0;
    std::string noteType = "normal";
    std::string rating = "shit";
    double modAngle = 0;
    double localAngle = 0;
    std::vector<std::string> dataColor = {"purple", "blue", "green", "red"};
    std::vector<int> quantityColor = {3, 2, 1, 2, 0, 2, 1, 2};
    std::vector<int> arrowAngles = {180, 90, 270, 0};
    bool isParent = false;
    Note* parent = nullptr;
    int spotInLine = 0;
    bool sustainActive = true;
    std::vector<Note*> children;
    std::string daStage;

    // A null `prevNote` makes the note its own previous note; an absent type counts as "normal".
    // The type only picks the skin: the maker sets `noteType` itself.
    Note(double strumTime, int noteData, Note* prevNote = nullptr, bool sustainNote = false, bool inCharter = false,
         std::optional<std::string> noteType = std::string("normal"));

    void update(double elapsed) override;

    // Whether the player can hit this note when the song is at `songPosition` (ms): one of theirs,
    // not hit, not let pass, inside its hit window and not past its late edge. `canBeHit` and
    // `tooLate` say the same for the position of the last update.
    bool hittableAt(double songPosition) const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Made by name: the six constructor arguments (the previous note cannot cross as a value).
    static Note* createInstance(const std::vector<Dynamic>& args);

    // On-screen length in pixels of one step of a hold at the run's scroll speed.
    static double stepHeight();
    // The run's scroll speed: the setting unless it is exactly 1, else the chart's speed.
    static double scrollSpeed();

private:
    void addColourAnimations(bool pixel);
    bool inWindowAt(double songPosition) const;
    bool lateAt(double songPosition) const;
};
