// A chip with a score loaded and playing, set up the way the program starts a
// score from its command line or playlist. Used by ymtool (render, registers,
// convert, play) and by tests and benchmarks that want the real start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "common/status.h"
#include "engine/chip.h"
#include "songs/song.h"
#include "tracker/file_commands.h"
#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {

struct ScoreSessionOptions {
    uint32_t seed = 2149;     // noise table seed
    std::string bankPath;     // empty: the .bnk of the same name beside the score, when there is one
};

struct ScoreSession {
    Chip chip;
    Score score;
    InstrumentBank bank;
    ScorePlayer player{chip, score, bank};
    ScriptedPrompt prompt{true};  // every question answered Yes; messages are kept
    TrackerFileState files;

    // One pass of the play range is over once the row after its end was read.
    bool passComplete() const { return player.passEnds > 0 && player.rowsRead > player.rowsReadAtPassEnd; }
};

// Start as the program does: noise table, tone table, chip reset; clear the
// bank and the score (64 rows), stopScore; load the score with "Auto load
// Instrument bank" on (or the given bank after it); trackerMode 1; "Play From
// Start". Output rate and oversampling are the chip's to set afterwards
// (outputRateIndex, oversamplingIndex, applyOutputSettings).
// On failure the message names the file and the problem.
Status startScoreSession(ScoreSession& session, const std::string& scorePath, const ScoreSessionOptions& options);

inline std::unique_ptr<ScoreSession> makeScoreSession() { return std::make_unique<ScoreSession>(); }

// Records a playing score as a register stream, one register set per 50 Hz
// frame taken at the end of each rendered frame. What happens between (the
// several tracker ticks of a frame, the per-tick volume steps of a synth wave)
// is lost: a channel playing a wave is recorded at the wave's overall volume.
struct ScoreStreamRecorder {
    std::vector<uint8_t> registerStream;  // delta frames
    uint32_t frames = 0;

    // Call after every renderFrame of the session.
    void recordFrame(const Chip& chip, const ScorePlayer& player);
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
