// How well music time follows the sound card: a simulated device pulls 512-frame buffers from the
// mixer for a 10-minute song, each callback arriving with ±2 ms of jitter, the card running off
// its nominal rate; a 120 fps game loop reads the music time, which is compared with the frames
// the card has actually played at that moment. A song clock that advances by frame time alone and
// resynchronises past 20 ms counts its resyncs (bench_song_clock measures the play state's own
// clock, which follows the music).
//
// Usage: bench_audio_clock [ppm=100] [seconds=600]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/SoundData.h"

namespace {

struct Result
{
    double meanError = 0, maxError = 0;
    long backward = 0, resyncs = 0, reads = 0;
    double mixSeconds = 0;
};

Result run(double ppm, double seconds, unsigned seed)
{
    // A quiet source at a quarter rate keeps the song's memory small; the clock is the same.
    const int sourceRate = 11025;
    auto song = SoundData::fromPcm(std::vector<float>(size_t(sourceRate * (seconds + 5)), 0.0f), 1, sourceRate);

    AudioMixer mixer;
    double wall = 0;
    mixer.setClock([&] { return wall; });
    mixer.useDeviceClock(true);
    auto voice = mixer.createVoice(song);

    const double deviceRate = AudioMixer::kRate * (1 + ppm * 1e-6);
    const double bufferSeconds = AudioMixer::kBufferFrames / deviceRate;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    std::vector<float> out(AudioMixer::kBufferFrames * 2);

    Result r;
    double sumError = 0;
    double previous = -1;
    const double frame = 1.0 / 120;
    const double stepMs = 100;  // a step of a 150 bpm song
    double songPosition = 0, nextStep = stepMs;
    // The card starts playing at T0; buffer k starts playing at T0 + k buffers of the card's own
    // rate, and its callback arrives then, give or take the jitter.
    const double T0 = 0.002;
    long callback = 0;
    double nextCallback = T0 + jitter(rng);
    double nextRead = 0;
    bool first = true;

    mixer.startVoice(voice, 0);
    while (true) {
        if (nextCallback <= nextRead) {
            wall = nextCallback;
            auto t0 = std::chrono::steady_clock::now();
            mixer.render(out.data(), AudioMixer::kBufferFrames);
            r.mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++callback;
            nextCallback = T0 + callback * bufferSeconds + jitter(rng);
            continue;
        }
        wall = nextRead;
        nextRead += frame;
        if (callback == 0 || wall < T0) continue;
        double played = (wall - T0) * deviceRate / AudioMixer::kRate * 1000.0;
        if (played > seconds * 1000) break;
        double t = mixer.voiceTimeMs(voice);
        double err = std::fabs(t - played);
        sumError += err;
        r.maxError = std::max(r.maxError, err);
        ++r.reads;
        if (previous >= 0 && t < previous) ++r.backward;
        previous = t;

        if (first) {
            songPosition = t;
            first = false;
        }
        songPosition += frame * 1000;
        while (songPosition >= nextStep) {
            nextStep += stepMs;
            if (std::fabs(t - songPosition) > 20) {
                songPosition = t;
                ++r.resyncs;
            }
        }
    }
    r.meanError = r.reads ? sumError / double(r.reads) : 0;
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    double ppm = argc > 1 ? std::atof(argv[1]) : 100;
    double seconds = argc > 2 ? std::atof(argv[2]) : 600;
    std::printf("music time vs the card's frame clock, %.0f s song, 512-frame buffers, ±2 ms jitter\n", seconds);
    std::printf("%10s %12s %12s %10s %10s %14s\n", "rate ppm", "mean ms", "max ms", "backward", "resyncs",
                "mix us/buffer");
    for (double p : {ppm, -ppm, 0.0}) {
        Result r = run(p, seconds, 42);
        double buffers = seconds * AudioMixer::kRate / AudioMixer::kBufferFrames;
        std::printf("%10.0f %12.4f %12.4f %10ld %10ld %14.3f\n", p, r.meanError, r.maxError, r.backward, r.resyncs,
                    r.mixSeconds / buffers * 1e6);
    }
    std::printf("(a card %g ppm off drifts %.0f ms from a clock of frame times over the song; every 20 ms of\n"
                " that drift is one resync whatever the mixer does)\n",
                ppm, std::fabs(ppm) * 1e-6 * seconds * 1000);
    return 0;
}
