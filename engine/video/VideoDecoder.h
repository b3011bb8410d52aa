#pragma once

#include <memory>
#include <string>

class BitmapData;

// Decodes the video track of a WebM (VP8/VP9) file, or anything else FFmpeg reads, to RGBA.
// A worker thread decodes ahead into a small bounded queue; the caller asks for the picture of
// a playback time it keeps itself (the virtual clock headless), so playback follows the game's
// clock and not the wall clock. Audio tracks are ignored.
//
// present() waits for the frame it needs, which makes the picture at a given time the same on
// every run. Main thread for open/present/restart/close; the worker never touches the bitmap.
// Outside files are untrusted: open() fails with a message for anything it cannot read, and a
// file damaged past its header ends early instead of failing.
class VideoDecoder
{
public:
    // Larger pictures than this are refused rather than allocated: the decoder holds several
    // frames of the size a file claims (its own references and its queue), so a header claiming
    // 8192 x 8192 would cost gigabytes. Other readers of outside images share the cap.
    static constexpr int maxSide = 4096;
    static constexpr long long maxPixels = 4096LL * 2304;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with `error` set when the file cannot be opened or holds no decodable video.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const;

    int width() const;
    int height() const;
    double frameRate() const;  // 0 when unknown
    // Length in seconds: exact (the end of the last frame) once decoding reached the end; until
    // then the container's figure, which may be off by a frame (0 when it gives none).
    double length() const;

    // Shows the picture due at `time` seconds in `target` (same size as the video) and touches it
    // when it changed. At most `maxSkip` decoded frames are dropped to catch up in one call; the
    // rest follow in later calls. False when nothing new was shown.
    bool present(double time, BitmapData& target, int maxSkip = 1000000);
    // True once every frame has been shown and `time` has reached the end of the last one.
    bool finished(double time) const;
    // Back to the first frame (nothing shown yet).
    void restart();

    // Frames shown since the last open or restart (for tests and diagnostics).
    int framesShown() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
