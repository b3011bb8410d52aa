// A replay file in the replay folder, loaded as the replay list loads it, and its key-press
// analysis read as the results screen reads it.

#include "charts/Analysis.h"
#include "charts/Replay.h"
#include "FuzzSupport.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    fuzz::writeFile(fuzz::scratchDir() + "/" + Replay::folder + "fuzz.vellocReplay", fuzz::text(data, size));
    std::shared_ptr<Replay> rep;
    {
        fuzz::ScratchCwd inScratch;  // the loader reads below the working directory
        rep = Replay::LoadReplay("fuzz.vellocReplay");
    }
    if (rep->loaded) {
        Analysis ana = Analysis::fromDynamic(rep->replay.get("ana"));
        (void)ana.toDynamic();
    }
    return 0;
}
