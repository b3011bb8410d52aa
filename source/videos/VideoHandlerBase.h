#pragma once

#include <string>

#include "util/Reflect.h"

// What callers of the current video handler (GlobalVideo::get) use without knowing its kind:
// the WebM handler or the inert stream handler. The truth values are set by the handler's
// player events and by its operations; nothing clears `stopped`, `restarted`, `played` or
// `ended` once set, since a handler serves one video set-up.
class VideoHandlerBase : public Reflectable
{
public:
    ~VideoHandlerBase() override = default;

    std::string vidPath;
    bool stopped = false;
    bool restarted = false;
    bool played = false;
    bool ended = false;
    bool paused = false;

    // Keeps the previous path when `path` is empty.
    virtual void source(const std::string& path)
    {
        if (!path.empty()) vidPath = path;
    }
    virtual void play() = 0;
    virtual void restart() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void togglePause() = 0;
    virtual void clearPause() = 0;
    virtual void alpha() = 0;
    virtual void unalpha() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void update(double elapsed) = 0;

    // Members and operations by name, for the script functions.
    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
