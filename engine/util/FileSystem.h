#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// File-system helpers. Relative paths are relative to the process's working directory; names are
// case-sensitive.
//
// Failures of the reading, writing and renaming helpers raise FileSystemError with a message that
// names the path and the reason; the queries (exists, isDirectory) just answer false.
namespace FileSystem {

class FileSystemError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file or a folder is there.
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Entry names of a folder (no "." or ".."), sorted by their bytes, so every machine lists them in
// the same order.
std::vector<std::string> readDirectory(const std::string& path);
std::string readText(const std::string& path);
std::vector<uint8_t> readBytes(const std::string& path);
// The bytes of a regular file of at most `maxBytes`; anything else (a folder, a device, a pipe,
// a larger file) raises FileSystemError without reading it and without waiting for a writer.
std::vector<uint8_t> readRegularFile(const std::string& path, size_t maxBytes);
// Replaces the file atomically: the text goes to a temporary file beside it, is synced to disk,
// then renamed over the target. A crash leaves either the old file or the new one, never half.
void writeText(const std::string& path, std::string_view text);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Creates the file empty (emptying it when it exists).
void createEmptyFile(const std::string& path);
// Creates the folder and any missing parents; an existing folder is fine.
void createDirectory(const std::string& path);
// Renames, replacing an existing target file. On failure raises FileSystemError whose message is
// exactly "Could not rename".
void rename(const std::string& from, const std::string& to);
// Deletes a file; false when there was none or it could not be deleted.
bool deleteFile(const std::string& path);
// `folder` + "/" + `name` when that path stays inside the folder (links followed, ".." resolved),
// none when it leads out of it or `name` is absolute or empty.
std::optional<std::string> pathInside(const std::string& folder, const std::string& name);
// The working directory, ending in "/".
std::string cwd();

}  // namespace FileSystem
