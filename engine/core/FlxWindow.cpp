/*
 * Forwards each window query and command to the attached platform backend. The backend returns
 * sizes and positions in pairs, so each getter fetches both values and keeps one. While no backend
 * is attached, these size and position getters return 0 and the setters do nothing.
 */
#include "core/FlxWindow.h"

#include "core/Log.h"
#include "platform/Backend.h"

int FlxWindow::getX() const
{
    int x = 0, y = 0;
    if (backend) backend->getWindowPosition(x, y);
    return x;
}

int FlxWindow::getY() const
{
    int x = 0, y = 0;
    if (backend) backend->getWindowPosition(x, y);
    return y;
}

void FlxWindow::setX(int x)
{
    // The backend moves a window by both coordinates at once, so the current y is read first and
    // passed back unchanged; setY() does the same with x.
    if (!backend) return;
    int cx = 0, cy = 0;
    backend->getWindowPosition(cx, cy);
    backend->setWindowPosition(x, cy);
}

void FlxWindow::setY(int y)
{
    if (!backend) return;
    int cx = 0, cy = 0;
    backend->getWindowPosition(cx, cy);
    backend->setWindowPosition(cx, y);
}

int FlxWindow::getWidth() const
{
    int w = 0, h = 0;
    if (backend) backend->getWindowSize(w, h);
    return w;
}

int FlxWindow::getHeight() const
{
    int w = 0, h = 0;
    if (backend) backend->getWindowSize(w, h);
    return h;
}

void FlxWindow::resize(int w, int h)
{
    if (backend) backend->setWindowSize(w, h);
}

int FlxWindow::stageWidth() const
{
    int w = 0, h = 0;
    if (backend) backend->getDrawableSize(w, h);
    return w;
}

int FlxWindow::stageHeight() const
{
    int w = 0, h = 0;
    if (backend) backend->getDrawableSize(w, h);
    return h;
}

int FlxWindow::displayWidth() const
{
    int w = 0, h = 0;
    if (backend) backend->getDisplayMode(w, h);
    return w;
}

int FlxWindow::displayHeight() const
{
    int w = 0, h = 0;
    if (backend) backend->getDisplayMode(w, h);
    return h;
}

int FlxWindow::refreshRate() const
{
    // Both a null backend and a reported rate of 0 or less end up as 60, so callers can divide by
    // the result.
    int r = backend ? backend->refreshRate() : 0;
    return r > 0 ? r : 60;
}

bool FlxWindow::fullscreen() const
{
    return backend && backend->isFullscreen();
}

void FlxWindow::setFullscreen(bool on)
{
    if (backend) backend->setFullscreen(on);
}

void FlxWindow::alert(const std::string& message, const std::string& title)
{
    // The backend takes the title first, the reverse of this method's parameters.
    if (backend)
        backend->showMessageBox(title, message);
    else
        trace(title + ": " + message);
}
