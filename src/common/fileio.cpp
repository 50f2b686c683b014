#include "common/fileio.h"

#include "common/safe_write.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ym {

namespace {

// What a path names when it is not a regular file, for the message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

Status readWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    // Opened without blocking: a named pipe with no writer (or a device)
    // would otherwise hold the open for ever before the check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Status::failure(path + ": cannot open: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Status::failure(path + ": cannot open: " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure(path + ": is " + std::string(kindOf(st.st_mode)) + ", not a file that can be read");
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return Status::failure(path + ": file is too large (over " + std::to_string(maxBytes) + " bytes)");
    }
    std::vector<uint8_t> data;
    data.reserve(size_t(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Status::failure(path + ": read error: " + std::strerror(err));
        }
        if (n == 0) break;
        // The size can grow while we read: the limit holds for what was read.
        if (data.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return Status::failure(path + ": file is too large (over " + std::to_string(maxBytes) + " bytes)");
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    out.swap(data);
    return Status::success();
}

Status writeFileAtomic(const std::string& path, const void* data, size_t size) {
    return writeFileSafely(path, data, size);
}

}  // namespace ym
