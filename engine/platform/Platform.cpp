/*
 * Handles backend start-up and launching other programs. Command-line window options are merged
 * into the config before the SDL backend tries to open a window, and the null backend takes over
 * with the same config if that fails. Launched programs are waited for on a detached thread, so
 * the caller carries on at once.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/Log.h"
#include "platform/Backend.h"

extern char** environ;

namespace {
bool parseInt(std::string_view text, int& out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    // The whole text must be consumed, so "12px" fails although from_chars reads 12 from it.
    return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

void applyWindowOptions(int argc, const char* const* argv, WindowConfig& config)
{
    static constexpr std::string_view prefix = "--window-";
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string_view arg = argv[i];
        if (arg.substr(0, prefix.size()) != prefix) continue;
        arg.remove_prefix(prefix.size());
        auto eq = arg.find('=');
        // Without "=", eq is npos and substr takes the whole remainder as the name.
        std::string_view name = arg.substr(0, eq);
        // A flag without a value means on.
        std::string_view value = eq == std::string_view::npos ? std::string_view("1") : arg.substr(eq + 1);
        int n = 0;
        bool ok = parseInt(value, n);
        int* number = nullptr;
        bool* flag = nullptr;
        if (name == "width") number = &config.width;
        else if (name == "height") number = &config.height;
        else if (name == "x") number = &config.x;
        else if (name == "y") number = &config.y;
        else if (name == "fullscreen") flag = &config.fullscreen;
        else if (name == "resizable") flag = &config.resizable;
        else if (name == "borderless") flag = &config.borderless;
        else if (name == "vsync") flag = &config.vsync;
        else {
            trace("Unknown window option ignored: " + std::string(argv[i]));
            continue;
        }
        // Width and height must be above 0, while x and y accept negatives, which ask for
        // centring. A rejected value leaves the config as it was.
        if (number && ok && ((&config.width != number && &config.height != number) || n > 0)) {
            *number = n;
        } else if (flag && ok && (n == 0 || n == 1)) {
            *flag = n == 1;
        } else {
            trace("Bad window option value ignored: " + std::string(argv[i]));
        }
    }
}

bool spawnDetached(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null entry. The pointers borrow the
    // caller's strings, which outlive the call.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error number, so rc is what strerror needs here, not errno.
        trace("Could not start " + program + ": " + std::strerror(rc));
        return false;
    }
    // Reap it on the side so no zombie is left and no frame waits for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::unique_ptr<Backend> openPlatformWindow(int argc, const char* const* argv, WindowConfig config)
{
    applyWindowOptions(argc, argv, config);
    std::unique_ptr<Backend> backend = createSdlBackend();
    if (backend->openWindow(config)) return backend;
    trace("No window could be opened; running without one");
    // The assignment destroys the SDL backend, whose destructor shuts SDL down.
    backend = createNullBackend();
    backend->openWindow(config);
    return backend;
}
