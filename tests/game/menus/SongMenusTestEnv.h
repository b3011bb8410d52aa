/*
 * Prepares what the song menus use outside themselves, so that they run on a few small text files
 * and never open the real screens they lead to. A test holds one SongMenusTestEnv, adds charts
 * with addTexts and learns through markerOf where a menu went. The constructor resets the shared
 * statics before it installs the marker factories, and the destructor takes the factories out
 * again. Since all of that is static, two environments alive at once would undo each other's
 * setup.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "charts/Highscore.h"
#include "menus/FreeplayState.h"
#include "menus/LoadReplayState.h"
#include "menus/StoryMenuState.h"
#include "play/PlayState.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "save/FlxSave.h"

// A state that only says where a menu switched to.
class SongMenusMarker : public FlxState
{
public:
    explicit SongMenusMarker(std::string name) : name(std::move(name)) {}
    std::string name;
};

// Any state that is not a marker, and a null pointer too, gives an empty string, so one comparison
// with the expected name covers every failure.
inline std::string markerOf(FlxState* s)
{
    auto* m = dynamic_cast<SongMenusMarker*>(s);
    return m ? m->name : std::string();
}

// A temporary working directory with a preload library of text files, a fresh save record, the
// play-state and menu statics at their start values, and every screen these menus leave for
// replaced by a marker state.
class SongMenusTestEnv
{
public:
    SongMenusTestEnv()
    {
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        // Empties the save record, so it comes before the key bindings and player settings are
        // prepared and not after them.
        reset();
        KeyBinds::keyCheck();
        PlayerSettings::init();
        Assets::init("./");
        StoryMenuState::newMainMenu = [] { return new SongMenusMarker("mainmenu"); };
        StoryMenuState::newPlayState = [] { return new SongMenusMarker("play"); };
        FreeplayState::newMainMenu = [] { return new SongMenusMarker("mainmenu"); };
        FreeplayState::newPlayState = [] { return new SongMenusMarker("play"); };
        LoadReplayState::newOptionsMenu = [] { return new SongMenusMarker("options"); };
        LoadReplayState::newPlayState = [] { return new SongMenusMarker("play"); };
    }
    // The body runs before the member cwd is destroyed, so the asset and save settings are changed
    // while the temporary directory still exists.
    ~SongMenusTestEnv()
    {
        PlayerSettings::reset();
        reset();
        StoryMenuState::newMainMenu = StoryMenuState::newPlayState = nullptr;
        FreeplayState::newMainMenu = FreeplayState::newPlayState = nullptr;
        LoadReplayState::newOptionsMenu = LoadReplayState::newPlayState = nullptr;
        Assets::init();
        Paths::currentLevel.reset();
        FlxSave::setDataDirectory("");
    }
    // A copy would run the destructor a second time and remove factories that the other object
    // still needs.
    SongMenusTestEnv(const SongMenusTestEnv&) = delete;
    SongMenusTestEnv& operator=(const SongMenusTestEnv&) = delete;

    // Called on the way in and on the way out, so neither leftovers from an earlier test nor those
    // of this one are seen by the next. A static that these menus change has to be added here as
    // well.
    static void reset()
    {
        FlxG::save.data.clear();
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
        PlayState::SONG = Dynamic();
        PlayState::storyPlaylist.clear();
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
        PlayState::isStoryMode = false;
        PlayState::campaignScore = PlayState::campaignMisses = 0;
        PlayState::shits = PlayState::bads = PlayState::goods = PlayState::sicks = 0;
        PlayState::loadRep = false;
        PlayState::rep.reset();
        PlayState::isSM = false;
        PlayState::sm.reset();
        PlayState::pathToSm.clear();
        // All five weeks start open; tests about locks or unlocking replace this list.
        StoryMenuState::weekUnlocked = {true, true, true, true, true};
        FreeplayState::songs.clear();
        FreeplayState::songData.clear();
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
        FreeplayState::openedPreview = false;
        Main::zeveVuro = false;
        Conductor::reset();
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::filesystem::path p(path);
        // A bare file name has no parent path, so no directory is created for it. Binary mode
        // keeps the line ends exactly as given.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Registers text files (written below the working directory) in the preload library.
    void addTexts(const std::vector<std::pair<std::string, std::string>>& files)
    {
        AssetManifest preload;
        preload.name = "default";
        for (auto& [id, text] : files) {
            writeFile(id, text);
            // The id serves as the asset's name and as its path, so the library looks for the text
            // where writeFile has just put it.
            preload.assets.push_back({id, id, AssetType::Text, -1});
        }
        Assets::addLibrary(preload);
    }

    // The song name is pasted in unescaped, so it must not hold quotes or backslashes.
    // std::to_string writes 120 as 120.000000, which is still a valid JSON number.
    static std::string chart(const std::string& song, double bpm = 120)
    {
        return "{\"song\":{\"song\":\"" + song + "\",\"bpm\":" + std::to_string(bpm) +
               ",\"needsVoices\":false,\"speed\":1,\"notes\":[]}}";
    }

    TempCwd cwd;
};
