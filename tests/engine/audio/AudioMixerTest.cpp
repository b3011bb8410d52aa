#include <gtest/gtest.h>

#include <random>

#include "audio/AudioMixer.h"
#include "audio/SoundData.h"
#include "engine/audio/TestAudio.h"

namespace {

constexpr float kScale = 1 << 20;
constexpr double kBufferMs = 1000.0 * AudioMixer::kBufferFrames / AudioMixer::kRate;

std::shared_ptr<SoundData> rampSound(int frames, int channels = 1, int rate = 44100)
{
    return SoundData::fromPcm(testaudio::ramp(frames, channels, kScale), channels, rate);
}

// The frame index a rendered ramp sample stands for.
double frameOf(float sample)
{
    return double(sample) * kScale;
}

}  // namespace

TEST(AudioMixer, VirtualClockIsExactAndRepeatable)
{
    AudioMixer m;
    auto v = m.createVoice(rampSound(44100 * 10));
    m.startVoice(v, 0);
    EXPECT_EQ(m.voiceTimeMs(v), 0);

    double previous = 0;
    for (int i = 0; i < 120; ++i) {
        m.advanceVirtual(1.0 / 120);
        double t = m.voiceTimeMs(v);
        EXPECT_GE(t, previous);
        previous = t;
    }
    EXPECT_DOUBLE_EQ(m.voiceTimeMs(v), 1000.0);

    // Odd step sizes carry their fractions of a frame: 7 ms steps sum to exact frames.
    for (int i = 0; i < 1000; ++i) m.advanceVirtual(0.007);
    EXPECT_NEAR(m.voiceTimeMs(v), 1000.0 + 7000.0, 1000.0 / 44100);
    EXPECT_EQ(m.framesRendered(), 44100 + 7 * 44100);
}

TEST(AudioMixer, DeviceClockInterpolatesCapsAtOneBufferAndNeverRunsBackwards)
{
    AudioMixer m;
    double now = 10.0;
    m.setClock([&] { return now; });
    m.useDeviceClock(true);
    auto v = m.createVoice(rampSound(44100 * 60));
    std::vector<float> buf(AudioMixer::kBufferFrames * 2);

    m.startVoice(v, 0);
    m.render(buf.data(), AudioMixer::kBufferFrames);
    EXPECT_DOUBLE_EQ(m.voiceTimeMs(v), 0);
    now += 0.005;
    EXPECT_NEAR(m.voiceTimeMs(v), 5.0, 1e-9);
    now += 0.010;  // a late callback: the clock waits at one buffer
    EXPECT_NEAR(m.voiceTimeMs(v), kBufferMs, 1e-9);
    m.render(buf.data(), AudioMixer::kBufferFrames);
    EXPECT_NEAR(m.voiceTimeMs(v), kBufferMs, 1e-9);

    // Jittered callbacks (±2 ms) read by a 120 fps loop: monotonic and close to the frames played.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    double start = now, nextRead = now, previous = m.voiceTimeMs(v);
    for (int k = 2; k < 400; ++k) {
        double due = start + (k - 1) * AudioMixer::kBufferFrames / 44100.0;
        double at = due + jitter(rng);
        while (nextRead < at) {
            now = nextRead;
            double t = m.voiceTimeMs(v);
            EXPECT_GE(t, previous);
            double played = kBufferMs + (now - start) * 1000.0;
            EXPECT_NEAR(t, played, 3.0);
            previous = t;
            nextRead += 1.0 / 120;
        }
        now = std::max(at, now);
        m.render(buf.data(), AudioMixer::kBufferFrames);
        EXPECT_GE(m.voiceTimeMs(v), previous);
        previous = m.voiceTimeMs(v);
    }
}

TEST(AudioMixer, VoicesStartedOrSoughtTogetherStaySampleAligned)
{
    AudioMixer m;
    auto data = rampSound(44100 * 4);
    auto a = m.createVoice(data);
    auto b = m.createVoice(data);
    m.setVoiceGain(a, 1, 0);  // a plays on the left only, b on the right only
    m.setVoiceGain(b, 0, 1);
    m.advanceVirtual(0.0123);  // the next buffer starts at an arbitrary output frame

    std::vector<float> buf(AudioMixer::kBufferFrames * 2);
    auto expectAligned = [&](double firstFrame) {
        m.render(buf.data(), AudioMixer::kBufferFrames);
        for (int i = 0; i < AudioMixer::kBufferFrames; ++i) {
            ASSERT_EQ(buf[2 * i], buf[2 * i + 1]) << "frame " << i;
            ASSERT_EQ(frameOf(buf[2 * i]), firstFrame + i) << "frame " << i;
        }
    };

    m.startVoice(a, 250);
    m.startVoice(b, 250);
    expectAligned(250 * 44.1);
    m.advanceVirtual(0.3337);

    // Seeks asked in one update land on the same sample; a time between two samples rounds.
    m.seekVoice(a, 1234.5);
    m.seekVoice(b, 1234.5);
    expectAligned(std::round(1234.5 * 44.1));
    EXPECT_EQ(m.voiceTimeMs(a), m.voiceTimeMs(b));
}

TEST(AudioMixer, ResamplesLinearlyAndDuplicatesMono)
{
    AudioMixer m;
    auto v = m.createVoice(rampSound(22050, 1, 22050));
    m.startVoice(v, 0);
    std::vector<float> buf(8);
    m.render(buf.data(), 4);
    const double expected[] = {0, 0.5, 1, 1.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(frameOf(buf[2 * i]), expected[i]);
        EXPECT_EQ(buf[2 * i], buf[2 * i + 1]);
    }
    m.advanceVirtual(0.5 - 4.0 / 44100);
    EXPECT_DOUBLE_EQ(m.voiceTimeMs(v), 500.0);
}

TEST(AudioMixer, MasterGainScalesTheMix)
{
    AudioMixer m;
    auto v = m.createVoice(SoundData::fromPcm(std::vector<float>(1000, 0.5f), 2, 44100));
    m.setVoiceGain(v, 0.5f, 1.0f);
    m.setMasterGain(0.5f);
    m.startVoice(v, 0);
    float buf[4];
    m.render(buf, 2);
    EXPECT_FLOAT_EQ(buf[0], 0.125f);
    EXPECT_FLOAT_EQ(buf[1], 0.25f);
}
