/*
 * Keeps the state of a stream video: status events and operations set the flags inherited from
 * `VideoHandlerBase`, while the picture operations change the `Video` that `init1` creates.
 * `update` then places that picture in the letterbox from `GlobalVideo::calc`, replacing any size
 * set by `client_onMetaData`.
 */
#include "videos/VideoHandler.h"

#include "videos/GlobalVideo.h"
#include "core/FlxG.h"
#include "core/Log.h"

void VideoHandler::init1()
{
    isReady = false;
    // A second call drops the old picture, and with it any opacity, position or size set on it.
    video = std::make_unique<Video>();
    video->visible = false;
}

void VideoHandler::client_onMetaData()
{
    if (!video) return;
    video->attached = netStream != nullptr;
    video->width = FlxG::width;
    video->height = FlxG::height;
}

void VideoHandler::netConnection_onNetStatus(const StatusEvent& e)
{
    trace(e.code);
}

void VideoHandler::netStream_onAsyncError()
{
    trace("Error loading video");
}

void VideoHandler::onPlay(const StatusEvent& e)
{
    // Only this exact code counts as a start; other codes leave the flag unchanged.
    if (e.code == "NetStream.Play.Start") played = true;
}

void VideoHandler::onEnd(const StatusEvent& e)
{
    if (e.code == "NetStream.Play.Complete") ended = true;
}

void VideoHandler::onStop()
{
    if (!ignoreShit) stopped = true;
}

void VideoHandler::onRestart()
{
    restarted = true;
}

void VideoHandler::play()
{
    trace(vidPath);
}

void VideoHandler::restart()
{
    play();
    // Set here directly, without waiting for `onRestart`.
    restarted = true;
}

void VideoHandler::stop()
{
    // `ignoreShit` only prevents setting the flag; a `stopped` that is already true stays true.
    if (!ignoreShit) stopped = true;
}

// The picture operations need init1; without it there is nothing to change.
void VideoHandler::alpha()
{
    if (video) video->alpha = GlobalVideo::daAlpha1;
}

void VideoHandler::unalpha()
{
    if (video) video->alpha = GlobalVideo::daAlpha2;
}

void VideoHandler::show()
{
    if (video) video->visible = true;
}

void VideoHandler::hide()
{
    if (video) video->visible = false;
}

void VideoHandler::update(double)
{
    if (!video) return;
    // Indices 0 to 3 always yield a value, so the fallback of 0 just unwraps the optional.
    video->x = GlobalVideo::calc(0).value_or(0);
    video->y = GlobalVideo::calc(1).value_or(0);
    video->width = GlobalVideo::calc(2).value_or(0);
    video->height = GlobalVideo::calc(3).value_or(0);
}

const ReflectTable& VideoHandler::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("VideoHandler", &VideoHandlerBase::classTable());
        t.property("isReady", [](const Reflectable& o) { return Dynamic(static_cast<const VideoHandler&>(o).isReady); });
        t.property(
            "ignoreShit", [](const Reflectable& o) { return Dynamic(static_cast<const VideoHandler&>(o).ignoreShit); },
            [](Reflectable& o, const Dynamic& v) { static_cast<VideoHandler&>(o).ignoreShit = v.asBool(); });
        t.method("init1", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<VideoHandler&>(o).init1();
            return Dynamic();
        });
        return t;
    }();
    return table;
}
