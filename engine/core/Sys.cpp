#include "core/Sys.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "core/FlxG.h"
#include "platform/Backend.h"

namespace {
struct Hook
{
    int id;
    std::function<void(int)> fn;
};
std::vector<Hook>& hooks()
{
    static std::vector<Hook> list;
    return list;
}
int lastHook = 0;
bool hooksRan = false;
}  // namespace

int Sys::addExitHook(std::function<void(int)> hook)
{
    hooks().push_back({++lastHook, std::move(hook)});
    hooksRan = false;
    return lastHook;
}

void Sys::removeExitHook(int handle)
{
    std::erase_if(hooks(), [handle](const Hook& h) { return h.id == handle; });
}

void Sys::runExitHooks(int code)
{
    if (hooksRan) return;
    hooksRan = true;
    std::vector<Hook> list = hooks();
    for (auto& h : list)
        if (h.fn) h.fn(code);
}

void Sys::exit(int code)
{
    runExitHooks(code);
    if (exitOverride) {
        exitOverride(code);
        // The override is for tests that catch the exit; if it returns, end anyway.
    }
    std::fflush(nullptr);
    // Everything that must happen at exit is an exit hook; skipping static destructors keeps
    // objects that live on (the game, its cameras and sounds) from being torn down in an
    // arbitrary order while the process ends.
    std::_Exit(code);
}

void Sys::showFatalError(const std::string& message)
{
    if (FlxG::backend)
        FlxG::backend->showMessageBox("Error", message);
    else
        showSystemMessageBox("Error", message);
}

int Sys::runGuarded(const std::function<int()>& body)
{
    int code = 0;
    try {
        code = body();
    } catch (const std::exception& e) {
        std::string text = e.what();
        showFatalError(text.empty() ? "null" : text);
        code = -1;
    } catch (...) {
        showFatalError("null");
        code = -1;
    }
    runExitHooks(code);
    return code;
}

void Sys::releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
