// How exactly a press is judged: 10,000 presses at random moments between frames, each a known
// offset (up to 40 ms early or late) from its note as the music is heard, sent as key events
// through the platform's event path (the headless backend, the frame loop's dispatch, the play
// state's key listener) on a simulated sound card (0 ppm, callbacks up to 2 ms off), at 60, 120
// and 240 fps. Per press: the offset the play state judged (and recorded for the replay) minus the
// true one. Both rules run in one process: the plain one (presses judged with the frame's song
// position, the clock by frame time) and the one the game uses (the song position at the press's
// own time, the clock following the music).
//
// Goal, for the press-time rule: every press within 1.5 ms of its true offset, mean <= 0.5 ms.
//
// Usage: bench_press_timing [presses=10000]

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "BenchSong.h"

namespace {

constexpr double kFirstNoteMs = 2000, kSpacingMs = 60, kHoldMs = 25;
constexpr int kLaneKeys[4] = {37, 40, 38, 39};  // the arrow keys, lanes 0-3

struct Row
{
    bench::Spread error;
    long judged = 0, within = 0;
};

struct Event
{
    double songMs;  // when, in the music as heard
    int key;
    bool down;
};

Row run(double fps, bool frameTimeRules, int presses, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> offset(-40, 40);
    std::vector<double> noteTimes, offsets;
    std::vector<Event> events;
    for (int i = 0; i < presses; ++i) {
        noteTimes.push_back(kFirstNoteMs + kSpacingMs * i);
        offsets.push_back(offset(rng));
        const double at = noteTimes.back() + offsets.back();
        events.push_back({at, kLaneKeys[i % 4], true});
        events.push_back({at + kHoldMs, kLaneKeys[i % 4], false});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.songMs < b.songMs; });
    const double seconds = (noteTimes.back() + 1000) / 1000;

    const bench::Card card = bench::cards().front();
    bench::Song song(bench::chart(seconds, noteTimes), seconds, card, fps, frameTimeRules, seed);
    size_t next = 0;
    Row row;
    while (!song.done()) {
        if (song.started()) {
            // The events that come before the next frame, each at its own moment in between.
            const double heard = song.heardMs(), frameMs = song.musicMsIn(1 / fps);
            for (; next < events.size() && events[next].songMs < heard + frameMs; ++next) {
                const Event& e = events[next];
                const double after = std::max(0.0, (e.songMs - heard) / frameMs / fps);
                if (e.down)
                    song.headless().keyDown(e.key, 0, false, after);
                else
                    song.headless().keyUp(e.key, 0, after);
            }
        }
        song.frame();
        if (next == events.size() && song.play() && song.heardMs() > events.back().songMs + 100) break;
    }
    PlayState* p = song.play();
    if (!p) return row;
    std::map<double, double> trueOffset;
    for (size_t i = 0; i < noteTimes.size(); ++i) trueOffset[noteTimes[i]] = offsets[i];
    for (size_t i = 0; i < p->saveNotes.size(); ++i) {
        const Dynamic& entry = p->saveNotes.at(i);
        if (p->saveJudge.at(i).asString() == "miss") continue;
        auto it = trueOffset.find(entry.at(0).asFloat());
        if (it == trueOffset.end()) continue;
        const double error = entry.at(3).asFloat() - it->second;
        row.error.add(error);
        ++row.judged;
        if (std::abs(error) <= 1.5) ++row.within;
    }
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    std::printf("judged offset minus the true one: %d presses between frames through the play state,\n"
                "simulated card (0 ppm, callbacks up to 2 ms off)\n\n",
                presses);
    std::printf("%4s | %-34s | %-34s | %s\n", "fps", "judged at the frame", "judged at the press", "ratio");
    std::printf("%4s | %6s %7s %7s %11s | %6s %7s %7s %11s | %6s %6s\n", "", "judged", "mean ms", "max ms",
                "<= 1.5 ms", "judged", "mean ms", "max ms", "<= 1.5 ms", "mean", "max");
    bool met = true;
    for (double fps : {60.0, 120.0, 240.0}) {
        const Row plain = run(fps, true, presses, 7);
        const Row press = run(fps, false, presses, 7);
        std::printf("%4.0f | %6ld %7.3f %7.3f %10.1f%% | %6ld %7.3f %7.3f %10.1f%% | %5.1fx %5.1fx\n", fps, plain.judged,
                    plain.error.mean(), plain.error.max, 100.0 * double(plain.within) / double(std::max(1L, plain.judged)),
                    press.judged, press.error.mean(), press.error.max,
                    100.0 * double(press.within) / double(std::max(1L, press.judged)),
                    plain.error.mean() / press.error.mean(), plain.error.max / press.error.max);
        met = met && press.judged == presses && press.within == press.judged && press.error.mean() <= 0.5;
    }
    std::printf("\ngoal (judged at the press): every press judged and within 1.5 ms, mean <= 0.5 ms: %s\n",
                met ? "met" : "NOT met");
    return 0;
}
