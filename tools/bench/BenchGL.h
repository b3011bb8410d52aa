#pragma once

// What the GL benchmarks share: a millisecond stopwatch and an offscreen window with the
// renderer started on it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "graphics/FlxRenderer.h"
#include "platform/Backend.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Opens `config` on SDL's offscreen driver and starts the renderer on it. Null where no GL
// context can be had (said on stdout, under the benchmark's `name`); the caller keeps the
// backend for as long as it draws.
inline std::unique_ptr<Backend> openOffscreenGL(const char* name, const WindowConfig& config)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    if (!backend->openWindow(config) || !backend->hasGL()) {
        std::printf("%s: no GL context (offscreen driver missing?)\n", name);
        return nullptr;
    }
    FlxRenderer::init(true);
    if (!FlxRenderer::hasGL()) return nullptr;
    return backend;
}

}  // namespace bench
