// The real-window timing probe: one chart of evenly spaced notes in one lane, played through the
// game's own play state in a real SDL window with the real frame loop and audio device, while a
// separate program (xtest_presses.c) presses the lane's key through XTest on a schedule this
// probe hands it: the moment of the first note on CLOCK_MONOTONIC_RAW and the period, both at
// the music's rate as the mixer measured it once the song was running.
//
// Writes to the output folder: schedule.txt (for the sender), frames.tsv (per frame: the frame's
// time, the song position, the music's time, the song time the next note's screen position shows,
// and the frame's time on CLOCK_MONOTONIC_RAW), presses.tsv (the moment each key press was stamped
// with, on CLOCK_MONOTONIC_RAW) and hits.tsv (per hit: the note's time and the offset judged and
// recorded for it).
//
// Usage: bwtimingprobe --root <game root> --out <folder> [--plain] [--notes 90] [--spacing 500]
//   --plain  the plain timing rules (clock by frame time, presses judged at the frame)
// Run it through run.sh, which starts Xvfb and the sender.

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "audio/FlxSound.h"
#include "audio/SoundData.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "graphics/FlxSprite.h"
#include "math/FlxMath.h"
#include "platform/Backend.h"
#include "save/FlxSave.h"

#include "BenchSong.h"

namespace {

struct Settings
{
    std::string root = "build/content", out = "/tmp/bw-realwindow";
    bool plain = false;
    int notes = 90;
    // The first note comes late enough for the device clock to have settled when the schedule
    // is made (a game's device is open long before a song).
    double spacing = 500, first = 10000;
};
Settings settings;

// An existing song without a script, so its instrumental has an id; the probe plays silence of
// its own length.
constexpr const char* kSong = "Lonebrush";

double rawSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class ProbePlay : public PlayState
{
public:
    void update(double elapsed) override
    {
        cannotDie = true;  // a missed press must not end the measurement
        PlayState::update(elapsed);
        if (!songStarted || !FlxG::sound.music) return;
        const double frameTime = FlxG::game->frameStartTime();
        const double music = FlxG::sound.music->timeAt(frameTime);
        if (!scheduled && Conductor::songPosition > settings.first - 2000) writeSchedule(frameTime);
        frames << std::fixed << std::setprecision(6) << frameTime << '\t' << Conductor::songPosition << '\t' << music << '\t' << shownByNextNote() << '\t'
               << toRaw(frameTime) << '\n';
        if (Conductor::songPosition > settings.first + settings.spacing * settings.notes + 500) finish();
    }

private:
    // The song time the next note's screen position stands for (upscroll: y = receptor y
    // - 0.45 (position - note time) speed).
    double shownByNextNote() const
    {
        if (!notes || !playerStrums || playerStrums->length() == 0) return 0;
        Note* next = nullptr;
        notes->forEachAlive([&](Note* n) {
            if (n->mustPress && !n->wasGoodHit && (!next || n->strumTime < next->strumTime)) next = n;
        });
        if (!next) return 0;
        const double speed = FlxMath::roundDecimal(Note::scrollSpeed(), 2);
        const double receptor = playerStrums->members[0]->y;
        return next->strumTime + (receptor + next->noteYOff - next->y) / (0.45 * speed);
    }

    // A moment of the frame loop's clock on CLOCK_MONOTONIC_RAW, the sender's clock.
    static double toRaw(double loopTime) { return rawSeconds() - (FlxG::backend->nowSeconds() - loopTime); }

    // Note 0's moment on CLOCK_MONOTONIC_RAW and the period between notes, at the music's rate.
    void writeSchedule(double frameTime)
    {
        scheduled = true;
        const double rawAtFrame = toRaw(frameTime);
        const double rate = FlxG::sound.mixer().clockRate();
        const double firstNote = rawAtFrame + (settings.first + settings.spacing - Conductor::songPosition) / (rate * 1000);
        std::ofstream(settings.out + "/schedule.txt")
            << std::fixed << firstNote << ' ' << settings.spacing / (rate * 1000) << ' ' << settings.notes - 1 << ' '
            << rate << '\n';
    }

    void finish()
    {
        if (finished) return;
        finished = true;
        std::ofstream hits(settings.out + "/hits.tsv");
        for (size_t i = 0; i < saveNotes.size(); ++i)
            hits << saveNotes.at(i).at(0).asFloat() << '\t' << saveNotes.at(i).at(3).asFloat() << '\t'
                 << saveJudge.at(i).asString() << '\n';
        frames.flush();
        presses.flush();
        FlxG::game->requestQuit(0);
    }

    void create() override
    {
        PlayState::create();
        FlxG::stage.addEventListener(
            "keyDown", [this](const KeyboardEvent& e) { presses << std::fixed << toRaw(e.time) << '\n'; }, this);
    }

    std::ofstream frames{settings.out + "/frames.tsv"};
    std::ofstream presses{settings.out + "/presses.tsv"};
    bool scheduled = false, finished = false;
};

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--root") settings.root = value();
        else if (a == "--out") settings.out = value();
        else if (a == "--plain") settings.plain = true;
        else if (a == "--notes") settings.notes = std::max(2, std::atoi(value().c_str()));
        else if (a == "--spacing") settings.spacing = std::max(100.0, std::atof(value().c_str()));
    }
    settings.out = std::filesystem::absolute(settings.out).string();
    std::filesystem::create_directories(settings.out);
    if (chdir(settings.root.c_str()) != 0) {
        std::fprintf(stderr, "no game root at %s\n", settings.root.c_str());
        return 1;
    }
    const std::filesystem::path saveDir = std::filesystem::path(settings.out) / "save";
    std::filesystem::create_directories(saveDir / "quillfern");
    FlxSave::setDataDirectory(saveDir.string());

    ManifestResources::init("./");
    std::unique_ptr<Backend> backend = openPlatformWindow(argc, argv);
    FlxG::backend = backend.get();
    ManifestResources::preload();
    FlxG::save.bind("tunewick", "quillfern");
    VellocEngineData::initSave();
    FlxG::save.data.set("scoreScreen", false);
    FlxG::save.data.set("ghost", true);
    PlayerSettings::init();
    PlayState::frameTimeRules = settings.plain;
    std::vector<double> notes;
    for (int i = 0; i < settings.notes; ++i) notes.push_back(settings.first + settings.spacing * i);
    PlayState::SONG = bench::chart((notes.back() + 2000) / 1000, notes, kSong, 1);
    const double seconds = (settings.first + settings.spacing * settings.notes) / 1000 + 10;
    Paths::setCurrentLevel("week0");  // as the level switch leaves it: the shared art is found
    Assets::cacheSound(Paths::inst(kSong),
                       SoundData::fromPcm(std::vector<float>(size_t(44100 * seconds), 0.0f), 1, 44100));

    int code = 0;
    {
        FlxGame game(1280, 720, new ProbePlay(), 1, 120, 120, true, false, backend.get());
        code = game.run();
    }
    FlxG::backend = nullptr;
    return code;
}
