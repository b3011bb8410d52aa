/*
 * Plays a video by advancing a position on the game's clock and having the decoder put the picture
 * due into bitmapData. Loading resets the state, play and restart arm a repeating timer, and each
 * tick runs update until the decoder reports the end. Listeners hear of each change after the
 * flags are set, so they can call back into the player.
 */
#include "video/WebmPlayer.h"

#include <fstream>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "video/VideoDecoder.h"

WebmIoFile::WebmIoFile(std::string path) : filePath(std::move(path))
{
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw WebmError("file_open", filePath);
}

WebmPlayer::WebmPlayer()
    : bitmapData(std::make_shared<BitmapData>(1, 1, true, 0x00000000)), decoder(std::make_unique<VideoDecoder>())
{
    width = height = 1;
}

WebmPlayer::~WebmPlayer()
{
    // The timer's callback holds this, so it must not outlive the player.
    driver.cancel();
}

bool WebmPlayer::hasVideo() const
{
    return decoder->isOpen();
}

double WebmPlayer::length() const
{
    return decoder->length();
}

int WebmPlayer::framesShown() const
{
    return decoder->framesShown();
}

void WebmPlayer::fuck(std::shared_ptr<WebmIoFile> io, bool startPlaying)
{
    // Cleared without a "stop" event; play() below would also return early if this were still
    // true.
    playing = false;
    pausedFlag = false;
    atTop = true;
    position = 0;
    reader = std::move(io);
    decoder->close();
    lastError.clear();
    if (!reader) {
        lastError = "no file";
    } else if (!decoder->open(reader->path(), lastError)) {
        trace("Video not played: " + lastError);
    }
    if (decoder->isOpen()) {
        if (bitmapData->width() != decoder->width() || bitmapData->height() != decoder->height())
            bitmapData = std::make_shared<BitmapData>(decoder->width(), decoder->height(), true, 0xFF000000);
        width = decoder->width();
        height = decoder->height();
    } else {
        bitmapData->fillRect(0, 0, bitmapData->width(), bitmapData->height(), 0x00000000);
    }
    if (startPlaying) play();
}

void WebmPlayer::startFromTop()
{
    position = 0;
    atTop = false;
    playing = true;
    if (decoder->isOpen()) {
        decoder->restart();
        // Shows the first picture at once instead of on the next tick.
        decoder->present(0, *bitmapData);
    }
    arm();
}

void WebmPlayer::play()
{
    if (playing) return;
    if (atTop) {
        startFromTop();
    } else {
        playing = true;
        arm();
    }
    // Sent before the update below, so that without a video listeners hear "play" and then
    // "complete". A listener may stop the player, hence the second look at playing.
    dispatch("play");
    // No video: it is over as soon as it starts.
    if (playing && !decoder->isOpen()) update(0);
}

void WebmPlayer::restart()
{
    startFromTop();
    dispatch("restart");
    dispatch("play");
    if (playing && !decoder->isOpen()) update(0);
}

void WebmPlayer::stop()
{
    if (!playing) return;
    // The timer keeps running, and update returns early while this is false.
    playing = false;
    atTop = true;
    dispatch("stop");
}

void WebmPlayer::changePlaying(bool on)
{
    pausedFlag = !on;
    if (on) arm();
}

void WebmPlayer::removePause()
{
    pausedFlag = false;
}

void WebmPlayer::arm()
{
    if (driver.active) return;
    driver.start(0, [this](FlxTimer&) { update(FlxG::elapsed); }, 0);
}

void WebmPlayer::update(double elapsed)
{
    // Position stands still during a pause, so playback goes on from the same time.
    if (!playing || pausedFlag) return;
    if (elapsed > 0) position += elapsed;
    if (decoder->isOpen()) {
        decoder->present(position, *bitmapData, SKIP_STEP_LIMIT > 0 ? SKIP_STEP_LIMIT : 1000000);
        // Not finished while frames are still queued, so a low skip limit can delay "complete"
        // beyond the video's length.
        if (!decoder->finished(position)) return;
    }
    playing = false;
    // Set before the event, so a "complete" listener that calls play() starts from the first
    // frame.
    atTop = true;
    dispatch("complete");
}

int WebmPlayer::addEventListener(std::string_view type, Listener fn)
{
    listeners.push_back({++lastId, std::string(type), std::make_shared<Listener>(std::move(fn))});
    return lastId;
}

void WebmPlayer::removeEventListener(int handle)
{
    std::erase_if(listeners, [&](const Entry& e) { return e.id == handle; });
}

void WebmPlayer::dispatch(std::string_view type)
{
    // A listener may add or remove listeners (or stop the player) while being called.
    std::vector<std::shared_ptr<Listener>> due;
    // Works on a copy of the matching listeners: one removed during the round is still called, one
    // added waits for the next event. The shared pointers keep a listener alive while it removes
    // itself.
    for (const Entry& e : listeners)
        if (e.type == type) due.push_back(e.fn);
    for (auto& fn : due) (*fn)();
}
