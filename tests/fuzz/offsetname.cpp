// The name of a per-song offset file, as the play state reads its offset from it.

#include <cmath>

#include "play/PlayState.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name = fuzz::text(data, size);
    const std::optional<double> offset = PlayState::offsetFromFileName(name);
    if (offset && !std::isfinite(*offset))
        __builtin_trap();  // only finite offsets are ever taken
    return 0;
}
