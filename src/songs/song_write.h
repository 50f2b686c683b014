// Writing songs in formats other players read: YM6! (uncompressed,
// interleaved) and PSG register-write logs. The .ymt writer is in song.h.
//
// Module songs. Building an image touches only the song given; the caller
// holds the chip lock around it when the song is the live one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "songs/song.h"

namespace ym {

// One frame of a song as a register dump holds it: every register's value,
// and whether R13 was written in this frame (a dump writes 255 otherwise).
struct DumpFrame {
    std::array<uint8_t, 16> registers{};
    bool shapeWritten = false;
    uint16_t present = 0;  // the registers some frame up to this one set
};

// Frames 0..frameCount-1 of the song's register stream as full register sets
// (a register no frame set yet reads 0, and is not `present`), with the
// song's unheard shape writes put back. The end frame is not included.
std::vector<DumpFrame> songDumpFrames(const Song& song);

// The YM6! image of the song: the header with `clock`, the song's player rate
// and loop frame, its digidrum samples (as 4-bit values) and texts, then the
// frames interleaved and "End!". A YM5! song's effects are rewritten in
// YM6! terms (SID voice in the first slot, digidrum in the second); a song
// without effects gets the effect bits of R1 and R3 cleared, so that no
// player reads an effect into them.
std::vector<uint8_t> buildYm6Image(const Song& song, uint32_t clock);
Status saveYm6(const Song& song, uint32_t clock, const std::string& path);

// The PSG image: the 16-byte header ("PSG", 0x1A, version, the player rate),
// then per frame 0xFF and the register writes that changed (R13 whenever the
// frame wrote it), runs of empty frames as 0xFE n (4 x n frames), 0xFD at
// the end. A PSG holds neither the clock nor effects.
std::vector<uint8_t> buildPsgImage(const Song& song);
Status savePsg(const Song& song, const std::string& path);

// What a PSG of a song cannot hold, one sentence each (no full stop) about
// `subject` (a file name, "The song"): a player rate above 255 Hz, the
// effects (`effects` names them; empty: none) and a clock other than the
// ZX Spectrum's.
std::vector<std::string> psgLosses(const std::string& subject, uint32_t playerRate, const std::string& effects,
                                   uint32_t clock);

}  // namespace ym
