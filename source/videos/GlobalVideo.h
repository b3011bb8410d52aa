#pragma once

#include <optional>

class VideoHandlerBase;
class WebmHandler;
class VideoHandler;

// The current background-video handler, for the play state, the pause screen and the script
// functions, which reach one video without holding it. It does not own the handlers (their
// maker does) and keeps the last one for the whole process: a later song without a video still
// gets the earlier song's handler, with the flags that song left.
class GlobalVideo
{
public:
    static inline WebmHandler* webm = nullptr;
    static inline VideoHandler* video = nullptr;  // nothing in play sets it
    // get answers `webm` once set (never cleared), `video` before.
    static inline bool isWebm = false;
    static inline double daAlpha1 = 0.2;
    static inline double daAlpha2 = 1;

    // Null when no handler of the chosen kind was ever set.
    static VideoHandlerBase* get();
    static WebmHandler* getWebm() { return webm; }
    static VideoHandler* getVid() { return video; }
    static void setWebm(WebmHandler* handler)
    {
        webm = handler;
        isWebm = true;
    }
    static void setVid(VideoHandler* handler) { video = handler; }

    // Letterbox of the 1280 x 720 game in the stage (window pixels): 0 x, 1 y, 2 width,
    // 3 height; none for any other ind. The margins come from the unrounded sizes, so they may
    // be fractional or slightly negative.
    static std::optional<double> calc(int ind);
    static std::optional<double> calc(int ind, double stageWidth, double stageHeight);
};
