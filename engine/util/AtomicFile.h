#pragma once

#include <string>
#include <string_view>

// Writes a whole file so that a reader sees either the old file or the complete new one: the
// bytes go to a temporary file beside it, are synced, and the temporary file is renamed over the
// target. On failure the target is untouched, the temporary file removed, and false returned with
// the reason in `error` (when given).
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
