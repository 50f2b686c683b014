// PSG and EPSG files: logs of the writes an emulated ZX Spectrum (or MSX)
// made to its sound chip, frame by frame.
//
// PSG: "PSG" 0x1A, then either the rest of a 16-byte header (version byte,
// player rate from version 10 on, unused bytes) or, in the short form some
// emulators write, the log right away. In the log 0xFF starts a frame
// (interrupt), 0xFE n stands for n x 4 frames without writes, 0xFD ends the
// music, 0..15 is a register number followed by its value, and 16..252 are
// writes to other devices (skipped with their value).
// EPSG: "EPSG" 0x1A, machine type, Z80 cycles a frame, six zero bytes, then
// 5-byte records: register, value, 24-bit cycle within the frame; five 0xFF
// bytes start a frame.
//
// The registers keep their values between frames. A song frame holds the
// registers whose value changed in that log frame, and R13 whenever it was
// written: a write to it restarts the envelope, so it retriggers in that
// frame only.
#include <array>

#include "common/fileio.h"
#include "songs/register_dumps.h"

namespace ym {

namespace {

constexpr size_t psgHeaderBytes = 16;
constexpr size_t psgShortHeaderBytes = 4;
constexpr int logRegisters = 14;  // R14/R15 are the I/O ports: no sound
constexpr uint32_t spectrumRate = 50;

// Collects the log's frames as delta frames.
class FrameBuilder {
public:
    explicit FrameBuilder(std::vector<uint8_t>& stream) : stream_(stream) { stream_.clear(); }
    void write(unsigned reg, uint8_t value) {
        if (reg >= unsigned(logRegisters)) return;
        pending_[reg] = value;
        written_ |= 1u << reg;
    }
    // Starts `count` frames; false when the song would grow too long.
    bool startFrames(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            if (frames_ >= maxLogFrames) return false;
            // The writes before the first frame's start belong to it.
            if (frames_ > 0) closeFrame();
            ++frames_;
        }
        return true;
    }
    // Ends the last frame and adds the end frame (no changes); returns the frame count.
    uint32_t finish() {
        if (frames_ > 0) closeFrame();
        written_ = 0;
        closeFrame();
        return frames_;
    }

private:
    void closeFrame() {
        unsigned mask = 0;
        std::array<uint8_t, logRegisters> values{};
        int n = 0;
        for (int r = 0; r < logRegisters; ++r) {
            if (!(written_ & (1u << r))) continue;
            if (r != 13 && pending_[size_t(r)] == last_[size_t(r)]) continue;
            last_[size_t(r)] = pending_[size_t(r)];
            mask |= 1u << r;
            values[size_t(n++)] = uint8_t(pending_[size_t(r)]);
        }
        stream_.push_back(uint8_t(mask));
        stream_.push_back(uint8_t(mask >> 8));
        stream_.insert(stream_.end(), values.begin(), values.begin() + n);
        written_ = 0;
    }

    std::vector<uint8_t>& stream_;
    std::array<int, logRegisters> pending_{};
    std::array<int, logRegisters> last_ = [] {
        std::array<int, logRegisters> a{};
        a.fill(-1);
        return a;
    }();
    unsigned written_ = 0;
    uint32_t frames_ = 0;
};

std::string tooManyFrames(const std::string& name) {
    return name + ": frame count is too large (over " + std::to_string(maxLogFrames) + " frames)";
}

Status readPsgLog(const uint8_t* p, size_t size, size_t pos, const std::string& name, Song& s, bool& ended) {
    FrameBuilder frames(s.registerStream);
    ended = false;
    while (pos < size && !ended) {
        const uint8_t c = p[pos++];
        if (c == 0xFF) {
            if (!frames.startFrames(1)) return Status::failure(tooManyFrames(name));
        } else if (c == 0xFE) {
            if (pos >= size) {
                s.loadWarning = name + ": the file ends inside a run of empty frames (0xFE without its count)";
                break;
            }
            if (!frames.startFrames(uint64_t(p[pos++]) * 4)) return Status::failure(tooManyFrames(name));
        } else if (c == 0xFD) {
            ended = true;
        } else {
            if (pos >= size) {
                s.loadWarning = name + ": the file ends inside a write to register " + std::to_string(c) +
                                " (its value is missing)";
                break;
            }
            frames.write(c, p[pos++]);
        }
    }
    s.frameCount = frames.finish();
    return Status::success();
}

Status readEpsgLog(const uint8_t* p, size_t size, size_t pos, const std::string& name, Song& s) {
    FrameBuilder frames(s.registerStream);
    for (; size - pos >= 5; pos += 5) {
        const uint8_t* r = p + pos;
        if (r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF && r[4] == 0xFF) {
            if (!frames.startFrames(1)) return Status::failure(tooManyFrames(name));
        } else if (r[0] < 16) {
            frames.write(r[0], r[1]);
        }
    }
    if (pos != size)
        s.loadWarning = name + ": the file ends inside a record (" + std::to_string(size - pos) +
                        " of 5 bytes); it is left out";
    s.frameCount = frames.finish();
    return Status::success();
}

}  // namespace

bool looksLikePsg(const uint8_t* p, size_t size) {
    return (size >= 4 && p[0] == 'P' && p[1] == 'S' && p[2] == 'G' && p[3] == 0x1A) ||
           (size >= 5 && p[0] == 'E' && p[1] == 'P' && p[2] == 'S' && p[3] == 'G' && p[4] == 0x1A);
}

Status parsePsg(const uint8_t* p, size_t size, const std::string& name, Song& s) {
    const bool extended = p[0] == 'E';
    if (extended) {
        if (size < psgHeaderBytes)
            return Status::failure(name + ": EPSG header is truncated (" + std::to_string(size) + " of " +
                                   std::to_string(psgHeaderBytes) + " bytes)");
        if (Status st = readEpsgLog(p, size, psgHeaderBytes, name, s); !st) return st;
        const uint8_t machine = p[5];
        const uint32_t cycles = le32(p + 6);
        s.formatLabel = "EPSG";
        s.playerRate = spectrumRate;
        s.headerFields = {{"machine", machine == 0   ? std::string("ZX Spectrum 128")
                                      : machine == 1 ? std::string("Pentagon")
                                                     : "other (" + std::to_string(machine) + ")"}};
        // The two named machines have their own frame length; the field is 0 for them.
        if (machine > 1) s.headerFields.emplace_back("cycles per frame", std::to_string(cycles));
        s.headerFields.emplace_back("timing", "each frame's writes take effect at its start");
    } else {
        // The short form's log starts at once, and a log starts with a frame
        // marker; a 16-byte header has a version byte there.
        const bool shortForm = size == psgShortHeaderBytes || p[4] >= 0xFD;
        const size_t start = shortForm ? psgShortHeaderBytes : psgHeaderBytes;
        if (size < start)
            return Status::failure(name + ": PSG header is truncated (" + std::to_string(size) + " of " +
                                   std::to_string(start) + " bytes)");
        uint32_t rate = spectrumRate;
        std::string header = "4 bytes (short form)";
        if (!shortForm) {
            const uint8_t version = p[4];
            header = "16 bytes, version " + std::to_string(version);
            // Only files from version 10 on name their rate; 0 there names none.
            if (version >= 10 && p[5] != 0) rate = p[5];
        }
        bool ended = false;
        if (Status st = readPsgLog(p, size, start, name, s, ended); !st) return st;
        s.playerRate = rate;
        s.formatLabel = "PSG";
        s.headerFields = {{"header", header}, {"end marker", ended ? "yes" : "no (the log runs to the end of the file)"}};
    }
    if (s.frameCount == 0) return Status::failure(name + ": song has no frames (the log has no frame markers)");
    s.streamLength = uint32_t(s.registerStream.size());
    s.loopFrame = 0;
    s.registersPerFrame = logRegisters;
    s.songClock = clockModes[2].clock;  // the ZX Spectrum's
    s.clockMode = 2;
    s.clockFromHeader = false;
    if (s.playerRate == 0) s.playerRate = spectrumRate;
    return Status::success();
}

}  // namespace ym
