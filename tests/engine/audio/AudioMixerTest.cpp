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

TEST(AudioMixer, DeviceClockRunsOnFromEachCallbackAndWaitsPastALateOne)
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
    now += 0.030;  // a late callback: the time runs a buffer and a half past the last one, no further
    EXPECT_NEAR(m.voiceTimeMs(v), 1.5 * kBufferMs, 1e-9);
    m.render(buf.data(), AudioMixer::kBufferFrames);
    EXPECT_GE(m.voiceTimeMs(v), 1.5 * kBufferMs);
    EXPECT_DOUBLE_EQ(AudioMixer().clockRate(), 1);  // no device: nominal
}

// A card whose callbacks come ±2 ms off their buffers, at its own rate: once the clock has settled
// (its rate within a second, the jitter averaged out over the next ten; a game opens its device
// long before a song), the time a 120 fps loop reads stays within a quarter of a millisecond of
// the frames the card has played, never steps back, and clockRate tells the card's rate.
TEST(AudioMixer, DeviceClockFollowsAJitteryCardAtItsOwnRate)
{
    for (double rate : {1.0, 0.95, 1.0001}) {
        AudioMixer m;
        double now = 0;
        m.setClock([&] { return now; });
        m.useDeviceClock(true);
        auto v = m.createVoice(rampSound(44100 * 30));
        std::vector<float> buf(AudioMixer::kBufferFrames * 2);
        m.startVoice(v, 0);

        std::mt19937 rng(7);
        std::uniform_real_distribution<double> jitter(-0.002, 0.002);
        const double start = 0.002, frameSeconds = 1 / (44100 * rate);
        double nextRead = start, previous = 0, worst = 0;
        for (int k = 0; k < 2000; ++k) {
            const double at = start + k * AudioMixer::kBufferFrames * frameSeconds + jitter(rng);
            for (; nextRead < at; nextRead += 1.0 / 120) {
                now = nextRead;
                const double t = m.voiceTimeMs(v);
                EXPECT_GE(t, previous) << rate;
                previous = t;
                const double played = (now - start) / frameSeconds / 44.1;
                if (now > 10) worst = std::max(worst, std::abs(t - played));
            }
            now = std::max(at, now);
            m.render(buf.data(), AudioMixer::kBufferFrames);
        }
        EXPECT_LT(worst, 0.25) << rate;
        EXPECT_NEAR(m.clockRate(), rate, 1e-4) << rate;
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

// No device: the voices move with the clock itself. A start lands at the moment it was asked for,
// a moment read from before it shows the start, ends and wraps come at real time, and what a
// device would still call back with is silence that moves nothing.
TEST(AudioMixer, FrameClockKeepsRealTimeWithoutADevice)
{
    AudioMixer m;
    double now = 3.0;
    m.setClock([&] { return now; });
    m.useFrameClock();
    auto song = m.createVoice(rampSound(44100 * 2));
    auto loop = m.createVoice(rampSound(44100 / 2));
    m.setVoiceLooped(loop, true);

    now = 3.1234;
    m.startVoice(song, 0);
    m.startVoice(loop, 0);
    EXPECT_EQ(m.voiceTimeMs(song), 0);
    now += 0.25;
    EXPECT_NEAR(m.voiceTimeMs(song), 250, 0.05);
    EXPECT_NEAR(m.voiceTimeMsAt(song, now - 0.1), 150, 0.05);
    EXPECT_EQ(m.voiceTimeMsAt(song, 3.0), 0);

    std::vector<float> buf(AudioMixer::kBufferFrames * 2, 1.0f);
    m.render(buf.data(), AudioMixer::kBufferFrames);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](float s) { return s == 0; }));
    m.advanceVirtual(1);
    EXPECT_NEAR(m.voiceTimeMs(song), 250, 0.05);

    now += 1.5;
    bool finished = false;
    EXPECT_EQ(m.takeVoiceEnds(song, finished), 0);
    EXPECT_NEAR(m.voiceTimeMs(song), 1750, 0.05);
    EXPECT_EQ(m.takeVoiceEnds(loop, finished), 3);
    EXPECT_FALSE(finished);
    EXPECT_NEAR(m.voiceTimeMs(loop), 250, 0.05);
    now += 0.26;
    EXPECT_EQ(m.takeVoiceEnds(song, finished), 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(m.voicePlaying(song));
    EXPECT_DOUBLE_EQ(m.clockRate(), 1);
}

// A device that goes away mid-sound: the time goes on from what it read at that moment, at the
// clock's pace, with no step forward to the buffers mixed ahead nor back.
TEST(AudioMixer, ALostDeviceHandsTheTimeToTheFrameClockWithoutAJump)
{
    AudioMixer m;
    double now = 0;
    m.setClock([&] { return now; });
    m.useDeviceClock(true);
    auto v = m.createVoice(rampSound(44100 * 10));
    std::vector<float> buf(AudioMixer::kBufferFrames * 2);
    m.startVoice(v, 0);
    const double buffer = double(AudioMixer::kBufferFrames) / AudioMixer::kRate;
    double nextCallback = 0, previous = 0, worst = 0;
    bool lost = false;
    for (now = 0; now < 4; now += 1.0 / 120) {
        for (; !lost && nextCallback <= now; nextCallback += buffer) {
            const double at = now;
            now = nextCallback;
            m.render(buf.data(), AudioMixer::kBufferFrames);
            now = at;
        }
        if (!lost && now >= 2.0 + buffer / 3) lost = m.deviceLost();
        const double t = m.voiceTimeMs(v);
        if (now > 1) worst = std::max(worst, std::abs(t - previous - 1000.0 / 120));
        previous = t;
    }
    EXPECT_TRUE(lost);
    EXPECT_FALSE(m.deviceLost());
    EXPECT_EQ(m.clockSource(), AudioMixer::Clock::Frame);
    EXPECT_LT(worst, 0.05);
    EXPECT_NEAR(previous, now * 1000 - 1000.0 / 120, 0.5);
}
