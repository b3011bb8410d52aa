#pragma once

#include <memory>
#include <string>

#include "videos/VideoHandlerBase.h"

// The stream kind of video handler. Nothing in the game creates one (GlobalVideo::setVid has
// no caller); it answers the same names as WebmHandler, but its stream plays nothing: pausing,
// resuming, toggling and stopping change only the truth values and play only traces the path.
class VideoHandler : public VideoHandlerBase
{
public:
    // The picture object the stream would draw into; never drawn.
    struct Video
    {
        bool visible = true;
        double alpha = 1;
        double x = 0, y = 0;
        double width = 320, height = 240;
        bool attached = false;
    };
    // A network stream; never opened.
    struct NetStream
    {
    };
    // A stream status: only its code is read.
    struct StatusEvent
    {
        std::string code;
    };

    std::shared_ptr<NetStream> netStream;
    std::unique_ptr<Video> video;
    bool isReady = false;
    bool addOverlay = false;
    // When set, stopping does not set `stopped`.
    bool ignoreShit = false;

    void init1();
    void init2() {}

    void client_onMetaData();
    void netConnection_onNetStatus(const StatusEvent& e);
    void netStream_onAsyncError();
    void onPlay(const StatusEvent& e);
    void onEnd(const StatusEvent& e);
    void onStop();
    void onRestart();

    void play() override;
    void restart() override;
    void stop() override;
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    void togglePause() override { paused = !paused; }
    void clearPause() override { paused = false; }
    void alpha() override;
    void unalpha() override;
    void show() override;
    void hide() override;
    void update(double elapsed) override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
