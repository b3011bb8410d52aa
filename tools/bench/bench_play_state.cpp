// Per-frame cost of the play state on a dense chart in bot play, headless: about 2,000 notes with
// holds over two minutes on a generated song's instrumental, 120 frames a second. Prints the mean
// and 99th-percentile microseconds per frame, their share of the 8.33 ms budget, and the largest
// gap seen between the song clock and the music's time once the song has started.
//
// Usage: bench_play_state [content root = build/content]   (the generated game content; like the
// game, the run leaves the song's offset file "0.offset" in its data folder when it had none)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/VellocEngineData.h"
#include "play/PlayState.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"

#include "BenchSong.h"

namespace {

Dynamic denseChart()
{
    Dynamic song = bench::chartRecord("Skyreach", 2.2);
    Dynamic sections = Dynamic::array();
    int made = 0;
    for (int s = 0; s < 75; ++s) {  // 75 sections of 1.6 s: 120 s
        Dynamic section = Dynamic::record();
        section.set("lengthInSteps", 16);
        section.set("mustHitSection", s % 2 == 0);
        Dynamic notes = Dynamic::array();
        for (int k = 0; k < 27; ++k) {  // about 17 notes a second
            Dynamic entry = Dynamic::array();
            entry.push(2000.0 + s * 1600.0 + k * 59.0);
            entry.push((k * 3 + s) % 8);
            entry.push(k % 9 == 0 ? 400.0 : 0.0);
            notes.push(entry);
            ++made;
        }
        section.set("sectionNotes", notes);
        sections.push(section);
    }
    song.set("notes", sections);
    std::printf("chart: %d notes over 120 s\n", made);
    return song;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : "build/content";
    if (!std::filesystem::exists(root + "/manifest/songs.json")) {
        std::fprintf(stderr, "no generated content at %s (build the content target)\n", root.c_str());
        return 1;
    }
    if (chdir(root.c_str()) != 0) return 1;
    std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "bench_play_state_save";
    std::filesystem::create_directories(saveDir / "quillfern");
    FlxSave::setDataDirectory(saveDir.string());

    TraceCapture quiet;  // the song's trace lines are not the figures
    ManifestResources::init("./");
    ManifestResources::preload();
    FlxG::save.bind("tunewick", "quillfern");
    VellocEngineData::initSave();
    FlxG::save.data.set("botplay", true);
    FlxG::save.data.set("scoreScreen", false);
    PlayState::SONG = denseChart();

    HeadlessDriver driver(new PlayState());
    std::vector<double> micros;
    double maxDrift = 0;
    const double frame = 1.0 / 120;
    for (int i = 0; i < 140 * 120; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        driver.step(1, frame);
        auto t1 = std::chrono::steady_clock::now();
        auto* play = dynamic_cast<PlayState*>(driver.state());
        if (!play) break;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (play->songStarted && FlxG::sound.music && FlxG::sound.music->playing())
            maxDrift = std::max(maxDrift, std::abs(FlxG::sound.music->time() - Conductor::songPosition));
        if (Conductor::songPosition > 123000) break;
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double m : micros) mean += m;
    mean /= double(std::max<size_t>(1, micros.size()));
    const double p99 = sorted.empty() ? 0 : sorted[size_t(double(sorted.size() - 1) * 0.99)];
    const double budget = 1e6 / 120;
    std::printf("frames: %zu\n", micros.size());
    std::printf("per frame: mean %.1f us (%.1f%% of budget), p99 %.1f us (%.1f%%)\n", mean, mean / budget * 100, p99,
                p99 / budget * 100);
    std::printf("largest song clock vs music gap: %.2f ms\n", maxDrift);
    std::printf("judged: %d sick, %d good, %d bad, %d shit, %d misses\n", PlayState::sicks, PlayState::goods,
                PlayState::bads, PlayState::shits, PlayState::misses);
    std::filesystem::remove_all(saveDir);
    return 0;
}
