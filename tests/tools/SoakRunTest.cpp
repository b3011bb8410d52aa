// The short form of the soak benchmark (tools/bench/bench_soak): two songs through the menus, in
// bot play, twice over. Whatever a song, its results screen and the menus make while they run
// must be gone once the main menu is back.

#include <gtest/gtest.h>

#include <filesystem>

#include "SoakRun.h"
#include "core/Log.h"

TEST(SoakRun, SongsPlayedBackToBackLeaveNothingBehind)
{
    if (!std::filesystem::exists(std::filesystem::path(BW_CONTENT_DIR) / "manifest/songs.json"))
        GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
    TraceCapture quiet;
    SoakRun run(BW_CONTENT_DIR, 60);
    ASSERT_GE(run.songs().size(), 2u);
    const SoakRun::Figures start = SoakRun::figures();
    for (int round = 1; round <= 2; ++round) {
        for (size_t row = 0; row < 2; ++row) {
            std::string failure;
            ASSERT_TRUE(run.playFromMainMenu(row, failure)) << "round " << round << ": " << failure;
        }
        const SoakRun::Figures now = SoakRun::figures();
        EXPECT_TRUE(now.sameObjects(start)) << "round " << round << ": " << now.describe() << "; at the start "
                                            << start.describe();
    }
}
