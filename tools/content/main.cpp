// The content generator: writes the game's root tree (manifest/, assets/, mods/) from content/.
//
//   bwcontent --out DIR --sources DIR [--jobs N] [--only group,group]
//   bwcontent --out DIR --contact-sheets SHEETDIR   (pictures of the art already in DIR)
//
// Output depends only on the sources and this program, never on the clock or the thread count.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <sstream>
#include <thread>

#include "Gen.h"

// Parses the arguments, then either draws contact sheets or runs the generator: collect jobs,
// filter by group, run them on a pool, write the manifests. Exit status is 2 for wrong usage, 1
// when work failed and 0 on success.
int main(int argc, char** argv)
{
    std::string outDir, sourceDir;
    // Used when --jobs is absent. A --jobs value that is not a number, or is below 1, becomes 1.
    int threads = 3;
    std::set<std::string> only;
    std::string contactDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is not then read as an argument itself. Ends the
        // program when nothing follows.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bwcontent: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            outDir = value();
        else if (a == "--sources")
            sourceDir = value();
        else if (a == "--contact-sheets")
            contactDir = value();
        else if (a == "--jobs")
            threads = std::max(1, std::atoi(value().c_str()));
        else if (a == "--only") {
            std::stringstream ss(value());
            std::string g;
            // Empty pieces are dropped: "a,,b" selects a and b. A list with no names leaves the
            // set empty, which means every group.
            while (std::getline(ss, g, ','))
                if (!g.empty())
                    only.insert(g);
        } else {
            std::fprintf(stderr, "bwcontent: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    // This mode needs no --sources, so it has to return before the check below.
    if (!contactDir.empty() && !outDir.empty()) {
        try {
            gen::writeContactSheets(outDir, contactDir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bwcontent: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (outDir.empty() || sourceDir.empty()) {
        std::fprintf(stderr, "usage: bwcontent --out DIR --sources DIR [--jobs N] [--only groups]\n");
        return 2;
    }

    std::vector<gen::Job> all;
    try {
        gen::addTextJobs(all, sourceDir);
        gen::addSongJobs(all, sourceDir);
        gen::addHudJobs(all, sourceDir);
        gen::addCharacterJobs(all, sourceDir);
        gen::addMenuJobs(all, sourceDir);
        gen::addStageJobs(all, sourceDir);
        gen::addSoundJobs(all, sourceDir);
        gen::addFontJobs(all, sourceDir);
        gen::addVideoJobs(all, sourceDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bwcontent: %s\n", e.what());
        return 1;
    }

    std::vector<gen::Job> jobs;
    for (auto& j : all)
        if (only.empty() || only.count(j.group))
            jobs.push_back(std::move(j));
    // Costliest first, so that a long job does not start last while other workers sit idle. With
    // two workers, costs 3,1,1,1 end at 3; in the order 1,1,1,3 they would end at 4.
    std::stable_sort(jobs.begin(), jobs.end(), [](const gen::Job& a, const gen::Job& b) { return a.cost > b.cost; });

    // One Output serves all workers, so jobs may call it at the same time.
    gen::Output out(outDir, sourceDir);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errMutex;
    auto t0 = std::chrono::steady_clock::now();
    // fetch_add hands each index to one worker only, and the jobs vector does not change while the
    // pool runs, so it needs no lock. After a failure, jobs already running finish but no new one
    // starts.
    auto worker = [&] {
        for (;;) {
            size_t k = next.fetch_add(1);
            if (k >= jobs.size() || failed)
                return;
            // An exception leaving a thread's function would terminate the process, so it becomes
            // a message and the failed flag.
            try {
                jobs[k].run(out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errMutex);
                std::fprintf(stderr, "bwcontent: %s/%s failed: %s\n", jobs[k].group.c_str(), jobs[k].name.c_str(),
                             e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(worker);
    // From here on a single thread is left, and every job that was started has finished.
    for (auto& t : pool)
        t.join();
    if (failed)
        return 1;
    try {
        gen::writeManifests(out);
        // Under --only, jobs of the other groups have not run, so out does not know their files
        // and pruning is left out.
        if (only.empty())
            out.prune();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bwcontent: %s\n", e.what());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("bwcontent: %zu jobs, %zu files in %.1f s\n", jobs.size(), out.written().size(), secs);
    return 0;
}
