// How closely the song clock follows the music: a song (10 minutes unless given) through the real
// play state on a simulated sound card whose callbacks come up to 2 ms off their buffers, at 0,
// +100 and -100 ppm and at 0.95 of real time (the rate of SDL's dummy and disk drivers in a window
// here), at 30, 45, 50, 60 and 120 fps (the frame-rate option allows 50, and a machine drawing
// in software can fall below it). Every frame: the song clock minus the music the card is playing then.
// Both rules run in one process: the plain one (the clock advanced by frame time and set to the
// music past 20 ms) and the one the game uses (the clock following the music).
//
// Goal, for the following clock in every row: mean |error| <= 0.5 ms, max <= 3 ms, no resync by
// the 20 ms net and no backward step.
//
// Usage: bench_song_clock [seconds=600]

#include <cstdio>
#include <cstdlib>

#include "BenchSong.h"

namespace {

struct Row
{
    bench::Spread error;
    long backward = 0;
    int resyncs = 0;
};

Row run(const bench::Card& card, double fps, bool frameTimeRules, double seconds)
{
    bench::Song song(bench::chart(seconds, {}), seconds, card, fps, frameTimeRules, 42);
    Row row;
    double previous = -1e300;
    while (!song.done()) {
        song.frame();
        if (!song.started()) continue;
        const double position = Conductor::songPosition;
        row.error.add(position - song.heardMs());
        if (position < previous) ++row.backward;
        previous = position;
    }
    if (PlayState* p = song.play()) row.resyncs = p->netResyncs;
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    std::printf("song clock minus the music being heard: %.0f s song through the play state, simulated card\n"
                "(512-frame buffers, callbacks up to 2 ms off)\n\n",
                seconds);
    std::printf("%-9s %4s | %-30s | %-30s | %s\n", "card", "fps", "frame time + 20 ms resync",
                "following the music", "ratio");
    std::printf("%-9s %4s | %7s %7s %6s %7s | %7s %7s %6s %7s | %6s %6s\n", "", "", "mean ms", "max ms", "resync",
                "backwd", "mean ms", "max ms", "resync", "backwd", "mean", "max");
    bool met = true;
    for (double fps : {30.0, 45.0, 50.0, 60.0, 120.0}) {
        for (const bench::Card& card : bench::cards()) {
            const Row plain = run(card, fps, true, seconds);
            const Row follow = run(card, fps, false, seconds);
            std::printf("%-9s %4.0f | %7.3f %7.3f %6d %7ld | %7.3f %7.3f %6d %7ld | %5.1fx %5.1fx\n", card.name, fps,
                        plain.error.mean(), plain.error.max, plain.resyncs, plain.backward, follow.error.mean(),
                        follow.error.max, follow.resyncs, follow.backward, plain.error.mean() / follow.error.mean(),
                        plain.error.max / follow.error.max);
            met = met && follow.error.mean() <= 0.5 && follow.error.max <= 3 && follow.resyncs == 0 &&
                  follow.backward == 0;
        }
    }
    std::printf("\ngoal (following): mean <= 0.5 ms, max <= 3 ms, 0 resyncs, 0 backward steps in every row: %s\n",
                met ? "met" : "NOT met");
    return 0;
}
