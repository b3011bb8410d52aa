// Decoding and mixing cost of the songs of the content: every .ogg below assets/songs/ is decoded
// once with bare single-threaded libvorbisfile from the file and once through the engine's cache
// (compressed bytes in memory, streamed decoding); prints both times, the resident memory the
// cache adds next to the total size of the files, and the mixer's cost per second of audio with
// an instrumental and vocals playing.
//
// Usage: bench_audio_decode [content root, default "content"]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "audio/AudioMixer.h"
#include "audio/SoundData.h"

namespace fs = std::filesystem;

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int64_t bareDecode(const std::string& path)
{
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return -1;
    int64_t frames = 0;
    float** pcm;
    int bitstream;
    long n;
    while ((n = ov_read_float(&vf, &pcm, 4096, &bitstream)) != 0)
        if (n > 0) frames += n;
    ov_clear(&vf);
    return frames;
}

int64_t cachedDecode(const std::shared_ptr<SoundData>& data)
{
    SoundDecoder dec(data);
    std::vector<float> buf(4096 * size_t(data->channels()));
    int64_t frames = 0;
    while (int n = dec.read(buf.data(), 4096)) frames += n;
    return frames;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path root = argc > 1 ? argv[1] : "content";
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / "assets/songs", ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".ogg") files.push_back(it->path().string());
    if (files.empty()) {
        std::fprintf(stderr, "no .ogg files below %s/assets/songs\n", root.string().c_str());
        return 1;
    }

    uintmax_t totalBytes = 0;
    for (const auto& f : files) totalBytes += fs::file_size(f);

    double t0 = now();
    int64_t bareFrames = 0;
    for (const auto& f : files) bareFrames += bareDecode(f);
    double bare = now() - t0;

    long before = residentKb();
    t0 = now();
    std::vector<std::shared_ptr<SoundData>> cache;
    for (const auto& f : files) {
        std::string error;
        auto d = SoundData::fromFile(f, &error);
        if (!d) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), error.c_str());
            continue;
        }
        cache.push_back(std::move(d));
    }
    double load = now() - t0;
    long after = residentKb();
    size_t held = 0;
    for (const auto& d : cache) held += d->memoryBytes();

    t0 = now();
    int64_t cachedFrames = 0;
    for (const auto& d : cache) cachedFrames += cachedDecode(d);
    double cached = now() - t0;

    double audioSeconds = double(bareFrames) / 44100;
    std::printf("%zu files, %.1f MB, %.0f s of audio\n", files.size(), totalBytes / 1e6, audioSeconds);
    std::printf("bare libvorbisfile decode:   %8.3f s  (%.0fx real time)\n", bare, audioSeconds / bare);
    std::printf("cache load (bytes + check):  %8.3f s\n", load);
    std::printf("decode from the cache:       %8.3f s  (%.0fx real time)%s\n", cached, audioSeconds / cached,
                cachedFrames == bareFrames ? "" : "  FRAME COUNT DIFFERS");
    std::printf("cache holds %.1f MB; resident memory grew by %.1f MB; files total %.1f MB\n", held / 1e6,
                (after - before) / 1e3, totalBytes / 1e6);

    // Mixing: the two largest files playing together, on the virtual clock.
    AudioMixer mixer;
    std::vector<std::shared_ptr<AudioVoice>> voices;
    for (size_t i = 0; i < cache.size() && i < 2; ++i) {
        voices.push_back(mixer.createVoice(cache[i]));
        mixer.setVoiceLooped(voices.back(), true);
        mixer.startVoice(voices.back(), 0);
    }
    const double mixSeconds = 60;
    t0 = now();
    mixer.advanceVirtual(mixSeconds);
    double mix = now() - t0;
    std::printf("mixing %zu streams: %.3f ms per second of audio (decode included)\n", voices.size(),
                mix / mixSeconds * 1000);
    return 0;
}
