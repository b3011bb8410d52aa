/*
 * Picks the current video handler and fits the game's picture into the window.
 */
#include "videos/GlobalVideo.h"

#include <cmath>

#include "app/Main.h"
#include "videos/VideoHandler.h"
#include "videos/WebmHandler.h"
#include "core/FlxG.h"

VideoHandlerBase* GlobalVideo::get()
{
    if (isWebm) return webm;
    return video;
}

std::optional<double> GlobalVideo::calc(int ind)
{
    return calc(ind, FlxG::window.stageWidth(), FlxG::window.stageHeight());
}

std::optional<double> GlobalVideo::calc(int ind, double sw, double sh)
{
    const double w = GameDimensions::width;
    const double h = GameDimensions::height;
    double aw = w / h * sh;
    double ah = h / w * sw;
    double rx = (sw - aw) / 2;
    double ry = (sh - ah) / 2;
    // A 1000 x 800 stage gives aw 1422.2 and ah 562.5, so ry is 118.75. The width is too large, so
    // it is cut to 1000 with rx 0, and the height is truncated to 562.
    aw = std::trunc(aw);
    ah = std::trunc(ah);
    if (ah > sh) {
        ry = 0;
        ah = sh;
    }
    if (aw > sw) {
        rx = 0;
        aw = sw;
    }
    switch (ind) {
    case 0: return rx;
    case 1: return ry;
    case 2: return aw;
    case 3: return ah;
    default: return std::nullopt;
    }
}
