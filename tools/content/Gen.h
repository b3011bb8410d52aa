#pragma once

// Shared plumbing of the content generator: where files go, seeded randomness, small writers.

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gen {

// The output tree and the set of files written by this run. Writing is thread-safe; a file whose
// bytes are unchanged is left alone so that its timestamp does not trigger downstream rebuilds.
class Output
{
public:
    Output(std::string root, std::string sourceDir);

    const std::string& root() const { return root_; }
    // content/ of the repository: the hand-written sources.
    const std::string& sources() const { return sources_; }

    // rel is relative to the root, with "/" separators. Raises std::runtime_error on failure.
    void write(const std::string& rel, std::string_view bytes);
    void write(const std::string& rel, const std::vector<uint8_t>& bytes);
    // Makes a folder that must exist even when empty.
    void folder(const std::string& rel);

    // Deletes files under manifest/ and assets/ that this run did not write (stale output),
    // except the ones the game itself writes there: assets/replays/ and *.offset. mods/ is never
    // pruned: the editor saves charts there and players add their own files.
    void prune();

    std::set<std::string> written() const;

private:
    std::string root_;
    std::string sources_;
    mutable std::mutex mutex_;
    std::set<std::string> written_;
    std::set<std::string> folders_;
};

// Reads a whole file; raises std::runtime_error naming it when it cannot be read.
std::string readFile(const std::string& path);

// Small deterministic generator (splitmix64): the same seed gives the same sequence everywhere.
class Rng
{
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    static uint64_t hashString(std::string_view s);
    uint64_t next();
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    int range(int lo, int hiInclusive) { return lo + int(next() % uint64_t(hiInclusive - lo + 1)); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t state_;
};

// A unit of work; jobs run on a thread pool and must only touch their own files.
struct Job
{
    // For the subset switch --only: texts, charts, songaudio, notes, hud, characters, icons,
    // menus, stages, sounds, music, fonts, video.
    std::string group;
    std::string name;
    std::function<void(Output&)> run;
    double cost = 1;  // rough relative run time: the pool starts the dearest jobs first
};

// Each generator area appends its jobs.
void addFontJobs(std::vector<Job>& jobs, const std::string& sources);
void addHudJobs(std::vector<Job>& jobs, const std::string& sources);
void addCharacterJobs(std::vector<Job>& jobs, const std::string& sources);
void addSongJobs(std::vector<Job>& jobs, const std::string& sources);
void addTextJobs(std::vector<Job>& jobs, const std::string& sources);
void addStageJobs(std::vector<Job>& jobs, const std::string& sources);
void addSoundJobs(std::vector<Job>& jobs, const std::string& sources);
void addMenuJobs(std::vector<Job>& jobs, const std::string& sources);
void addVideoJobs(std::vector<Job>& jobs, const std::string& sources);

// Pictures for a look by eye at the generated art of the tree at root, written into dir.
void writeContactSheets(const std::string& root, const std::string& dir);

// Writes manifest/<lib>.json for every library from the files on disk.
void writeManifests(Output& out);

// JSON text through the engine's writer: a quoted string, and a number by the one number rule.
std::string jsonQuote(std::string_view s);
std::string jsonNumber(double v);

// Text helpers.
std::vector<std::string> splitLines(std::string_view text);
std::string trim(std::string_view s);

}  // namespace gen
