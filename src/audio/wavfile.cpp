#include "audio/wavfile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ym {

namespace {
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
// Buffered appends are written out in pieces of about this size.
constexpr size_t pendingLimit = 1 << 16;
// The RIFF sizes are 32-bit: stop before they would overflow.
constexpr uint64_t maxDataBytes = 0xFFFFFFFFull - 36;
}  // namespace

std::array<uint8_t, 44> makeWavHeader(uint32_t rate, uint32_t dataBytes, uint32_t channels) {
    std::array<uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], dataBytes + 36);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], uint16_t(channels));
    put32(&h[24], rate);
    put32(&h[28], rate * 2 * channels);
    put16(&h[32], uint16_t(2 * channels));
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

WavWriter::~WavWriter() { abandon(); }

bool WavWriter::writeAll(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool WavWriter::flushPending() {
    if (pending_.empty()) return true;
    bool ok = writeAll(pending_.data(), pending_.size());
    if (ok) committed_ += uint32_t(pending_.size());
    pending_.clear();
    return ok;
}

Status WavWriter::open(const std::string& path, uint32_t rate, bool viaTemporary, uint32_t channels) {
    abandon();
    path_ = path;
    committed_ = 0;
    pending_.clear();
    viaSafe_ = viaTemporary;
    if (viaTemporary) {
        if (Status st = safe_.open(path); !st) return st;
        fd_ = safe_.fd();
        seekable_ = safe_.seekable();
        pending_.reserve(pendingLimit + 8192);
    } else {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return Status::failure(path + ": cannot create file: " + std::strerror(errno));
        struct stat st {};
        seekable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    }
    // A stream's header is final at once; a file's is corrected by finish().
    auto header = makeWavHeader(rate, viaTemporary && !seekable_ ? wavStreamDataBytes : wavPlaceholderBytes, channels);
    if (!writeAll(header.data(), header.size())) {
        std::string why = std::strerror(errno);
        abandon();
        return Status::failure(path + ": write error: " + why);
    }
    return Status::success();
}

Status WavWriter::append(const int16_t* samples, uint32_t count) {
    if (fd_ < 0) return Status::failure(path_ + ": file is not open");
    // Samples are little-endian in the file, as they are in memory here.
    static_assert(std::endian::native == std::endian::little);
    const size_t bytes = size_t(count) * 2;
    if (uint64_t(dataBytes()) + bytes > maxDataBytes) return Status::failure(path_ + ": file too large for WAV");
    if (viaSafe_) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(samples);
        pending_.insert(pending_.end(), p, p + bytes);
        if (pending_.size() >= pendingLimit && !flushPending())
            return Status::failure(path_ + ": write error: " + std::strerror(errno));
        return Status::success();
    }
    if (!writeAll(samples, bytes)) return Status::failure(path_ + ": write error: " + std::strerror(errno));
    committed_ += uint32_t(bytes);
    return Status::success();
}

Status WavWriter::finish() {
    if (fd_ < 0) return Status::failure(path_ + ": file is not open");
    bool ok = flushPending();
    std::string why = ok ? "" : std::strerror(errno);
    if (seekable_) {
        // Cut off a partly written append, then put the true sizes into the
        // header (its bytes already exist on disk, so this needs no new space).
        if (::ftruncate(fd_, off_t(44) + off_t(committed_)) != 0 && ok) {
            ok = false;
            why = std::strerror(errno);
        }
        uint8_t sizes[4];
        put32(sizes, committed_ + 36);
        bool header = ::pwrite(fd_, sizes, 4, 4) == 4;
        put32(sizes, committed_);
        header = header && ::pwrite(fd_, sizes, 4, 40) == 4;
        if (!header && ok) {
            ok = false;
            why = std::strerror(errno);
        }
    }
    if (viaSafe_) {
        fd_ = -1;
        viaSafe_ = false;
        if (!ok) {
            safe_.abandon();
            return Status::failure(path_ + ": write error: " + why);
        }
        return safe_.commit();
    }
    if (::close(fd_) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    fd_ = -1;
    return ok ? Status::success() : Status::failure(path_ + ": write error: " + why);
}

void WavWriter::abandon() {
    if (viaSafe_) safe_.abandon();
    else if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    viaSafe_ = false;
    pending_.clear();
}

}  // namespace ym
