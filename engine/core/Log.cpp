/*
 * Writes trace lines to stderr with their source file and line, and hands them to the innermost
 * active capture, which can turn the echo off. Captures form a stack through `previous`, so they
 * must be destroyed in reverse order of creation.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gTraceMutex;
TraceCapture* gCapture = nullptr;
}  // namespace

void trace(std::string_view text, std::source_location where)
{
    // Held through capture and printing, so lines from different threads do not mix. As the mutex
    // is not recursive, add() must not call trace().
    std::lock_guard<std::mutex> lock(gTraceMutex);
    bool echo = true;
    if (gCapture) {
        gCapture->add(text);
        echo = gCapture->echo;
    }
    if (echo) {
        std::string_view file = where.file_name();
        auto slash = file.find_last_of('/');
        if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
        std::fprintf(stderr, "%.*s:%u: %.*s\n", static_cast<int>(file.size()), file.data(),
                     static_cast<unsigned>(where.line()), static_cast<int>(text.size()), text.data());
    }
}

TraceCapture::TraceCapture() : TraceCapture(std::optional<Limit>()) {}

TraceCapture::TraceCapture(Limit bound) : TraceCapture(std::optional<Limit>(bound)) {}

TraceCapture::TraceCapture(std::optional<Limit> bound) : limit(bound)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    previous = gCapture;
    gCapture = this;
}

void TraceCapture::add(std::string_view text)
{
    if (!limit) {
        lines.emplace_back(text);
        return;
    }
    // The cut is counted in bytes.
    text = text.substr(0, limit->lineBytes);
    if (lines.size() < limit->head) {
        lines.emplace_back(text);
        return;
    }
    // After the head: the count line (once something was left out), then the latest lines.
    const size_t latest = lines.size() - limit->head - (droppedLines > 0 ? 1 : 0);
    if (latest < 2 * limit->tail) {
        lines.emplace_back(text);
        return;
    }
    // Full: the older half of the latest lines goes at once.
    const size_t gone = limit->tail > 0 ? limit->tail : 1;
    if (droppedLines == 0) {
        lines.insert(lines.begin() + std::ptrdiff_t(limit->head), std::string());
    }
    const auto first = lines.begin() + std::ptrdiff_t(limit->head + 1);
    if (limit->tail > 0) {
        lines.erase(first, first + std::ptrdiff_t(gone));
        lines.emplace_back(text);
    }
    droppedLines += gone;
    lines[limit->head] = "... " + std::to_string(droppedLines) + " trace lines left out ...";
}

TraceCapture::~TraceCapture()
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gCapture = previous;
}

bool TraceCapture::contains(std::string_view fragment) const
{
    for (auto& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
