// A register-stream song held as delta frames, and the operations on it.
//
// Delta frame: 16-bit change mask (low byte first), then one byte per set bit
// in register order. A song of frameCount N holds N + 1 frames; frame N is the
// end frame, applied but never rendered.
//
// Module songs (depends on engine, common). The run-time operations below
// touch the chip and the live song; while the audio thread runs the caller
// holds the chip lock around each (the studio layer does). Parsing touches
// nothing shared and runs without it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"

namespace ym {

class Chip;

// Largest song file (packed or unpacked) the loader accepts.
inline constexpr uint64_t maxSongFileBytes = uint64_t(64) << 20;
// The format label shown for the program's own .ymt files ("YM:" + label).
inline constexpr const char* ymtFormatLabel = "YMT";

struct Song {
    std::vector<uint8_t> registerStream;  // sized to the song
    uint32_t streamLength = 0;
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;               // as read from the file
    uint32_t streamPosition = 0;          // byte index of the next delta frame
    std::atomic<uint32_t> songPosition{0};  // last frame applied
    uint8_t frameRateByte = 50;
    std::string songName = " ", composerName = " ", converterName = " ";  // 8-bit (Latin-1) bytes
    std::string songTitle;
    std::string formatLabel;
    std::string songFileName;  // after a load: name without folder and extension
    int registersPerFrame = 16;
    bool loaded = false;

    // What the file asks for. clockMode is 0..2 for the three clock modes and
    // -1 when songClock is none of them (a YM5!/YM6! header can hold any clock;
    // the chip's clock mode then stays as it was).
    uint32_t songClock = stClock;
    int clockMode = 0;
    bool clockFromHeader = false;  // YM5!/YM6!: songClock came from the header
    bool lhaPacked = false;        // the file was an LHA archive
    // Set by the parser when the file loads but holds less than its header
    // promises (register data cut short); names the file. Empty otherwise.
    std::string loadWarning;
};

// The frame the song goes on with after its last frame. A loop frame at or
// beyond the frame count would leave the stream; such songs restart at 0.
inline uint32_t loopTarget(const Song& song) {
    return song.loopFrame < song.frameCount ? song.loopFrame : 0;
}

// The frame pump's register-stream steps, run after each renderFrame while
// trackerMode is 0: apply the next delta frame when playing, advance the
// position, and at the song's end go back to the loop frame.
void advanceStreamFrame(Song& song, Chip& chip, PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// The seek: rebuilds the chip registers for frame songPosition (no-op while playing).
void updatePlayerRegisters(Song& song, Chip& chip, const PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// Parses a whole file image (raw or LHA-packed YM, or .ymt) into `out`, a
// freshly constructed Song. Touches nothing else; `name` is the file's path,
// used for messages and the title. This is the loader without the chip side.
Status parseSongImage(const std::vector<uint8_t>& bytes, const std::string& name, Song& out);

// Replaces `song` with the parsed `fresh` one and brings the chip to frame 0:
// the common end of every load (clock, tone table, reset, seek, songChanged).
void installSong(Song& song, Song& fresh, Chip& chip, PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// Bytes of the register stream a .ymt holds: frames 0..frameCount from the
// start, each measured by its mask.
uint32_t ymtStreamLength(const Song& song);
// The .ymt image of the song; empty texts are written as " ". The song is
// not changed.
std::vector<uint8_t> buildYmtImage(const Song& song, int clockMode);
// What a save leaves in the song: empty texts become " " and streamLength
// counts the stream bytes written, as the file holds them.
void matchSavedYmt(Song& song);
// Builds the image, brings the song to match it and writes the file
// (temporary file + rename).
Status saveYmt(Song& song, int clockMode, const std::string& path);

// The title: the song name when there is one (neither empty nor " "), else
// the file name, then " / " and each further text that is present.
void rebuildSongTitle(Song& song);

// Song texts are 8-bit: a character's code is its byte. These convert to and
// from text shown elsewhere.
std::string latin1ToUtf8(const std::string& bytes);
// Keeps the low 8 bits of each code; a code whose low 8 bits are 0 ends the text.
std::string songTextFromCodes(const std::u32string& codes);

}  // namespace ym
