#include "audio/wavfile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace ym {

namespace {
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
}  // namespace

std::array<uint8_t, 44> makeWavHeader(uint32_t rate, uint32_t dataBytes) {
    std::array<uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], dataBytes + 36);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], 1);  // mono
    put32(&h[24], rate);
    put32(&h[28], rate * 2);
    put16(&h[32], 2);
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

WavWriter::~WavWriter() { abandon(); }

Status WavWriter::open(const std::string& path, uint32_t rate, bool viaTemporary) {
    abandon();
    path_ = path;
    dataBytes_ = 0;
    if (viaTemporary) {
        std::vector<char> name(path.begin(), path.end());
        const char suffix[] = ".tmp-XXXXXX";
        name.insert(name.end(), suffix, suffix + sizeof suffix);
        int fd = mkstemp(name.data());
        if (fd < 0) return Status::failure(path + ": cannot create file: " + std::strerror(errno));
        tempPath_ = name.data();
        file_ = fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            ::unlink(tempPath_.c_str());
            tempPath_.clear();
            return Status::failure(path + ": cannot create file");
        }
    } else {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) return Status::failure(path + ": cannot create file: " + std::strerror(errno));
    }
    auto header = makeWavHeader(rate, wavPlaceholderBytes);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        abandon();
        return Status::failure(path + ": write error");
    }
    return Status::success();
}

Status WavWriter::append(const int16_t* samples, uint32_t count) {
    if (!file_) return Status::failure(path_ + ": file is not open");
    // Samples are little-endian in the file, as they are in memory here.
    static_assert(std::endian::native == std::endian::little);
    if (std::fwrite(samples, 2, count, file_) != count)
        return Status::failure(path_ + ": write error: " + std::strerror(errno));
    dataBytes_ += count * 2;
    return Status::success();
}

Status WavWriter::finish() {
    if (!file_) return Status::failure(path_ + ": file is not open");
    uint8_t sizes[4];
    bool ok = std::fflush(file_) == 0;
    put32(sizes, dataBytes_ + 36);
    ok = ok && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4;
    put32(sizes, dataBytes_);
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4;
    ok = ok && std::fflush(file_) == 0;
    if (!tempPath_.empty()) ok = ok && ::fsync(fileno(file_)) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!tempPath_.empty()) {
        if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0) ok = false;
        if (!ok) ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    return ok ? Status::success() : Status::failure(path_ + ": write error");
}

void WavWriter::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

}  // namespace ym
