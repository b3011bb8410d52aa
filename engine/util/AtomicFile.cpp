/*
 * Saves bytes through a temporary file that takes the target's place in one rename, with a shared
 * lambda to report a failed step.
 */
#include "util/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error)
{
    auto failed = [&](const char* step, const std::string& tmp) {
        if (error) *error = std::string(step) + " " + (tmp.empty() ? path : tmp) + ": " + std::strerror(errno);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        return false;
    };
    // Being in the target's directory keeps the rename within one file system; the process id
    // keeps two processes off each other's temporary file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot create", "");
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so done marks where the next call continues.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return failed("cannot write", tmp);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return failed("cannot sync", tmp);
    }
    if (::close(fd) != 0) return failed("cannot close", tmp);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return failed("cannot rename", tmp);
    return true;
}
