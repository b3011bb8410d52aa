#pragma once

// Small audio made at test time: PCM ramps whose samples name their own frame index, and Ogg
// Vorbis files from the engine's Ogg writer.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "util/OggWriter.h"

namespace testaudio {

// Frame i holds i / scale on every channel, so a rendered sample tells which frame played.
inline std::vector<float> ramp(int frames, int channels = 1, float scale = 1 << 20)
{
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) out[size_t(i) * size_t(channels) + size_t(c)] = float(i) / scale;
    return out;
}

inline std::vector<float> sine(int frames, int channels, int rate, double hz = 440)
{
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * size_t(channels) + size_t(c)] = float(0.5 * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

// Encodes interleaved float samples as Ogg Vorbis (VBR quality 0.4).
inline std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, int channels, int rate)
{
    OggWriter::Options options;
    options.rate = rate;
    return OggWriter::encodeInterleaved(samples, channels, options);
}

}  // namespace testaudio
