// A sprite-sheet packer description, read without its image and over a small one (frames
// reaching outside it are cut to fit).

#include <memory>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxGraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FlxGraphic* const graphic = new FlxGraphic("fuzz-sheet", std::make_shared<BitmapData>(64, 48));
    TraceCapture quiet;
    for (FlxGraphic* g : {static_cast<FlxGraphic*>(nullptr), graphic}) {
        FlxFramesPtr frames = FlxAtlasFrames::fromPackerText(g, fuzz::text(data, size));
        for (const FlxFrame& f : frames->frames)
            // A frame cut to nothing may sit anywhere; one with pixels must lie inside the texture.
            if (g && (f.width < 0 || f.height < 0 ||
                      (f.width > 0 && f.height > 0 && (f.x < 0 || f.y < 0 || f.x + f.width > 64 || f.y + f.height > 48))))
                __builtin_trap();
        if (frames->numFrames() > 0)
            (void)frames->getByName(frames->frames.back().name);
    }
    return 0;
}
