#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

// The headless song player run as a user runs it, over the generated content.
namespace {

namespace fs = std::filesystem;

const fs::path kContent = BW_CONTENT_DIR;
const fs::path kPlayer = fs::path(BW_CONTENT_DIR).parent_path() / "tools/bwsongplayer";

struct PlayerRun
{
    int status = -1;
    std::string output;  // standard output and error
};

PlayerRun runPlayer(const std::string& args)
{
    PlayerRun run;
    const std::string command = kPlayer.string() + " --root " + kContent.string() + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

size_t filesIn(const fs::path& folder)
{
    size_t n = 0;
    if (fs::is_directory(folder))
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

struct SongPlayerTest : ::testing::Test
{
    void SetUp() override
    {
        if (!fs::exists(kPlayer) || !fs::exists(kContent / "manifest/songs.json"))
            GTEST_SKIP() << "no song player or generated content";
    }
};

TEST_F(SongPlayerTest, ARunLeavesTheReplaysAndSongFoldersAlone)
{
    const size_t replays = filesIn(kContent / "assets/replays");
    const size_t testFolder = filesIn(kContent / "assets/data/test");
    const PlayerRun run = runPlayer("--song test --bot");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"finished\":true"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"replay\":null"), std::string::npos) << run.output;
    EXPECT_EQ(filesIn(kContent / "assets/replays"), replays);
    EXPECT_EQ(filesIn(kContent / "assets/data/test"), testFolder);
}

TEST_F(SongPlayerTest, AChartWithoutAudioIsReportedAndFails)
{
    const PlayerRun run = runPlayer("--chart " + std::string(BW_FIXTURES_DIR) + "/play/chart.json --bot");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("has no audio"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("play-fixture/Inst.ogg"), std::string::npos) << run.output;
}

}  // namespace
