// A save file (or the temporary file of a cut-off first write) as the slot finds it at bind.
// Whatever loads must write back and load again unchanged, and a file that does not load must be
// kept aside, never overwritten.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "save/FlxSave.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "save fuzz: %s\n", what);
        std::abort();
    }
}

void runOne(std::string_view content, bool asTemp)
{
    const std::string dir = fuzz::scratchDir() + "/saves";
    fs::create_directories(dir);
    fuzz::clearDir(dir);
    FlxSave::setDataDirectory(dir);
    const std::string file = dir + "/fuzz/slot.sav";
    fuzz::writeFile(asTemp ? file + ".tmp" : file, content);

    FlxSave save;
    check(save.bind("slot", "fuzz"), "bind failed");
    if (!asTemp && !fs::exists(file)) {
        // Rejected: the original bytes must sit beside it untouched.
        bool keptAside = false;
        for (const auto& entry : fs::directory_iterator(dir + "/fuzz"))
            if (entry.path().filename().string().rfind("slot.sav.bad-", 0) == 0)
                keptAside = readAll(entry.path().string()) == content;
        check(keptAside, "a rejected save file was not kept aside whole");
        check(save.data.isRecord() && save.data.members().empty(), "a rejected save left data behind");
    }

    save.data.set("fuzzMark", 1);
    check(save.flush(), "flush failed");
    const std::string first = readAll(file);
    const Dynamic written = save.data.clone();
    save.close();

    check(save.bind("slot", "fuzz"), "second bind failed");
    check(fs::exists(file), "the written save was rejected on reading");
    save.data.set("fuzzMark", 2);
    save.data.set("fuzzMark", 1);
    check(save.flush(), "second flush failed");
    check(readAll(file) == first, "a save read back and written again changed");
    save.close();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    runOne(fuzz::text(data, size), false);
    runOne(fuzz::text(data, size), true);
    return 0;
}
