#include "studio/score_recorder.h"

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

}  // namespace ym
