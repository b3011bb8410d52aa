#pragma once

// The background-video handler. Until video playback exists it never plays: `ended` stays
// false and every call does nothing.
class WebmHandler
{
public:
    virtual ~WebmHandler() = default;
    bool ended = false;
    virtual void pause() {}
    virtual void resume() {}
    virtual void stop() {}
};
