// A playing score recorded as a register-stream song (ymtool convert).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"
#include "studio/playback.h"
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

// Records a playing score at the rate it updates the chip: one register set
// per tracker tick (up to six a 50 Hz frame), taken right after the tick.
// A wave player's volume steps between ticks cannot be held: a channel
// playing a wave is recorded at the wave's overall volume, and the ticks
// where that happened are counted for the caller to say so.
struct ScoreTickRecorder final : TrackerTickObserver {
    std::vector<uint8_t> registerStream;  // delta frames, one per tick
    uint32_t ticks = 0;
    std::array<uint32_t, 3> waveTicks{};  // per channel: ticks recorded while a wave played
    int32_t tickInterval = 0;             // engine ticks between tracker ticks, at the first tick
    bool intervalChanged = false;         // the sound speed changed during the recording
    uint32_t clock = 0;                   // the chip clock at the first tick

    void afterTrackerTick(const std::array<uint8_t, 16>&) override {}
    void afterTrackerTickOf(const Chip& chip, const ScorePlayer& player) override YM_REQUIRES(chip.chipLock);
    // The ticks per second as a whole number (what a YM6! header holds).
    uint32_t tickRateHz() const;
    // Adds the end frame and hands the stream, the tick count as frame count,
    // the tick rate as player rate, the clock and the titles to `song`.
    void finish(const ScoreContent& score, Song& song);

private:
    std::array<uint8_t, 16> previous{};
    uint32_t restarts = 0;
};

// Frames a default render of one pass stops at when a pass never ends in time.
inline constexpr uint32_t maxPassFrames = 50 * 60 * 60;

}  // namespace ym
