#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"

class FlxSprite;

// Counts parts that must all fire before a final callback runs.
class MultiCallback
{
public:
    explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

    std::function<void()> callback;
    std::optional<std::string> logId;
    int length = 0;
    int numRemaining = 0;

    // A new part "<n>:<id>"; the returned function fires it (once; later calls only log).
    std::function<void()> add(const std::string& id = "untitled");
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;

private:
    void log(const std::string& message) const;
    std::map<std::string, bool> unfired;
    std::vector<std::string> fired;
};

// The level switch every change into or out of a song goes through, and a loading screen (a logo
// and a dancer while the song's audio and the week's libraries load) that no state opens.
class LoadingState : public MusicBeatState
{
public:
    // Sets the asset level to "week" + PlayState::storyWeek, stops the music when asked, and
    // returns `target` unchanged.
    static FlxState* getNextState(FlxState* target, bool stopMusic = false);
    static void loadAndSwitchState(FlxState* target, bool stopMusic = false);
    static std::string getSongPath();
    static std::string getVocalPath();

    LoadingState(FlxState* target, bool stopMusic);
    ~LoadingState() override;

    FlxState* target;
    bool stopMusic;
    std::shared_ptr<MultiCallback> callbacks;
    FlxSprite* logo = nullptr;
    FlxSprite* gfDance = nullptr;
    bool danceLeft = false;

    void create() override;
    void beatHit() override;
    void destroy() override;

private:
    void onLoad();
};
