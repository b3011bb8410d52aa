// A sound file's bytes: checked as the asset layer checks them, then decoded to the end and
// sought as a playing sound does.

#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "audio/SoundData.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    std::shared_ptr<SoundData> sound = SoundData::fromBytes(std::vector<uint8_t>(data, data + size));
    if (!sound)
        return 0;
    SoundDecoder decoder(sound);
    std::vector<float> buffer(4096 * 2);
    const int chunk = static_cast<int>(buffer.size()) / std::max(sound->channels(), 1);
    // Bounded, so that a header claiming hours of audio costs seconds at most.
    for (int i = 0; i < 64 && decoder.read(buffer.data(), chunk) > 0; ++i) {
    }
    decoder.seek(sound->frames() / 2);
    decoder.read(buffer.data(), chunk);
    return 0;
}
