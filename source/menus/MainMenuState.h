#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"

class FlxObject;
class FlxSprite;
class FlxText;
class FlxTimer;
struct KeyboardEvent;

// The hub: four stacked items (story mode, free play, credits, options) over a background, the
// mascot sprites that reward story progress, and the version line. UP/DOWN (the arrow keys)
// move, ACCEPT opens the item after its flicker, BACK returns to the title.
class MainMenuState : public MusicBeatState
{
public:
    // When set, these make the story menu, free play and options menu in place of the classes
    // themselves (a driver or test that plays them its own way).
    static inline std::function<FlxState*()> newStoryMenu;
    static inline std::function<FlxState*()> newFreeplay;
    static inline std::function<FlxState*()> newOptionsMenu;

    // The next create slides the items in; the title sets it again when left with ACCEPT.
    static inline bool firstStart = true;
    // A slide-in tween has ended; until then the selection is frozen.
    static inline bool finishedFunnyMove = false;
    static inline std::string gameVer = "1.0.0";
    static inline std::string nightly = "";
    static inline std::string vellocEngineVer = "CUSTOM" + nightly;
    // The engine's name in the version line, and its short form in the play screen's watermark.
    static inline std::string engineName = "Velloc Engine";
    static inline std::string engineShortName = "VE";

    MainMenuState() = default;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    FlxState* newInstance() const override { return new MainMenuState; }

    void changeItem(int huh = 0);
    void goToState();
    void onKeyDown(const KeyboardEvent& event);

    const std::vector<std::string> optionShit{"story mode", "freeplay", "credits", "options"};
    FlxTypedGroup<FlxSprite>* menuItems = nullptr;
    int curSelected = 0;
    bool selectedSomethin = false;
    FlxSprite* magenta = nullptr;
    FlxObject* camFollow = nullptr;
    FlxText* versionShit = nullptr;
    // Mascot sprites shown (first, second, third), in order; fewer when progress is missing.
    std::vector<FlxSprite*> glorps;
    std::string code;
    double keyTimer = 0;
    const std::vector<std::string> glorpColors{"Blue",  "BlueDark", "Cyan",   "Gold", "Green",
                                               "GreenLime", "LightPink", "Orange", "Pink", "Purple",
                                               "Red",   "RedPink", "Torquoise", "Violet", "Yellow"};

    bool keyListenerActive() const { return keyListener != 0; }

private:
    void removeKeyListener();
    int keyListener = 0;
    std::shared_ptr<FlxTimer> waitTimer;
    std::shared_ptr<FlxTimer> musicTimer;
};
