// Plays one song through the game's own play state, headless: no window, no audio device, a fixed
// frame time, the mod folder laid over the assets as in the game. The lanes are played by bot
// play, by a replay file, or by a file of timed key events ("<ms> down|up <lane>" per line, lanes
// 0-3 = left, down, up, right). Prints one JSON object: score, the four judgement counts, misses,
// highest combo, accuracy, letter rank, whether the player died, and the replay file written.
//
// Usage: bwsongplayer [--root <game root>] (--song <id> [--diff easy|normal|hard] | --chart <file>)
//                     (--bot | --replay <file> | --keys <file>) [--elapsed <seconds>]
//                     [--save-dir <folder>] [--in-root]
// The save slot lives in a temporary folder unless --save-dir is given, so a run never touches
// the player's scores. The run's replay and any offset file it makes go to a temporary copy of the
// game root's folders (its files linked, not copied) unless --in-root is given, so the player's
// replay list and song folders are not filled by tool runs.
// A chart whose song has no audio, or a run that neither ends nor dies, is reported on standard
// error with exit status 1. SIGINT or SIGTERM stops the run at the next frame: its temporary
// folder is removed and the player then dies of that signal, printing no result.

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ShadowRoot.h"
#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "util/FileSystem.h"
#include "util/Json.h"

namespace {

struct KeyEvent
{
    double ms;
    bool down;
    int lane;
};

int usage(const char* why)
{
    std::fprintf(stderr, "bwsongplayer: %s\n", why);
    std::fprintf(stderr,
                 "usage: bwsongplayer [--root DIR] (--song ID [--diff easy|normal|hard] | --chart FILE)\n"
                 "                    (--bot | --replay FILE | --keys FILE) [--elapsed SECONDS] [--save-dir DIR]\n"
                 "                    [--in-root]\n");
    return 2;
}

std::optional<std::vector<KeyEvent>> readKeys(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<KeyEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        std::istringstream fields(line);
        KeyEvent e{};
        std::string what;
        if (!(fields >> e.ms >> what >> e.lane) || (what != "down" && what != "up") || e.lane < 0 || e.lane > 3) {
            error = path + ":" + std::to_string(number) + ": expected \"<ms> down|up <lane 0-3>\"";
            return std::nullopt;
        }
        e.down = what == "down";
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.ms < b.ms; });
    return events;
}

namespace fs = std::filesystem;

// The signal that asked the run to stop, 0 while none did. The handler only records it (nothing
// else is safe there); the run checks it between frames and unwinds as on any other exit, so the
// temporary folder goes the one way it always goes.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void askToStop(int signo)
{
    gStopSignal = signo;
}

void stopOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second signal ends a run that does not reach its next frame at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int run(int argc, char** argv)
{
    std::map<std::string, std::string> opt;
    bool bot = false;
    bool inRoot = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--bot") {
            bot = true;
        } else if (a == "--in-root") {
            inRoot = true;
        } else if (a.rfind("--", 0) == 0 && i + 1 < argc) {
            opt[a.substr(2)] = argv[++i];
        } else {
            return usage(("unexpected argument " + a).c_str());
        }
    }
    const int modes = int(bot) + int(opt.count("replay")) + int(opt.count("keys"));
    if (modes != 1) return usage("give exactly one of --bot, --replay and --keys");
    if (opt.count("song") == opt.count("chart")) return usage("give one of --song and --chart");

    // Paths given on the command line are taken before moving into the game root.
    auto absolute = [](const std::string& p) { return std::filesystem::absolute(p).string(); };
    std::vector<KeyEvent> events;
    if (opt.count("keys")) {
        std::string error;
        auto read = readKeys(opt["keys"], error);
        if (!read) return usage(error.c_str());
        events = *read;
    }
    const std::string chartFile = opt.count("chart") ? absolute(opt["chart"]) : "";
    const std::string replayFile = opt.count("replay") ? absolute(opt["replay"]) : "";
    double elapsed = 1.0 / 120;
    if (opt.count("elapsed")) {
        char* end = nullptr;
        elapsed = std::strtod(opt["elapsed"].c_str(), &end);
        if (end == opt["elapsed"].c_str() || *end != '\0') elapsed = 0;
    }
    if (!(elapsed > 0 && elapsed <= 0.1)) return usage("--elapsed must be in (0, 0.1]");

    const fs::path runDir = fs::temp_directory_path() / ("bwsongplayer-" + std::to_string(getpid()));
    const fs::path saveDir = opt.count("save-dir") ? fs::path(absolute(opt["save-dir"])) : runDir / "save";
    std::filesystem::create_directories(saveDir / "quillfern");
    // Everything of this run's own below runDir goes when it ends, whatever way it ends.
    struct RunDir
    {
        fs::path path;
        ~RunDir()
        {
            FlxG::save.close();  // written now, while its folder is still there
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } ownRunDir{runDir};

    const fs::path root = absolute(opt.count("root") ? opt["root"] : ".");
    if (!fs::is_directory(root / "manifest")) return usage(("no game root at " + root.string()).c_str());
    fs::path workDir = root;
    if (!inRoot) {
        workDir = runDir / "game";
        try {
            shadowRoot(root, workDir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bwsongplayer: cannot prepare the run's folder: %s\n", e.what());
            return 1;
        }
    }
    if (chdir(workDir.c_str()) != 0) return usage("cannot enter the game root");

    // The game's trace lines stay out of the JSON on standard output; a script printing every
    // frame must not fill the memory with them.
    TraceCapture quiet({.head = 200, .tail = 200, .lineBytes = 4096});
    ManifestResources::init("./");
    ManifestResources::preload();
    // As the title screen does: charts and songs in the mod folder are played as in the game.
    ManifestResources::initMods();
    FlxSave::setDataDirectory(saveDir.string());
    FlxG::save.bind("tunewick", "quillfern");
    VellocEngineData::initSave();
    Highscore::load();
    FlxG::save.data.set("scoreScreen", false);
    FlxG::save.data.set("botplay", bot);

    int difficulty = 1;
    if (opt.count("diff")) {
        const std::string d = opt["diff"];
        difficulty = d == "easy" ? 0 : d == "hard" ? 2 : d == "normal" ? 1 : -1;
        if (difficulty < 0) return usage("--diff must be easy, normal or hard");
    }
    try {
        if (!chartFile.empty())
            PlayState::SONG = Song::parseChartText(FileSystem::readText(chartFile), chartFile);
        else
            PlayState::SONG = Song::loadFromJson(Highscore::formatSong(opt["song"], difficulty), opt["song"]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bwsongplayer: %s\n", e.what());
        return 1;
    }
    PlayState::storyDifficulty = difficulty;
    PlayState::isStoryMode = false;

    // Without its instrumental a song never ends: say so instead of playing it.
    const std::string title = PlayState::SONG.get("song").asString();
    const std::string inst = Paths::inst(title);
    if (!Assets::exists(inst, AssetType::Music) && !Assets::exists(inst, AssetType::Sound)) {
        std::fprintf(stderr, "bwsongplayer: the song \"%s\" has no audio: %s is missing\n", title.c_str(),
                     inst.c_str());
        return 1;
    }

    if (!replayFile.empty()) {
        std::filesystem::path rel = std::filesystem::relative(replayFile, std::filesystem::absolute(Replay::folder));
        PlayState::rep = Replay::LoadReplay(rel.string());
        if (!PlayState::rep || !PlayState::rep->loaded) {
            std::fprintf(stderr, "bwsongplayer: cannot read the replay %s\n", replayFile.c_str());
            return 1;
        }
        PlayState::loadRep = true;
    }

    if (gStopSignal) return 1;  // before the slowest part of the set-up
    bool died = false;
    bool ended = false;
    PlayState::newGameOverSubstate = [&](double, double) {
        died = true;
        return new FlxSubState();
    };
    SongScreenLinks::newFreeplay = [&] {
        ended = true;
        return new FlxState();
    };

    int score = 0;
    double accuracy = 0;
    {
        HeadlessDriver driver(new PlayState());
        const std::vector<int> laneKeys = {37, 40, 38, 39};
        size_t next = 0;
        PlayState* last = nullptr;
        // Guard: the song's length plus a minute.
        for (long frame = 0; frame < long(3600 / elapsed) && !died && !ended && !gStopSignal; ++frame) {
            while (next < events.size() && events[next].ms <= Conductor::songPosition + elapsed * 500) {
                const KeyEvent& e = events[next++];
                if (e.down) driver.keyDown(laneKeys[size_t(e.lane)]);
                else driver.keyUp(laneKeys[size_t(e.lane)]);
            }
            driver.step(1, elapsed);
            if (auto* play = dynamic_cast<PlayState*>(driver.state())) {
                last = play;
                score = play->songScore;
                accuracy = play->accuracy;
            } else if (last) {
                break;
            }
        }
    }

    PlayState::newGameOverSubstate = nullptr;
    SongScreenLinks::newFreeplay = nullptr;
    if (gStopSignal) return 1;

    Dynamic out = Dynamic::record();
    out.set("song", PlayState::SONG.get("song"));
    out.set("score", score);
    out.set("sick", PlayState::sicks);
    out.set("good", PlayState::goods);
    out.set("bad", PlayState::bads);
    out.set("shit", PlayState::shits);
    out.set("misses", PlayState::misses);
    out.set("highestCombo", PlayState::highestCombo);
    out.set("accuracy", accuracy);
    out.set("rank", Ratings::GenerateLetterRank(accuracy));
    out.set("died", died);
    out.set("finished", ended);
    // The replay is named only where it stays: in the game root.
    const bool wroteReplay = inRoot && !PlayState::loadRep && ended && PlayState::rep &&
                             !PlayState::rep->path.empty() && PlayState::rep->path != "na";
    out.set("replay", wroteReplay ? Dynamic(absolute(Replay::folder + PlayState::rep->path)) : Dynamic());
    std::printf("%s\n", Json::stringify(out).c_str());

    if (!ended && !died) {
        std::fprintf(stderr, "bwsongplayer: the song neither ended nor failed within its frame budget\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    stopOnSignals();
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::exception& e) {
        // Caught here so that the run's folder is removed on the way out.
        std::fprintf(stderr, "bwsongplayer: %s\n", e.what());
    }
    if (const int signo = gStopSignal) {
        // The conventional end for a stopped program: killed by the signal it was sent.
        std::signal(signo, SIG_DFL);
        std::raise(signo);
    }
    return status;
}
