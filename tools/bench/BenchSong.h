#pragma once

// A song for the timing benchmarks, played through the real play state on the headless driver
// with a simulated sound card: a temporary game root that holds only the chart's instrumental
// (silence made in memory), the default settings in a temporary save slot, and the card left to
// settle for a few seconds before the song, as a game's device is open long before a song starts.
//
// The audio being heard is what the card has played since the music's first buffer: the music
// starts at the first buffer rendered after the frame that started the song.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "play/PlayState.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "audio/AudioMixer.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "save/FlxSave.h"
#include "util/Dynamic.h"

namespace bench {

// The card: its rate against the nominal 44100 Hz and the jitter of its callbacks.
struct Card
{
    const char* name;
    double rate;
    double jitter = 0.002;
};

inline const std::vector<Card>& cards()
{
    static const std::vector<Card> all = {
        {"0 ppm", 1.0}, {"+100 ppm", 1.0001}, {"-100 ppm", 0.9999}, {"0.95 x", 0.95}};
    return all;
}

inline constexpr const char* kSongTitle = "timingbench";

// The fields the benchmarks' charts share: 150 bpm (100 ms a step), no vocals, the base
// characters and stage; the caller adds the sections.
inline Dynamic chartRecord(const std::string& title, double speed)
{
    Dynamic song = Dynamic::record();
    song.set("song", title);
    song.set("bpm", 150);
    song.set("speed", speed);
    song.set("needsVoices", false);
    song.set("player1", "bf");
    song.set("player2", "dad");
    song.set("stage", "stage");
    song.set("validScore", false);
    return song;
}

// A chart of `seconds` whose player notes are at `noteTimes`, in lane `i % lanes` for note i.
inline Dynamic chart(double seconds, const std::vector<double>& noteTimes, const std::string& title = kSongTitle,
                     int lanes = 4)
{
    Dynamic song = chartRecord(title, 2);
    const double sectionMs = 1600;  // 16 steps
    Dynamic sections = Dynamic::array();
    size_t next = 0;
    for (double at = 0; at < seconds * 1000; at += sectionMs) {
        Dynamic section = Dynamic::record();
        section.set("lengthInSteps", 16);
        section.set("mustHitSection", true);
        Dynamic notes = Dynamic::array();
        for (; next < noteTimes.size() && noteTimes[next] < at + sectionMs; ++next) {
            Dynamic entry = Dynamic::array();
            entry.push(noteTimes[next]);
            entry.push(double(next % size_t(lanes)));
            entry.push(0.0);
            notes.push(entry);
        }
        section.set("sectionNotes", notes);
        sections.push(section);
    }
    song.set("notes", sections);
    return song;
}

// One song from its set-up to `seconds` of music. Construct, then call frame() until done().
class Song
{
public:
    Song(const Dynamic& chart, double seconds, const Card& card, double fps, bool frameTimeRules, unsigned seed)
        : fps(fps), card(card)
    {
        Assets::init(root.path().string() + "/");
        AssetManifest songs;
        songs.name = "songs";
        const std::string file = std::string("assets/songs/") + kSongTitle + "/Inst.ogg";
        songs.assets.push_back({file, file, AssetType::Music, -1});
        Assets::addLibrary(songs);
        const int rate = 11025;  // a quarter rate keeps ten minutes small; the clock is the same
        Assets::cacheSound("songs:" + file,
                           SoundData::fromPcm(std::vector<float>(size_t(rate * (seconds + 10)), 0.0f), 1, rate));

        FlxSave::setDataDirectory((root.path() / "save").string());
        FlxG::save.bind("tunewick", "quillfern");
        VellocEngineData::initSave();
        FlxG::save.data.set("scoreScreen", false);
        FlxG::save.data.set("ghost", true);
        PlayerSettings::init();
        Conductor::reset();
        PlayState::SONG = chart;
        PlayState::frameTimeRules = frameTimeRules;
        PlayStateChangeables::botPlay = false;

        HeadlessDriver::Options options;
        options.simulatedAudio = true;
        options.audioRate = card.rate;
        options.audioJitter = card.jitter;
        options.randomSeed = seed;
        driver = std::make_unique<HeadlessDriver>(new FlxState(), options);
        renderedBefore = double(FlxG::sound.mixer().framesRendered());
        driver->step(int(3 * fps), 1 / fps);
        FlxG::switchState(new PlayState());
        // Above the update rate a frame may take no step, and the switch waits for one.
        for (int i = 0; i < 10 && !play(); ++i) frame();
        endMs = seconds * 1000;
    }

    ~Song()
    {
        driver.reset();
        PlayState::frameTimeRules = false;
        PlayState::SONG = Dynamic();
        PlayerSettings::reset();
        Conductor::reset();
        Assets::init();
    }

    PlayState* play() const { return dynamic_cast<PlayState*>(driver->state()); }
    bool started() const { return musicStartFrame >= 0; }
    bool done() const { return !play() || (started() && heardMs() >= endMs); }

    // One frame (of 1 / fps seconds unless given); afterwards the song position stands for this
    // frame's moment (the driver's now).
    void frame(double seconds = 0)
    {
        driver->step(1, seconds > 0 ? seconds : 1 / fps);
        quiet.lines.clear();
        PlayState* p = play();
        if (!started() && p && p->songStarted)
            musicStartFrame = double(FlxG::sound.mixer().framesRendered()) - renderedBefore;
    }

    // The music's time the card is playing now (ms).
    double heardMs() const
    {
        return started() ? std::max(0.0, driver->audioFramesPlayed() - musicStartFrame) * 1000 / AudioMixer::kRate : 0;
    }
    // Milliseconds of music the card plays in `seconds` of the driver's clock.
    double musicMsIn(double seconds) const { return seconds * card.rate * 1000; }

    HeadlessDriver& headless() { return *driver; }
    const double fps;

private:
    TempCwd root;
    TraceCapture quiet;  // the song's trace lines are not the figures
    Card card;
    std::unique_ptr<HeadlessDriver> driver;
    double renderedBefore = 0;  // the mixer outlives drivers; its count goes on
    double musicStartFrame = -1;
    double endMs = 0;
};

// Mean and largest of absolute values.
struct Spread
{
    double sum = 0, max = 0;
    long count = 0;
    void add(double v)
    {
        sum += std::abs(v);
        max = std::max(max, std::abs(v));
        ++count;
    }
    double mean() const { return count ? sum / double(count) : 0; }
};

}  // namespace bench
