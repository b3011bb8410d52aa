// A StepMania file read from disk.

#include "charts/smTools/SMFile.h"
#include "FuzzSupport.h"
#include "core/Log.h"

// Passes the input through a scratch file, since loadFile takes a path, and then reads a field of
// the loaded header.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    const std::string file = fuzz::scratchDir() + "/fuzz.sm";
    fuzz::writeFile(file, fuzz::text(data, size));
    std::shared_ptr<SMFile> sm = SMFile::loadFile(file);
    (void)sm->header->BPMS;
    return 0;
}
