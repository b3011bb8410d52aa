/*
 * Stands in for a window and input devices by storing settings, queueing pushed events and moving
 * a virtual clock.
 */
#include "platform/NullBackend.h"

#include "core/Log.h"

bool NullBackend::openWindow(const WindowConfig& config)
{
    window = config;
    full = config.fullscreen;
    // A negative position asks for centring; with no screen it reads back as 0.
    if (window.x < 0) window.x = 0;
    if (window.y < 0) window.y = 0;
    return true;
}

void NullBackend::push(const BackendEvent& e)
{
    queue.push_back(e);
    // Stamped at push, not at poll, so later clock movement does not change when the event
    // happened.
    if (queue.back().time < 0) queue.back().time = now;
}

void NullBackend::pollEvents(std::vector<BackendEvent>& out)
{
    // Events are moved out oldest first, leaving the queue empty.
    while (!queue.empty()) {
        out.push_back(std::move(queue.front()));
        queue.pop_front();
    }
}

void NullBackend::getWindowSize(int& w, int& h) const
{
    w = window.width;
    h = window.height;
}

void NullBackend::getDrawableSize(int& w, int& h) const
{
    w = window.width;
    h = window.height;
}

void NullBackend::getWindowPosition(int& x, int& y) const
{
    x = window.x;
    y = window.y;
}

void NullBackend::setWindowPosition(int x, int y)
{
    window.x = x;
    window.y = y;
}

void NullBackend::setWindowSize(int w, int h)
{
    // Each dimension is checked alone, so (0, 600) changes the height and keeps the width.
    if (w > 0) window.width = w;
    if (h > 0) window.height = h;
}

void NullBackend::getDisplayMode(int& w, int& h) const
{
    w = 1920;
    h = 1080;
}

void NullBackend::sleepSeconds(double s)
{
    if (s > 0) now += s;
}

void NullBackend::showMessageBox(const std::string& title, const std::string& message)
{
    trace(title + ": " + message);
}

std::unique_ptr<Backend> createNullBackend()
{
    return std::make_unique<NullBackend>();
}
