#pragma once

#include <functional>
#include <string>

// Process-level services: exit hooks, orderly exit, the fatal-error path.
class Sys
{
public:
    // Called (in the order added) with the exit code whenever the process ends through exit or
    // runGuarded, whatever the code.
    static int addExitHook(std::function<void(int)> hook);
    static void removeExitHook(int handle);
    // Runs the exit hooks once; later calls do nothing.
    static void runExitHooks(int code);
    // Runs the exit hooks, then ends the process with `code` at once (no static destructors).
    [[noreturn]] static void exit(int code);

    // Runs `body`; an exception that escapes it is shown in a message box titled "Error" with its
    // text ("null" when it carries none; headless: standard error) and gives -1. The exit hooks
    // run with the result before it is returned.
    static int runGuarded(const std::function<int()>& body);
    // The fatal-error report alone: message box (or standard error without a display).
    static void showFatalError(const std::string& message);

    // Hands the memory the C heap holds free back to the system. The heap keeps what a finished
    // state freed (a song's notes, images and sounds) for reuse otherwise, which over a long
    // session looks like growth. Costs a few milliseconds: for state switches, not frames.
    static void releaseFreeMemory();

    // Where the system gives huge pages only to memory that asks for them, starts the process
    // again (once, at the top of main, before any thread) with the C library asking for them for
    // its large blocks. Images and textures are tens of megabytes each, and touching them page by
    // page is most of what decoding and uploading them costs. Returns only when it did not restart.
    static void preferLargePages(char** argv);

    // When set, exit() calls this instead of ending the process (tests).
    static inline std::function<void(int)> exitOverride;
};
