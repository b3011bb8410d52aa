#include "core/Sys.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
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

void Sys::preferLargePages(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    constexpr const char* tunable = "glibc.malloc.hugetlb=1";
    const char* current = std::getenv("GLIBC_TUNABLES");
    // Already asked (or asked otherwise by whoever started us): nothing to do.
    if (current && std::strstr(current, "glibc.malloc.hugetlb")) return;
    std::ifstream policy("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(policy, modes);
    if (modes.find("[madvise]") == std::string::npos) return;
    const std::string value = current && *current ? std::string(current) + ":" + tunable : std::string(tunable);
    // By its own path, not /proc/self/exe, which would rename the process "exe".
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    self[length] = '\0';
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    execv(self, argv);
    // The restart failed: go on as we are, and leave the setting to no child.
    if (current) setenv("GLIBC_TUNABLES", current, 1);
    else unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}
