// Reading song files into a Song: the .ymt image and the YM register dumps
// (YM2!, YM3!, YM3b, YM4!, YM5!, YM6!), raw or LHA-packed; VTX, PSG and EPSG
// files go to their readers (register_dumps.h), MIX1 and YMT1/YMT2 to theirs
// (sample_music.h).
#include <algorithm>
#include <array>
#include <cstring>

#include "common/fileio.h"
#include "common/paths.h"
#include "songs/lha.h"
#include "songs/register_dumps.h"
#include "songs/sample_music.h"
#include "songs/song.h"

namespace ym {

namespace {

int modeOfClock(uint32_t clock) {
    for (size_t m = 0; m < clockModes.size(); ++m)
        if (clockModes[m].clock == clock) return int(m);
    return -1;
}

// Bounds-checked reader over the file image.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : p_(data), size_(size) {}
    size_t size() const { return size_; }
    bool has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    uint8_t at(size_t i) const { return p_[i]; }
    const uint8_t* ptr(size_t i) const { return p_ + i; }
    // Reads a zero-terminated 8-bit text at pos; false when no zero byte follows.
    bool text(uint64_t& pos, std::string& out) const {
        if (pos > size_) return false;
        const void* z = std::memchr(p_ + pos, 0, size_ - size_t(pos));
        if (!z) return false;
        size_t end = size_t(static_cast<const uint8_t*>(z) - p_);
        out.assign(reinterpret_cast<const char*>(p_ + pos), end - size_t(pos));
        pos = end + 1;
        return true;
    }

private:
    const uint8_t* p_;
    size_t size_;
};

// Where a YM file keeps its register dump.
struct DumpLayout {
    uint32_t frames = 0;
    uint64_t dataOffset = 0;
    int registers = 16;
    bool interleaved = true;
};

// Turns the register dump into N + 1 delta frames. Frame N, the end frame,
// reads on past the song's data as the dump's own formula gives; any byte
// beyond the file reads as 0. The shapes left out of frames 0..N-1 go to
// `unheard` when given.
void convertDump(const Bytes& file, const DumpLayout& d, std::vector<uint8_t>& stream,
                 std::vector<ShapeWrite>* unheard = nullptr) {
    const uint64_t n = d.frames;
    int last[16];
    for (int& v : last) v = -1;
    stream.clear();
    if (unheard) unheard->clear();
    stream.reserve(size_t(std::min<uint64_t>((n + 1) * 2 + file.size(), (n + 1) * 18)));
    for (uint64_t f = 0; f <= n; ++f) {
        const size_t s = stream.size();
        stream.push_back(0);
        stream.push_back(0);
        unsigned mask = 0;
        for (int r = 0; r < d.registers; ++r) {
            const uint64_t at = d.interleaved ? d.dataOffset + uint64_t(r) * n + f
                                              : d.dataOffset + f * uint64_t(d.registers) + uint64_t(r);
            const int v = at < file.size() ? file.at(size_t(at)) : 0;
            if (r != 13) {
                if (v == last[r]) continue;
            } else {
                // Every R13 write restarts the envelope, so it is never compared
                // with the last value: 255 means "no new shape", and shapes are
                // dropped while no channel listens to the envelope.
                if (v == 255) continue;
                if (!(last[8] > 15 || last[9] > 15 || last[10] > 15)) {
                    if (unheard && f < n) unheard->push_back({uint32_t(f), uint8_t(v)});
                    continue;
                }
            }
            last[r] = v;
            mask |= 1u << r;
            stream.push_back(uint8_t(v));
        }
        stream[s] = uint8_t(mask);
        stream[s + 1] = uint8_t(mask >> 8);
    }
}

// The warning for a YM4!..YM6! file whose register data stops early: the
// missing bytes still read as 0, but the user should know the song is cut.
// An interleaved dump keeps one register after another, so a cut there takes
// the last registers of every frame rather than the last frames.
std::string shortDumpWarning(const std::string& name, const DumpLayout& d, uint64_t present) {
    const uint64_t whole = present / uint64_t(d.registers);
    const std::string frames = std::to_string(whole) + " of " + std::to_string(d.frames) + " frames";
    if (!d.interleaved || present == 0)
        return name + ": the file ends after " + frames + "; the rest plays as silence";
    const uint64_t firstCut = present / d.frames;
    const std::string last = std::to_string(d.registers - 1);
    const std::string cut = firstCut + 1 == uint64_t(d.registers)
                                ? "register " + last + " is cut short and reads as 0"
                                : "registers " + std::to_string(firstCut) + " to " + last + " are cut short and read as 0";
    return name + ": the file ends after " + frames + "' worth of register data; it is interleaved, so " + cut;
}

// Walks `frames` delta frames from the start; returns the byte length they
// occupy, or 0 when the stream ends inside them.
uint64_t measureFrames(const uint8_t* p, uint64_t size, uint64_t frames) {
    uint64_t pos = 0;
    for (uint64_t f = 0; f < frames; ++f) {
        if (size - pos < 2) return 0;
        const unsigned mask = le16(p + pos);
        pos += 2 + unsigned(__builtin_popcount(mask));
        if (pos > size) return 0;
    }
    return pos;
}

Status parseYmt(const Bytes& b, const std::string& name, Song& s) {
    if (!b.has(0, 50)) return Status::failure(name + ": file is too short for a .ymt header");
    const uint8_t mode = b.at(4);
    if (mode > 2)
        return Status::failure(name + ": unknown clock mode " + std::to_string(mode) +
                               " in the .ymt header (0, 1 or 2 expected)");
    s.clockMode = mode;
    s.songClock = clockModes[size_t(mode)].clock;
    s.clockFromHeader = false;
    s.frameRateByte = b.at(5);
    s.frameCount = le32(b.ptr(6));
    const uint32_t length = le32(b.ptr(10));
    s.loopFrame = le32(b.ptr(14));
    uint64_t pos = 50;
    if (!b.text(pos, s.songName) || !b.text(pos, s.composerName) || !b.text(pos, s.converterName))
        return Status::failure(name + ": .ymt song texts are cut off (file truncated)");
    if (!b.has(pos, length))
        return Status::failure(name + ": .ymt register stream is shorter than its header says (" +
                               std::to_string(b.size() - pos) + " of " + std::to_string(length) + " bytes)");
    if (s.frameCount == 0) return Status::failure(name + ": song has no frames");
    if (measureFrames(b.ptr(size_t(pos)), length, uint64_t(s.frameCount) + 1) == 0)
        return Status::failure(name + ": .ymt register stream holds fewer frames than its header says (" +
                               std::to_string(s.frameCount) + ")");
    s.registerStream.assign(b.ptr(size_t(pos)), b.ptr(size_t(pos)) + length);
    s.streamLength = length;
    s.formatLabel = ymtFormatLabel;
    s.registersPerFrame = 16;
    return Status::success();
}

// Reads `count` digidrum samples (32-bit big-endian size, then the bytes)
// into volume values when `out` is given, else skips them. The attributes
// say whether the bytes are 4-bit values and whether they are signed.
bool readDigidrums(const Bytes& b, uint64_t& pos, uint32_t count, uint32_t attributes,
                   std::vector<std::vector<uint8_t>>* out) {
    const bool isSigned = (attributes & 2) != 0, fourBits = (attributes & 4) != 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!b.has(pos, 4)) return false;
        const uint32_t size = be32(b.ptr(size_t(pos)));
        pos += 4;
        if (!b.has(pos, size)) return false;
        if (out) {
            std::vector<uint8_t> v(size);
            for (uint32_t k = 0; k < size; ++k) {
                const uint8_t x = b.at(size_t(pos + k));
                v[k] = fourBits ? uint8_t((isSigned ? x ^ 8 : x) & 15) : volumeOfSample(isSigned ? uint8_t(x ^ 0x80) : x);
            }
            out->push_back(std::move(v));
        }
        pos += size;
    }
    return true;
}

Status parseYm(const Bytes& b, const std::string& name, Song& s) {
    const uint8_t c2 = b.at(2), c3 = b.at(3);
    DumpLayout d;
    s.formatLabel.assign(reinterpret_cast<const char*>(b.ptr(0)), 4);
    s.songClock = stClock;
    s.clockMode = 0;
    s.clockFromHeader = false;
    if (c2 == '2' || c2 == '3') {
        d.frames = uint32_t((b.size() - 4) / 14);
        d.dataOffset = 4;
        d.registers = 14;
        d.interleaved = true;
        s.loopFrame = 0;
        s.playerDrums = c2 == '2';
        if (c2 == '3' && c3 == 'b') {
            if (!b.has(0, 8)) return Status::failure(name + ": YM3b file is too short for its loop frame");
            s.loopFrame = le32(b.ptr(b.size() - 4));
        }
    } else {
        const bool ym4 = c2 == '4';
        const uint64_t fixed = ym4 ? 28 : 34;
        if (!b.has(0, fixed)) return Status::failure(name + ": header is truncated");
        d.frames = be32(b.ptr(12));
        d.interleaved = (b.at(19) & 1) != 0;
        d.registers = 16;
        uint64_t pos = fixed;
        uint32_t digidrums;
        if (ym4) {
            digidrums = be32(b.ptr(20));
            s.loopFrame = be32(b.ptr(24));
        } else {
            digidrums = be16(b.ptr(20));
            const uint32_t clock = be32(b.ptr(22));
            const uint32_t rate = be16(b.ptr(26));
            s.loopFrame = be32(b.ptr(28));
            const uint16_t extra = be16(b.ptr(32));
            if (clock < minimumChipClock)
                return Status::failure(name + ": chip clock " + std::to_string(clock) +
                                       " Hz is too low (at least " + std::to_string(minimumChipClock) + " Hz)");
            if (rate < minPlayerRate || rate > maxPlayerRate)
                return Status::failure(name + ": player rate " + std::to_string(rate) + " Hz in the header cannot be played (" +
                                       std::to_string(minPlayerRate) + " to " + std::to_string(maxPlayerRate) + " Hz)");
            s.playerRate = rate;
            s.effectEncoding = c2 == '5' ? EffectEncoding::Ym5 : EffectEncoding::Ym6;
            s.songClock = clock;
            s.clockMode = modeOfClock(clock);
            s.clockFromHeader = true;
            if (!b.has(pos, extra)) return Status::failure(name + ": header is truncated (extra data)");
            pos += extra;
        }
        if (!readDigidrums(b, pos, digidrums, be32(b.ptr(16)), ym4 ? nullptr : &s.digidrums))
            return Status::failure(name + ": digidrum samples run past the end of the file");
        if (!b.text(pos, s.songName) || !b.text(pos, s.composerName) || !b.text(pos, s.converterName))
            return Status::failure(name + ": song texts are cut off (header truncated)");
        d.dataOffset = pos;
    }
    if (d.frames == 0) return Status::failure(name + ": song has no frames");
    // Bytes beyond the file read as 0, so a header alone could ask for any
    // length; keep the claimed register data within the file size limit.
    if (uint64_t(d.frames) * uint64_t(d.registers) > maxSongFileBytes)
        return Status::failure(name + ": frame count " + std::to_string(d.frames) + " is too large");
    // YM2!/YM3! take their frame count from the file size, so only the
    // later kinds can promise more frames than they hold.
    const uint64_t needed = uint64_t(d.frames) * uint64_t(d.registers);
    const uint64_t present = b.size() - std::min<uint64_t>(d.dataOffset, b.size());
    if (c2 != '2' && c2 != '3' && present < needed) s.loadWarning = shortDumpWarning(name, d, present);
    s.frameCount = d.frames;
    s.registersPerFrame = d.registers;
    convertDump(b, d, s.registerStream, &s.unheardShapes);
    s.streamLength = uint32_t(s.registerStream.size());
    return Status::success();
}

}  // namespace

void convertRegisterDump(const uint8_t* data, size_t size, uint32_t frames, int registers, bool interleaved,
                         std::vector<uint8_t>& stream, std::vector<ShapeWrite>* unheard) {
    DumpLayout d;
    d.frames = frames;
    d.registers = registers;
    d.interleaved = interleaved;
    convertDump(Bytes(data, size), d, stream, unheard);
}

Status parseSongImage(const std::vector<uint8_t>& bytes, const std::string& name, Song& out) {
    if (bytes.size() > maxSongFileBytes)
        return Status::failure(name + ": file is too large (over " + std::to_string(maxSongFileBytes) + " bytes)");
    const std::vector<uint8_t>* image = &bytes;
    std::vector<uint8_t> unpacked;
    if (looksLikeLha(bytes.data(), bytes.size())) {
        Status st = unpackLha(bytes, name, unpacked, maxSongFileBytes);
        if (!st) return st;
        image = &unpacked;
        out.lhaPacked = true;
    }
    const Bytes b(image->data(), image->size());
    if (b.size() < 4) return Status::failure(name + ": file is too short to be a song");
    // The kind is decided by the third and fourth bytes only.
    const uint8_t c2 = b.at(2), c3 = b.at(3);
    Status st;
    if (c2 == 'E') {
        st = parseYmt(b, name, out);
    } else if (c2 == '2' || (c2 == '3' && (c3 == '!' || c3 == 'b')) || c2 == '4' || c2 == '5' || c2 == '6') {
        st = parseYm(b, name, out);
    } else if (looksLikeSampleMusic(b.ptr(0), b.size())) {
        st = parseSampleMusic(b.ptr(0), b.size(), name, out);
    } else if (looksLikePsg(b.ptr(0), b.size())) {
        st = parsePsg(b.ptr(0), b.size(), name, out);
    } else if (looksLikeVtx(b.ptr(0), b.size()) || extensionLower(name) == "vtx") {
        // A .vtx of another chip type is a damaged VTX: its reader says so.
        st = parseVtx(b.ptr(0), b.size(), name, out);
    } else {
        std::string magic;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = b.at(size_t(i));
            magic += (c >= 32 && c < 127) ? char(c) : '.';
        }
        return Status::failure(name + ": not a song file of a known kind (it starts with \"" + magic + "\")");
    }
    if (!st) return st;

    out.songFileName = baseNameNoExtension(name);
    out.effectsSummary = describeEffects(out);
    rebuildSongTitle(out);
    for (std::string* t : {&out.songName, &out.composerName, &out.converterName})
        if (t->empty()) *t = " ";
    out.streamPosition = 0;
    out.songPosition.store(0);
    out.loaded = true;
    return Status::success();
}

}  // namespace ym
