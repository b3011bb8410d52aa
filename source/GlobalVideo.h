#pragma once

class WebmHandler;

// The one current video handler (none until video playback exists).
class GlobalVideo
{
public:
    static WebmHandler* get() { return current; }
    static void setWebm(WebmHandler* handler) { current = handler; }
    static bool isWebm() { return current != nullptr; }

private:
    static inline WebmHandler* current = nullptr;
};
