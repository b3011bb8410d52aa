/*
 * Sets up the global state that options tests run against, for the lifetime of one object. The
 * constructor points the save at a temporary folder, resets the shared statics, loads player one's
 * controls and installs hooks that return marker states in place of real screens. A test then
 * reads where the options went through markerOf and edits the save record through data. The
 * destructor undoes the hooks and statics, because they outlive the object.
 */
#pragma once

#include <string>

#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/PlayerSettings.h"
#include "charts/Highscore.h"
#include "options/OptionsMenu.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "save/FlxSave.h"

// A state that only says where a screen switched to.
class OptionsMarker : public FlxState
{
public:
    explicit OptionsMarker(std::string name) : name(std::move(name)) {}
    std::string name;
};

inline std::string markerOf(FlxState* s)
{
    auto* m = dynamic_cast<OptionsMarker*>(s);
    // The cast gives null for a null pointer as well as for another kind of state, so both yield
    // an empty name.
    return m ? m->name : std::string();
}

// A temporary working and save directory, an empty save record, player one's controls, the
// options' statics at their start values and the screens they leave for as marker states.
class OptionsTestEnv
{
public:
    OptionsTestEnv()
    {
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        resetStatics();
        KeyBinds::keyCheck();
        PlayerSettings::init();
        PlayerSettings::player1->controls.loadKeyBinds();
        OptionsMenu::newMainMenu = [] { return new OptionsMarker("mainmenu"); };
        OptionsMenu::newLoadReplayState = [] { return new OptionsMarker("replays"); };
        OptionsMenu::setStoryWeekUnlocked = [this](const std::vector<bool>& w) { storyWeeks = w; };
        SongScreenLinks::newPlayStateHook = [] { return new OptionsMarker("play"); };
    }
    ~OptionsTestEnv()
    {
        PlayerSettings::reset();
        OptionsMenu::newMainMenu = nullptr;
        OptionsMenu::newLoadReplayState = nullptr;
        OptionsMenu::setStoryWeekUnlocked = nullptr;
        SongScreenLinks::newPlayStateHook = nullptr;
        resetStatics();
        FlxG::save.close();
        Assets::init();
        FlxSave::setDataDirectory("");
    }
    // The hook for story weeks captures this, so a copy would leave it writing into the first
    // object.
    OptionsTestEnv(const OptionsTestEnv&) = delete;
    OptionsTestEnv& operator=(const OptionsTestEnv&) = delete;

    static void resetStatics()
    {
        FlxG::save.data.clear();
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
        Conductor::reset();
        KeyBinds::gamepad = false;
        Main::watermarks = true;
        PlayState::SONG = Dynamic();
        PlayState::offsetTesting = false;
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
    }

    static Dynamic& data() { return FlxG::save.data; }

    // Built before the constructor body uses its path and destroyed after the destructor body, so
    // the save is closed while the folder still exists.
    TempCwd cwd;
    std::vector<bool> storyWeeks;
};
