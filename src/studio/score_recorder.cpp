#include "studio/score_recorder.h"

#include <algorithm>

#include "common/fileio.h"
#include "engine/chip.h"

namespace ym {

namespace {

// One delta frame of `r` after `previous` (all registers for the first). The
// player rewrites R13 to restart the hardware envelope; the stream must too.
void appendDeltaFrame(std::vector<uint8_t>& stream, const std::array<uint8_t, 16>& r, std::array<uint8_t, 16>& previous,
                      bool first, bool envelopeRestarted) {
    unsigned mask = first ? 0xFFFFu : 0u;
    for (int i = 0; i < 16; ++i)
        if (r[size_t(i)] != previous[size_t(i)]) mask |= 1u << i;
    if (envelopeRestarted) mask |= 1u << regEnvShape;
    putLe16(stream, uint16_t(mask));
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i)) stream.push_back(r[size_t(i)]);
    previous = r;
}

// Adds the end frame (applied, never rendered) and hands the stream, the
// frame count and the titles to `song` (loop frame 0).
void handOver(std::vector<uint8_t>& stream, uint32_t frames, const ScoreContent& score, Song& song) {
    putLe16(stream, 0);
    song.registerStream = stream;
    song.streamLength = uint32_t(stream.size());
    song.frameCount = frames;
    song.loopFrame = 0;
    song.songName = score.songName;
    song.composerName = score.composerName;
    song.converterName = score.converterName;
    song.loaded = true;
}

}  // namespace

void ScoreStreamRecorder::recordFrame(const Chip& chip, const ScorePlayer& player) {
    std::array<uint8_t, 16> r = chip.registers();
    for (int c = 0; c < 3; ++c)
        if (chip.waveActive(c)) r[size_t(regVolA + c)] = chip.channelVolume(c) & 15;
    appendDeltaFrame(registerStream, r, previous, frames == 0, player.envelopeRestarts != restarts);
    restarts = player.envelopeRestarts;
    ++frames;
}

void ScoreStreamRecorder::finish(const ScoreContent& score, Song& song) { handOver(registerStream, frames, score, song); }

void ScoreTickRecorder::afterTrackerTickOf(const Chip& chip, const ScorePlayer& player) {
    std::array<uint8_t, 16> r = chip.registers();
    for (int c = 0; c < 3; ++c)
        if (chip.waveActive(c)) {
            r[size_t(regVolA + c)] = chip.channelVolume(c) & 15;
            ++waveTicks[size_t(c)];
        }
    if (ticks == 0) {
        tickInterval = chip.trackerTickInterval();
        clock = chip.chipClock();
        restarts = player.envelopeRestarts;
    } else if (chip.trackerTickInterval() != tickInterval) {
        intervalChanged = true;
    }
    appendDeltaFrame(registerStream, r, previous, ticks == 0, player.envelopeRestarts != restarts);
    restarts = player.envelopeRestarts;
    ++ticks;
}

uint32_t ScoreTickRecorder::tickRateHz() const {
    if (tickInterval <= 0) return frameRate;
    const uint32_t hz = uint32_t((uint64_t(tickRate) + uint32_t(tickInterval) / 2) / uint32_t(tickInterval));
    return std::clamp(hz, minPlayerRate, maxPlayerRate);
}

void ScoreTickRecorder::finish(const ScoreContent& score, Song& song) {
    handOver(registerStream, ticks, score, song);
    song.playerRate = tickRateHz();
    song.songClock = clock ? clock : stClock;
    song.clockFromHeader = true;
}

}  // namespace ym
