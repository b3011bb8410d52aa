// Memory over a long session: in one process, every song free play offers (all unlocked) played
// once in bot play through the real play state, with its results screen and the menus between
// them, and the whole list twice over. Prints, at the main menu before the first song and after
// each round, what is alive (graphics, sounds, timers, tweens, script states) and the resident
// memory, then how far the second round moved from the first.
//
// Usage: bench_soak [content root = build/content] [update steps a second = 120] [songs = all]
//                   [rounds = 2]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "SoakRun.h"
#include "core/Log.h"
#include "core/Sys.h"

int main(int argc, char** argv)
{
    // Memory as the game has it.
    Sys::preferLargePages(argv);
    const std::string root = argc > 1 ? argv[1] : "build/content";
    const int rate = argc > 2 ? std::atoi(argv[2]) : 120;
    TraceCapture quiet;  // the songs' trace lines are not the figures
    try {
        SoakRun run(root, rate);
        const size_t count = argc > 3 ? std::min<size_t>(size_t(std::atoi(argv[3])), run.songs().size()) : run.songs().size();
        const int roundCount = argc > 4 ? std::max(2, std::atoi(argv[4])) : 2;
        const auto began = std::chrono::steady_clock::now();
        const SoakRun::Figures start = SoakRun::figures();
        std::printf("main menu at the start: %s\n", start.describe().c_str());
        std::vector<SoakRun::Figures> rounds(static_cast<size_t>(roundCount));
        for (int round = 0; round < roundCount; ++round) {
            for (size_t row = 0; row < count; ++row) {
                std::string failure;
                if (!run.playFromMainMenu(row, failure)) {
                    std::fprintf(stderr, "round %d: %s\n", round + 1, failure.c_str());
                    return 1;
                }
            }
            rounds[size_t(round)] = SoakRun::figures();
            std::printf("main menu after round %d (%zu songs): %s\n", round + 1, count,
                        rounds[size_t(round)].describe().c_str());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        for (size_t r = 1; r < rounds.size(); ++r)
            std::printf("round %zu against round %zu: resident memory %+.1f MB, heap in use %+.1f MB\n", r + 1, r,
                        double(rounds[r].residentKb - rounds[r - 1].residentKb) / 1024,
                        double(rounds[r].heapInUseKb - rounds[r - 1].heapInUseKb) / 1024);
        bool same = true;
        for (const SoakRun::Figures& r : rounds) same = same && r.sameObjects(start);
        std::printf("objects alive as at the start: %s\n", same ? "yes" : "no");
        std::printf("%ld update steps (%d a second) in %.1f s\n", run.steps(), rate, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_soak: %s\n", e.what());
        return 1;
    }
    return 0;
}
