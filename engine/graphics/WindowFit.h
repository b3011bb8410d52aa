#pragma once

// How the game sits in the window.

// At start: the 1280x720 logical game fits the window by zoom = min(W / 1280, H / 720) (the
// horizontal ratio when the other is not a number), and the game is the window divided by the
// zoom, rounded up.
struct GameFit
{
    double zoom = 1;
    int gameWidth = 1280;
    int gameHeight = 720;
};
GameFit fitGame(int windowWidth, int windowHeight, int logicalWidth = 1280, int logicalHeight = 720);

// Later: the game keeps its size and is scaled by the smaller ratio and centred with bars.
// x, y are exact; width and height are rounded down.
struct Letterbox
{
    double x = 0, y = 0, width = 0, height = 0;
    double scale = 1;
};
Letterbox letterbox(int windowWidth, int windowHeight, int gameWidth, int gameHeight);
