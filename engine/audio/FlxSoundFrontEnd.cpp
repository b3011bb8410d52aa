/*
 * Keeps the music and the sound effects owned, updated and heard at one master volume. The list
 * holds effects by unique_ptr and the music lives in its own holder; update() drives both. One
 * update picks up saved settings, lets sounds deliver their ends, deletes destroyed ones, reads
 * the volume keys, then refreshes the mixer's gain and the tray. init() gives the backend a
 * callback and the mixer a clock that refer to both objects, so shutdown() has to run while both
 * still exist.
 */
#include "audio/FlxSoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "assets/Assets.h"
#include "core/Log.h"
#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "platform/Backend.h"

// ---- FlxSoundList ----

FlxSoundList::~FlxSoundList() = default;

FlxSound* FlxSoundList::add(FlxSound* sound)
{
    // A second unique_ptr to the same sound would delete it twice, so a held sound is passed
    // straight back, as is null.
    if (!sound || contains(sound)) return sound;
    members.emplace_back(sound);
    return sound;
}

bool FlxSoundList::remove(FlxSound* sound)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->get() == sound) {
            // Released before the erase, which would otherwise delete the sound the caller is
            // about to own.
            it->release();
            members.erase(it);
            return true;
        }
    }
    return false;
}

// Compares addresses without touching the sound, so it can be asked about a pointer whose sound
// may already be deleted; update() relies on this.
bool FlxSoundList::contains(const FlxSound* sound) const
{
    return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.get() == sound; });
}

std::vector<FlxSound*> FlxSoundList::snapshot() const
{
    std::vector<FlxSound*> out;
    out.reserve(members.size());
    for (const auto& m : members) out.push_back(m.get());
    return out;
}

// ---- FlxSoundTray ----

FlxSoundTray::FlxSoundTray() = default;
// Defined here because the header only forward-declares FlxGraphic, and the label's unique_ptr
// needs the full type to delete it.
FlxSoundTray::~FlxSoundTray() = default;

// Bars are set even while the tray is inactive. A tray still on screen keeps its y, so a change
// during the slide up brings it back down from where it is. A volume of 0.26 rounds to 3 bars.
void FlxSoundTray::show(double volume, bool muted)
{
    bars = muted ? 0 : int(std::lround(std::clamp(volume, 0.0, 1.0) * 10));
    if (!active) return;
    if (!visible) y = -panelHeight;
    visible = true;
    timeLeft = displayTime;
}

void FlxSoundTray::update(double elapsed)
{
    if (!visible) return;
    if (timeLeft > 0) {
        // Sliding in (or staying down) while the display time runs; what is left of the step
        // after it runs out goes to sliding up (a small slack absorbs summed float steps).
        y = std::min(0.0, y + elapsed * panelHeight / slideInTime);
        // With 0.2 s left and a step of 0.3 s, 0.2 is used here and the other 0.1 s moves the
        // panel up by 0.1 * 40 / 0.25 = 16 units in the same call.
        double used = std::min(elapsed, timeLeft);
        timeLeft -= used;
        if (timeLeft < 1e-9) timeLeft = 0;
        elapsed -= used;
        if (timeLeft > 0 || elapsed <= 0) return;
    }
    y -= elapsed * panelHeight / slideOutTime;
    if (y <= -panelHeight) {
        y = -panelHeight;
        visible = false;
    }
}

void FlxSoundTray::draw() const
{
    if (!visible || y <= -panelHeight) return;
    // The layout below is in units of 1/720 of the window height, but at least one pixel each: a
    // height of 1440 gives unit 2 and a panel of 160 by 80 pixels.
    const double unit = std::max(1.0, FlxRenderer::drawableHeight() / 720.0);
    const double width = panelWidth * unit, height = panelHeight * unit;
    const double left = (FlxRenderer::drawableWidth() - width) / 2;
    const double top = y * unit;
    auto rect = [](double x, double ry, double w, double h, uint32_t rgb, double alpha) {
        DrawQuad q;
        q.srcWidth = w;
        q.srcHeight = h;
        q.transform.translate(x, ry);
        q.setTint(rgb);
        q.alpha = alpha;
        FlxRenderer::drawOverlay(q);
    };
    rect(left, top, width, height, 0x000000, 0.5);
    // The bars stand on a shared baseline 24 units below the panel's top. The first is 2 units
    // high and the last 20, ending at 10 + 54 + 4 = 68 of the 80 units.
    for (int i = 0; i < 10; ++i) {
        double barHeight = (i + 1) * 2 * unit;
        double x = left + (10 + i * 6) * unit;
        double barY = top + 24 * unit - barHeight;
        rect(x, barY, 4 * unit, barHeight, 0xFFFFFF, i < bars ? 1.0 : 0.5);
    }
    if (label.empty()) return;
    int size = int(std::lround(10 * unit));
    // Text is measured and rasterised only when its rounded pixel size changes; other frames reuse
    // the graphic.
    if (!labelGraphic || size != labelSize) {
        FlxPoint extent = FlxText::measureString(label, "", size);
        int w = std::max(1, int(std::ceil(extent.x))), h = std::max(1, int(std::ceil(extent.y)));
        auto bmp = std::make_shared<BitmapData>(w, h, true, 0x00000000);
        FlxText::drawString(*bmp, 0, 0, label, "", size, 0xFFFFFFFF);
        labelGraphic = std::make_unique<FlxGraphic>("volume tray label", std::move(bmp));
        labelSize = size;
    }
    DrawQuad q;
    q.graphic = labelGraphic.get();
    q.srcWidth = labelGraphic->width();
    q.srcHeight = labelGraphic->height();
    q.transform.translate(std::round(left + (width - q.srcWidth) / 2), std::round(top + 26 * unit));
    FlxRenderer::drawOverlay(q);
}

// ---- FlxSoundFrontEnd ----

FlxSoundFrontEnd::FlxSoundFrontEnd()
    : volumeUpKeys{FlxKey::PLUS, FlxKey::NUMPADPLUS},
      volumeDownKeys{FlxKey::MINUS, FlxKey::NUMPADMINUS},
      muteKeys{FlxKey::ZERO, FlxKey::NUMPADZERO}
{
}

FlxSoundFrontEnd::~FlxSoundFrontEnd()
{
    music = nullptr;
    musicHolder.reset();
    // The list is declared before the mixer, so implicit destruction, which runs in reverse order,
    // would delete these sounds after it.
    list.members.clear();
}

bool FlxSoundFrontEnd::init(Backend& backend)
{
    // One clock for the game and the music, so that a sound's time can be had for a frame's moment.
    mix.setClock([&backend] { return backend.nowSeconds(); });
    // The callback captures this, so the object must stay alive until closeAudio().
    deviceOpen = backend.openAudio(AudioMixer::kRate, AudioMixer::kBufferFrames,
                                   [this](float* out, int frames) { mix.render(out, frames); });
    if (deviceOpen)
        mix.useDeviceClock(true);
    else
        mix.useFrameClock();
    // Gives the mixer the current volume and mute without waiting for the first update().
    applyMaster();
    return deviceOpen;
}

void FlxSoundFrontEnd::onDeviceLost(Backend& backend)
{
    // The mixer leaves the device first, so that a callback still coming until the close is silent.
    if (!mix.deviceLost()) return;
    if (deviceOpen) backend.closeAudio();
    deviceOpen = false;
    trace("The audio device was lost; sounds go on silently, keeping time");
}

// The device closes first, while the mixer its callback renders from is still set up. The clock is
// dropped because it holds a reference to the backend.
void FlxSoundFrontEnd::shutdown(Backend& backend)
{
    if (deviceOpen) backend.closeAudio();
    deviceOpen = false;
    mix.useDeviceClock(false);
    mix.setClock(nullptr);
}

// The object is made on first use and again after destroySounds() has deleted it. In between it is
// reused, so pointers returned by playMusic() stay valid across track changes.
FlxSound& FlxSoundFrontEnd::freshMusic()
{
    if (!musicHolder) {
        musicHolder = std::make_unique<FlxSound>();
        music = musicHolder.get();
    } else if (music->playing()) {
        music->stop();
    }
    music->persist = true;
    return *music;
}

FlxSound* FlxSoundFrontEnd::playMusic(std::string_view idOrPath, double vol, bool looped)
{
    // Volume is set before play() because the reused object may still carry the previous track's
    // level.
    freshMusic().loadEmbedded(idOrPath, looped).setVolume(vol);
    music->play();
    return music;
}

FlxSound* FlxSoundFrontEnd::playMusic(std::shared_ptr<const SoundData> data, double vol, bool looped)
{
    freshMusic().loadData(std::move(data), looped).setVolume(vol);
    music->play();
    return music;
}

// The list owns the sound before anything is loaded into it. The returned pointer is borrowed:
// with autoDestroy it dangles once update() has deleted the ended sound.
FlxSound* FlxSoundFrontEnd::load(std::string_view idOrPath, double vol, bool looped, bool autoDestroy, bool autoPlay,
                                 std::function<void()> onComplete)
{
    auto* sound = new FlxSound();
    list.add(sound);
    sound->loadEmbedded(idOrPath, looped, autoDestroy, std::move(onComplete));
    sound->setVolume(vol);
    if (autoPlay) sound->play();
    return sound;
}

FlxSound* FlxSoundFrontEnd::play(std::string_view idOrPath, double vol, bool looped, std::function<void()> onComplete)
{
    return load(idOrPath, vol, looped, true, true, std::move(onComplete));
}

void FlxSoundFrontEnd::cache(std::string_view id)
{
    if (Assets::exists(id, AssetType::Sound)) Assets::getSound(id, true);
}

void FlxSoundFrontEnd::pause()
{
    if (music) music->pause();
    for (auto* s : list.snapshot()) s->pause();
}

// Keeps no record of which sounds pause() stopped and asks every held one to resume. Focus
// handling differs in that each sound remembers its own state.
void FlxSoundFrontEnd::resume()
{
    if (music) music->resume();
    for (auto* s : list.snapshot()) s->resume();
}

void FlxSoundFrontEnd::applyMaster()
{
    volume = std::clamp(volume, 0.0, 1.0);
    mix.setMasterGain(float(muted ? 0.0 : volume));
}

// Volume and mute are stored apart, so unmuting in a later session brings back the earlier level.
void FlxSoundFrontEnd::storeSettings()
{
    FlxG::save.data.set("volume", Dynamic(volume));
    FlxG::save.data.set("mute", Dynamic(muted));
    FlxG::save.flush();  // unbound (before start-up binds the slot): memory only
}

void FlxSoundFrontEnd::changeVolume(double amount)
{
    muted = false;
    // Whole tenths, so that ten steps always reach exactly 0 or 1.
    volume = std::clamp(std::round((volume + amount) * 10) / 10, 0.0, 1.0);
    applyMaster();
    storeSettings();
    if (soundTrayEnabled) soundTray.show(volume, muted);
}

void FlxSoundFrontEnd::toggleMuted()
{
    muted = !muted;
    applyMaster();
    storeSettings();
    if (soundTrayEnabled) soundTray.show(volume, muted);
}

// A missing entry or one of another type leaves the current setting as it is.
void FlxSoundFrontEnd::loadSavedSettings()
{
    const Dynamic& v = FlxG::save.data["volume"];
    if (v.isNumber()) volume = std::clamp(v.asFloat(), 0.0, 1.0);
    const Dynamic& m = FlxG::save.data["mute"];
    if (m.isBool()) muted = m.asBool();
    applyMaster();
}

void FlxSoundFrontEnd::update(double elapsed)
{
    // The slot is bound by the start-up state, long after the engine was made: the saved volume
    // is taken from it then, so that the setting has an effect.
    if (FlxG::save.isBound() && FlxG::save.filePath() != settingsSlot) {
        // Remembered before loading, so each slot is read once and later volume changes are not
        // overwritten on the next frame.
        settingsSlot = FlxG::save.filePath();
        loadSavedSettings();
    }
    if (music) music->update(elapsed);
    // An onComplete may remove or delete sounds further along the snapshot, so contains() has to
    // come first, before the pointer is dereferenced.
    for (auto* s : list.snapshot())
        if (list.contains(s) && !s->isDestroyed() && s->exists && s->active) s->update(elapsed);
    // Destroyed sounds (one-shots that ended) are deleted here, never inside their own update.
    auto& m = list.members;
    m.erase(std::remove_if(m.begin(), m.end(), [](const auto& s) { return s->isDestroyed(); }), m.end());

    auto any = [](const std::vector<int>& keys) {
        return std::any_of(keys.begin(), keys.end(), [](int k) { return FlxG::keys.justPressed(k); });
    };
    if (FlxG::keys.enabled) {
        // The order matters when keys coincide: a volume key pressed together with mute is handled
        // later and leaves the sound unmuted.
        if (any(muteKeys)) toggleMuted();
        if (any(volumeDownKeys)) changeVolume(-0.1);
        if (any(volumeUpKeys)) changeVolume(0.1);
    }
    // volume and muted are public, so values written directly by other code are clamped and reach
    // the mixer here.
    applyMaster();
    soundTray.update(elapsed);
}

void FlxSoundFrontEnd::onFocusLost()
{
    if (music) music->onFocusLost();
    for (auto* s : list.snapshot()) s->onFocusLost();
}

void FlxSoundFrontEnd::onFocusGained()
{
    if (music) music->onFocusGained();
    for (auto* s : list.snapshot()) s->onFocusGained();
}

// Deleting the music leaves earlier pointers to it dangling; the next playMusic() makes a new
// object. List sounds are destroyed first and erased in a second pass, so the vector does not
// shift during the walk.
void FlxSoundFrontEnd::destroySounds(bool forceDestroy)
{
    if (music && (forceDestroy || !music->persist)) {
        musicHolder.reset();
        music = nullptr;
    }
    auto& m = list.members;
    for (auto& s : m)
        if (forceDestroy || !s->persist) s->destroy();
    m.erase(std::remove_if(m.begin(), m.end(), [](const auto& s) { return s->isDestroyed(); }), m.end());
}
