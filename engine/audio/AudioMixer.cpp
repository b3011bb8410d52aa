#include "audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/SoundData.h"

namespace {
constexpr int kChunkFrames = 1024;
// Bandwidth of the device clock's loop: wide when the device opens, to find its rate within a
// second, then narrowing over the next seconds to average the callbacks' jitter away (a device
// whose callbacks come in bursts, as through a sound server, needs the narrow end).
constexpr double kClockBandwidthStartHz = 2.0;
constexpr double kClockBandwidthHz = 0.1;
constexpr double kClockNarrowingSeconds = 8;
// A callback this many buffers away from where it was expected (a stall, a device restart)
// starts the loop afresh.
constexpr double kClockRelockBuffers = 4;
// How far past the last callback a time may run while the next one is late.
constexpr double kClockLeadBuffers = 1.5;
}

// Every member is guarded by the mixer's lock.
struct AudioVoice
{
    std::shared_ptr<const SoundData> data;
    std::unique_ptr<SoundDecoder> decoder;
    int channels = 1;
    double rate = AudioMixer::kRate;
    double step = 1;  // source frames per output frame
    int64_t total = 0;

    // Asked for by the main thread; applied at the start of the next buffer.
    bool pending = false;
    bool pendingPlay = false;
    double pendingPos = 0;  // source frames

    bool playing = false;
    double pos = 0;  // source frames
    bool looped = false;
    float gainL = 1, gainR = 1;
    int ends = 0;
    bool finished = false;

    // Clock: the position at the start of the last buffer, and the seek/wrap generation it
    // belongs to, so that the never-backwards guard only compares readings of one run; whether
    // the voice (re)started with that buffer (it has no earlier frames to show then).
    double posAtCallback = 0;
    bool startedAtCallback = false;
    uint64_t generation = 0;
    uint64_t genAtCallback = 0;
    double lastReported = -1;
    uint64_t reportedGen = ~uint64_t(0);
    // Where the current run began (a start, seek or wrap): without a device, a moment read from
    // before it shows that position, not an earlier one.
    double runFloor = 0;

    // Decoded frames [chunkStart, chunkStart + chunkLen) of a Vorbis stream.
    std::vector<float> chunk;
    int64_t chunkStart = 0;
    int chunkLen = 0;

    void frameAt(int64_t idx, float& l, float& r)
    {
        l = r = 0;
        if (idx < 0 || idx >= total) return;
        if (!data->isVorbis()) {
            const float* p = data->pcm().data() + idx * channels;
            l = p[0];
            r = channels == 2 ? p[1] : p[0];
            return;
        }
        if (idx < chunkStart || idx >= chunkStart + chunkLen) {
            if (decoder->position() != idx && !decoder->seek(idx)) {
                chunkLen = 0;
                return;
            }
            chunkStart = idx;
            chunkLen = decoder->read(chunk.data(), kChunkFrames);
            if (chunkLen <= 0) {
                chunkLen = 0;
                return;
            }
        }
        const float* p = chunk.data() + (idx - chunkStart) * channels;
        l = p[0];
        r = channels == 2 ? p[1] : p[0];
    }

    // At or past the end: counts the end, then wraps or stops.
    void reachEnd()
    {
        ++ends;
        if (looped && total > 0) {
            pos = std::fmod(pos, double(total));
            ++generation;
            runFloor = 0;
        } else {
            playing = false;
            finished = true;
            pos = double(total);
        }
    }

    double toMs(double frames) const { return frames * 1000.0 / rate; }
    // Starts and seeks land on a whole frame.
    double toFrames(double ms) const { return std::round(std::max(0.0, ms) * rate / 1000.0); }
};

AudioMixer::AudioMixer() : scratch_(size_t(kBufferFrames) * 2) {}

AudioMixer::~AudioMixer() = default;

double AudioMixer::nowLocked() const
{
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void AudioMixer::render(float* out, int frames)
{
    // Read before the lock: a main thread holding it must not make the callback look late.
    const bool device = source_ == Clock::Device;
    const double arrived = device ? nowLocked() : 0;
    std::lock_guard lock(mutex_);
    // A lost device may still call back until it is closed; the frame clock moves the voices now.
    if (source_ == Clock::Frame) {
        std::fill(out, out + size_t(std::max(frames, 0)) * 2, 0.0f);
        return;
    }
    if (device) trackCallbackLocked(arrived, frames);
    mixLocked(out, frames);
}

// A second-order delay-locked loop (as audio servers filter their period times): the error of
// each arrival against its prediction nudges both the buffer's start and the frame length.
void AudioMixer::trackCallbackLocked(double now, int frames)
{
    if (frames <= 0) return;
    const double expected = frames * frameSeconds_;
    const double error = now - nextBufferStart_;
    if (!locked_ || std::abs(error) > kClockRelockBuffers * expected) {
        if (!locked_) {
            frameSeconds_ = 1.0 / kRate;
            lockedAt_ = now;
        }
        bufferStart_ = now;
        nextBufferStart_ = now + frames * frameSeconds_;
        bufferFrames_ = frames;
        locked_ = true;
        return;
    }
    const double narrowed = std::min(1.0, (now - lockedAt_) / kClockNarrowingSeconds);
    const double bandwidth = kClockBandwidthStartHz + (kClockBandwidthHz - kClockBandwidthStartHz) * narrowed;
    const double omega = 2 * M_PI * bandwidth * expected;
    bufferStart_ = nextBufferStart_;
    nextBufferStart_ += std::sqrt(2.0) * omega * error + expected;
    frameSeconds_ += omega * omega * error / frames;
    bufferFrames_ = frames;
}

void AudioMixer::advanceVirtual(double seconds)
{
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    if (source_ == Clock::Frame) return;  // moves by itself
    double want = seconds * kRate + virtualCarry_;
    // A hair of tolerance so that 120 steps of 1/120 s give exactly one second of frames.
    auto n = int64_t(std::floor(want + 1e-7));
    virtualCarry_ = std::max(0.0, want - double(n));
    while (n > 0) {
        int chunk = int(std::min<int64_t>(n, kBufferFrames));
        mixLocked(scratch_.data(), chunk);
        n -= chunk;
    }
}

double AudioMixer::followClockLocked()
{
    if (source_ == Clock::Virtual) return 0;
    const double now = nowLocked();
    if (source_ != Clock::Frame) return now;
    // Whole frames since the clock started, so that no fraction is lost between calls.
    const auto due = int64_t(std::floor((now - frameClockStart_) * kRate + 1e-7));
    for (int64_t left = due - frameClockFrames_; left > 0;) {
        const int n = int(std::min<int64_t>(left, 1 << 20));
        mixLocked(nullptr, n);
        frameClockFrames_ += n;
        left -= n;
    }
    return now;
}

void AudioMixer::mixLocked(float* out, int frames)
{
    if (out) std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (auto& vp : voices_) {
        AudioVoice& v = *vp;
        v.startedAtCallback = !v.playing;
        if (v.pending) {
            v.pending = false;
            v.playing = v.pendingPlay;
            v.pos = std::min(v.pendingPos, double(v.total));
            v.finished = false;
            ++v.generation;
            v.startedAtCallback = true;
            v.runFloor = v.pos;
        }
        v.posAtCallback = v.pos;
        v.genAtCallback = v.generation;
        if (!v.playing) continue;

        const float gl = v.gainL * master_, gr = v.gainR * master_;
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= double(v.total)) {
                v.reachEnd();
                if (!v.playing) break;
            }
            if (!out) {
                v.pos += v.step;
                continue;
            }
            auto i0 = int64_t(v.pos);
            double frac = v.pos - double(i0);
            float l, r;
            v.frameAt(i0, l, r);
            if (frac > 0) {
                float l1 = l, r1 = r;
                if (i0 + 1 < v.total)
                    v.frameAt(i0 + 1, l1, r1);
                else if (v.looped)
                    v.frameAt(0, l1, r1);
                l += float((l1 - l) * frac);
                r += float((r1 - r) * frac);
            }
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
            v.pos += v.step;
        }
        // So that an end falling on the buffer's last frame is seen now, not one buffer late.
        if (v.playing && v.pos >= double(v.total)) v.reachEnd();
    }
    framesRendered_ += frames;
}

void AudioMixer::useDeviceClock(bool on)
{
    std::lock_guard lock(mutex_);
    source_ = on ? Clock::Device : Clock::Virtual;
    locked_ = false;
}

void AudioMixer::useFrameClock()
{
    std::lock_guard lock(mutex_);
    source_ = Clock::Frame;
    frameClockStart_ = nowLocked();
    frameClockFrames_ = 0;
    locked_ = false;
}

bool AudioMixer::deviceLost()
{
    std::lock_guard lock(mutex_);
    if (source_ != Clock::Device) return false;
    const double now = nowLocked();
    // Each voice goes on from what it reads now: the mixed-ahead buffers were never heard.
    for (auto& vp : voices_) {
        AudioVoice& v = *vp;
        if (v.pending || !v.playing) continue;
        v.pos = timeLocked(v, now, true) * v.rate / 1000.0;
    }
    source_ = Clock::Frame;
    frameClockStart_ = now;
    frameClockFrames_ = 0;
    locked_ = false;
    return true;
}

AudioMixer::Clock AudioMixer::clockSource() const
{
    return source_;
}

double AudioMixer::clockRate() const
{
    std::lock_guard lock(mutex_);
    return source_ == Clock::Device && locked_ ? 1.0 / (frameSeconds_ * kRate) : 1.0;
}

void AudioMixer::setClock(std::function<double()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void AudioMixer::setMasterGain(float gain)
{
    std::lock_guard lock(mutex_);
    master_ = gain;
}

int64_t AudioMixer::framesRendered() const
{
    std::lock_guard lock(mutex_);
    return framesRendered_;
}

std::shared_ptr<AudioVoice> AudioMixer::createVoice(std::shared_ptr<const SoundData> data)
{
    if (!data) return nullptr;
    auto v = std::make_shared<AudioVoice>();
    v->channels = data->channels();
    v->rate = data->rate();
    v->step = v->rate / kRate;
    v->total = data->frames();
    if (data->isVorbis()) {
        v->decoder = std::make_unique<SoundDecoder>(data);
        v->chunk.resize(size_t(kChunkFrames) * size_t(v->channels));
    }
    v->data = std::move(data);
    std::lock_guard lock(mutex_);
    voices_.push_back(v);
    return v;
}

void AudioMixer::removeVoice(const std::shared_ptr<AudioVoice>& voice)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void AudioMixer::startVoice(const std::shared_ptr<AudioVoice>& voice, double ms)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    followClockLocked();
    voice->pending = true;
    voice->pendingPlay = true;
    voice->pendingPos = voice->toFrames(ms);
}

void AudioMixer::pauseVoice(const std::shared_ptr<AudioVoice>& voice)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    const double now = followClockLocked();
    AudioVoice& v = *voice;
    if (v.pending) {
        v.pendingPlay = false;
        return;
    }
    if (!v.playing) return;
    v.pending = true;
    v.pendingPlay = false;
    v.pendingPos = v.toFrames(timeLocked(v, now, true));
}

void AudioMixer::stopVoice(const std::shared_ptr<AudioVoice>& voice, double ms)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    followClockLocked();
    voice->pending = true;
    voice->pendingPlay = false;
    voice->pendingPos = voice->toFrames(ms);
}

void AudioMixer::seekVoice(const std::shared_ptr<AudioVoice>& voice, double ms)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    followClockLocked();
    AudioVoice& v = *voice;
    if (v.pending) {
        v.pendingPos = v.toFrames(ms);
    } else {
        v.pending = true;
        v.pendingPlay = v.playing;
        v.pendingPos = v.toFrames(ms);
    }
}

void AudioMixer::setVoiceGain(const std::shared_ptr<AudioVoice>& voice, float left, float right)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    voice->gainL = left;
    voice->gainR = right;
}

void AudioMixer::setVoiceLooped(const std::shared_ptr<AudioVoice>& voice, bool looped)
{
    if (!voice) return;
    std::lock_guard lock(mutex_);
    followClockLocked();
    voice->looped = looped;
}

double AudioMixer::voiceTimeMs(const std::shared_ptr<AudioVoice>& voice)
{
    if (!voice) return 0;
    std::lock_guard lock(mutex_);
    return timeLocked(*voice, followClockLocked(), true);
}

double AudioMixer::voiceTimeMsAt(const std::shared_ptr<AudioVoice>& voice, double seconds)
{
    if (!voice) return 0;
    std::lock_guard lock(mutex_);
    followClockLocked();
    return timeLocked(*voice, seconds, false);
}

double AudioMixer::timeLocked(AudioVoice& v, double now, bool guarded) const
{
    if (v.pending) return v.toMs(std::min(v.pendingPos, double(v.total)));
    if (!v.playing) return v.toMs(v.pos);
    double frames = 0;
    if (source_ == Clock::Frame) {
        // The voice is at `pos` at the last frame mixed, and moves on from there at the nominal rate.
        const double mixedTo = frameClockStart_ + double(frameClockFrames_) / kRate;
        frames = std::clamp(v.pos + (now - mixedTo) * kRate * v.step, v.runFloor, double(v.total));
    } else if (source_ == Clock::Device && locked_) {
        // Frames played since the smoothed start of the last buffer. A callback that came early
        // has a buffer not yet begun: the time is then still in the one before.
        const double span = nextBufferStart_ - bufferStart_;
        const double played = span > 0 ? (now - bufferStart_) / span * bufferFrames_ : 0;
        const double earliest = v.startedAtCallback ? 0.0 : -double(bufferFrames_);
        const double output = std::clamp(played, earliest, kClockLeadBuffers * bufferFrames_);
        frames = std::min(v.posAtCallback + output * v.step, double(v.total));
    } else {
        return v.toMs(v.pos);
    }
    if (!guarded) return v.toMs(frames);
    if (v.genAtCallback == v.reportedGen && frames < v.lastReported) frames = v.lastReported;
    v.lastReported = frames;
    v.reportedGen = v.genAtCallback;
    return v.toMs(frames);
}

bool AudioMixer::voicePlaying(const std::shared_ptr<AudioVoice>& voice)
{
    if (!voice) return false;
    std::lock_guard lock(mutex_);
    followClockLocked();
    return voice->pending ? voice->pendingPlay : voice->playing;
}

int AudioMixer::takeVoiceEnds(const std::shared_ptr<AudioVoice>& voice, bool& finished)
{
    finished = false;
    if (!voice) return 0;
    std::lock_guard lock(mutex_);
    followClockLocked();
    int n = voice->ends;
    voice->ends = 0;
    finished = voice->finished;
    voice->finished = false;
    return n;
}
