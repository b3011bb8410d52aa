/*
 * Drives one WebM player from the path in `vidPath`. The path has to be set before `makePlayer`,
 * which opens the reader, loads it into a new player and hooks the events; `play`, `restart` and
 * `stop` do nothing until then. Those three leave their flags to the player's events, while the
 * pause operations set `paused` themselves.
 */
#include "videos/WebmHandler.h"

#include "videos/GlobalVideo.h"
#include "core/Log.h"
#include "video/WebmPlayer.h"

WebmHandler::WebmHandler() = default;
// Defined here because destroying the `unique_ptr` needs the complete `WebmPlayer` type, which the
// header only declares.
WebmHandler::~WebmHandler() = default;

std::shared_ptr<WebmIoFile> WebmHandler::openReader()
{
    try {
        return std::make_shared<WebmIoFile>(vidPath);
    } catch (const WebmError& e) {
        // A missing video costs the song nothing but its picture.
        trace(std::string("Video not played: ") + e.what());
        // The null reader is still handed to the player by both callers. Only `WebmError` is
        // handled here; other exceptions pass through.
        return nullptr;
    }
}

void WebmHandler::makePlayer()
{
    io = openReader();
    webm = std::make_unique<WebmPlayer>();
    webm->fuck(io, false);
    // The listeners capture `this`, so the handler must stay alive and at the same address for as
    // long as the player can raise events.
    webm->addEventListener("play", [this] { played = true; });
    webm->addEventListener("complete", [this] { onEnd(); });
    webm->addEventListener("stop", [this] { stopped = true; });
    webm->addEventListener("restart", [this] { restarted = true; });
    webm->visible = false;
    initialized = true;
}

void WebmHandler::updatePlayer()
{
    io = openReader();
    // The player object stays the same, so the listeners hooked in `makePlayer` remain and are not
    // added twice.
    if (webm) webm->fuck(io, false);
}

void WebmHandler::play()
{
    if (initialized && webm) webm->play();
}

void WebmHandler::restart()
{
    if (initialized && webm) webm->restart();
}

void WebmHandler::stop()
{
    if (initialized && webm) webm->stop();
}

void WebmHandler::pause()
{
    if (webm) webm->changePlaying(false);
    paused = true;
}

void WebmHandler::resume()
{
    if (webm) webm->changePlaying(true);
    paused = false;
}

void WebmHandler::togglePause()
{
    bool was = paused;
    // The old paused state is the new playing state: when paused is true, the player gets true and
    // `paused` becomes false.
    if (webm) webm->changePlaying(was);
    paused = !was;
}

void WebmHandler::clearPause()
{
    paused = false;
    if (webm) webm->removePause();
}

void WebmHandler::alpha()
{
    if (webm) webm->alpha = GlobalVideo::daAlpha1;
}

void WebmHandler::unalpha()
{
    if (webm) webm->alpha = GlobalVideo::daAlpha2;
}

void WebmHandler::show()
{
    if (webm) webm->visible = true;
}

void WebmHandler::hide()
{
    if (webm) webm->visible = false;
}

void WebmHandler::update(double)
{
    if (!webm) return;
    webm->x = GlobalVideo::calc(0).value_or(0);
    webm->y = GlobalVideo::calc(1).value_or(0);
    webm->width = GlobalVideo::calc(2).value_or(0);
    webm->height = GlobalVideo::calc(3).value_or(0);
}

void WebmHandler::onEnd()
{
    trace("IT ENDED!");
    ended = true;
}

const ReflectTable& WebmHandler::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("WebmHandler", &VideoHandlerBase::classTable());
        t.property("initialized", [](const Reflectable& o) {
            return Dynamic(static_cast<const WebmHandler&>(o).initialized);
        });
        t.method("makePlayer", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<WebmHandler&>(o).makePlayer();
            return Dynamic();
        });
        t.method("updatePlayer", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<WebmHandler&>(o).updatePlayer();
            return Dynamic();
        });
        t.method("onEnd", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<WebmHandler&>(o).onEnd();
            return Dynamic();
        });
        return t;
    }();
    return table;
}
