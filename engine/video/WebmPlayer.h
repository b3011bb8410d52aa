#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/FlxTimer.h"

class BitmapData;
class VideoDecoder;

// Raised by WebmIoFile for a file that cannot be opened: code "file_open" and the path.
class WebmError : public std::runtime_error
{
public:
    WebmError(std::string code, std::string path)
        : std::runtime_error(code + ": " + path), code(std::move(code)), path(std::move(path))
    {
    }
    const std::string code;
    const std::string path;
};

// The file a player reads. Construction checks at once that the file can be opened for
// reading and throws WebmError("file_open", path) otherwise.
class WebmIoFile
{
public:
    explicit WebmIoFile(std::string path);
    const std::string& path() const { return filePath; }

private:
    std::string filePath;
};

// A video player: decodes a WebM file frame by frame into `bitmapData`, which a sprite shows
// (the player itself is never drawn; `visible`, `alpha`, `x`, `y`, `width`, `height` and `name`
// are kept for whoever places it). Once playing it advances by itself every update step on the
// game's clock (a zero-period timer of the global timer manager, re-armed by play, restart and
// un-pausing, since a state switch clears that manager); update() is the same step for callers
// that drive it without a game.
//
// Events, called on the main thread: "play" (playback starts), "complete" (the end of the
// video is reached), "stop" (stopped while playing), "restart" (started again from the start).
// A file that cannot be decoded is traced and the player holds no video: playing it starts and
// completes at once and `bitmapData` is cleared to transparent, so a song goes on without it.
class WebmPlayer
{
public:
    // The most decoded frames one update step may drop to catch up with its time; the rest are
    // shown in the next steps. 0 or less: no limit.
    static inline int SKIP_STEP_LIMIT = 0;

    WebmPlayer();
    ~WebmPlayer();
    WebmPlayer(const WebmPlayer&) = delete;
    WebmPlayer& operator=(const WebmPlayer&) = delete;

    std::string name;
    bool visible = true;
    double alpha = 1;
    double x = 0, y = 0;
    double width = 0, height = 0;
    // Never null: 1 x 1 transparent until a video is loaded, then the video's size (a new bitmap
    // when a load changes the size, so take it after loading).
    std::shared_ptr<BitmapData> bitmapData;

    // Loads the reader's file (the load operation; the name is the extension's). Stops what was
    // playing first; starts playing when `startPlaying`.
    void fuck(std::shared_ptr<WebmIoFile> io, bool startPlaying);
    void load(std::shared_ptr<WebmIoFile> io, bool startPlaying) { fuck(std::move(io), startPlaying); }

    // Starts playing: from the start after the end or a stop, else from where it is. Nothing
    // while already playing.
    void play();
    // Plays from the first frame.
    void restart();
    // Stops playing ("stop" only when it was playing).
    void stop();
    // false pauses, true goes on.
    void changePlaying(bool playing);
    // Drops a pause set by changePlaying(false).
    void removePause();

    void update(double elapsed);

    bool isPlaying() const { return playing; }
    bool isPaused() const { return pausedFlag; }
    bool hasVideo() const;
    // Playback time in seconds and the video's length (0 without a video).
    double time() const { return position; }
    double length() const;
    int framesShown() const;
    // Why the last load failed; empty when it did not.
    const std::string& loadError() const { return lastError; }

    using Listener = std::function<void()>;
    // type: "play", "complete", "stop" or "restart". Returns a handle for removeEventListener.
    int addEventListener(std::string_view type, Listener fn);
    void removeEventListener(int handle);

private:
    void dispatch(std::string_view type);
    void startFromTop();
    void arm();

    struct Entry
    {
        int id;
        std::string type;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners;
    int lastId = 0;

    std::unique_ptr<VideoDecoder> decoder;
    std::shared_ptr<WebmIoFile> reader;
    std::string lastError;
    bool playing = false;
    bool pausedFlag = false;
    bool atTop = true;  // nothing played since the load, a stop or the end
    double position = 0;
    FlxTimer driver;
};
