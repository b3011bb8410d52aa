/*
 * Gives fuzz runs a throwaway folder and the means to fill, empty and enter it. The folder is made
 * on first request and lives until exit. Failing to create it or to write a file aborts the run.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

struct Scratch
{
    std::string dir;
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "bwfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern;
    }
    ~Scratch()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

const std::string& scratchDir()
{
    static Scratch scratch;
    return scratch.dir;
}

void writeFile(const std::string& path, std::string_view content)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // Tested after close, which flushes buffered data and can itself fail.
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

void clearDir(const std::string& dir)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        fs::remove_all(entry.path(), ec);
}

// The old folder is stored before the switch.
ScratchCwd::ScratchCwd() : home(fs::current_path())
{
    fs::current_path(scratchDir());
}

ScratchCwd::~ScratchCwd()
{
    fs::current_path(home);
}

}  // namespace fuzz
