/*
 * Brings a chip and player to the point where a score plays, then turns that playback into a
 * delta-coded register stream. The start builds the chip's tables, empties score and bank, loads
 * the files and only then begins playback, returning early when a load fails. The recorder takes
 * one register set per call, writes what differs from the previous set, and hands the stream to a
 * song at the end.
 */
#include "tracker/player_session.h"

#include "common/fileio.h"
#include "engine/chip.h"

namespace ym {

Status startScoreSession(ScoreSession& s, const std::string& scorePath, const ScoreSessionOptions& options) {
    Chip& chip = s.chip;
    chip.makeNoiseTable(options.seed);
    chip.makeFreqList();
    chip.resetChip();
    chip.setTickClient(&s.player);  // the player's tables were built with it

    clearInstruments(s.bank, chip.chipLock);
    clearTrackerScore(s.score, chip.chipLock);
    setScoreLength(s.score, chip.chipLock, 64);
    s.player.stopScore();

    s.files.autoLoadInstrumentBank = true;
    s.files.folders.instrumentBankDir = matchingBankFolder(scorePath);
    s.files.folders.trackerScoreDir = folderOf(scorePath);
    TrackerFiles t{s.score, s.bank, chip, s.prompt, s.files};
    if (Status st = loadTrackerScore(t, scorePath); !st) return st;
    if (!options.bankPath.empty()) {
        if (Status st = loadInstrumentBank(t, options.bankPath); !st) return st;
    }

    chip.trackerMode.store(1);
    s.player.playFromStart();
    return Status::success();
}

void ScoreStreamRecorder::recordFrame(const Chip& chip, const ScorePlayer& player) {
    std::array<uint8_t, 16> r = chip.chipRegisters;
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& k = chip.ch[size_t(c)];
        if (k.wavePlayer.waveActive) r[size_t(regVolA + c)] = k.channelVolume & 15;
    }
    // Frame 0 carries all 16 registers, so the stream does not depend on starting values.
    unsigned mask = frames == 0 ? 0xFFFFu : 0u;
    for (int i = 0; i < 16; ++i)
        if (r[size_t(i)] != previous[size_t(i)]) mask |= 1u << i;
    // The player rewrites R13 to restart the hardware envelope; the stream must too.
    if (player.envelopeRestarts != restarts) mask |= 1u << regEnvShape;
    restarts = player.envelopeRestarts;
    // Bit i of the mask announces register i, and the values follow in ascending order: changes in
    // R0 and R8 give mask 0x0101 and two bytes.
    putLe16(registerStream, uint16_t(mask));
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i)) registerStream.push_back(r[size_t(i)]);
    previous = r;
    ++frames;
}

void ScoreStreamRecorder::finish(const ScoreContent& score, Song& song) {
    putLe16(registerStream, 0);  // the end frame: applied, never rendered
    song.registerStream = registerStream;
    // The length includes the end frame, the frame count does not.
    song.streamLength = uint32_t(registerStream.size());
    song.frameCount = frames;
    song.loopFrame = 0;
    song.songName = score.songName;
    song.composerName = score.composerName;
    song.converterName = score.converterName;
    song.loaded = true;
}

}  // namespace ym
