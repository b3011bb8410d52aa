// How long a song takes to start, drawn for real on the offscreen GL driver with the generated
// content: from free play's request to the play state's first drawn frame (a first entry), from
// "Restart Song" in the pause menu and from a game-over retry to the new play state's first
// frame, for every stage key and every character the content has. Each run then plays its song
// through in bot play (or a set number of seconds of it) and gives the longest drawn frame from
// the first countdown beat on. Every figure is printed against its goal.
//
// Usage: bench_song_load [content root = build/content] [--play SECONDS] [--only WORD]
//   --play 0 skips the play-through; --only keeps the runs whose label holds WORD.
// (Like the game, a run leaves a song's offset file "0.offset" in its data folder when it had none.)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchGL.h"
#include "app/Conductor.h"
#include "app/CoolUtil.h"
#include "app/Main.h"
#include "app/LoadingState.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Song.h"
#include "menus/FreeplayState.h"
#include "play/PlayState.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "core/Sys.h"
#include "input/FlxKey.h"
#include "util/FileSystem.h"

namespace {

constexpr double firstEntryGoal = 250;
constexpr double restartGoal = 100;
constexpr double frameGoal = 25;
constexpr double frameTime = 1.0 / 120;

struct Run
{
    std::string label;
    Dynamic chart;
    int week = 0;
};

struct Figures
{
    double entry = -1, restart = -1, retry = -1;
    bool cannotLose = false;  // a song that no health loss ends: there is no retry to time
    double longestFrame = 0;
    int slowFrames = 0;  // drawn frames over the goal while playing
    int framesPlayed = 0;
};

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> out;
    if (!FileSystem::exists(path)) return out;
    for (const std::string& line : CoolUtil::coolStringFile(FileSystem::readText(path)))
        if (!line.empty()) out.push_back(line);
    return out;
}

// Every chart of the content (normal difficulty, else hard, else easy), by song folder, in folder
// order.
std::vector<std::pair<std::string, Dynamic>> contentCharts()
{
    std::vector<std::pair<std::string, Dynamic>> out;
    std::vector<std::string> folders;
    for (const auto& e : std::filesystem::directory_iterator("assets/data"))
        if (e.is_directory()) folders.push_back(e.path().filename().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : folders)
        for (const char* suffix : {"", "-hard", "-easy"}) {
            if (!std::filesystem::exists("assets/data/" + f + "/" + f + suffix + ".json")) continue;
            try {
                out.emplace_back(f, Song::loadFromJson(f + suffix, f));
                break;
            } catch (const std::exception&) {
            }
        }
    return out;
}

int weekOf(const std::string& songName)
{
    for (const SongMetadata& s : FreeplayState::songs)
        if (s.songName == songName) return s.week;
    return 0;
}

std::vector<Run> plannedRuns()
{
    const auto charts = contentCharts();
    const Dynamic* base = nullptr;
    for (const auto& [folder, chart] : charts)
        if (chart.get("stage").asString() == "stage" && chart.get("player2").asString() == "dad") {
            base = &chart;
            break;
        }
    if (!base && !charts.empty()) base = &charts.front().second;
    std::vector<Run> runs;
    if (!base) return runs;
    auto runFor = [&](const std::string& label, const char* field, const std::string& value) {
        for (const auto& [folder, chart] : charts)
            if (chart.get(field).asString() == value) {
                const std::string song = chart.get("song").asString();
                runs.push_back({label + " (" + song + ")", chart.clone(), weekOf(song)});
                return;
            }
        // Nothing in the content uses it as that: the base song with it put in.
        Dynamic chart = base->clone();
        chart.set(field, value);
        runs.push_back({label + " (" + chart.get("song").asString() + ")", chart, weekOf(chart.get("song").asString())});
    };
    for (const std::string& stage : lines("assets/data/stageList.txt")) runFor("stage " + stage, "stage", stage);
    for (const std::string& character : lines("assets/data/characterList.txt"))
        runFor("character " + character, "player2", character);
    return runs;
}

double stepTimed(HeadlessDriver& driver)
{
    auto t0 = bench::Clock::now();
    driver.step(1, frameTime);
    return bench::ms(bench::Clock::now() - t0);
}

PlayState* playState(HeadlessDriver& driver)
{
    return dynamic_cast<PlayState*>(driver.state());
}

// Steps until a switch is pending (the frame that asked included), then until the play state it
// asked for has drawn its first frame. Milliseconds from the start of the asking frame; -1 when no
// new play state came within `limit` seconds.
double timeSwitchToPlay(HeadlessDriver& driver, double limit, const std::function<void()>& eachFrame = {})
{
    PlayState* before = playState(driver);
    for (double waited = 0; waited < limit; waited += frameTime) {
        auto t0 = bench::Clock::now();
        if (eachFrame) eachFrame();
        driver.step(1, frameTime);
        if (!driver.pendingState()) continue;
        while (driver.pendingState() || playState(driver) == before) {
            driver.step(1, frameTime);
            if (bench::ms(bench::Clock::now() - t0) > limit * 1000) return -1;
        }
        return playState(driver) ? bench::ms(bench::Clock::now() - t0) : -1;
    }
    return -1;
}

void playFrames(HeadlessDriver& driver, double seconds, Figures& f)
{
    PlayState* play = playState(driver);
    for (double t = 0; t < seconds && playState(driver) == play && !driver.pendingState(); t += frameTime) {
        const bool counted = play->startedCountdown;
        const double took = stepTimed(driver);
        // The frame that leaves the song (its end) belongs to the next screen's set-up.
        if (!counted || driver.pendingState() || playState(driver) != play) continue;
        f.longestFrame = std::max(f.longestFrame, took);
        if (took > frameGoal) ++f.slowFrames;
        ++f.framesPlayed;
    }
}

Figures measure(HeadlessDriver& driver, const Run& run, double playSeconds)
{
    Figures f;
    // From free play, as its own launch does it.
    PlayState::SONG = run.chart.clone();
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 1;
    PlayState::storyWeek = run.week;
    PlayState::isSM = false;
    auto t0 = bench::Clock::now();
    FlxG::switchState(LoadingState::getNextState(new PlayState(), false));
    while (!playState(driver) || driver.pendingState()) {
        driver.step(1, frameTime);
        if (bench::ms(bench::Clock::now() - t0) > 20000) return f;
    }
    f.entry = bench::ms(bench::Clock::now() - t0);
    playFrames(driver, 1.5, f);

    // "Restart Song": pause, one down, accept.
    int keyFrame = 0;
    f.restart = timeSwitchToPlay(driver, 5, [&] {
        if (keyFrame == 0) driver.keyDown(FlxKey::ENTER);
        if (keyFrame == 1) driver.keyUp(FlxKey::ENTER);
        if (keyFrame == 10) driver.keyDown(FlxKey::DOWN);
        if (keyFrame == 11) driver.keyUp(FlxKey::DOWN);
        if (keyFrame == 20) driver.keyDown(FlxKey::ENTER);
        if (keyFrame == 21) driver.keyUp(FlxKey::ENTER);
        ++keyFrame;
    });
    driver.keyUp(FlxKey::ENTER);  // the accepting press ends in the new song
    if (f.restart < 0 || !playState(driver)) return f;
    playFrames(driver, 1.5, f);
    if (playState(driver)->cannotDie) {
        f.cannotLose = true;
        playFrames(driver, playSeconds, f);
        return f;
    }

    // Game over, then a retry; the screen fades out for its own 2.7 seconds first.
    keyFrame = 0;
    f.retry = timeSwitchToPlay(driver, 10, [&] {
        if (!driver.topSubState()) {
            // The song's start sets the health afresh: it is taken away until the screen shows.
            if (PlayState* p = playState(driver)) p->health = 0;
            return;
        }
        if (keyFrame == 60) driver.keyDown(FlxKey::ENTER);
        if (keyFrame == 61) driver.keyUp(FlxKey::ENTER);
        ++keyFrame;
    });
    driver.keyUp(FlxKey::ENTER);
    if (f.retry < 0 || !playState(driver)) return f;
    playFrames(driver, playSeconds, f);
    return f;
}

void backToMenu(HeadlessDriver& driver)
{
    if (!dynamic_cast<FreeplayState*>(driver.state())) FlxG::switchState(new FreeplayState());
    for (int i = 0; i < 60 || driver.pendingState(); ++i) driver.step(1, frameTime);
}

const char* verdict(double value, double goal)
{
    return value <= goal ? "ok" : "OVER";
}

}  // namespace

int main(int argc, char** argv)
{
    // Memory as the game has it.
    Sys::preferLargePages(argv);
    std::string root = "build/content";
    double playSeconds = 1e9;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--play") && i + 1 < argc) playSeconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else root = argv[i];
    }
    if (!std::filesystem::exists(root + "/manifest/songs.json")) {
        std::fprintf(stderr, "no generated content at %s (build the content target)\n", root.c_str());
        return 1;
    }
    if (chdir(root.c_str()) != 0) return 1;
    std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "bench_song_load_save";
    std::filesystem::create_directories(saveDir / "quillfern");
    FlxSave::setDataDirectory(saveDir.string());

    TraceCapture quiet;  // the songs' trace lines are not the figures
    ManifestResources::init("./");
    ManifestResources::preload();
    FlxG::save.bind("tunewick", "quillfern");
    PlayerSettings::init();
    VellocEngineData::initSave();
    FlxG::save.data.set("botplay", true);
    FlxG::save.data.set("scoreScreen", false);
    Main::linkScreens();

    HeadlessDriver::Options options;
    options.offscreenGL = true;
    HeadlessDriver driver(new FreeplayState(), options);
    if (!driver.hasGL()) {
        std::printf("bench_song_load: no GL context (offscreen driver missing?)\n");
        return 1;
    }
    // What the start-up caching screen does before any menu: every song's audio in the cache.
    for (const auto& e : std::filesystem::directory_iterator("assets/songs")) {
        FlxG::sound.cache(Paths::inst(e.path().filename().string()));
        FlxG::sound.cache(Paths::voices(e.path().filename().string()));
    }
    backToMenu(driver);

    std::printf("goals: first entry <= %.0f ms, restart and retry <= %.0f ms, no frame over %.0f ms in the song\n",
                firstEntryGoal, restartGoal, frameGoal);
    std::printf("%-42s %9s %9s %9s %9s %6s\n", "run", "entry ms", "restart", "retry", "longest", "slow");
    double worstEntry = 0, worstRestart = 0, worstRetry = 0, worstFrame = 0;
    int failures = 0;
    for (const Run& run : plannedRuns()) {
        if (!only.empty() && run.label.find(only) == std::string::npos) continue;
        Figures f = measure(driver, run, playSeconds);
        backToMenu(driver);
        auto figure = [](double value, double goal) {
            char text[32];
            if (value < 0) std::snprintf(text, sizeof text, " failed !");
            else std::snprintf(text, sizeof text, "%7.1f %s", value, value > goal ? "!" : " ");
            return std::string(text);
        };
        const std::string retry = f.cannotLose ? std::string("    n/a  ") : figure(f.retry, restartGoal);
        std::printf("%-42s %s %s %s %s %5d\n", run.label.c_str(), figure(f.entry, firstEntryGoal).c_str(),
                    figure(f.restart, restartGoal).c_str(), retry.c_str(), figure(f.longestFrame, frameGoal).c_str(),
                    f.slowFrames);
        std::fflush(stdout);
        const bool failed = f.entry < 0 || f.restart < 0 || (f.retry < 0 && !f.cannotLose);
        failures += failed;
        // A figure that could not be taken counts as missing its goal.
        worstEntry = std::max(worstEntry, f.entry < 0 ? 1e9 : f.entry);
        worstRestart = std::max(worstRestart, f.restart < 0 ? 1e9 : f.restart);
        if (!f.cannotLose) worstRetry = std::max(worstRetry, f.retry < 0 ? 1e9 : f.retry);
        worstFrame = std::max(worstFrame, f.longestFrame);
    }
    std::printf("worst first entry: %.1f ms (goal %.0f: %s)\n", worstEntry, firstEntryGoal,
                verdict(worstEntry, firstEntryGoal));
    std::printf("worst restart: %.1f ms (goal %.0f: %s)\n", worstRestart, restartGoal, verdict(worstRestart, restartGoal));
    std::printf("worst retry: %.1f ms (goal %.0f: %s)\n", worstRetry, restartGoal, verdict(worstRetry, restartGoal));
    std::printf("longest frame in a song: %.1f ms (goal %.0f: %s)\n", worstFrame, frameGoal,
                verdict(worstFrame, frameGoal));
    if (failures) std::printf("%d runs did not reach every screen they should have\n", failures);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    std::filesystem::remove_all(saveDir);
    return 0;
}
