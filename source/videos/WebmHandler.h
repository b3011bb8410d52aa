#pragma once

#include <memory>

#include "videos/VideoHandlerBase.h"

class WebmPlayer;
class WebmIoFile;

// The background-video handler of a song: a thin controller around one WebM player. It keeps
// the file path, the reader and the player, turns the player's events into the truth values
// of VideoHandlerBase and wraps play, pause, resume, restart and stop. The play state shows
// the player's bitmap through its own sprite; the player is never drawn itself.
//
// A file that cannot be opened or decoded is traced and leaves the player without a video,
// which ends as soon as it is started: the song goes on, its video sprite is taken away by the
// frame loop at that end. Operations before makePlayer touch no player.
class WebmHandler : public VideoHandlerBase
{
public:
    WebmHandler();
    ~WebmHandler() override;

    std::unique_ptr<WebmPlayer> webm;
    std::shared_ptr<WebmIoFile> io;
    bool initialized = false;

    // Reader and player for vidPath, the player's events hooked, the player made invisible.
    void makePlayer();
    // A new reader of vidPath loaded into the same player (not started).
    void updatePlayer();

    void play() override;
    void restart() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void togglePause() override;
    void clearPause() override;
    void alpha() override;
    void unalpha() override;
    void show() override;
    void hide() override;
    // Places the player in the window's letterbox (GlobalVideo::calc).
    void update(double elapsed) override;

    void onEnd();
    void onPlay() { played = true; }
    void onStop() { stopped = true; }
    void onRestart() { restarted = true; }

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

private:
    std::shared_ptr<WebmIoFile> openReader();
};
