#include "core/FlxGame.h"

#include "graphics/FPS.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "core/Sys.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "platform/Backend.h"
#include "tween/FlxTweenManager.h"

FlxGame::FlxGame(int gameWidth, int gameHeight, FlxState* initialState, double z, int updateFramerate,
                 int drawFramerate, bool, bool startFullscreen, Backend* backend)
    : width(gameWidth > 0 ? gameWidth : 1280), height(gameHeight > 0 ? gameHeight : 720),
      gameZoom(z > 0 ? z : 1), updateRate(updateFramerate > 0 ? updateFramerate : 120),
      fpsCap(drawFramerate > 0 ? drawFramerate : 120), platform(backend ? backend : FlxG::backend)
{
    if (!platform) {
        ownedBackend = createNullBackend();
        platform = ownedBackend.get();
        platform->openWindow(WindowConfig{});
    }
    if (!FlxG::backend) {
        FlxG::backend = platform;
        setGlobalBackend = true;
    }
    FlxG::game = this;
    FlxG::width = width;
    FlxG::height = height;
    FlxG::window.attach(platform);
    FlxG::window.setFocused(true);
    if (startFullscreen) platform->setFullscreen(true);
    FlxRenderer::init(platform->hasGL());
    rendererReady = true;
    FlxG::sound.init(*platform);
    FlxG::cameras.reset();
    requested.reset(initialState);
    requestTime = 0;
    requestAllowed = true;
}

FlxGame::~FlxGame()
{
    if (current) {
        current->destroy();
        current.reset();
    }
    requested.reset();
    discarded.clear();
    FlxG::state = nullptr;
    FlxTweenManager::globalManager().clear();
    FlxTimerManager::globalManager().clear();
    // Cameras go with the game, not at process exit (when the statics they touch may be gone).
    while (!FlxG::cameras.list.empty()) FlxG::cameras.remove(FlxG::cameras.list.back(), true);
    FlxCamera::defaultCameras.clear();
    FlxG::camera = nullptr;
    FlxG::sound.shutdown(*platform);
    FlxG::bitmap.cancelPreloads();
    if (rendererReady) FlxRenderer::shutdown();
    if (FlxG::game == this) FlxG::game = nullptr;
    if (setGlobalBackend && FlxG::backend == platform) FlxG::backend = nullptr;
    FlxG::window.attach(FlxG::backend);
}

void FlxGame::setFPSCap(double cap)
{
    fpsCap = cap;
}

void FlxGame::requestSwitch(FlxState* next)
{
    if (!next) return;
    // The earlier request loses; it was never created, but its maker may still hold a pointer
    // for the rest of this frame, so it is deleted at the next switch.
    if (requested) discarded.push_back(std::move(requested));
    requested.reset(next);
    requestTime = clock;
    next->switchRequested();
    requestAllowed = !current || current->switchTo(next);
}

void FlxGame::allowPendingSwitch()
{
    if (requested) requestAllowed = true;
}

void FlxGame::applyPendingSwitch()
{
    if (requested && requestAllowed) switchNow();
}

void FlxGame::switchNow()
{
    std::unique_ptr<FlxState> next = std::move(requested);
    requestAllowed = false;
    requestTime = -1;
    if (current) {
        current->destroy();
        current.reset();
    }
    discarded.clear();
    FlxG::state = nullptr;
    FlxTweenManager::globalManager().clear();
    FlxTimerManager::globalManager().clear();
    FlxG::sound.destroySounds(false);
    FlxG::cameras.reset();
    // Input is left as it is: a key held across the switch stays held.
    current = std::move(next);
    FlxG::state = current.get();
    {
        // No file changes while the state builds itself.
        FlxGraphic::StampMemo memo;
        // Unused graphics go once the new state is built, so that what it asks for again (the
        // same song after a restart, a solid colour made anew) is the one already made and
        // uploaded; those whose file has changed go first, to be read afresh.
        FlxG::bitmap.clearUnused(true);
        current->ensureCreated();
    }
    FlxG::bitmap.clearUnused();
    Sys::releaseFreeMemory();
}

void FlxGame::step(double elapsed)
{
    FlxG::elapsed = elapsed;
    applyPendingSwitch();
    if (!current) return;
    FlxG::keys.update();
    FlxG::gamepads.update();
    FlxG::mouse.update();
    FlxG::sound.update(elapsed);
    FlxTimerManager::globalManager().update(elapsed);
    FlxTweenManager::globalManager().update(elapsed);
    current->tryUpdate(elapsed);
    FlxG::cameras.update(elapsed);
}

void FlxGame::draw()
{
    int dw = 0, dh = 0;
    platform->getDrawableSize(dw, dh);
    FlxRenderer::beginFrame(dw, dh);
    FlxG::cameras.beginDraw();
    if (current) current->draw();
    FlxG::cameras.endDraw();
    FlxG::sound.soundTray.draw();
    FlxRenderer::endFrame();
}

void FlxGame::handleEvent(const BackendEvent& e)
{
    using T = BackendEvent::Type;
    switch (e.type) {
    case T::KeyDown:
        FlxG::keys.handleKeyDown(e.code, e.charCode, e.repeat, e.time);
        FlxG::stage.dispatchKeyDown({e.code, e.charCode, e.repeat, e.time});
        break;
    case T::KeyUp:
        FlxG::keys.handleKeyUp(e.code, e.charCode);
        FlxG::stage.dispatchKeyUp({e.code, e.charCode, false, e.time});
        break;
    case T::TextInput:
        FlxG::stage.textInput.dispatch(e.text);
        break;
    case T::MouseMove:
        FlxG::mouse.handleMove(e.x, e.y);
        break;
    case T::MouseDown:
    case T::MouseUp:
        FlxG::mouse.handleButton(e.button, e.type == T::MouseDown);
        break;
    case T::MouseWheel:
        FlxG::mouse.handleWheel(e.wheel);
        break;
    case T::PadAdded:
        FlxG::gamepads.handleConnect(e.padInstance, e.text);
        break;
    case T::PadRemoved:
        FlxG::gamepads.handleDisconnect(e.padInstance);
        break;
    case T::PadButtonDown:
    case T::PadButtonUp:
        FlxG::gamepads.handleButton(e.padInstance, e.code, e.type == T::PadButtonDown, e.time);
        break;
    case T::PadAxis:
        FlxG::gamepads.handleAxis(e.padInstance, e.code, e.value, e.time);
        break;
    case T::FocusLost:
        if (!hasFocus) break;
        hasFocus = false;
        FlxG::window.setFocused(false);
        if (FlxG::autoPause) {
            FlxG::sound.onFocusLost();
            FlxG::keys.reset();
        }
        if (current) current->onFocusLost();
        FlxG::window.onFocusOut.dispatch();
        break;
    case T::FocusGained:
        if (hasFocus) break;
        hasFocus = true;
        FlxG::window.setFocused(true);
        // No catch-up for the time spent away.
        accumulator = 0;
        if (FlxG::autoPause) FlxG::sound.onFocusGained();
        if (current) current->onFocusGained();
        FlxG::window.onFocusIn.dispatch();
        break;
    case T::Resized:
        if (current) current->onResize(e.width, e.height);
        break;
    case T::AudioLost:
        FlxG::sound.onDeviceLost(*platform);
        break;
    case T::Quit:
        quitting = true;
        break;
    }
}

void FlxGame::pumpEvents()
{
    const size_t from = pendingEvents.size();
    platform->pollEvents(pendingEvents);
    // The clock is read only for an event its backend left unstamped.
    double now = -1;
    for (size_t i = from; i < pendingEvents.size(); ++i)
        if (pendingEvents[i].time < 0) pendingEvents[i].time = now >= 0 ? now : (now = platform->nowSeconds());
}

void FlxGame::frame(double realDelta)
{
    if (realDelta < 0) realDelta = 0;
    frameStarted = platform->nowSeconds();
    pumpEvents();
    std::vector<BackendEvent> events;
    events.swap(pendingEvents);
    for (const BackendEvent& e : events) handleEvent(e);

    clock += realDelta;
    ticks = static_cast<int64_t>(std::floor(clock * 1000 + 1e-6));
    if (!hasFocus && FlxG::autoPause) return;

    if (FlxG::fixedTimestep) {
        const double stepTime = 1.0 / updateRate;
        accumulator = std::min(accumulator + realDelta, FlxG::maxElapsed);
        // The tolerance keeps sums of exact frame times (1/60 = 2 steps) from losing a step.
        while (accumulator >= stepTime - 1e-9) {
            step(stepTime);
            accumulator = std::max(0.0, accumulator - stepTime);
        }
    } else {
        step(std::min(realDelta, FlxG::maxElapsed));
    }
    // Input that came during the update is stamped now rather than after the draw.
    pumpEvents();
    draw();
    // The counter counts drawn frames, on the same clock as the game (virtual when headless).
    FPS::tickAll(realDelta);
    platform->swapWindow();
    pumpEvents();
}

void FlxGame::requestQuit(int code)
{
    exitCode = code;
    quitting = true;
}

int FlxGame::run()
{
    double last = platform->nowSeconds();
    double next = last;
    while (!quitting) {
        double now = platform->nowSeconds();
        frame(now - last);
        last = now;
        // A cap of 0 or less (not set) paces to the display.
        double cap = fpsCap > 0 ? fpsCap : platform->refreshRate();
        double period = 1.0 / std::max(1.0, cap);
        next += period;
        double after = platform->nowSeconds();
        if (next < after - period) next = after;  // fell behind: do not try to catch up
        // Wait for the next frame reading input, so that each press is stamped when it came.
        for (double left = next - after; left > 0 && !quitting; left = next - platform->nowSeconds()) {
            platform->waitEvents(left);
            pumpEvents();
        }
    }
    return exitCode;
}
