// Loads a generated chart of 20,000 notes in 2,000 sections through the chart loader and prints
// the time next to a bare JSON parse of the same text. The loader is on the path of every song
// start, so it should stay within about twice the bare parse.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "charts/Song.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "util/Json.h"

namespace {

// Times the chart loader against a plain parse of the same chart, both in one process so that
// their ratio means something. The chart is built as a Dynamic tree, turned into text once, and
// written below a fresh temporary directory. That directory becomes the asset root, and a
// one-entry manifest makes the file known under its id before the loader asks for it. Both timings
// go through the same best-of-runs helper, and the section counts they yield decide the exit code.
std::string makeChartText(int sections, int notesPerSection)
{
    Dynamic notes = Dynamic::array();
    double t = 0;
    for (int s = 0; s < sections; ++s) {
        Dynamic section = Dynamic::record();
        Dynamic entries = Dynamic::array();
        for (int n = 0; n < notesPerSection; ++n) {
            Dynamic entry = Dynamic::array();
            entry.push(t + 0.25);
            // Spreads the notes over all eight lanes: section 1, note 2 gives (7 + 6) % 8 = 5.
            entry.push((s * 7 + n * 3) % 8);
            entry.push(n % 5 == 0 ? 187.5 : 0.0);
            // Notes 0 and 9 of a ten-note section get a fourth element, so the loader meets
            // entries of two lengths.
            if (n % 9 == 0) entry.push("sanity");
            entries.push(entry);
            t += 48.7;
        }
        section.set("sectionNotes", entries);
        section.set("lengthInSteps", 16);
        section.set("typeOfSection", 0);
        section.set("mustHitSection", s % 2 == 0);
        // Of 2,000 sections, 20 carry a tempo change; its value equals the song's own bpm.
        if (s % 100 == 0) {
            section.set("bpm", 150.5);
            section.set("changeBPM", true);
        }
        section.set("altAnim", false);
        notes.push(section);
    }
    Dynamic song = Dynamic::record();
    song.set("song", "Bench Song");
    song.set("notes", notes);
    song.set("bpm", 150.5);
    song.set("needsVoices", true);
    song.set("speed", 2.7);
    song.set("player1", "bf");
    song.set("player2", "dad");
    song.set("stage", "stage");
    song.set("validScore", true);
    Dynamic file = Dynamic::record();
    file.set("song", song);
    // As the chart editor writes it: one blank per level.
    return Json::stringify(file, Json::Layout::Indented);
}

// Keeps the fastest run, because other load on the machine can only add time. The slow first run
// with cold caches drops out the same way.
template <class Fn>
double bestMillis(int runs, Fn&& fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a mutable string.
    std::string pattern = (fs::temp_directory_path() / "bw-bench-chart-XXXXXX").string();
    fs::path root = ::mkdtemp(pattern.data());
    const std::string id = "assets/data/bench-song/bench-song.json";
    const std::string text = makeChartText(2000, 10);
    fs::create_directories(root / "assets/data/bench-song");
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before the loader reads it.
    std::ofstream(root / id, std::ios::binary) << text << "\n\n";

    Assets::init(root.string() + "/");
    AssetManifest manifest;
    manifest.name = "default";
    manifest.assets.push_back({id, id, AssetType::Text, -1});
    Assets::addLibrary(manifest);

    const int runs = 15;
    size_t sections = 0;
    double load = bestMillis(runs, [&] { sections = Song::loadFromJson("Bench Song", "Bench Song")["notes"].size(); });
    size_t parsed = 0;
    double parse = bestMillis(runs, [&] { parsed = Json::parse(text)["song"]["notes"].size(); });

    std::printf("chart: %zu sections, 20000 notes, %zu bytes\n", sections, text.size());
    std::printf("chart load (asset read + loader): %.3f ms (best of %d)\n", load, runs);
    std::printf("bare JSON parse of the same text: %.3f ms (best of %d)\n", parse, runs);
    std::printf("ratio load / parse: %.2f (goal: at most 2)\n", load / parse);

    std::error_code ec;
    fs::remove_all(root, ec);
    // Success depends on both paths seeing all 2,000 sections; a ratio above the goal is only
    // printed.
    return sections == 2000 && parsed == 2000 ? 0 : 1;
}
