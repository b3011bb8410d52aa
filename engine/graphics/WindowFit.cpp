/*
 * Works out how the game fits its window, either by choosing a game size from a zoom or by scaling
 * a fixed size between bars.
 */
#include "graphics/WindowFit.h"

#include <algorithm>
#include <cmath>

GameFit fitGame(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight)
{
    GameFit fit;
    double ratioX = double(windowWidth) / logicalWidth;
    double ratioY = double(windowHeight) / logicalHeight;
    fit.zoom = std::isnan(ratioY) ? ratioX : std::min(ratioX, ratioY);
    // Catches zero, negative, infinite and NaN zooms before anything is divided by them.
    if (!(fit.zoom > 0) || !std::isfinite(fit.zoom)) {
        // A window of no size: keep the logical game as it is.
        fit.zoom = 1;
        fit.gameWidth = logicalWidth;
        fit.gameHeight = logicalHeight;
        return fit;
    }
    // A hair of tolerance so that 768 / (768 / 720) stays 720 rather than rounding up to 721.
    fit.gameWidth = int(std::ceil(windowWidth / fit.zoom - 1e-9));
    // A 1024x768 window has ratios 0.8 and 1.067, so zoom is 0.8 and the game becomes 1280x960.
    fit.gameHeight = int(std::ceil(windowHeight / fit.zoom - 1e-9));
    return fit;
}

Letterbox letterbox(int windowWidth, int windowHeight, int gameWidth, int gameHeight)
{
    Letterbox box;
    // Without usable sizes the box covers the window at scale 1.
    if (gameWidth <= 0 || gameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        box.width = std::max(windowWidth, 0);
        box.height = std::max(windowHeight, 0);
        return box;
    }
    box.scale = std::min(double(windowWidth) / gameWidth, double(windowHeight) / gameHeight);
    double w = gameWidth * box.scale, h = gameHeight * box.scale;
    box.width = std::floor(w);
    box.height = std::floor(h);
    // The bars use the unrounded size: a 1280x720 game in 1920x1200 scales by 1.5 to 1920x1080,
    // leaving 60 above and below.
    box.x = (windowWidth - w) / 2;
    box.y = (windowHeight - h) / 2;
    return box;
}
