// A register-stream song held as delta frames, and the operations on it.
//
// Delta frame: 16-bit change mask (low byte first), then one byte per set bit
// in register order. A song of frameCount N holds N + 1 frames; frame N is the
// end frame, applied but never rendered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

namespace ym {

class Chip;

struct Song {
    std::vector<uint8_t> registerStream;  // sized to the song
    uint32_t streamLength = 0;
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;               // as read from the file
    uint32_t streamPosition = 0;          // byte index of the next delta frame
    std::atomic<uint32_t> songPosition{0};  // last frame applied
    uint8_t frameRateByte = 50;
    std::string songName = " ", composerName = " ", converterName = " ";
    std::string songTitle;
    std::string formatLabel;
    std::string songFileName;  // after a load: name without folder and extension
    int registersPerFrame = 16;
    bool loaded = false;
};

// The frame pump's register-stream steps, run after each Render_frame while
// trackerMode is 0: apply the next delta frame when playing, advance the
// position, and at the song's end go back to the loop frame.
void advanceStreamFrame(Song& song, Chip& chip);

// The seek: rebuilds the chip registers for frame songPosition (no-op while playing).
void Update_Player_register(Song& song, Chip& chip);

// Loads a YM file (raw or LHA-packed) or a .ymt file. On failure the previous
// song stays loaded and the message names the file and the problem.
Status LoadYMFile(Song& song, Chip& chip, const std::string& path);

// Builds the .ymt image of the song and writes it (temporary file + rename).
std::vector<uint8_t> buildYmtImage(Song& song, int clockMode);
Status saveYmt(Song& song, int clockMode, const std::string& path);

}  // namespace ym
