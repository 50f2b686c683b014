#include "common/fileio.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ym {

Status readWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Status::failure(path + ": cannot open: " + std::strerror(errno));
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n > 0) {
            if (data.size() + n > maxBytes) {
                std::fclose(f);
                return Status::failure(path + ": file is too large (over " + std::to_string(maxBytes) + " bytes)");
            }
            data.insert(data.end(), chunk, chunk + n);
        }
        if (n < sizeof chunk) break;
    }
    bool bad = std::ferror(f);
    int err = errno;
    std::fclose(f);
    if (bad) return Status::failure(path + ": read error: " + std::strerror(err));
    out.swap(data);
    return Status::success();
}

Status writeFileAtomic(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".tmp-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return Status::failure(path + ": cannot create file: " + std::strerror(errno));
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(name.data());
            return Status::failure(path + ": write error: " + std::strerror(err));
        }
        p += n;
        left -= size_t(n);
    }
    // Files are ordinary user documents: readable by others as a plain create would be.
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(name.data());
        return Status::failure(path + ": write error: " + std::strerror(err));
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(name.data());
        return Status::failure(path + ": cannot replace file: " + std::strerror(err));
    }
    return Status::success();
}

}  // namespace ym
