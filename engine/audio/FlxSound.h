#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/FlxBasic.h"

class SoundData;
class NumTween;
struct AudioVoice;

// A sound or music track played through the engine's mixer (FlxG.sound.mixer()).
//
// A sound with nothing loaded (or whose asset is missing) is silent and safe for every call:
// it never plays, its time and length are 0.
//
// Times are in milliseconds. Play, pause, seek and stop take effect at the start of the next
// mix buffer, so everything asked in one update lands on the same sample. `time` reads the
// mixer's clock (see AudioMixer): it moves smoothly between buffers and never runs backwards.
//
// onComplete runs in update() (the main thread) at every end, also at each wrap of a looped
// sound; a sound that ends without looping stops (time back to 0) and, with autoDestroy, is
// destroyed after its onComplete.
class FlxSound : public FlxBasic
{
public:
    FlxSound();
    ~FlxSound() override;

    // Loads by asset id ("shared:assets/shared/sounds/x.ogg", "assets/music/y.ogg") or, when no
    // asset has that id, by file path. A missing or undecodable file leaves the sound empty
    // with a trace.
    FlxSound& loadEmbedded(std::string_view idOrPath, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr);
    FlxSound& loadData(std::shared_ptr<const SoundData> data, bool looped = false, bool autoDestroy = false,
                       std::function<void()> onComplete = nullptr);

    // A playing sound is left alone unless forceRestart; a paused one resumes where it was.
    FlxSound& play(bool forceRestart = false, double startTime = 0);
    FlxSound& pause();
    FlxSound& resume();
    // Stops and goes back to 0.
    FlxSound& stop();

    // Position: while paused, the paused position; setting it seeks when playing, or is where
    // the next resume starts.
    double time() const;
    // The position at `seconds` on the mixer's clock (the backend's, Backend::nowSeconds), a moment
    // near now: what time() read then would give.
    double timeAt(double seconds) const;
    void setTime(double ms);
    // Length in ms (0 when empty).
    double length() const;
    bool playing() const;
    // Clamped to 0..1.
    double volume() const { return vol; }
    void setVolume(double v);
    // -1 (left) .. 1 (right).
    double pan() const { return panning; }
    void setPan(double p);
    bool looped() const { return loopedFlag; }
    void setLooped(bool on);
    // The volume after the master volume and mute.
    double getActualVolume() const;

    // Fades are number tweens on the global tween manager: a new fade cancels a running one,
    // and a state switch (which clears that manager) leaves the volume where the fade was.
    FlxSound& fadeIn(double duration, double from = 0, double to = 1, std::function<void()> onComplete = nullptr);
    FlxSound& fadeOut(double duration, double to = 0, std::function<void()> onComplete = nullptr);
    void cancelFade();

    bool autoDestroy = false;
    // Survives state switches (FlxG.sound.destroySounds).
    bool persist = false;
    std::function<void()> onComplete;

    // Focus handling by FlxG.sound: pauses, and resumes only what focus loss paused.
    void onFocusLost();
    void onFocusGained();

    // Delivers ends (onComplete) and pushes the volume to the mixer.
    void update(double elapsed) override;
    void destroy() override;

    bool isEmpty() const { return !data; }
    const std::shared_ptr<const SoundData>& soundData() const { return data; }

private:
    void unload();
    void applyGain();

    std::shared_ptr<const SoundData> data;
    std::shared_ptr<AudioVoice> voice;
    double vol = 1;
    double panning = 0;
    bool loopedFlag = false;
    bool paused = false;
    double pausedAt = 0;
    bool pausedByFocus = false;
    std::shared_ptr<NumTween> fade;
};
