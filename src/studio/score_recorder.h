// A playing score recorded as a register-stream song (ymtool convert).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {

// Records a playing score as a register stream, one register set per 50 Hz
// frame taken at the end of each rendered frame. What happens between (the
// several tracker ticks of a frame, the per-tick volume steps of a synth wave)
// is lost: a channel playing a wave is recorded at the wave's overall volume.
struct ScoreStreamRecorder {
    std::vector<uint8_t> registerStream;  // delta frames
    uint32_t frames = 0;

    // Call after every renderFrame of the session.
    void recordFrame(const Chip& chip, const ScorePlayer& player) YM_REQUIRES(chip.chipLock);
    // Adds the end frame and hands the stream, the frame count and the
    // titles to `song` (loop frame 0).
    void finish(const ScoreContent& score, Song& song);

private:
    std::array<uint8_t, 16> previous{};
    uint32_t restarts = 0;
};

// Frames a default render of one pass stops at when a pass never ends in time.
inline constexpr uint32_t maxPassFrames = 50 * 60 * 60;

}  // namespace ym
