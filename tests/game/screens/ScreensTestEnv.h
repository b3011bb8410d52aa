/*
 * Sets up what a screen needs around it without real menus or a real song, and undoes it again
 * when the object goes. The constructor points saves at a temporary directory, resets the shared
 * statics, binds controls and installs hooks that return marker states. Tests then describe a run
 * through setRun() and files through addPreloadTexts(). Nearly everything touched is global to the
 * process, so two of these must not be alive at once.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "charts/Highscore.h"
#include "charts/PlayStateChangeables.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "videos/GlobalVideo.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "save/FlxSave.h"

// A state that only says where a screen switched to.
class MarkerState : public FlxState
{
public:
    explicit MarkerState(std::string name) : name(std::move(name)) {}
    std::string name;
};

// Gives an empty name for any other kind of state, and for null, so a comparison with a marker's
// name simply fails.
inline std::string markerName(FlxState* s)
{
    auto* m = dynamic_cast<MarkerState*>(s);
    return m ? m->name : std::string();
}

// A temporary working directory, a fresh save record, the play-state statics and the screens'
// hooks at their start values, player one's controls bound, and the menus and the play state
// replaced by marker states.
class ScreensTestEnv
{
public:
    ScreensTestEnv()
    {
        // Comes before resetStatics(), which already touches the save data.
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        resetStatics();
        KeyBinds::keyCheck();
        PlayerSettings::init();
        SongScreenLinks::newStoryMenu = [] { return new MarkerState("story"); };
        SongScreenLinks::newFreeplay = [] { return new MarkerState("freeplay"); };
        SongScreenLinks::newMainMenu = [] { return new MarkerState("mainmenu"); };
        SongScreenLinks::newPlayStateHook = [] { return new MarkerState("play"); };
    }
    ~ScreensTestEnv()
    {
        PlayerSettings::reset();
        // The global pointer is cleared before the play state it points to is freed, and left
        // alone if it points to another one.
        if (PlayState::instance == run.get()) PlayState::instance = nullptr;
        run.reset();
        resetStatics();
        SongScreenLinks::newStoryMenu = nullptr;
        SongScreenLinks::newFreeplay = nullptr;
        SongScreenLinks::newMainMenu = nullptr;
        SongScreenLinks::newPlayStateHook = nullptr;
        GlobalVideo::setWebm(nullptr);
        Assets::init();
        Paths::currentLevel.reset();
        FlxSave::setDataDirectory("");
    }
    ScreensTestEnv(const ScreensTestEnv&) = delete;
    ScreensTestEnv& operator=(const ScreensTestEnv&) = delete;

    // Static, so that a test can also start over between the cases of a loop. It leaves the hooks,
    // the controls and PlayState::instance as they are.
    static void resetStatics()
    {
        FlxG::save.data.clear();
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
        PlayState::SONG = Dynamic();
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
        PlayState::misses = PlayState::shits = PlayState::bads = PlayState::goods = PlayState::sicks = 0;
        PlayState::loadRep = false;
        PlayState::isSM = false;
        PlayState::pathToSm.clear();
        PlayState::rep.reset();
        PlayState::sm.reset();
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
        PlayStateChangeables::scrollSpeed = 0;
        PlayState::isStoryMode = false;
        PlayState::campaignMisses = 0;
        PlayState::highestCombo = 0;
        PlayState::inResults = false;
        PlayState::songOffset = 0;
        Conductor::reset();
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::filesystem::path p(path);
        // A bare file name has no parent, and there is then no folder to create.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Registers text files (written below the working directory) in the preload library.
    void addPreloadTexts(const std::vector<std::pair<std::string, std::string>>& files)
    {
        preload.name = "default";
        for (auto& [id, text] : files) {
            writeFile(id, text);
            // The id doubles as the path. Entries pile up in the member, so a second call
            // registers the earlier files again along with the new ones.
            preload.assets.push_back({id, id, AssetType::Text, -1});
        }
        Assets::addLibrary(preload);
    }

    // Silent music of the given length, as the engine's current music.
    static void playSilentMusic(double ms)
    {
        // At 1000 Hz in one channel a sample lasts one millisecond, so 2500 ms takes 2500 samples.
        std::vector<float> samples(static_cast<size_t>(ms), 0.0f);
        FlxG::sound.playMusic(SoundData::fromPcm(std::move(samples), 1, 1000), 1, false);
    }

    // A play state (never created) standing for the finished run.
    void setRun(int score, double accuracy)
    {
        // The play state is made once, after the dialogue lists are in place; later calls just
        // change its numbers.
        if (!run) {
            addPreloadTexts({{"assets/data/dialogueList.txt", ""}, {"assets/data/dialogueEndList.txt", ""}});
            run = std::make_unique<PlayState>();
        }
        run->songScore = score;
        run->accuracy = accuracy;
        PlayState::instance = run.get();
    }

    // The first member, so it is destroyed last, after the play state and the manifest.
    TempCwd cwd;
    AssetManifest preload;
    std::unique_ptr<PlayState> run;
};
