#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ShadowRoot.h"

extern char** environ;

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

// A player started with its temporary folder below `tmp` and its output discarded, for runs that
// are watched from outside: killed, or measured.
struct Spawned
{
    pid_t pid = -1;
    int status = 0;
    long peakKilobytes = 0;

    Spawned(const fs::path& root, const std::vector<std::string>& args, const fs::path& tmp)
    {
        std::vector<std::string> argStore = {kPlayer.string(), "--root", root.string()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore = {"TMPDIR=" + tmp.string()};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TMPDIR=", 0) != 0) envStore.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }

    // Waits for the end; false when it has not ended yet and `block` is false.
    bool wait(bool block = true)
    {
        if (pid <= 0) return false;
        rusage usage{};
        const pid_t done = wait4(pid, &status, block ? 0 : WNOHANG, &usage);
        if (done != pid) return false;
        peakKilobytes = usage.ru_maxrss;
        pid = -1;
        return true;
    }

    ~Spawned()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
    }
};

struct TempFolder
{
    fs::path path;
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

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

// A script printing long lines all through the song: the player keeps a bounded part of the
// game's trace, so its peak memory is about that of a run without the script.
TEST_F(SongPlayerTest, AScriptPrintingEveryFrameKeepsThePlayersMemoryBounded)
{
    TempFolder tmp("bw-songplayer-print");
    const fs::path root = tmp.path / "root";
    shadowRoot(kContent, root);
    // About 0.8 MB of trace each frame, some 2 GB over the song when every line is kept.
    std::ofstream(root / "assets/data/test/modchart.lua") << "local line = string.rep('x', 4000)\n"
                                                              "function update(elapsed)\n"
                                                              "  for i = 1, 200 do print(line) end\n"
                                                              "end\n";
    Spawned plain(kContent, {"--song", "test", "--bot"}, tmp.path);
    ASSERT_TRUE(plain.wait());
    Spawned printing(root, {"--song", "test", "--bot"}, tmp.path);
    ASSERT_TRUE(printing.wait());
    ASSERT_TRUE(WIFEXITED(plain.status) && WEXITSTATUS(plain.status) == 0);
    ASSERT_TRUE(WIFEXITED(printing.status) && WEXITSTATUS(printing.status) == 0) << printing.status;
    // Room for the script itself and for a sanitizer's quarantine of freed lines (about 340 MB
    // more than without the script under AddressSanitizer, a few MB without it).
    EXPECT_LT(printing.peakKilobytes, plain.peakKilobytes + 768 * 1024)
        << "without the script: " << plain.peakKilobytes << " KB";
}

// Stopped from outside while it plays (a run of many frames), the player removes its temporary
// folder and dies of the signal it was sent, as a shell expects.
TEST_F(SongPlayerTest, ARunStoppedBySignalRemovesItsFolderAndDiesOfTheSignal)
{
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        TempFolder tmp("bw-songplayer-signal");
        Spawned run(kContent, {"--song", "test", "--bot", "--elapsed", "0.00001"}, tmp.path);
        ASSERT_GT(run.pid, 0);
        const fs::path game = tmp.path / ("bwsongplayer-" + std::to_string(run.pid)) / "game/assets";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(game) && std::chrono::steady_clock::now() < giveUp) {
            ASSERT_FALSE(run.wait(false)) << "ended before its folder was made: " << run.status;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(fs::exists(game));
        kill(run.pid, signo);
        ASSERT_TRUE(run.wait());
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signo) << run.status;
        EXPECT_TRUE(fs::is_empty(tmp.path));
    }
}

}  // namespace
