/*
 * Exercises the file helpers on a real disk and the date helpers on the local clock. Each file
 * test runs inside its own temporary folder, entered before the body and deleted after it, so
 * relative names resolve there. The bodies build small trees, then check results and the
 * FileSystemError raised on failure. The date test needs no folder, but it changes the time zone
 * of the process and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "util/Date.h"
#include "util/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh working directory, as the game's relative paths expect.
class FileSystemTest : public ::testing::Test
{
protected:
    fs::path dir, previous;
    void SetUp() override
    {
        // Saved first, because TearDown runs even when the assertion below fails.
        previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "bw-fs-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Resolves links in the temporary path, so that the text equals what cwd() reports.
        dir = fs::canonical(pattern);
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it.
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(FileSystemTest, ReadWriteAndQueries)
{
    using namespace FileSystem;
    EXPECT_EQ(cwd(), dir.string() + "/");
    createDirectory("assets/replays");
    createDirectory("assets/replays");  // already there: fine
    EXPECT_TRUE(isDirectory("assets/replays"));
    EXPECT_TRUE(exists("assets"));
    EXPECT_FALSE(exists("assets/none"));
    EXPECT_FALSE(exists(""));

    writeText("assets/replays/a.txt", "first");
    // Shorter text is replaced whole, and 0xFF, which is not valid UTF-8, must survive: 6 letters,
    // a newline and that byte make the 8 bytes expected below.
    writeText("assets/replays/a.txt", "second\n\xff");
    EXPECT_EQ(readText("assets/replays/a.txt"), "second\n\xff");
    EXPECT_EQ(readBytes("assets/replays/a.txt").size(), 8u);
    EXPECT_TRUE(exists("assets/replays/a.txt"));
    EXPECT_FALSE(isDirectory("assets/replays/a.txt"));
    EXPECT_FALSE(exists("assets/replays/a.txt.tmp"));

    createEmptyFile("assets/replays/0.offset");
    EXPECT_EQ(readText("assets/replays/0.offset"), "");

    EXPECT_THROW(readText("nothing-here"), FileSystemError);
    EXPECT_THROW(readText("assets"), FileSystemError);
    EXPECT_THROW(writeText("no/such/folder/file", "x"), FileSystemError);
    EXPECT_THROW(readDirectory("nothing-here"), FileSystemError);
    writeText("plain", "");
    EXPECT_THROW(createDirectory("plain/sub"), FileSystemError);
}

TEST_F(FileSystemTest, DirectoryListingIsSortedByBytes)
{
    using namespace FileSystem;
    for (const char* name : {"b.offset", "B.offset", "a", "_x", "10", "9", "\xc3\xa9"}) writeText(name, "");
    createDirectory("sub");
    // Plain byte order: digits, capitals, underscore, small letters, then 0xC3. "10" precedes "9"
    // because '1' is the smaller byte.
    EXPECT_EQ(readDirectory("."),
              (std::vector<std::string>{"10", "9", "B.offset", "_x", "a", "b.offset", "sub", "\xc3\xa9"}));
}

TEST_F(FileSystemTest, RenameReplacesTheTargetAndReportsFailure)
{
    using namespace FileSystem;
    writeText("0.offset", "old");
    writeText("1.offset", "taken");
    // Qualified, because the C library declares a global rename too.
    FileSystem::rename("0.offset", "1.offset");
    EXPECT_FALSE(exists("0.offset"));
    EXPECT_EQ(readText("1.offset"), "old");

    try {
        FileSystem::rename("missing.offset", "2.offset");
        FAIL() << "rename of a missing file must fail";
    } catch (const FileSystemError& e) {
        EXPECT_STREQ(e.what(), "Could not rename");
    }
    EXPECT_THROW(FileSystem::rename("1.offset", "no/such/dir/1.offset"), FileSystemError);
    EXPECT_EQ(readText("1.offset"), "old");
}

TEST_F(FileSystemTest, PathInsideStaysInItsFolder)
{
    fs::create_directories("songs/a/sub");
    fs::create_directories("songs/b");
    // A link's relative target is resolved from the folder holding the link, so this one leads to
    // songs/b.
    fs::create_directory_symlink("../b", "songs/a/away");
    struct Case { const char* name; bool inside; };
    for (const Case& c : {Case{"x.ogg", true}, Case{"sub/x.ogg", true}, Case{"sub/../x.ogg", true},
                          Case{"../b/x.ogg", false}, Case{"../a/x.ogg", true}, Case{"/etc/passwd", false},
                          Case{"away/x.ogg", false}, Case{"", false}, Case{".", false}, Case{"..", false}}) {
        // None of the x.ogg files exist, so the answer cannot depend on that. "../a/x.ogg" leaves
        // and comes back, which is accepted; "away/x.ogg" looks inside but follows the link out.
        // An accepted path comes back joined as given, not normalised.
        const auto path = FileSystem::pathInside("songs/a", c.name);
        EXPECT_EQ(path.has_value(), c.inside) << c.name;
        if (path) {
            EXPECT_EQ(*path, std::string("songs/a/") + c.name);
        }
    }
}

// Outside files read whole only when they are plain files of a bounded size: a device or a pipe
// would be read (or waited on) for ever.
TEST_F(FileSystemTest, RegularFilesOnlyAndOfABoundedSize)
{
    using namespace FileSystem;
    writeText("a.bin", "12345678");
    // The bound is inclusive: 8 bytes pass with a limit of 8 and fail with 7.
    EXPECT_EQ(readRegularFile("a.bin", 8).size(), 8u);
    EXPECT_EQ(readRegularFile("a.bin", 100).size(), 8u);
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    fs::create_symlink("a.bin", "link");
    EXPECT_EQ(readRegularFile("link", 8).size(), 8u) << "a link to a plain file is read";
    for (const char* path : {"folder", "pipe", "/dev/zero", "nothing"})
        EXPECT_THROW(readRegularFile(path, 1 << 20), FileSystemError) << path;
    try {
        readRegularFile("a.bin", 7);
        ADD_FAILURE() << "a file above the bound was read";
    } catch (const FileSystemError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 7 bytes"), std::string::npos) << e.what();
    }
}

TEST(Date, LocalTextAndEpoch)
{
    std::string now = Date::now();
    ASSERT_EQ(now.size(), 19u);
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[10], ' ');
    EXPECT_EQ(now[13], ':');
    EXPECT_GT(Date::nowMillis(), 1.6e12);
    const char* oldTz = std::getenv("TZ");
    // Copied, since the setenv below may invalidate the pointer from getenv.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 365 days of 86400000 ms reach 1 January 1971, and 3723 s are 1 h, 2 min and 3 s.
    EXPECT_EQ(Date::toString(86400000.0 * 365 + 3723000), "1971-01-01 01:02:03");
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
