#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Log.h"
#include "save/FlxSave.h"

namespace fs = std::filesystem;

namespace {

// A record whose every part depends on its generation, so a mix of two writes or a cut-off one
// cannot pass for a whole record. Large enough that a write takes a while.
void fillRecord(Dynamic& data, int generation)
{
    data.set("generation", generation);
    Dynamic lines = Dynamic::array();
    const int count = 200 + generation % 37;
    for (int i = 0; i < count; ++i)
        lines.push(std::to_string(generation) + ":" + std::to_string(i) + std::string(40, static_cast<char>('a' + i % 26)));
    data.set("lines", lines);
    data.set("count", count);
}

// Empty when the record is whole, else what is wrong with it.
std::string checkRecord(const Dynamic& data)
{
    if (!data.get("generation").isInt()) return "no generation";
    const int generation = data.get("generation").asInt();
    const int count = 200 + generation % 37;
    if (data.get("count").asInt(-1) != count) return "count does not match the generation";
    const Dynamic& lines = data.get("lines");
    if (lines.size() != static_cast<size_t>(count)) return "wrong number of lines";
    for (int i = 0; i < count; ++i) {
        std::string expected = std::to_string(generation) + ":" + std::to_string(i) + std::string(40, static_cast<char>('a' + i % 26));
        if (lines.at(static_cast<size_t>(i)).asString() != expected) return "line " + std::to_string(i) + " differs";
    }
    return {};
}

// Child: from the generation on disk, writes and flushes one generation after another, telling
// the parent through `ack` after each flush has returned.
[[noreturn]] void writeForever(int ack)
{
    FlxSave save;
    if (!save.bind("tunewick", "quillfern")) _exit(2);
    int generation = save.data.get("generation").asInt();
    for (;;) {
        ++generation;
        fillRecord(save.data, generation);
        if (!save.flush()) _exit(3);
        if (write(ack, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) _exit(4);
    }
}

class FlxSaveCrashTest : public ::testing::Test
{
protected:
    fs::path home;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "bw-save-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        FlxSave::setDataDirectory(home.string());
    }
    void TearDown() override
    {
        FlxSave::setDataDirectory("");
        fs::remove_all(home);
    }
};

}  // namespace

// A writer killed at any moment leaves the last acknowledged record or the one it was writing,
// whole; never a damaged file, and never a file moved aside as damaged.
TEST_F(FlxSaveCrashTest, KilledWriterLeavesTheOldOrTheNewRecord)
{
    TraceCapture quiet;
    {
        FlxSave first;
        ASSERT_TRUE(first.bind("tunewick", "quillfern"));
        fillRecord(first.data, 0);
        ASSERT_TRUE(first.flush());
        first.close();
    }

    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int acknowledged = 0;
    int cutWrites = 0;
    for (int round = 0; round < 120; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(fds[1]);
        }
        close(fds[1]);
        // The kill comes a random moment after the child's first write, so that every round has
        // a new record on disk however slowly the child starts (sanitizers, a loaded machine).
        int generation = 0;
        ASSERT_EQ(read(fds[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation))
            << "the writer died before its first write";
        acknowledged = generation;
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (read(fds[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation))
            acknowledged = generation;
        close(fds[0]);

        if (fs::exists(home / "quillfern" / "tunewick.sav.tmp"))
            ++cutWrites;
        FlxSave save;
        ASSERT_TRUE(save.bind("tunewick", "quillfern"));
        const std::string problem = checkRecord(save.data);
        ASSERT_EQ(problem, "") << "round " << round;
        const int found = save.data.get("generation").asInt();
        // The write in flight may or may not have reached its rename.
        ASSERT_TRUE(found == acknowledged || found == acknowledged + 1)
            << "round " << round << ": found " << found << ", acknowledged " << acknowledged;
        acknowledged = found;
        save.close();
        for (const auto& entry : fs::directory_iterator(home / "quillfern"))
            ASSERT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
    }
    // How many kills landed inside a write (a temporary file was left): about half, shown in the
    // test's XML output. Not asserted, since it depends on the machine's timing.
    RecordProperty("cutWrites", cutWrites);
}
