#pragma once

// Mixes every playing sound into the device buffer. (Being built: see audio/ owner.)
class AudioMixer
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 512;
    // Device callback: fills `frames` interleaved stereo floats.
    void render(float* out, int frames) { for (int i = 0; i < frames * 2; ++i) out[i] = 0; }
    // Headless: consume `seconds` of audio on the virtual clock (fractions carried over).
    void advanceVirtual(double seconds) { (void)seconds; }
};
