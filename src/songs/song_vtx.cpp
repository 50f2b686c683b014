// VTX files: a 16-byte header (chip type, stereo layout, loop frame, chip
// clock, player rate, year, unpacked size), five zero-terminated texts, then
// the frames as a bare -lh5- stream. Unpacked, the frames are a YM3! dump:
// 14 registers, one register's frames after another, R13 = 255 for "no new
// shape".
#include <cstring>

#include "common/fileio.h"
#include "songs/lha.h"
#include "songs/register_dumps.h"

namespace ym {

namespace {

// Turns a VTX image into a Song in one pass. The fixed header is read and checked first, then the
// texts are walked one after another, because the packed stream has no offset of its own and
// starts where the last text ends. The unpacked dump goes through convertRegisterDump, the
// converter shared with the YM readers, which fills the delta stream and the list of unheard
// shapes. Song fields that depend on the dump are set only after unpacking has succeeded.
constexpr size_t vtxHeaderBytes = 16;
constexpr int vtxRegisters = 14;

// Indexed by the header's layout number, so the order is fixed; parseVtx rejects 7 before it gets
// here.
constexpr const char* stereoNames[] = {"mono", "ABC", "ACB", "BAC", "BCA", "CAB", "CBA"};

// Reads a zero-terminated text at pos; false when no zero byte follows.
bool readText(const uint8_t* p, size_t size, size_t& pos, std::string& out) {
    // Also keeps size - pos below from wrapping around.
    if (pos >= size) return false;
    const void* z = std::memchr(p + pos, 0, size - pos);
    if (!z) return false;
    const size_t end = size_t(static_cast<const uint8_t*>(z) - p);
    out.assign(reinterpret_cast<const char*>(p + pos), end - pos);
    // Steps over the zero byte: "AB" at 16 has its zero at 18, so pos becomes 19. An empty text
    // still moves pos by one, and a failed read leaves it alone.
    pos = end + 1;
    return true;
}

std::string printable(const uint8_t* p, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (p[i] >= 32 && p[i] < 127) ? char(p[i]) : '.';
    return s;
}

}  // namespace

// Tests two letters only, so parseSongImage asks this after the other kinds have been ruled out.
bool looksLikeVtx(const uint8_t* p, size_t size) {
    return size >= 2 && ((p[0] == 'a' && p[1] == 'y') || (p[0] == 'y' && p[1] == 'm'));
}

Status parseVtx(const uint8_t* p, size_t size, const std::string& name, Song& s) {
    // Every fixed offset read below, up to the four bytes at 12, relies on this check.
    if (size < vtxHeaderBytes)
        return Status::failure(name + ": VTX header is truncated (" + std::to_string(size) + " of " +
                               std::to_string(vtxHeaderBytes) + " bytes)");
    // Can fail even after detection, since parseSongImage also sends files here by their .vtx
    // extension alone.
    if (!looksLikeVtx(p, size))
        return Status::failure(name + ": unknown chip type \"" + printable(p, 2) +
                               "\" in the VTX header (\"ay\" or \"ym\" expected)");
    const bool ay = p[0] == 'a';
    const unsigned stereo = p[2] & 7u;  // the byte's other bits are no part of the layout
    if (stereo > 6)
        return Status::failure(name + ": unknown stereo layout " + std::to_string(stereo) +
                               " in the VTX header (0 to 6 expected)");
    const uint32_t loop = le16(p + 3);
    const uint32_t clock = le32(p + 5);
    const uint32_t rate = p[9];
    const uint32_t year = le16(p + 10);
    const uint32_t unpacked = le32(p + 12);
    if (clock < minimumChipClock)
        return Status::failure(name + ": chip clock " + std::to_string(clock) + " Hz is too low (at least " +
                               std::to_string(minimumChipClock) + " Hz)");
    if (rate < minPlayerRate)
        return Status::failure(name + ": player rate " + std::to_string(rate) + " Hz in the header cannot be played (" +
                               std::to_string(minPlayerRate) + " to " + std::to_string(maxPlayerRate) + " Hz)");
    // One frame takes 14 bytes, so anything less would give a frame count of 0.
    if (unpacked < uint32_t(vtxRegisters))
        return Status::failure(name + ": song has no frames (unpacked size " + std::to_string(unpacked) + " bytes)");
    // Checked before unpacking, which is asked for exactly this many bytes.
    if (unpacked > maxSongFileBytes)
        return Status::failure(name + ": unpacked size " + std::to_string(unpacked) + " bytes is too large (over " +
                               std::to_string(maxSongFileBytes) + " bytes)");
    size_t pos = vtxHeaderBytes;
    std::string title, author, program, editor, comment;
    for (std::string* t : {&title, &author, &program, &editor, &comment})
        if (!readText(p, size, pos, *t)) return Status::failure(name + ": VTX song texts are cut off (file truncated)");

    std::vector<uint8_t> dump;
    if (Status st = unpackLh5Stream(p + pos, size - pos, unpacked, name, dump); !st) return st;
    // Rounds down: 30 bytes give 2 frames of 14 registers, with 2 bytes over.
    const uint32_t frames = unpacked / uint32_t(vtxRegisters);
    if (const uint32_t rest = unpacked % uint32_t(vtxRegisters); rest != 0)
        s.loadWarning = name + ": the unpacked size " + std::to_string(unpacked) +
                        " bytes is not a whole number of 14-register frames; the last " + std::to_string(rest) +
                        " bytes are left out";
    // The size passed leaves out the odd bytes. The end frame reads R13 at offset 14 x frames,
    // just past the whole frames, so it gets 0 there and not a leftover byte.
    convertRegisterDump(dump.data(), size_t(frames) * vtxRegisters, frames, vtxRegisters, true, s.registerStream,
                        &s.unheardShapes);
    s.streamLength = uint32_t(s.registerStream.size());
    s.frameCount = frames;
    s.loopFrame = loop;
    s.registersPerFrame = vtxRegisters;
    s.songClock = clock;
    // Stays -1 when the header's clock matches none of the known modes; songClock still holds the
    // real value.
    s.clockMode = -1;
    for (size_t m = 0; m < clockModes.size(); ++m)
        if (clockModes[m].clock == clock) s.clockMode = int(m);
    s.clockFromHeader = true;
    s.playerRate = rate;
    s.formatLabel = "VTX";
    s.songName = title;
    s.composerName = author;
    s.chipHint = ay ? ChipModel::ay38910 : ChipModel::ym2149;
    s.stereoHint = StereoMode(stereo);
    s.headerFields = {
        {"chip", ay ? "AY-3-8910 (ay)" : "YM2149 (ym)"},
        {"stereo", stereoNames[stereo]},
        {"year", year ? std::to_string(year) : std::string("none")},
        {"program", program},
        {"editor", editor},
        {"comment", comment},
        {"unpacked size", std::to_string(unpacked) + " bytes"},
    };
    return Status::success();
}

}  // namespace ym
