#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The audio of one file, shared by every sound that plays it. Ogg Vorbis data keeps only the
// compressed bytes (decoded while playing, so memory stays near the file size); raw PCM data
// (generated tones, tests) keeps its float samples. Immutable once made, so threads may share it.
class SoundData
{
public:
    // Checks that the bytes are Ogg Vorbis by opening them. Null (with `error` set) otherwise.
    static std::shared_ptr<SoundData> fromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
    static std::shared_ptr<SoundData> fromFile(const std::string& path, std::string* error = nullptr);
    // Interleaved float samples, 1 or 2 channels.
    static std::shared_ptr<SoundData> fromPcm(std::vector<float> samples, int channels, int rate);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    double lengthMs() const { return rate_ > 0 ? double(frames_) * 1000.0 / rate_ : 0.0; }
    bool isVorbis() const { return !bytes_.empty(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::vector<float>& pcm() const { return pcm_; }
    // Bytes held in memory.
    size_t memoryBytes() const { return bytes_.size() + pcm_.size() * sizeof(float); }

private:
    std::vector<uint8_t> bytes_;
    std::vector<float> pcm_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
};

// Streams the frames of one SoundData. Not thread-safe: one reader at a time.
class SoundDecoder
{
public:
    explicit SoundDecoder(std::shared_ptr<const SoundData> data);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    const SoundData& data() const { return *data_; }
    // Sample-exact; false when the frame is out of range or the stream cannot seek.
    bool seek(int64_t frame);
    int64_t position() const { return position_; }
    // Reads up to `frames` frames, interleaved with the data's channel count, into `out`.
    // Returns the frames read; 0 at the end or on a decoding fault.
    int read(float* out, int frames);

private:
    struct Vorbis;
    std::shared_ptr<const SoundData> data_;
    std::unique_ptr<Vorbis> vorbis_;
    int64_t position_ = 0;
};
