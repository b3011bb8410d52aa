/*
 * Keeps the pointer to the current root object and passes frame-rate settings on to the counter
 * and the game, either of which may be null.
 */
#include "Main.h"

#include <cstdio>

#include "core/FlxG.h"
#include "core/FlxGame.h"

Main::Main()
{
    current = this;
}

Main::~Main()
{
    if (current == this)
        current = nullptr;
}

void Main::toggleFPS(bool visible)
{
    if (fpsCounter)
        fpsCounter->visible = visible;
}

void Main::changeFPSColor(uint32_t color)
{
    if (fpsCounter)
        fpsCounter->textColor = color;
}

void Main::setFPSCap(double cap)
{
    // Stored even without a game, so that getFPSCap can still answer.
    stageFrameRate = cap;
    if (game)
        game->setFPSCap(cap);
}

double Main::getFPSCap() const
{
    return game ? game->getFPSCap() : stageFrameRate;
}

double Main::getFPS() const
{
    return fpsCounter ? static_cast<double>(fpsCounter->currentFPS) : 0;
}

int Main::run(int, char**)
{
    std::puts("Brindlewave");
    return 0;
}
