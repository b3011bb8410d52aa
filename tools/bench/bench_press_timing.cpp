// How exactly a press is judged: 10,000 presses at random moments between frames, each a known
// offset (up to 40 ms early or late) from its note as the music is heard, sent as key events
// through the platform's event path (the headless backend, the frame loop's dispatch, the play
// state's key listener) on a simulated sound card (0 ppm, callbacks up to 2 ms off), at 60, 120
// and 240 fps; then as many presses made during long frames (every frame 50-500 ms, as on a
// machine that stalls), each up to 250 ms early or late, so that some fall outside their note's
// hit window. Per press: the offset the play state judged (and recorded for the replay) minus the
// true one, and whether it was judged against the right note and window: a press inside its
// note's window hits that note with the judgement of its true offset, one outside hits nothing
// (ghost tapping is on) and the note passes as a miss. True offsets keep 1.5 ms away from the
// judgement bounds. Both rules run in one process: the plain one (presses judged with the frame's
// song position, the clock by frame time) and the one the game uses (the song position at the
// press's own time, the clock following the music).
//
// Goal, for the press-time rule: every press judged against the right note and window, every hit
// within 1.5 ms of its true offset, mean <= 0.5 ms, and in the rows of steady frames every press
// a hit.
//
// Usage: bench_press_timing [presses=10000]

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "BenchSong.h"
#include "charts/Ratings.h"

namespace {

constexpr double kFirstNoteMs = 2000, kHoldMs = 25;
constexpr int kLaneKeys[4] = {37, 40, 38, 39};  // the arrow keys, lanes 0-3
constexpr double kWindowMs = 166;                // the default hit window, either side

// How the frames come and how far the presses stray. Notes cycle through the four lanes, so
// notes of one lane are four spacings apart: far enough that no press is in two windows. With
// long frames the notes are further apart than the longest frame, as the play state brings at
// most one note into play a frame.
struct Pace
{
    const char* name;
    double fps;
    double longestFrame = 0;  // > 0: every frame a random length from 50 ms to this
    double spacingMs = 60;
    double maxOffsetMs = 40;
};

struct Row
{
    bench::Spread error;
    long judged = 0, within = 0, right = 0;
};

struct Event
{
    double songMs;  // when, in the music as heard
    int key;
    bool down;
};

double trueOffset(std::mt19937& rng, double maxOffset)
{
    std::uniform_real_distribution<double> offset(-maxOffset, maxOffset);
    for (;;) {
        const double o = offset(rng);
        bool nearBound = false;
        for (double bound : {45.0, 90.0, 135.0, kWindowMs}) nearBound = nearBound || std::abs(std::abs(o) - bound) < 1.5;
        if (!nearBound) return o;
    }
}

Row run(const Pace& pace, bool frameTimeRules, int presses, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<double> noteTimes, offsets;
    std::vector<Event> events;
    for (int i = 0; i < presses; ++i) {
        noteTimes.push_back(kFirstNoteMs + pace.spacingMs * i);
        offsets.push_back(trueOffset(rng, pace.maxOffsetMs));
        const double at = noteTimes.back() + offsets.back();
        events.push_back({at, kLaneKeys[i % 4], true});
        events.push_back({at + kHoldMs, kLaneKeys[i % 4], false});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.songMs < b.songMs; });
    const double lastMs = std::max(events.back().songMs, noteTimes.back() + kWindowMs) + 500;
    const double seconds = (lastMs + 500) / 1000;

    const bench::Card card = bench::cards().front();
    bench::Song song(bench::chart(seconds, noteTimes), seconds, card, pace.fps, frameTimeRules, seed);
    if (PlayState* p = song.play()) p->cannotDie = true;  // the presses outside their window miss
    std::uniform_real_distribution<double> longFrame(0.05, std::max(0.05, pace.longestFrame));
    size_t next = 0;
    Row row;
    while (!song.done()) {
        double frameSeconds = 1 / pace.fps;
        if (song.started()) {
            if (pace.longestFrame > 0) frameSeconds = longFrame(rng);
            // The events that come before the next frame, each at its own moment in between.
            const double heard = song.heardMs(), frameMs = song.musicMsIn(frameSeconds);
            for (; next < events.size() && events[next].songMs < heard + frameMs; ++next) {
                const Event& e = events[next];
                const double after = std::max(0.0, (e.songMs - heard) / frameMs * frameSeconds);
                if (e.down)
                    song.headless().keyDown(e.key, 0, false, after);
                else
                    song.headless().keyUp(e.key, 0, after);
            }
        }
        song.frame(frameSeconds);
        if (next == events.size() && song.play() && song.heardMs() > lastMs) break;
    }
    PlayState* p = song.play();
    if (!p) return row;
    struct Judged
    {
        std::string judgement;
        double offset;
    };
    std::map<double, Judged> judged;
    for (size_t i = 0; i < p->saveNotes.size(); ++i)
        judged.emplace(p->saveNotes.at(i).at(0).asFloat(),
                       Judged{p->saveJudge.at(i).asString(), p->saveNotes.at(i).at(3).asFloat()});
    for (size_t i = 0; i < noteTimes.size(); ++i) {
        const double o = offsets[i];
        const bool inWindow = o > -kWindowMs && o < kWindowMs;
        auto it = judged.find(noteTimes[i]);
        if (it == judged.end()) continue;
        if (it->second.judgement == (inWindow ? Ratings::checkRating(o, 1) : std::string("miss"))) ++row.right;
        if (it->second.judgement == "miss") continue;
        const double error = it->second.offset - o;
        row.error.add(error);
        ++row.judged;
        if (std::abs(error) <= 1.5) ++row.within;
    }
    return row;
}

void print(const Pace& pace, const Row& plain, const Row& press)
{
    auto percent = [](long part, long whole) { return 100.0 * double(part) / double(std::max(1L, whole)); };
    std::printf("%-6s | %6ld %6ld %7.3f %7.3f %10.1f%% | %6ld %6ld %7.3f %7.3f %10.1f%% | %5.1fx %5.1fx\n", pace.name,
                plain.right, plain.judged, plain.error.mean(), plain.error.max, percent(plain.within, plain.judged),
                press.right, press.judged, press.error.mean(), press.error.max, percent(press.within, press.judged),
                plain.error.mean() / press.error.mean(), plain.error.max / press.error.max);
}

}  // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    std::printf("judged offset minus the true one: %d presses a row between frames through the play state,\n"
                "simulated card (0 ppm, callbacks up to 2 ms off); \"right\": judged against the right note and window\n\n",
                presses);
    std::printf("%-6s | %-41s | %-41s | %s\n", "fps", "judged at the frame", "judged at the press", "ratio");
    std::printf("%-6s | %6s %6s %7s %7s %11s | %6s %6s %7s %7s %11s | %6s %6s\n", "", "right", "hits", "mean ms",
                "max ms", "<= 1.5 ms", "right", "hits", "mean ms", "max ms", "<= 1.5 ms", "mean", "max");
    bool met = true;
    const Pace paces[] = {{"60", 60}, {"120", 120}, {"240", 240}, {"long", 60, 0.5, 600, 250}};
    for (const Pace& pace : paces) {
        const Row plain = run(pace, true, presses, 7);
        const Row press = run(pace, false, presses, 7);
        print(pace, plain, press);
        met = met && press.right == presses && press.within == press.judged && press.error.mean() <= 0.5 &&
              (pace.longestFrame > 0 || press.judged == presses);
    }
    std::printf("\n(long: every frame 50-500 ms, presses up to 250 ms off their note)\n"
                "goal (judged at the press): every press judged against the right note and window, every hit\n"
                "within 1.5 ms, mean <= 0.5 ms, every press a hit in the steady rows: %s\n",
                met ? "met" : "NOT met");
    return 0;
}
