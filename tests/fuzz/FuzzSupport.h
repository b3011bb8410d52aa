#pragma once

// Shared by the fuzz targets. Each target defines LLVMFuzzerTestOneInput (and may define
// LLVMFuzzerInitialize); the same source links either libFuzzer or StandaloneMain.cpp.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A private folder made on first use below the system temporary folder and removed at exit, so
// loaders that read files or a working directory never touch the user's own.
const std::string& scratchDir();

inline std::string_view text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Replaces the file (creating its folders); aborts when it cannot, since a run that silently
// feeds nothing would prove nothing.
void writeFile(const std::string& path, std::string_view content);

// Removes everything inside `dir` but the folder itself.
void clearDir(const std::string& dir);

// While alive, the working directory is the scratch folder, for loaders that read below it.
// libFuzzer's own paths are relative to the original one, which comes back when it goes.
class ScratchCwd
{
public:
    ScratchCwd();
    ~ScratchCwd();
    ScratchCwd(const ScratchCwd&) = delete;
    ScratchCwd& operator=(const ScratchCwd&) = delete;

private:
    std::filesystem::path home;
};

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
