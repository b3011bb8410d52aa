/*
 * Switches the game to its next state, either directly through loadAndSwitchState or by way of a
 * loading screen. The screen's create makes a MultiCallback and adds one part for each thing it
 * has to load, plus one for a minimum showing time. Each part fires when its work is done, and the
 * last one to fire runs onLoad, which hands the target state over to FlxG.
 */
#include "app/LoadingState.h"

#include "app/Paths.h"
#include "play/PlayState.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"

MultiCallback::MultiCallback(std::function<void()> cb, std::optional<std::string> id)
    : callback(std::move(cb)), logId(std::move(id))
{
}

void MultiCallback::log(const std::string& message) const
{
    if (logId)
        trace(*logId + ": " + message);
}

std::function<void()> MultiCallback::add(const std::string& id)
{
    // The running number keeps ids apart even when the same name is added twice: the first two
    // parts named "a" become "0:a" and "1:a".
    std::string partId = std::to_string(length) + ":" + id;
    ++length;
    ++numRemaining;
    unfired[partId] = true;
    // The part points at this object: whoever keeps a part must keep the MultiCallback alive
    // (the loading screen's timer checks a weak reference first).
    return [this, partId] {
        auto it = unfired.find(partId);
        // Firing a part twice must not lower the count again, or the final callback would run
        // while other parts are still waiting.
        if (it == unfired.end()) {
            log("already fired " + partId);
            return;
        }
        unfired.erase(it);
        fired.push_back(partId);
        --numRemaining;
        log("fired " + partId + ", " + std::to_string(numRemaining) + " remaining");
        if (numRemaining == 0) {
            log("all callbacks fired");
            if (callback)
                callback();
        }
    };
}

std::vector<std::string> MultiCallback::getUnfired() const
{
    std::vector<std::string> ids;
    for (const auto& [id, _] : unfired)
        ids.push_back(id);
    return ids;
}

FlxState* LoadingState::getNextState(FlxState* target, bool stopMusic)
{
    // The level is set before the caller switches, so paths asked for by the new state already
    // resolve against this week.
    Paths::setCurrentLevel("week" + std::to_string(PlayState::storyWeek));
    if (stopMusic && FlxG::sound.music)
        FlxG::sound.music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(FlxState* target, bool stopMusic)
{
    FlxG::switchState(getNextState(target, stopMusic));
}

std::string LoadingState::getSongPath()
{
    return Paths::inst(PlayState::SONG.get("song").asString());
}

std::string LoadingState::getVocalPath()
{
    return Paths::voices(PlayState::SONG.get("song").asString());
}

LoadingState::LoadingState(FlxState* target, bool stopMusic) : target(target), stopMusic(stopMusic) {}

LoadingState::~LoadingState()
{
    // Never switched to: the target is still ours.
    delete target;
}

void LoadingState::create()
{
    const bool smooth = FlxG::save.data.get("antialiasing").asBool();
    logo = new FlxSprite(-150, -100);
    logo->setFrames(Paths::getSparrowAtlas("logoBumpin"));
    logo->antialiasing = smooth;
    logo->animation.addByPrefix("bump", "logo bumpin", 24);
    logo->animation.play("bump");
    logo->updateHitbox();

    gfDance = new FlxSprite(FlxG::width * 0.4, FlxG::height * 0.07);
    gfDance->setFrames(Paths::getSparrowAtlas("gfDanceTitle"));
    gfDance->animation.addByIndices("danceLeft", "gfDance", {30, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "", 24, false);
    gfDance->animation.addByIndices("danceRight", "gfDance", {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, "", 24, false);
    gfDance->antialiasing = smooth;
    add(gfDance);
    add(logo);

    if (!Assets::hasLibrary("songs") && !Assets::loadLibrary("songs")) {
        trace("There is no asset library with an ID of \"songs\"");
        return;
    }
    callbacks = std::make_shared<MultiCallback>([this] { onLoad(); });
    // Added first and fired only by the timer below. The loads fire their parts at once, so
    // without this open part the count would reach zero after the first load and onLoad would run
    // too early.
    auto introComplete = callbacks->add("introComplete");
    auto requestSound = [this](const std::string& path) {
        // A sound already in the cache adds no part, so there is nothing to wait for.
        if (Assets::isSoundCached(path))
            return;
        auto fire = callbacks->add("song:" + path);
        FlxG::sound.cache(path);
        fire();
    };
    requestSound(getSongPath());
    if (PlayState::SONG.get("needsVoices").asBool())
        requestSound(getVocalPath());
    // Week 0 keeps its files in the library "tutorial": week 0 needs "shared" and "tutorial", week
    // 3 needs "shared" and "week3".
    std::string week = PlayState::storyWeek == 0 ? "tutorial" : "week" + std::to_string(PlayState::storyWeek);
    for (const std::string& library : {std::string("shared"), week}) {
        if (Assets::hasLibrary(library))
            continue;
        auto fire = callbacks->add("library:" + library);
        if (!Assets::loadLibrary(library))
            trace("Missing library: " + library);
        // Fired even when the library is missing, so that a failed load cannot hold the screen
        // forever.
        fire();
    }
    if (FlxG::camera)
        FlxG::camera->fade(FlxG::camera->bgColor, 0.5, true);
    std::weak_ptr<MultiCallback> weak = callbacks;
    FlxTimer::wait(1.5, [weak, introComplete](FlxTimer&) {
        if (weak.lock())
            introComplete();
    });
}

void LoadingState::beatHit()
{
    MusicBeatState::beatHit();
    if (logo)
        logo->animation.play("bump", true);
    if (gfDance) {
        // The flag flips before it is read, so the first beat plays "danceRight", the second
        // "danceLeft", and so on.
        danceLeft = !danceLeft;
        gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");
    }
}

void LoadingState::onLoad()
{
    if (stopMusic && FlxG::sound.music)
        FlxG::sound.music->stop();
    // Ownership passes to FlxG here. The member is cleared first because the destructor deletes
    // whatever target still holds.
    FlxState* next = target;
    target = nullptr;
    FlxG::switchState(next);
}

void LoadingState::destroy()
{
    MusicBeatState::destroy();
    // Drops this screen's reference, so a timer that ends later finds the weak pointer empty and
    // fires nothing.
    callbacks.reset();
}
