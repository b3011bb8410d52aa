/*
 * Wraps the POSIX file calls for reading, replacing, listing and removing files, and turns their
 * failures into FileSystemError or a plain false. The text, byte and empty-file writers all end in
 * writeAtomically, which fills a temporary file, syncs it, renames it over the target and then
 * syncs the folder. Both byte readers pull their data through readSome, which retries interrupted
 * reads and closes the descriptor itself before raising. Nothing is kept between calls, so errno
 * has to be picked up right after the call that set it.
 */
#include "util/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {

namespace {

// Takes the error number as an argument because callers often close or unlink first, and either
// call may overwrite errno.
[[noreturn]] void fail(const std::string& what, const std::string& path, int err)
{
    throw FileSystemError(what + " \"" + path + "\": " + std::strerror(err));
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can be
// opened as a folder in each case.
std::string parentOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a finished rename durable; failures here only weaken durability, so they are ignored.
void syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void writeAtomically(const std::string& path, const char* data, size_t size)
{
    // Beside the target, so that the rename normally stays within one file system; rename cannot
    // move a file across two.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("Could not write", path, errno);
    size_t done = 0;
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next round sends 6 from data
    // + 4. An interrupted call wrote nothing and is repeated at the same offset.
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            fail("Could not write", path, err);
        }
        done += static_cast<size_t>(n);
    }
    // Must come before the rename, or a crash could leave the target's name on contents that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail("Could not write", path, err);
    }
    // Closing can still report a delayed write error, and at this point the old target is
    // untouched.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail("Could not write", path, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail("Could not write", path, err);
    }
    syncDirectory(parentOf(path));
}

}  // namespace

bool exists(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link whose target is gone counts as absent.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> readDirectory(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) fail("Could not read folder", path, errno);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir returns entries in no set order.
    std::sort(names.begin(), names.end());  // std::string compares bytes (as unsigned char)
    return names;
}

namespace {

// Reads up to `size` bytes, 0 at the end of the file; on an error closes it and raises.
size_t readSome(int fd, const std::string& path, uint8_t* into, size_t size)
{
    for (;;) {
        ssize_t n = ::read(fd, into, size);
        if (n >= 0) return size_t(n);
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        // The descriptor is already closed when this raises, so callers must not close it again.
        fail("Could not read", path, err);
    }
}

}  // namespace

std::vector<uint8_t> readBytes(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("Could not read", path, errno);
    struct stat st;
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail("Could not read", path, EISDIR);
    }
    std::vector<uint8_t> bytes;
    // Reads on until 0 instead of relying on st_size, because some files, such as those under
    // /proc, report size 0 yet hold data.
    uint8_t buffer[65536];
    while (size_t n = readSome(fd, path, buffer, sizeof buffer)) bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

std::vector<uint8_t> readRegularFile(const std::string& path, size_t maxBytes)
{
    // Not blocking: opening a pipe would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) fail("Could not read", path, errno);
    struct stat st;
    // Asks about the open descriptor, not the path, so the check and the reads concern the same
    // file even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileSystemError("Could not read \"" + path + "\": not a regular file");
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        throw FileSystemError("Could not read \"" + path + "\": larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    // A file that grows while it is read is cut at the size it had.
    while (done < bytes.size()) {
        const size_t n = readSome(fd, path, bytes.data() + done, bytes.size() - done);
        // The file shrank after its size was taken; the resize below drops the unfilled tail.
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> pathInside(const std::string& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    if (name.empty() || fs::path(name).is_absolute()) return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
    if (ec) return std::nullopt;
    // The weak form resolves the part of the path that exists and accepts a missing rest, so a
    // file about to be created can be checked too.
    const fs::path target = fs::weakly_canonical(base / name, ec);
    if (ec) return std::nullopt;
    const fs::path rel = target.lexically_relative(base);
    // Works on whole path components. For the folder "charts", "../x" gives a path starting with
    // ".." and is refused, "a/.." gives "." (the folder itself) and is refused, and "a/../b" gives
    // "b" and passes.
    if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
    return (folder.empty() ? std::string() : folder + "/") + name;
}

std::string readText(const std::string& path)
{
    std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, std::string_view text)
{
    writeAtomically(path, text.data(), text.size());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    writeAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void createEmptyFile(const std::string& path)
{
    writeAtomically(path, "", 0);
}

void createDirectory(const std::string& path)
{
    if (path.empty()) return;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each round takes a longer prefix: "a/b/c" yields "a", "a/b", "a/b/c". Searching from pos
        // + 1 steps over a leading slash, and the last round has pos at npos, which makes substr
        // return the whole path.
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || part == "." || isDirectory(part)) continue;
        // EEXIST is let through because another process may have just made the folder; the next
        // check catches a plain file of that name.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) fail("Could not create folder", part, errno);
        if (!isDirectory(part)) fail("Could not create folder", part, ENOTDIR);
    }
}

void rename(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0) throw FileSystemError("Could not rename");
}

bool deleteFile(const std::string& path)
{
    // isDirectory follows links, so a link to a folder is left in place and the answer is false.
    return !isDirectory(path) && ::unlink(path.c_str()) == 0;
}

std::string cwd()
{
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too small, so it doubles (4096, then 8192). Any other
        // failure gives "./", which still works as a prefix for relative paths.
        if (errno != ERANGE) return "./";
        buffer.resize(buffer.size() * 2);
    }
    std::string dir = buffer.data();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace FileSystem
