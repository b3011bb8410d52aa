// An image file's bytes, decoded as every sprite's texture is.

#include "FuzzSupport.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    std::shared_ptr<BitmapData> bitmap = BitmapData::fromBytes(data, size, "fuzz.png");
    if (bitmap && !bitmap->empty())
        (void)bitmap->getPixel32(bitmap->width() - 1, bitmap->height() - 1);
    return 0;
}
