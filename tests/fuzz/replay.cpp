// A replay file in the replay folder, loaded as the replay list loads it, and its key-press
// analysis read as the results screen reads it.

#include <filesystem>

#include "charts/Analysis.h"
#include "charts/Replay.h"
#include "FuzzSupport.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    fuzz::writeFile(fuzz::scratchDir() + "/" + Replay::folder + "fuzz.vellocReplay", fuzz::text(data, size));
    // The loader reads below the working directory; libFuzzer's own paths are relative to the
    // original one, so it is restored before returning.
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::scratchDir());
    std::shared_ptr<Replay> rep = Replay::LoadReplay("fuzz.vellocReplay");
    std::filesystem::current_path(home);
    if (rep->loaded) {
        Analysis ana = Analysis::fromDynamic(rep->replay.get("ana"));
        (void)ana.toDynamic();
    }
    return 0;
}
