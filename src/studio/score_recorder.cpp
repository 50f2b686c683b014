#include "studio/score_recorder.h"

#include <algorithm>

#include "common/fileio.h"
#include "engine/chip.h"

namespace ym {

void ScoreStreamRecorder::recordFrame(const Chip& chip, const ScorePlayer& player) {
    std::array<uint8_t, 16> r = chip.registers();
    for (int c = 0; c < 3; ++c)
        if (chip.waveActive(c)) r[size_t(regVolA + c)] = chip.channelVolume(c) & 15;
    unsigned mask = frames == 0 ? 0xFFFFu : 0u;
    for (int i = 0; i < 16; ++i)
        if (r[size_t(i)] != previous[size_t(i)]) mask |= 1u << i;
    // The player rewrites R13 to restart the hardware envelope; the stream must too.
    if (player.envelopeRestarts != restarts) mask |= 1u << regEnvShape;
    restarts = player.envelopeRestarts;
    putLe16(registerStream, uint16_t(mask));
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i)) registerStream.push_back(r[size_t(i)]);
    previous = r;
    ++frames;
}

void ScoreStreamRecorder::finish(const ScoreContent& score, Song& song) {
    putLe16(registerStream, 0);  // the end frame: applied, never rendered
    song.registerStream = registerStream;
    song.streamLength = uint32_t(registerStream.size());
    song.frameCount = frames;
    song.loopFrame = 0;
    song.songName = score.songName;
    song.composerName = score.composerName;
    song.converterName = score.converterName;
    song.loaded = true;
}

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
    unsigned mask = ticks == 0 ? 0xFFFFu : 0u;
    for (int i = 0; i < 16; ++i)
        if (i != regEnvShape && r[size_t(i)] != previous[size_t(i)]) mask |= 1u << i;
    // R13 only where the player wrote it: each write restarts the envelope.
    if (player.envelopeRestarts != restarts) mask |= 1u << regEnvShape;
    restarts = player.envelopeRestarts;
    putLe16(registerStream, uint16_t(mask));
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i)) registerStream.push_back(r[size_t(i)]);
    previous = r;
    ++ticks;
}

uint32_t ScoreTickRecorder::tickRateHz() const {
    if (tickInterval <= 0) return frameRate;
    const uint32_t hz = uint32_t((uint64_t(tickRate) + uint32_t(tickInterval) / 2) / uint32_t(tickInterval));
    return std::clamp(hz, minPlayerRate, maxPlayerRate);
}

void ScoreTickRecorder::finish(const ScoreContent& score, Song& song) {
    putLe16(registerStream, 0);  // the end frame: applied, never rendered
    song.registerStream = registerStream;
    song.streamLength = uint32_t(registerStream.size());
    song.frameCount = ticks;
    song.loopFrame = 0;
    song.playerRate = tickRateHz();
    song.songClock = clock ? clock : stClock;
    song.clockFromHeader = true;
    song.songName = score.songName;
    song.composerName = score.composerName;
    song.converterName = score.converterName;
    song.loaded = true;
}

}  // namespace ym
