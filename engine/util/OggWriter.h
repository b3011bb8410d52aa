#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes float PCM as Ogg Vorbis (libvorbisenc, VBR). Used by the content generator for the
// game's music and sounds, and by tests that need small audio files.
namespace OggWriter {

struct Options
{
    int rate = 44100;
    // VBR quality, -0.1 .. 1.0.
    float quality = 0.4f;
    // The Ogg stream's serial number; a fixed one makes the output the same bytes every run.
    uint32_t serial = 12345;
    // Written as the stream's ENCODER comment when not empty.
    std::string encoderTag;
};

// One vector of samples per channel (1 or 2); a shorter channel is padded with silence.
// Throws std::runtime_error when the encoder refuses the settings.
std::vector<uint8_t> encode(const std::vector<const std::vector<float>*>& channels, const Options& options);

// Interleaved samples with `channels` channels.
std::vector<uint8_t> encodeInterleaved(const std::vector<float>& samples, int channels, const Options& options);

}  // namespace OggWriter
