// The register-dump formats of other players, read into a Song: VTX (the
// ZX Spectrum and Amstrad players' packed dumps) and PSG/EPSG (emulators'
// register-write logs). Inside the songs module; parseSongImage picks the
// reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "songs/song.h"

namespace ym {

// Largest frame count a register log may unfold to (an 0xFE run of a few
// bytes stands for up to 1020 frames).
inline constexpr uint32_t maxLogFrames = uint32_t(maxSongFileBytes / 14);

// "ay" or "ym" at 0: the VTX chip type.
bool looksLikeVtx(const uint8_t* data, size_t size);
// "PSG" + 0x1A, or "EPSG" + 0x1A, at 0.
bool looksLikePsg(const uint8_t* data, size_t size);

Status parseVtx(const uint8_t* data, size_t size, const std::string& name, Song& out);
Status parsePsg(const uint8_t* data, size_t size, const std::string& name, Song& out);

// A YM3-style dump (`registers` registers a frame, one register's frames
// after another when interleaved) turned into delta frames, as the YM reader
// does it (R13 = 255: no new envelope shape); the shapes it leaves out go to
// `unheard` when given.
void convertRegisterDump(const uint8_t* data, size_t size, uint32_t frames, int registers, bool interleaved,
                         std::vector<uint8_t>& stream, std::vector<ShapeWrite>* unheard = nullptr);

}  // namespace ym
