#pragma once

// Small synthesizer of the generator, and its Ogg Vorbis output.

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

constexpr int kRate = 44100;

// Mono float samples at kRate.
struct Track
{
    std::vector<float> s;
    explicit Track(double seconds) : s(size_t(seconds * kRate + 0.5), 0.0f) {}
    double seconds() const { return double(s.size()) / kRate; }
};

enum class Wave { Sine, Square, Saw, Triangle, Pulse25 };

double midiHz(double note);

// Adds a note: wave at freq for dur seconds from t, with attack/release ramps (seconds).
void addTone(Track& tr, double t, double dur, double freq, double amp, Wave wave, double attack = 0.005,
             double release = 0.05, double vibrato = 0);
// Percussion voices; seed varies the noise so that repeats are identical only when wanted.
void addKick(Track& tr, double t, double amp);
void addSnare(Track& tr, double t, double amp, uint64_t seed);
void addHat(Track& tr, double t, double amp, uint64_t seed, double dur = 0.04);
// A rising or falling sweep (UI sounds).
void addSweep(Track& tr, double t, double dur, double f0, double f1, double amp, Wave wave);
void addNoise(Track& tr, double t, double dur, double amp, uint64_t seed, double lowpass = 1.0);

// One-pole low-pass over the whole track (0 < k <= 1, smaller is darker).
void lowpass(Track& tr, double k);
// Scales to the given peak and clamps; silent tracks stay silent.
void normalize(Track& tr, double peak);

// Encodes mono or (when right is given) stereo at kRate through the engine's Ogg writer;
// quality as libvorbis (-0.1 .. 1).
std::vector<uint8_t> encodeOgg(const Track& left, const Track* right, float quality, uint32_t serial);

}  // namespace gen
