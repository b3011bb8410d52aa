/*
 * Mixes simple synthesized voices into Track buffers and encodes the result as Ogg. Each voice
 * adds to the samples already there and stops at the end of the track, so the track has to be long
 * enough from the start. Sums may pass 1 while mixing; lowpass changes the level again, so it
 * belongs before normalize, and normalize before encodeOgg. Noise voices start their own generator
 * from the seed, so equal arguments give equal samples.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Gen.h"
#include "util/OggWriter.h"

namespace gen {

namespace {

constexpr double kTau = 6.283185307179586;

double wave(Wave w, double phase)
{
    // The phase counts cycles, not radians, and only its fraction matters: 2.25 is a quarter of
    // the way through the shape.
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(kTau * p);
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
    case Wave::Pulse25: return p < 0.25 ? 0.6 : -0.6;
    case Wave::Saw: return (2.0 * p - 1.0) * 0.7;
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
    return 0;
}

}  // namespace

// Note 69 is 440 Hz and 12 notes double it, so 57 gives 220 Hz. Fractions of a note work too.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

void addTone(Track& tr, double t, double dur, double freq, double amp, Wave w, double attack, double release,
             double vibrato)
{
    // A negative start is moved to 0; the note keeps its full length.
    size_t start = size_t(std::max(0.0, t) * kRate);
    size_t len = size_t((dur + release) * kRate);
    double phase = 0;
    for (size_t i = 0; i < len && start + i < tr.s.size(); ++i) {
        double time = double(i) / kRate;
        double env = time < attack ? time / attack : 1.0;
        // The release follows dur instead of being part of it: 0.2 s with a release of 0.05 sounds
        // for 0.25 s.
        if (time > dur)
            env *= std::max(0.0, 1.0 - (time - dur) / release);
        double f = freq;
        if (vibrato > 0 && time > 0.12)
            f *= 1.0 + vibrato * std::sin(kTau * 5.5 * time);
        // Summing the phase step by step keeps the wave continuous while vibrato changes the
        // frequency.
        phase += f / kRate;
        tr.s[start + i] += float(amp * env * wave(w, phase));
    }
}

void addKick(Track& tr, double t, double amp)
{
    // No clamp as in addTone: t must not be negative here, nor in addHat and addSweep.
    size_t start = size_t(t * kRate);
    size_t len = size_t(0.25 * kRate);
    double phase = 0;
    for (size_t i = 0; i < len && start + i < tr.s.size(); ++i) {
        double time = double(i) / kRate;
        // The pitch falls from 155 Hz towards 45 Hz.
        double f = 45.0 + 110.0 * std::exp(-time * 30.0);
        phase += f / kRate;
        double env = std::exp(-time * 11.0);
        tr.s[start + i] += float(amp * env * std::sin(kTau * phase));
    }
}

void addNoise(Track& tr, double t, double dur, double amp, uint64_t seed, double lp)
{
    Rng rng(seed);
    size_t start = size_t(std::max(0.0, t) * kRate);
    size_t len = size_t(dur * kRate);
    double y = 0;
    for (size_t i = 0; i < len && start + i < tr.s.size(); ++i) {
        double time = double(i) / kRate;
        double env = std::exp(-time * 6.0 / dur);
        double n = rng.uniform() * 2.0 - 1.0;
        // A one-pole low-pass; with lp = 1, y equals n and the noise stays white.
        y += lp * (n - y);
        tr.s[start + i] += float(amp * env * y);
    }
}

void addSnare(Track& tr, double t, double amp, uint64_t seed)
{
    addNoise(tr, t, 0.18, amp * 0.8, seed, 0.6);
    addTone(tr, t, 0.04, 190, amp * 0.5, Wave::Triangle, 0.001, 0.06);
}

void addHat(Track& tr, double t, double amp, uint64_t seed, double dur)
{
    // High-passed noise: the difference of successive samples.
    Rng rng(seed);
    size_t start = size_t(t * kRate);
    size_t len = size_t(dur * kRate);
    double prev = 0;
    for (size_t i = 0; i < len && start + i < tr.s.size(); ++i) {
        double time = double(i) / kRate;
        double n = rng.uniform() * 2.0 - 1.0;
        double env = std::exp(-time * 5.0 / dur);
        // Two samples in -1..1 differ by up to 2, hence the half.
        tr.s[start + i] += float(amp * env * (n - prev) * 0.5);
        prev = n;
    }
}

void addSweep(Track& tr, double t, double dur, double f0, double f1, double amp, Wave w)
{
    size_t start = size_t(t * kRate);
    size_t len = size_t(dur * kRate);
    double phase = 0;
    for (size_t i = 0; i < len && start + i < tr.s.size(); ++i) {
        double x = double(i) / double(len);
        // Equal times cover equal intervals: from 200 to 800 Hz the middle is 400. Neither
        // frequency may be 0.
        double f = f0 * std::pow(f1 / f0, x);
        phase += f / kRate;
        // Fades in over the first twentieth and falls to 0 at the end, so neither end clicks.
        double env = std::min(1.0, x * 20.0) * (1.0 - x);
        tr.s[start + i] += float(amp * env * wave(w, phase));
    }
}

void lowpass(Track& tr, double k)
{
    double y = 0;
    for (float& v : tr.s) {
        y += k * (v - y);
        v = float(y);
    }
}

void normalize(Track& tr, double peak)
{
    float m = 0;
    for (float v : tr.s)
        m = std::max(m, std::fabs(v));
    // Leaves near-silence alone, where the gain would divide by almost nothing.
    if (m < 1e-9f)
        return;
    float g = float(peak / m);
    for (float& v : tr.s)
        v = std::clamp(v * g, -1.0f, 1.0f);
}

std::vector<uint8_t> encodeOgg(const Track& left, const Track* right, float quality, uint32_t serial)
{
    OggWriter::Options options;
    options.rate = kRate;
    options.quality = quality;
    options.serial = serial;
    options.encoderTag = "bwcontent";
    std::vector<const std::vector<float>*> channels{&left.s};
    if (right) channels.push_back(&right->s);
    return OggWriter::encode(channels, options);
}

}  // namespace gen
