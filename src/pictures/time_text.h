// The time texts of the transport: song positions and lengths in 50 Hz
// frames, scores in rows whose length follows the tempo in force.
#pragma once

#include <cstdint>
#include <string>

#include "tracker/score.h"

namespace ym {

// Minutes, seconds and frames, each at least two digits: 3175 -> "01:03:25".
// A song at another player rate counts `rate` frames a second; the last
// field stays in fiftieths of a second.
std::string frameTimeText(uint32_t frames, uint32_t rate = 50);
// Hours, minutes, seconds and hundredths: 3175 -> "0:01:03:50".
std::string scoreTimeText(uint64_t frames);

// Frames that rows 0 .. rows - 1 last, walking the tempo: starting from
// activeTempo, a "T" effect on a row sets the tempo (channels A, B, C in
// order), then a "C" effect with the tempo bit goes back to scoreTempo; a row
// lasts tempo + 1 frames. Reads the score only (window thread).
uint64_t scoreFrames(const Score& score, uint32_t rows);

// The score's length, position and remaining time as the transport shows
// them; the reference row is playRow while playing, else the cursor row.
struct ScoreTimes {
    std::string length, position, remaining;
};
ScoreTimes scoreTimes(const Score& score, uint32_t referenceRow);

}  // namespace ym
