#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "core/FlxGroup.h"

class FlxSprite;
class FlxText;
class MenuItem;
class MenuCharacter;

// The story menu: the weeks as banners, the selected week's characters, title, tracks and best
// score, and a difficulty selector. Choosing an open week fills the play state's story fields,
// loads the first chart and switches to the play state a second later.
//
// The class also owns the game's week table and the per-run list of open weeks.
class StoryMenuState : public MusicBeatState
{
public:
    // A new week table on every call: one list of display names per week, in week order.
    static std::vector<std::vector<std::string>> weekData();
    // Weeks open in this run; an index past the end counts as locked.
    static inline std::vector<bool> weekUnlocked = {true, true, true, true, true};
    // Records a finished week: opens the next one when the saved `weekUnlocked` names this
    // week, then stores the list length - 1 and flushes the save slot.
    static void unlockNextWeek(int week);
    static bool isWeekOpen(int week);

    // The main menu BACK leads to; set at start-up by whoever owns it. Unset: traced, the menu stays.
    static inline std::function<FlxState*()> newMainMenu;
    // The play state a chosen week starts; unset means the usual one (SongScreenLinks::newPlayState).
    static inline std::function<FlxState*()> newPlayState;

    explicit StoryMenuState(std::shared_ptr<TransitionData> transIn = nullptr,
                            std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    FlxState* newInstance() const override { return new StoryMenuState; }

    void changeWeek(int change = 0);
    // The track list wears its week's colour, lifted towards white when it is too dark to read
    // on the black below the band.
    static uint32_t readableOnBlack(uint32_t argb);
    void changeDifficulty(int change = 0);
    void updateText();
    void selectWeek();

    int curWeek = 0;
    int curDifficulty = 1;
    std::vector<std::array<std::string, 3>> weekCharacters;
    std::vector<std::string> weekNames;
    std::vector<uint32_t> weekColors = {0xFFFFF29E, 0xFFE5ACB6, 0xFF57B692, 0xFFC0CAE5, 0xFF33254C};
    int lerpScore = 0;
    int intendedScore = 0;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;

    // All owned by the state's display list.
    FlxSprite* yellowBG = nullptr;
    FlxText* scoreText = nullptr;
    FlxText* txtWeekTitle = nullptr;
    FlxText* zeveVuro = nullptr;
    FlxText* txtTracklist = nullptr;
    FlxTypedGroup<MenuItem>* grpWeekText = nullptr;
    FlxTypedGroup<FlxSprite>* grpLocks = nullptr;
    FlxTypedGroup<MenuCharacter>* grpWeekCharacters = nullptr;
    FlxTypedGroup<FlxSprite>* difficultySelectors = nullptr;
    FlxSprite* leftArrow = nullptr;
    FlxSprite* rightArrow = nullptr;
    FlxSprite* sprDifficulty = nullptr;
    // Set when a chosen week's chart could not be loaded: named on screen instead of crashing.
    std::string loadError;
};
