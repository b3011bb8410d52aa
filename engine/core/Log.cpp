#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gTraceMutex;
TraceCapture* gCapture = nullptr;
}  // namespace

void trace(std::string_view text, std::source_location where)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    bool echo = true;
    if (gCapture) {
        gCapture->lines.emplace_back(text);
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

TraceCapture::TraceCapture()
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    previous = gCapture;
    gCapture = this;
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
