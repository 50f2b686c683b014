// How long a render runs and how it ends: a song or score from its start,
// N passes through its loop, then a fade to silence. The same for ymtool's
// render and the program's exports.
#pragma once

#include <cstdint>
#include <string>

#include "audio/encoded_file.h"
#include "audio/fade_out.h"
#include "songs/song.h"
#include "studio/playback.h"

namespace ym {

// The song's frames before its loop (none when the loop frame is 0 or at
// or past the end: it loops from the start) and of one pass through the loop.
uint32_t songIntroFrames(const Song& song);
// The 20 ms frames of output of the intro and `loops` passes through the loop.
uint64_t songFramesOfLoops(const Song& song, uint32_t loops);
// Whether the score on `p` (started from the start on it) has played
// `passes` passes whole: the row after the last pass's last row was read.
bool scorePassesPlayed(const Playback& p, uint32_t passes);

// The piece's titles as a file's tags: the name, the composer, and the
// converter (the YM header's comment field).
AudioTags tagsOf(const std::string& name, const std::string& composer, const std::string& converter);

}  // namespace ym
