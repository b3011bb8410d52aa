#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "app/TextTicker.h"
#include "options/Options.h"
#include "core/FlxGroup.h"

class Alphabet;
class FlxSprite;
class FlxText;

// The options screen: the four category names, then the items of the opened one, with a
// bottom bar showing the selected value or the global note offset (edited here with LEFT and
// RIGHT) and the entry's help text. The save slot is flushed every frame (it writes only when
// something changed).
class OptionsMenu : public MusicBeatState
{
public:
    // The options screen that exists now; the key-binding menu turns its input off and on.
    // Cleared when that screen is destroyed.
    static inline OptionsMenu* instance = nullptr;
    static inline FlxText* versionShit = nullptr;

    // Screens owned elsewhere, set at start-up; an unset hook is traced and the screen stays.
    static inline std::function<FlxState*()> newMainMenu;
    static inline std::function<FlxState*()> newLoadReplayState;
    // Replaces the story menu's list of open weeks (the week lock of "Reset Story Progress").
    static inline std::function<void(const std::vector<bool>&)> setStoryWeekUnlocked;

    explicit OptionsMenu(std::shared_ptr<TransitionData> transIn = nullptr,
                         std::shared_ptr<TransitionData> transOut = nullptr);
    ~OptionsMenu() override;

    std::vector<OptionCategory> options;
    int curSelected = 0;
    bool acceptInput = true;
    std::string currentDescription;
    FlxTypedGroup<Alphabet>* grpControls = nullptr;
    OptionCategory* currentSelectedCat = nullptr;
    FlxSprite* blackBorder = nullptr;
    bool isCat = false;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int change = 0);
    // Fades the rows out (behind the key-binding menu, so that its key list stands alone) or
    // back to the alpha of their place in the list.
    void fadeRows(bool shown, double seconds);

    // The bar text in the form that applies now.
    std::string barText();

private:
    TextTicker ticker{5, 1270};
    void addRow(int i, const std::string& text);
    void showCategories();
};
