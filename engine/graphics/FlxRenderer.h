#pragma once

// The drawing device the frame loop brackets each frame with. Without a GL context (the null
// backend) every call is a no-op. (Being built: see graphics/ owner.)
class FlxRenderer
{
public:
    // Called once the window (and GL context, if any) is open.
    static void init(bool hasGL) { (void)hasGL; }
    static void shutdown() {}
    // drawable size in pixels
    static void beginFrame(int drawableWidth, int drawableHeight) { (void)drawableWidth; (void)drawableHeight; }
    static void endFrame() {}
    // Reads the last drawn frame back and writes it as a PNG; false without GL or on failure.
    static bool saveScreenshot(const char* path) { (void)path; return false; }
};
