// 16-bit PCM WAV files (mono or stereo): the 44-byte header and an appending writer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/safe_write.h"
#include "common/status.h"

namespace ym {

// Size fields written before the true sizes are known.
inline constexpr uint32_t wavPlaceholderBytes = 65535;
// The data size of a WAV streamed into a pipe, whose length is never known:
// the largest the RIFF size allows, read as "until the stream ends".
inline constexpr uint32_t wavStreamDataBytes = 0xFFFFFFFFu - 36;

std::array<uint8_t, 44> makeWavHeader(uint32_t rate, uint32_t dataBytes, uint32_t channels = 1);

// Writes a WAV file piece by piece. With `viaTemporary` the data goes
// through a SafeWriter (buffered): a temporary file that takes the target's
// place only in finish(), so an interrupted write never leaves a half-written
// file under the real name; a named pipe or a device is streamed into, its
// header saying "as long as the stream". Without it every append goes
// straight to the file, and after a failed append finish() still leaves a
// valid file holding the appends that succeeded.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // `channels` (1 or 2) interleaved values a sample.
    Status open(const std::string& path, uint32_t rate, bool viaTemporary, uint32_t channels = 1);
    Status append(const int16_t* samples, uint32_t count);
    // Writes the true sizes into the header and closes (and renames) the file.
    Status finish();
    // Drops the file: a temporary one is removed, a direct one is closed as is.
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    // Sample bytes appended so far (after a failed append: those that reached the file).
    uint32_t dataBytes() const { return committed_ + uint32_t(pending_.size()); }
    const std::string& path() const { return path_; }

private:
    bool writeAll(const void* data, size_t size);
    bool flushPending();
    int fd_ = -1;           // safe_.fd() or a file opened directly
    SafeWriter safe_;
    bool viaSafe_ = false;
    bool seekable_ = true;  // false for a pipe or device: the header cannot be corrected
    std::string path_;
    uint32_t committed_ = 0;       // bytes of whole appends known to be in the file
    std::vector<uint8_t> pending_;  // buffered appends (temporary files only)
};

}  // namespace ym
