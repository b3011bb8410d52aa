/*
 * Steers the real game through its screens with key presses and fixed-length steps, checking the
 * type of the current state to see that each screen came. The constructor prepares a temporary
 * game folder, a save slot and the game's globals, then starts a headless driver at the main menu;
 * the destructor takes this down again. Much of the state is process-wide (FlxG, the save, the
 * working directory), so two runs must not be alive at once. Everything that advances the game
 * goes through press, wait and stepUntil, which also count the steps. A successful
 * playFromMainMenu ends where it began, so calls can follow one another.
 */
#include "SoakRun.h"

#include "ShadowRoot.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <typeinfo>

#include "app/CoolUtil.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "menus/StoryMenuState.h"
#include "menus/TitleState.h"
#include "play/PlayState.h"
#include "screens/GameOverSubstate.h"
#include "screens/ResultsScreen.h"
#include "script/ModchartState.h"
#include "script/ScriptSandbox.h"
#include "audio/FlxSoundFrontEnd.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/HeadlessDriver.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"
#include "tween/FlxTweenManager.h"
#include "util/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// The second field of statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 25600 pages give 102400 KB. If the file cannot be read the result is 0.
long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// True for classes derived from T as well, and false when there is no state.
template <class T>
bool is()
{
    return dynamic_cast<T*>(FlxG::state) != nullptr;
}

bool atMainMenu()
{
    return is<MainMenuState>();
}

bool atFreeplay()
{
    return is<FreeplayState>();
}

bool playing()
{
    return is<PlayState>();
}

// The results screen is a substate over the play state, so playing() stays true while it is shown.
// The first test also ensures that FlxG::state is not null before subState is read.
bool atResults()
{
    return is<PlayState>() && dynamic_cast<ResultsScreen*>(FlxG::state->subState) != nullptr;
}

bool atGameOver()
{
    return is<PlayState>() && dynamic_cast<GameOverSubstate*>(FlxG::state->subState) != nullptr;
}

bool songOver()
{
    return atResults() || atGameOver();
}

}  // namespace

// Every count must match exactly. Figures taken at the same screen before and after a song can
// thus show whether objects were left behind.
bool SoakRun::Figures::sameObjects(const Figures& o) const
{
    return graphics == o.graphics && sounds == o.sounds && timers == o.timers && tweens == o.tweens &&
           scripts == o.scripts;
}

std::string SoakRun::Figures::describe() const
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "%zu graphics, %zu sounds, %zu timers, %zu tweens, %d script states; %.1f MB resident, %.1f MB of "
                  "heap in use",
                  graphics, sounds, timers, tweens, scripts, double(residentKb) / 1024, double(heapInUseKb) / 1024);
    return line;
}

SoakRun::SoakRun(const std::string& contentRoot, int updateRate, bool transitions) : rate(updateRate)
{
    // Checked before anything is created or changed: the destructor does not run when the
    // constructor throws.
    if (!fs::exists(fs::path(contentRoot) / "manifest/songs.json"))
        throw std::runtime_error("no generated content at " + contentRoot);
    previousCwd = fs::current_path().string();
    // The process id keeps the folders of runs in different processes apart.
    runDir = (fs::temp_directory_path() / ("bw-soak-" + std::to_string(getpid()))).string();
    const fs::path saveDir = fs::path(runDir) / "save";
    fs::create_directories(saveDir / "quillfern");
    // The songs' replays and offset files go to a copy of the content's folders, not into them.
    shadowRoot(fs::absolute(contentRoot), fs::path(runDir) / "game");
    // Must come before init("./"), which is given the working directory as the game root.
    fs::current_path(fs::path(runDir) / "game");

    ManifestResources::init("./");
    ManifestResources::preload();
    ManifestResources::initMods();
    // Set before bind, so that the slot is opened in the run's own folder.
    FlxSave::setDataDirectory(saveDir.string());
    FlxG::save.bind("tunewick", "quillfern");
    PlayerSettings::init();
    VellocEngineData::initSave();
    Highscore::load();
    // Bot play means no lane keys have to be sent; the score screen is what playFromMainMenu waits
    // for at a song's end.
    FlxG::save.data.set("botplay", true);
    FlxG::save.data.set("scoreScreen", true);
    // A player who has seen everything: free play lists every song.
    for (const char* flag : {"beatThornveil", "beatMurkhollow", "vessaHard"}) FlxG::save.data.set(flag, true);
    Main::linkScreens();
    // As when coming from the title: the items slide in, and only then take keys.
    MainMenuState::firstStart = true;

    // Filtered by free play's own parser and listing rule, in file order, because an index into
    // titles is used as the free-play row.
    for (const std::string& line : CoolUtil::coolTextFile(Paths::txt("data/freeplaySonglist"))) {
        if (line.empty()) continue;
        const SongMetadata meta = FreeplayState::parseLine(line);
        if (FreeplayState::isListed(meta.songName)) titles.push_back(meta.songName);
    }
    // Static, so it could still hold a row from an earlier run.
    FreeplayState::curSelected = 0;

    HeadlessDriver::Options options;
    options.updateFramerate = rate;
    options.transitions = transitions;
    if (transitions) TitleState::setDefaultTransitions();
    driver = std::make_unique<HeadlessDriver>(new MainMenuState, options);
    wait(2.5);
}

SoakRun::~SoakRun()
{
    // The order matters: the game goes first, then the save is closed while its folder exists, and
    // the working directory moves out before that folder is removed. The error_code forms keep
    // file errors from throwing out of the destructor.
    driver.reset();
    FlxG::save.close();
    FlxSave::setDataDirectory("");
    PlayerSettings::reset();
    std::error_code ec;
    fs::current_path(previousCwd, ec);
    fs::remove_all(runDir, ec);  // links and the run's own files only
}

SoakRun::Figures SoakRun::figures()
{
    Figures f;
    f.graphics = FlxG::bitmap.count();
    f.sounds = FlxG::sound.list.size();
    f.timers = size_t(FlxTimerManager::globalManager().size());
    f.tweens = FlxTweenManager::globalManager().size();
    f.scripts = ScriptSandbox::openStates();
    f.residentKb = residentKb();
    // uordblks counts bytes in use in the malloc arenas; large blocks obtained by mmap are counted
    // apart, in hblkhd.
    const struct mallinfo2 heap = mallinfo2();
    f.heapInUseKb = long((heap.uordblks + heap.hblkhd) / 1024);
    return f;
}

void SoakRun::wait(double seconds)
{
    // Rounds to the nearest step: 0.1 s at 24 updates a second is 2.4, so 2 steps. It also keeps a
    // product just below a whole number from losing a step.
    const int steps = int(seconds * rate + 0.5);
    driver->step(steps, 1.0 / rate);
    stepsRun += steps;
}

void SoakRun::press(int key)
{
    driver->pressKey(key, 0, 1.0 / rate);
    // Counted by hand, so it must agree with the frames pressKey runs when given a hold of 0.
    stepsRun += 2;
}

// The limit is game time, not real time: 5 s at 120 updates a second is at most 600 steps. The
// condition is tested before each step, so nothing runs if it already holds, and once more at the
// end to catch the last step.
bool SoakRun::stepUntil(const std::function<bool()>& done, double seconds)
{
    for (long i = 0; i < long(seconds * rate) && !done(); ++i) {
        driver->step(1, 1.0 / rate);
        ++stepsRun;
    }
    return done();
}

// Dereferencing inside typeid gives the state's actual class. The name is the compiler's own form,
// such as "9PlayState" with GCC.
std::string SoakRun::where()
{
    return std::string(FlxG::state ? typeid(*FlxG::state).name() : "no state") +
           (FlxG::state && FlxG::state->subState ? std::string(" under ") + typeid(*FlxG::state->subState).name()
                                                 : "");
}

bool SoakRun::enterFreeplaySong(size_t row, std::string& failure)
{
    // Also reports a row beyond the list, so the title is looked up only when the row is in range.
    auto fail = [&](const std::string& what) {
        failure = what + " (" + (row < titles.size() ? titles[row] : "row " + std::to_string(row)) + "; now in " +
                  where() + ")";
        return false;
    };
    if (!atMainMenu() || row >= titles.size()) return fail("not at the main menu");
    press(FlxKey::DOWN);  // story mode, then free play
    press(FlxKey::ENTER);
    if (!stepUntil(atFreeplay, 5)) return fail("free play did not open");
    wait(0.5);
    // The selection is static and may stand on the song played before, so the presses start from
    // wherever it is. One press per title at most keeps the loop finite.
    for (size_t guard = 0; guard < titles.size() && size_t(FreeplayState::curSelected) != row; ++guard)
        press(FlxKey::DOWN);
    // The first difficulty that has a chart, from the one shown.
    const std::vector<Dynamic>& charts = FreeplayState::songData[titles[row]];
    // A negative difficulty becomes a huge size_t and fails the range test, so charts is never
    // read out of bounds.
    for (int guard = 0; guard < 3; ++guard) {
        const size_t d = size_t(FreeplayState::curDifficulty);
        if (d < charts.size() && charts[d].isRecord()) break;
        press(FlxKey::RIGHT);
    }
    press(FlxKey::ENTER);
    if (!stepUntil(playing, 10)) return fail("the song did not start");
    return true;
}

bool SoakRun::enterStoryWeek(int week, std::string& failure)
{
    auto fail = [&](const std::string& what) {
        failure = what + " (week " + std::to_string(week) + "; now in " + where() + ")";
        return false;
    };
    if (!atMainMenu()) return fail("not at the main menu");
    press(FlxKey::ENTER);  // story mode is the first item
    if (!stepUntil(is<StoryMenuState>, 5)) return fail("the story menu did not open");
    wait(0.5);
    // Gives -1 when the story menu is not the current state, which matches no week from 0 up.
    auto chosen = [] {
        auto* menu = dynamic_cast<StoryMenuState*>(FlxG::state);
        return menu ? menu->curWeek : -1;
    };
    for (int guard = 0; guard < 8 && chosen() != week; ++guard) {
        press(FlxKey::DOWN);
        wait(0.1);
    }
    if (chosen() != week) return fail("the week could not be chosen");
    press(FlxKey::ENTER);
    if (!stepUntil(playing, 10)) return fail("the week did not start");
    return true;
}

// Allows a song 15 minutes of game time, which is 108000 steps at 120 updates a second.
bool SoakRun::playFromMainMenu(size_t row, std::string& failure)
{
    if (!enterFreeplaySong(row, failure)) return false;
    auto fail = [&](const std::string& what) {
        failure = what + " (" + titles[row] + "; now in " + where() + ")";
        return false;
    };
    // Bot play to the end: the results screen opens over the play state (or the game-over screen,
    // for the songs whose hazards beat the bot; it leaves with BACK).
    if (!stepUntil(songOver, 15 * 60)) return fail("the song did not reach its results");
    // Read before the key press, which closes the screen being asked about; the two screens are
    // left with different keys.
    const bool died = atGameOver();
    wait(1);
    press(died ? FlxKey::ESCAPE : FlxKey::ENTER);
    if (!stepUntil(atFreeplay, 5)) return fail("the song's last screen did not lead back to free play");
    wait(0.5);
    press(FlxKey::ESCAPE);
    if (!stepUntil(atMainMenu, 5)) return fail("free play did not lead back to the main menu");
    // Lets the menu settle, so that the next call's keys or a figures() reading do not fall in the
    // middle of the change.
    wait(1);
    return true;
}
