#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SoundData;
struct AudioVoice;

// Mixes every playing sound into the device buffer: 44100 Hz, interleaved stereo float.
// One render call mixes all voices, and every play, pause, seek and stop asked between two
// render calls takes effect at the start of the next one, so sounds started or sought in the
// same update stay sample-aligned. Sources at other rates are resampled linearly; mono is
// duplicated to both sides.
//
// Clock: a voice's time is the position at the start of the last buffer handed out plus, with a
// real device, the output frames played since then. The device's callbacks come with jitter, so
// the moment each buffer begins and the seconds a frame lasts are tracked by a delay-locked loop
// over the callbacks' arrival times: the time moves smoothly at the card's own rate (clockRate),
// up to a buffer and a half past the last callback, and never runs backwards between seeks.
// Headless, nothing calls render from a device: the driver pulls the mixer by its virtual clock
// (advanceVirtual), and a voice's time is then exactly the frames mixed so far.
// With no device at all (none could be opened, or the one in use was lost) the mixer keeps time
// by the clock itself (useFrameClock): every call first catches the voices up to the clock's
// moment, silently, so that sounds start, move and end at real time as they would be heard.
//
// Threads: render runs on the audio thread; every other call belongs to the main thread. All
// share one lock, held only briefly.
class AudioMixer
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 512;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Device callback: fills `frames` interleaved stereo floats.
    void render(float* out, int frames);
    // Headless: consume `seconds` of audio on the virtual clock (fractions of a frame carried over).
    // Does nothing on the frame clock, which moves by itself.
    void advanceVirtual(double seconds);

    // Where time comes from. Virtual (as made): only advanceVirtual moves it. Device: times follow
    // the device's callbacks (arrival times read from `clock`, monotonic seconds; a steady clock
    // unless set). Frame: no device; the voices move with `clock` itself at the nominal rate, and
    // render gives silence. The callback reads the clock without the lock: set it while no device
    // runs.
    enum class Clock { Virtual, Device, Frame };
    void useDeviceClock(bool on);  // Device, or Virtual when off
    void useFrameClock();
    // The device stopped (it was unplugged): from now on the frame clock, each playing voice going
    // on from the time it reads at this moment, so that nothing jumps. Does nothing unless on the
    // device clock; returns whether it switched.
    bool deviceLost();
    Clock clockSource() const;
    void setClock(std::function<double()> clock);
    // Audio seconds the device plays per second of that clock (1 without a device): a card
    // 100 ppm fast gives 1.0001.
    double clockRate() const;

    // Volume × (muted ? 0 : 1) of the whole mix.
    void setMasterGain(float gain);
    // Frames mixed since creation (without a device, the silent ones the frame clock went through).
    int64_t framesRendered() const;

    // Voices. A voice is silent and stopped until started.
    std::shared_ptr<AudioVoice> createVoice(std::shared_ptr<const SoundData> data);
    void removeVoice(const std::shared_ptr<AudioVoice>& voice);
    // Starts (or restarts) at `ms` at the next buffer.
    void startVoice(const std::shared_ptr<AudioVoice>& voice, double ms);
    // Holds the voice at its current time; startVoice at that time resumes it.
    void pauseVoice(const std::shared_ptr<AudioVoice>& voice);
    // Stops at `ms` (not playing).
    void stopVoice(const std::shared_ptr<AudioVoice>& voice, double ms = 0);
    // Moves a playing voice to `ms` at the next buffer; a stopped one only changes its time.
    void seekVoice(const std::shared_ptr<AudioVoice>& voice, double ms);
    void setVoiceGain(const std::shared_ptr<AudioVoice>& voice, float left, float right);
    void setVoiceLooped(const std::shared_ptr<AudioVoice>& voice, bool looped);
    double voiceTimeMs(const std::shared_ptr<AudioVoice>& voice);
    // The time the voice has (had) at `seconds` on the clock, a moment near now: what
    // voiceTimeMs read then would give, without its never-backwards guard.
    double voiceTimeMsAt(const std::shared_ptr<AudioVoice>& voice, double seconds);
    bool voicePlaying(const std::shared_ptr<AudioVoice>& voice);
    // Ends reached since the last call (each wrap of a looped voice counts); sets `finished` when
    // the voice stopped at its end.
    int takeVoiceEnds(const std::shared_ptr<AudioVoice>& voice, bool& finished);

private:
    // Null `out`: the voices move and end as if mixed, with nothing decoded or written.
    void mixLocked(float* out, int frames);
    void trackCallbackLocked(double now, int frames);
    double nowLocked() const;
    // On the frame clock: moves every voice up to the clock's present moment (others: nothing).
    // Returns that moment, or 0 off the device and frame clocks, for timeLocked.
    double followClockLocked();
    double timeLocked(AudioVoice& voice, double now, bool guarded) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::vector<float> scratch_;
    std::function<double()> clock_;
    std::atomic<Clock> source_ = Clock::Virtual;
    // The frame clock: the moment it started and the frames mixed since.
    double frameClockStart_ = 0;
    int64_t frameClockFrames_ = 0;
    // The loop's state: the smoothed start of the last buffer, the predicted start of the next,
    // the seconds one output frame lasts and the frames of the last buffer.
    bool locked_ = false;
    double lockedAt_ = 0;
    double bufferStart_ = 0, nextBufferStart_ = 0;
    double frameSeconds_ = 1.0 / kRate;
    int bufferFrames_ = kBufferFrames;
    float master_ = 1;
    int64_t framesRendered_ = 0;
    double virtualCarry_ = 0;
};
