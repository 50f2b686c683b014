// Trimming a register-stream song: its loop point and its length, and
// cutting frames off its start or end (the song information window's buttons).
//
// The window thread is the song's only writer; while the audio thread plays,
// each trim is installed under the chip lock (the studio does that). A cut at
// the start builds the new stream apart first, without the lock.
#pragma once

#include <cstdint>
#include <vector>

#include "songs/song.h"

namespace ym {

enum class SongTrim {
    LoopHere,    // loopFrame := songPosition
    LoopDown,    // loopFrame - 1 unless 0
    LoopUp,      // loopFrame + 1 while below frameCount
    LengthDown,  // frameCount - 1 when above 0
    LengthUp,    // frameCount + 11
    CutEnd,      // frameCount := the position
};

// Frames the stream holds (end frame included), counted by their masks.
uint32_t storedFrames(const Song& song);

// Applies one of the loop and length buttons; `position` is the slider's
// position (CutEnd). The loop point stays within frameCount, and lengthening
// past the stored frames appends empty frames while the stream stays within
// the song size limit (nothing beyond it).
void trimSong(Song& song, SongTrim trim, uint32_t position);

// Cutting the start at frame `cut` (held to frameCount): the stream that
// begins with one full frame holding the registers as they stand at `cut`
// (255 for a register no frame up to it set), followed by the old frames
// cut + 1 .. frameCount. Reads the song only.
struct CutStart {
    std::vector<uint8_t> registerStream;
    uint32_t cut = 0;
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;
    std::vector<ShapeWrite> unheardShapes;
};
CutStart buildCutStart(const Song& song, uint32_t cut);
// Puts a cut built by buildCutStart in place; the position goes back to 0.
void installCutStart(Song& song, CutStart&& cut);

}  // namespace ym
