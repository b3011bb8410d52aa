/*
 * Turns Ogg Vorbis bytes or raw float samples into shared sound data, and streams frames back out
 * of it. Loading opens the compressed bytes just to check them and note channels, rate and length,
 * then closes them again. Each decoder later opens its own stream over the same bytes with its own
 * cursor, so several can play one sound at once. PCM data skips libvorbisfile and is copied
 * directly.
 */
#include "audio/SoundData.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <vorbis/vorbisfile.h>

namespace {

// A read cursor over shared bytes, for ov_open_callbacks.
struct MemoryStream
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Follows fread: only whole items are copied and the item count is returned. With 10 bytes left, a
// request for 3 items of 4 bytes copies 8 and returns 2. The subtraction cannot wrap, because
// memSeek keeps pos within size.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* source)
{
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    size_t want = size * nmemb;
    size_t left = s->size - s->pos;
    size_t n = std::min(want, left) / size * size;
    if (n == 0) return 0;
    std::memcpy(ptr, s->data + s->pos, n);
    s->pos += n;
    return n / size;
}

// The end itself is a valid target, since libvorbisfile seeks there to find the length. A refused
// seek leaves pos unchanged.
int memSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->pos) : ogg_int64_t(s->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(s->size)) return -1;
    s->pos = size_t(to);
    return 0;
}

long memTell(void* source)
{
    return long(static_cast<MemoryStream*>(source)->pos);
}

// No close callback: the stream only borrows the bytes, so ov_clear has nothing to release there.
const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};

const char* vorbisError(int code)
{
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "cannot open Ogg Vorbis data";
    }
}

}  // namespace

// file keeps a pointer to stream, so the two must stay together at a fixed address; the decoder
// holds them on the heap. ov_clear runs only after a successful open.
struct SoundDecoder::Vorbis
{
    MemoryStream stream;
    OggVorbis_File file{};
    bool open = false;
    int sourceChannels = 0;
    ~Vorbis()
    {
        if (open) ov_clear(&file);
    }
};

std::shared_ptr<SoundData> SoundData::fromBytes(std::vector<uint8_t> bytes, std::string* error)
{
    MemoryStream s{bytes.data(), bytes.size(), 0};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&s, &vf, nullptr, 0, kMemoryCallbacks);
    if (rc != 0) {
        if (error) *error = vorbisError(rc);
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Length and seeking both depend on a seekable stream, so one without it is refused here and
    // not during playback.
    bool ok = info && info->channels > 0 && info->rate > 0 && total >= 0 && ov_seekable(&vf);
    int channels = ok ? std::min(info->channels, 2) : 0;
    int rate = ok ? int(info->rate) : 0;
    ov_clear(&vf);
    if (!ok) {
        if (error) *error = "Ogg Vorbis data without a usable length";
        return nullptr;
    }
    auto d = std::make_shared<SoundData>();
    // Moved only after ov_clear, as the stream was reading from this buffer. Data that opened is
    // never empty, which is what isVorbis() tests.
    d->bytes_ = std::move(bytes);
    d->channels_ = channels;
    d->rate_ = rate;
    d->frames_ = total;
    return d;
}

std::shared_ptr<SoundData> SoundData::fromFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    // Sized from the file, so that the cache holds what the file holds and no spare capacity.
    in.seekg(0, std::ios::end);
    // tellg() gives -1 on failure, which must be caught before the cast to size_t makes it a huge
    // allocation.
    auto size = std::streamoff(in.tellg());
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    return fromBytes(std::move(bytes), error);
}

// Samples that do not fill a last frame are dropped: 7 stereo samples give 3 frames and keep 6. A
// rate of zero or less becomes 44100, so lengthMs() has a valid divisor.
std::shared_ptr<SoundData> SoundData::fromPcm(std::vector<float> samples, int channels, int rate)
{
    auto d = std::make_shared<SoundData>();
    d->channels_ = std::clamp(channels, 1, 2);
    d->rate_ = rate > 0 ? rate : 44100;
    d->frames_ = int64_t(samples.size() / size_t(d->channels_));
    samples.resize(size_t(d->frames_) * size_t(d->channels_));
    d->pcm_ = std::move(samples);
    return d;
}

// The data must not be null. If the stream fails to open, vorbis_ stays set with open false, so
// seek() then fails and read() returns 0.
SoundDecoder::SoundDecoder(std::shared_ptr<const SoundData> data) : data_(std::move(data))
{
    if (!data_->isVorbis()) return;
    vorbis_ = std::make_unique<Vorbis>();
    vorbis_->stream = {data_->bytes().data(), data_->bytes().size(), 0};
    if (ov_open_callbacks(&vorbis_->stream, &vorbis_->file, nullptr, 0, kMemoryCallbacks) == 0) {
        vorbis_->open = true;
        vorbis_info* info = ov_info(&vorbis_->file, -1);
        vorbis_->sourceChannels = info ? info->channels : 0;
    }
}

// Defined here, where Vorbis is a complete type that unique_ptr can delete.
SoundDecoder::~SoundDecoder() = default;

// Seeking to exactly frames() is allowed, and the next read() returns 0. On failure position_
// keeps its old value.
bool SoundDecoder::seek(int64_t frame)
{
    if (frame < 0 || frame > data_->frames()) return false;
    if (!vorbis_) {
        position_ = frame;
        return true;
    }
    if (!vorbis_->open || ov_pcm_seek(&vorbis_->file, frame) != 0) return false;
    position_ = frame;
    return true;
}

// The buffer must have room for frames times channels() floats.
int SoundDecoder::read(float* out, int frames)
{
    const int ch = data_->channels();
    if (frames <= 0) return 0;
    if (!vorbis_) {
        int64_t n = std::min<int64_t>(frames, data_->frames() - position_);
        if (n <= 0) return 0;
        std::memcpy(out, data_->pcm().data() + position_ * ch, size_t(n) * size_t(ch) * sizeof(float));
        position_ += n;
        return int(n);
    }
    if (!vorbis_->open) return 0;
    int done = 0;
    // ov_read_float may return fewer frames than asked before the end, so it is called until the
    // request is filled.
    while (done < frames) {
        float** pcm = nullptr;
        int bitstream = 0;
        long n = ov_read_float(&vorbis_->file, &pcm, frames - done, &bitstream);
        if (n == OV_HOLE) continue;  // a gap in the data: carry on with what follows
        // Zero is the end and other negatives are faults; frames already decoded are still counted
        // and returned.
        if (n <= 0) break;
        for (long i = 0; i < n; ++i) {
            out[(done + i) * ch] = pcm[0][i];
            if (ch == 2) out[(done + i) * 2 + 1] = pcm[1][i];
        }
        done += int(n);
    }
    position_ += done;
    return done;
}
