// A video file's bytes: opened as a background video is, and its first frames shown.

#include <algorithm>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    const std::string file = fuzz::scratchDir() + "/video.webm";
    fuzz::writeFile(file, fuzz::text(data, size));
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(file, error))
        return 0;
    if (decoder.width() <= 0 || decoder.height() <= 0)
        __builtin_trap();  // an opened video always has a picture size
    BitmapData picture(decoder.width(), decoder.height());
    // Bounded, so that a header claiming hours of video costs little.
    for (int i = 0; i < 12; ++i)
        decoder.present(i / 30.0, picture, 4);
    return 0;
}
