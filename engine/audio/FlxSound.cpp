/*
 * Turns the playback controls of one sound into requests on a mixer voice, and keeps the pause
 * position, volume, pan, fade and end callback on its own side. Loading sets the sample data and
 * the voice together; while there is no voice, play, pause, resume and stop return without effect.
 * The position is read from the mixer except while paused, when pausedAt holds it. The mixer
 * counts the ends reached and update collects them, so onComplete runs inside update and not on
 * the audio thread.
 */
#include "audio/FlxSound.h"

#include <algorithm>

#include "assets/Assets.h"
#include "audio/AudioMixer.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "tween/FlxTween.h"

namespace {
AudioMixer& mixer()
{
    return FlxG::sound.mixer();
}
}  // namespace

FlxSound::FlxSound() = default;

FlxSound::~FlxSound()
{
    // A running fade only holds a weak reference, which goes empty with this object; it is not
    // cancelled here because the tween manager may already be gone at exit.
    unload();
}

void FlxSound::unload()
{
    // The mixer holds its own share of the voice, so dropping ours alone would leave it being
    // mixed.
    if (voice) mixer().removeVoice(voice);
    voice.reset();
    data.reset();
    paused = false;
    pausedAt = 0;
    pausedByFocus = false;
}

FlxSound& FlxSound::loadEmbedded(std::string_view idOrPath, bool looped, bool destroyAtEnd,
                                 std::function<void()> completed)
{
    std::shared_ptr<SoundData> loaded;
    // A registered asset wins over a file of the same name. If neither loads, loadData gets null:
    // the previous sound is still unloaded and this one stays without a voice.
    if (Assets::exists(idOrPath, AssetType::Sound)) {
        loaded = Assets::getSound(idOrPath);
    } else {
        std::string error;
        loaded = SoundData::fromFile(std::string(idOrPath), &error);
        if (!loaded) trace("Cannot load sound \"" + std::string(idOrPath) + "\": " + error);
    }
    return loadData(std::move(loaded), looped, destroyAtEnd, std::move(completed));
}

FlxSound& FlxSound::loadData(std::shared_ptr<const SoundData> sound, bool looped, bool destroyAtEnd,
                             std::function<void()> completed)
{
    if (isDestroyed()) return *this;
    cancelFade();
    unload();
    data = std::move(sound);
    loopedFlag = looped;
    autoDestroy = destroyAtEnd;
    onComplete = std::move(completed);
    if (data) {
        voice = mixer().createVoice(data);
        mixer().setVoiceLooped(voice, loopedFlag);
        // A new voice starts at full gain on both sides, so the volume and pan kept from before
        // the load must be sent again.
        applyGain();
    }
    return *this;
}

FlxSound& FlxSound::play(bool forceRestart, double startTime)
{
    if (!exists || isDestroyed() || !voice) return *this;
    if (forceRestart) {
        // Clearing the pause makes startTime count. Without forceRestart a paused sound resumes at
        // pausedAt and startTime is ignored.
        paused = false;
    } else if (playing()) {
        return *this;
    }
    if (paused) return resume();
    applyGain();
    mixer().startVoice(voice, startTime);
    return *this;
}

FlxSound& FlxSound::pause()
{
    if (!voice || !playing()) return *this;
    pausedAt = mixer().voiceTimeMs(voice);
    paused = true;
    mixer().pauseVoice(voice);
    return *this;
}

FlxSound& FlxSound::resume()
{
    if (!voice || !paused) return *this;
    paused = false;
    pausedByFocus = false;
    applyGain();
    mixer().startVoice(voice, pausedAt);
    return *this;
}

FlxSound& FlxSound::stop()
{
    if (!voice) return *this;
    paused = false;
    pausedAt = 0;
    mixer().stopVoice(voice, 0);
    // With autoDestroy set, the sound is already destroyed when the returned reference reaches the
    // caller.
    if (autoDestroy) destroy();
    return *this;
}

double FlxSound::time() const
{
    if (paused) return pausedAt;
    return voice ? mixer().voiceTimeMs(voice) : 0;
}

double FlxSound::timeAt(double seconds) const
{
    if (paused) return pausedAt;
    return voice ? mixer().voiceTimeMsAt(voice, seconds) : 0;
}

void FlxSound::setTime(double ms)
{
    ms = std::max(0.0, ms);
    if (paused) {
        // The voice is left alone here; resume hands the new position over. In a 3000 ms sound,
        // setTime(5000) while paused gives 3000.
        pausedAt = std::min(ms, length());
        return;
    }
    if (voice) mixer().seekVoice(voice, ms);
}

double FlxSound::length() const
{
    return data ? data->lengthMs() : 0;
}

bool FlxSound::playing() const
{
    return voice && mixer().voicePlaying(voice);
}

void FlxSound::setVolume(double v)
{
    vol = std::clamp(v, 0.0, 1.0);
    applyGain();
}

void FlxSound::setPan(double p)
{
    panning = std::clamp(p, -1.0, 1.0);
    applyGain();
}

void FlxSound::setLooped(bool on)
{
    loopedFlag = on;
    if (voice) mixer().setVoiceLooped(voice, on);
}

double FlxSound::getActualVolume() const
{
    return vol * FlxG::sound.volume * (FlxG::sound.muted ? 0.0 : 1.0);
}

void FlxSound::applyGain()
{
    if (!voice) return;
    // The master volume and mute are applied by the mixer as a whole.
    double l = vol * (panning > 0 ? 1 - panning : 1);
    // Panning only lowers the far side: volume 0.8 with pan -0.5 gives left 0.8 and right 0.4.
    double r = vol * (panning < 0 ? 1 + panning : 1);
    mixer().setVoiceGain(voice, float(l), float(r));
}

FlxSound& FlxSound::fadeIn(double duration, double from, double to, std::function<void()> completed)
{
    if (!playing()) play();
    cancelFade();
    setVolume(from);
    FlxWeak<FlxSound> self(this);
    TweenOptions options;
    if (completed)
        options.onComplete = [self, completed](FlxTween&) {
            if (self) completed();
        };
    fade = FlxTween::num(from, to, duration, std::move(options), [self](double v) {
        if (auto* s = self.get()) s->setVolume(v);
    });
    return *this;
}

FlxSound& FlxSound::fadeOut(double duration, double to, std::function<void()> completed)
{
    cancelFade();
    FlxWeak<FlxSound> self(this);
    TweenOptions options;
    if (completed)
        options.onComplete = [self, completed](FlxTween&) {
            if (self) completed();
        };
    // Starts from the volume an interrupted fade had reached, so there is no jump. The sound keeps
    // playing at the target volume afterwards, even at 0.
    fade = FlxTween::num(vol, to, duration, std::move(options), [self](double v) {
        if (auto* s = self.get()) s->setVolume(v);
    });
    return *this;
}

void FlxSound::cancelFade()
{
    if (fade) fade->cancel();
    fade.reset();
}

void FlxSound::onFocusLost()
{
    if (playing()) {
        pause();
        // Marks only sounds that were playing, so one the game had paused itself stays paused when
        // focus returns.
        pausedByFocus = true;
    }
}

void FlxSound::onFocusGained()
{
    if (pausedByFocus) {
        pausedByFocus = false;
        resume();
    }
}

void FlxSound::update(double elapsed)
{
    FlxBasic::update(elapsed);
    if (!voice) return;
    bool finished = false;
    // Taking the ends also resets the voice's count. A short loop may wrap several times between
    // updates, and onComplete then runs once per wrap.
    int ends = mixer().takeVoiceEnds(voice, finished);
    if (ends == 0) return;
    // A callback may delete this sound, so the loop and the last line test the weak reference
    // before touching any member.
    FlxWeak<FlxSound> self(this);
    if (finished) {
        // Stop before the callback, so that a play() from inside it is not undone.
        paused = false;
        pausedAt = 0;
        // A play() asked for after the end was reached already counts as playing, and a stop here
        // would cancel it.
        if (!mixer().voicePlaying(voice)) mixer().stopVoice(voice, 0);
    }
    for (int i = 0; i < ends && self; ++i)
        if (onComplete) {
            auto callback = onComplete;  // the callback may replace or clear onComplete
            callback();
        }
    // A callback that started the sound again keeps it from being destroyed.
    if (finished && self && autoDestroy && !playing()) destroy();
}

void FlxSound::destroy()
{
    if (isDestroyed()) return;
    cancelFade();
    unload();
    onComplete = nullptr;
    FlxBasic::destroy();
}
