/*
 * Encodes generated sine tones to Ogg in memory and decodes the stereo one again. That test
 * compares peak levels over chosen stretches, with tolerances, instead of exact samples. The
 * others compare encoded bytes and check which channel counts are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "audio/SoundData.h"
#include "util/OggWriter.h"

namespace {

std::vector<float> tone(int frames, double hz, int rate)
{
    std::vector<float> s(static_cast<size_t>(frames));
    // The amplitude of 0.5 is what the 0.3 thresholds below are measured against.
    for (int i = 0; i < frames; ++i) s[size_t(i)] = float(0.5 * std::sin(2 * M_PI * hz * i / rate));
    return s;
}

// Peak of the decoded channel `c` over frames [from, to).
float peak(SoundDecoder& dec, int channels, int64_t from, int64_t to, int c)
{
    // read counts frames, while the buffer holds one float per channel of each frame.
    std::vector<float> buf(size_t(to - from) * size_t(channels));
    EXPECT_TRUE(dec.seek(from));
    int got = dec.read(buf.data(), int(to - from));
    float m = 0;
    for (int i = 0; i < got; ++i) m = std::max(m, std::fabs(buf[size_t(i * channels + c)]));
    return m;
}

}  // namespace

TEST(OggWriterTest, StereoWithAShortRightChannelDecodesPaddedWithSilence)
{
    const int rate = 22050;
    const std::vector<float> left = tone(rate, 440, rate);       // 1 s
    const std::vector<float> right = tone(rate / 2, 660, rate);  // 0.5 s
    OggWriter::Options options;
    options.rate = rate;
    auto data = SoundData::fromBytes(OggWriter::encode({&left, &right}, options));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->channels(), 2);
    EXPECT_EQ(data->rate(), rate);
    EXPECT_EQ(data->frames(), rate);  // the first channel sets the length
    SoundDecoder dec(data);
    EXPECT_GT(peak(dec, 2, rate / 8, rate / 4, 1), 0.3f);
    // The right tone ends at 0.5 s, so from 0.75 s on it must be near silence while the left still
    // sounds.
    EXPECT_LT(peak(dec, 2, rate * 3 / 4, rate - 1000, 1), 0.02f);
    EXPECT_GT(peak(dec, 2, rate * 3 / 4, rate - 1000, 0), 0.3f);
}

TEST(OggWriterTest, SameInputAndSerialGiveTheSameBytes)
{
    const std::vector<float> mono = tone(4000, 300, 8000);
    OggWriter::Options a;
    a.rate = 8000;
    a.serial = 7;
    OggWriter::Options b = a;
    EXPECT_EQ(OggWriter::encode({&mono}, a), OggWriter::encode({&mono}, b));
    b.serial = 8;
    // Each Ogg page header carries the serial number, so changing it alone changes the bytes.
    EXPECT_NE(OggWriter::encode({&mono}, a), OggWriter::encode({&mono}, b));
    // With one channel, interleaved and separate samples are the same sequence.
    EXPECT_EQ(OggWriter::encodeInterleaved(mono, 1, a), OggWriter::encode({&mono}, a));
}

TEST(OggWriterTest, OnlyMonoOrStereo)
{
    const std::vector<float> mono = tone(100, 300, 8000);
    OggWriter::Options options;
    options.rate = 8000;
    EXPECT_THROW(OggWriter::encode({}, options), std::runtime_error);
    EXPECT_THROW(OggWriter::encode({&mono, &mono, &mono}, options), std::runtime_error);
}
