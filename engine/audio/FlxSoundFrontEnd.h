#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/FlxSound.h"

class Backend;
class FlxGraphic;

// The sounds FlxG.sound updates. It owns the sounds it holds: they are destroyed and deleted at
// a state switch unless persistent, and when destroyed (an autoDestroy sound that ended) they
// are deleted at the next update. `remove` gives ownership back.
class FlxSoundList
{
public:
    FlxSoundList() = default;
    ~FlxSoundList();
    FlxSoundList(const FlxSoundList&) = delete;
    FlxSoundList& operator=(const FlxSoundList&) = delete;

    // Takes ownership; adding a sound already held does nothing. Returns the sound.
    FlxSound* add(FlxSound* sound);
    // Hands the sound back to the caller (not destroyed). False when not held.
    bool remove(FlxSound* sound);
    bool contains(const FlxSound* sound) const;
    size_t size() const { return members.size(); }
    FlxSound* at(size_t i) const { return members[i].get(); }
    // A copy, safe to walk while callbacks add or remove sounds.
    std::vector<FlxSound*> snapshot() const;

private:
    friend class FlxSoundFrontEnd;
    std::vector<std::unique_ptr<FlxSound>> members;
};

// What the volume tray shows: the master volume, for a second after each change. It slides
// down from above the top edge, stays while changes keep coming and for `displayTime` after the
// last one, then slides back up and hides.
struct FlxSoundTray
{
    FlxSoundTray();
    ~FlxSoundTray();
    FlxSoundTray(const FlxSoundTray&) = delete;
    FlxSoundTray& operator=(const FlxSoundTray&) = delete;

    static constexpr double panelWidth = 80, panelHeight = 40;  // at a 720-pixel-high window
    static constexpr double slideInTime = 0.1, slideOutTime = 0.25;

    bool visible = false;
    bool active = true;
    // Bars lit out of 10 (0 while muted).
    int bars = 10;
    // Seconds the tray stays down after a change.
    double displayTime = 1.0;
    double timeLeft = 0;
    // The panel's top in unscaled pixels: 0 down, -panelHeight hidden above the window.
    double y = -panelHeight;
    std::string label = "VOLUME";

    void show(double volume, bool muted);
    void update(double elapsed);
    // While visible: a dark panel at the top centre of the window with ten rising bars, the lit
    // ones white, and the label under them, scaled with the window height. Drawn over
    // everything, between the renderer's beginFrame and endFrame.
    void draw() const;

private:
    // The label drawn at the current scale, redrawn when the scale changes.
    mutable std::unique_ptr<FlxGraphic> labelGraphic;
    mutable int labelSize = 0;
};

// FlxG.sound: the music, the sound list, the master volume and mute with their keys and tray,
// and the mixer every sound plays through.
class FlxSoundFrontEnd
{
public:
    FlxSoundFrontEnd();
    ~FlxSoundFrontEnd();
    FlxSoundFrontEnd(const FlxSoundFrontEnd&) = delete;
    FlxSoundFrontEnd& operator=(const FlxSoundFrontEnd&) = delete;

    // Opens the audio device through the backend with the mixer as its callback, the mixer on the
    // backend's clock. Without a device (none could be opened, or the null backend) the mixer
    // keeps time by the backend's clock itself, silently, so that music still moves the game on
    // at real time; the headless driver puts it back on its virtual clock. Returns whether a
    // device opened.
    bool init(Backend& backend);
    void shutdown(Backend& backend);
    // The device went away: the sounds go on silently from where they were heard, on the frame
    // clock, and the device is closed. Traced once.
    void onDeviceLost(Backend& backend);

    // Null until the first playMusic; then one persistent object, reused.
    FlxSound* music = nullptr;
    FlxSoundList list;

    // Master volume 0..1 and mute, applied to the mixer at each update (and by the changers).
    double volume = 1;
    bool muted = false;
    // Keys that step the volume by 0.1 or toggle mute; empty lists switch them off.
    std::vector<int> volumeUpKeys;
    std::vector<int> volumeDownKeys;
    std::vector<int> muteKeys;
    bool soundTrayEnabled = true;
    FlxSoundTray soundTray;

    // Replaces the music: loads `idOrPath` into the one music object (persistent) and plays it.
    FlxSound* playMusic(std::string_view idOrPath, double volume = 1, bool looped = true);
    // The same with audio already in memory (a file's bytes decoded by SoundData::fromBytes);
    // null data gives silent music.
    FlxSound* playMusic(std::shared_ptr<const SoundData> data, double volume = 1, bool looped = true);
    // A sound held by the list; `autoPlay` starts it.
    FlxSound* load(std::string_view idOrPath, double volume = 1, bool looped = false, bool autoDestroy = false,
                   bool autoPlay = false, std::function<void()> onComplete = nullptr);
    // A one-shot that destroys itself at its end.
    FlxSound* play(std::string_view idOrPath, double volume = 1, bool looped = false,
                   std::function<void()> onComplete = nullptr);
    // Keeps the sound's compressed bytes in memory when the registry holds the id as SOUND or
    // MUSIC; does nothing otherwise. Safe from a loader thread.
    void cache(std::string_view id);

    void pause();
    void resume();

    // Volume keys and tray; each change stores `volume` and `mute` in the save slot.
    void changeVolume(double amount);
    void toggleMuted();
    // Reads the saved `volume` and `mute` (when present) into the master volume. update() does
    // this by itself whenever FlxG.save becomes bound to a slot file it has not read from.
    void loadSavedSettings();

    void update(double elapsed);
    void onFocusLost();
    void onFocusGained();
    // At a state switch: destroys every sound that is not persistent (all with forceDestroy,
    // the music too).
    void destroySounds(bool forceDestroy = false);
    AudioMixer& mixer() { return mix; }

private:
    // The one music object, created on first use, stopped, persistent.
    FlxSound& freshMusic();
    void applyMaster();
    void storeSettings();

    // The destructor deletes the sounds before the mixer goes, as they remove their voices.
    AudioMixer mix;
    std::unique_ptr<FlxSound> musicHolder;
    bool deviceOpen = false;
    std::string settingsSlot;  // the save file the master volume was last read from
};
