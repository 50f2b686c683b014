// Score player: starting, stopping, and the tracker window's transport,
// speed and tempo commands. Each is one step on the player's state; while the
// audio thread plays, the caller runs each whole command under the chip lock,
// so a play range and the start that reads it are never split.
#include <algorithm>

#include "tracker/player.h"

namespace ym {

void ScorePlayer::clearChannels(uint8_t curNoteValue, uint8_t curInstrumentValue) {
    for (ChannelState& s : channel) {
        s = ChannelState{};
        s.curNote = curNoteValue;
        s.curInstrument = curInstrumentValue;
        s.slideLevel = 15;
    }
    chip.stopWaves();
}

void ScorePlayer::iniScore() {
    score.activeTempo.store(score.scoreTempo);
    rowCountdown = -1;  // the first frame step reads a row
    oneShotEndsAtNextRow = false;

    // Instruments and tempo in force at the start row, as if the score had
    // been played from its beginning.
    const uint32_t start = std::min(score.playRow.load(), maxScoreRows - 1);
    for (int c = 0; c < 3; ++c) {
        instrumentOverride[size_t(c)] = 0;
        for (int64_t r = start; r >= 0; --r) {
            const uint8_t i = score.cell(uint32_t(r), c).instrument;
            if (i != 0) {
                instrumentOverride[size_t(c)] = i;
                break;
            }
        }
    }
    for (int64_t r = start; r >= 0; --r) {
        const ScoreRow& row = score.row(uint32_t(r));
        bool found = false;
        for (const ScoreCell& cell : row.cell) {
            if (cell.effect == effectTempo) {
                score.activeTempo.store(cell.param2);
                found = true;
            }
        }
        if (found) break;
    }
    applyOverride = true;

    channelInstrument.fill(&bank.record(1));
    clearChannels(0, 255);
    // No buzzer wave is in force yet: the first buzzer note always writes its
    // shape (with 0 here a "Sawtooth Down" note after a start would leave the
    // envelope on whatever shape R13 held, silent after a reset).
    buzzerShape = 7;
    mixerEnable = 0xFF;
    noisePeriod = 0;
    buzzerPeriod = 0;
    writeReg(regMixer, 0xFF);
}

void ScorePlayer::stopScore() {
    clearChannels(255, 0);
    for (ScoreCell& cell : auditionRow.cell) cell.note = noteRelease;
    buzzerShape = 7;  // the next buzzer note restarts the hardware envelope
    mixerEnable = 0;
    noisePeriod = 0;
    writeReg(regMixer, 0xFF);
}

void ScorePlayer::auditionNote(int channelIndex, uint8_t note, uint8_t instrument) {
    if (channelIndex < 0 || channelIndex > 2) return;
    ScoreCell& cell = auditionRow.cell[size_t(channelIndex)];
    cell.note = note;
    cell.instrument = instrument;
    // A repeated key restarts the hardware envelope and reloads the instrument.
    buzzerShape = 255;
    channel[0].curInstrument = 255;
}

void ScorePlayer::auditionRelease(int channelIndex) {
    if (channelIndex < 0 || channelIndex > 2) return;
    auditionRow.cell[size_t(channelIndex)].note = noteRelease;
}

// ---------------------------------------------------------------- play

void ScorePlayer::startPlaying() {
    iniScore();
    playback.setPlayState(PlayState::Playing);
}

namespace {
bool completeMark(const PlayCursor& ed) { return ed.markState == MarkState::Complete; }
}  // namespace

void ScorePlayer::playFromStart() {
    score.playFromRow = 0;
    score.playRow = 0;
    score.playToRow = score.scoreLength;
    startPlaying();
}

void ScorePlayer::playFromBeginMark(const PlayCursor& ed) {
    if (!completeMark(ed)) return playFromStart();
    score.playFromRow = ed.markBegin;
    score.playRow = ed.markBegin;
    score.playToRow = ed.markEnd + 1;
    startPlaying();
}

void ScorePlayer::playFromCursor(const PlayCursor& ed) {
    score.playFromRow = 0;
    score.playRow = ed.cursorRow;
    score.playToRow = score.scoreLength;
    startPlaying();
}

void ScorePlayer::playFromCursorMark(const PlayCursor& ed) {
    if (!completeMark(ed)) return playFromCursor(ed);
    score.playFromRow = ed.markBegin;
    score.playRow = ed.cursorRow;
    score.playToRow = ed.markEnd + 1;
    startPlaying();
}

void ScorePlayer::playButton(PlayCursor& ed) {
    const bool wasPlaying = playback.playState() == PlayState::Playing;
    if (completeMark(ed)) {
        ed.cursorRow = ed.markBegin;
        score.playFromRow = ed.markBegin;
        score.playRow = ed.markBegin;
        score.playToRow = ed.markEnd + 1;
    } else {
        score.playFromRow = 0;
        score.playRow = 0;
        score.playToRow = score.scoreLength;
    }
    if (wasPlaying) score.playRow = ed.cursorRow;
    startPlaying();
}

void ScorePlayer::playFromCursorButton(const PlayCursor& ed) {
    if (ed.coarseStep == 2) playFromCursorMark(ed);
    else playFromCursor(ed);
}

void ScorePlayer::rewindButton(const PlayCursor& ed) {
    stopScore();
    if (completeMark(ed)) {
        score.playRow = ed.markBegin;
    } else {
        score.playRow = 0;
        iniScore();
    }
}

// ---------------------------------------------------------------- stop

void ScorePlayer::stopPlaying(PlayCursor& ed) {
    if (ed.scoreFollow && playback.playState() == PlayState::Playing) ed.cursorRow = score.playRow;
    playback.setPlayState(PlayState::Stopped);
    stopScore();
}

void ScorePlayer::stopButton(PlayCursor& ed) {
    if (ed.scoreFollow || ed.coarseStep == 2) ed.cursorRow = score.playRow;
    playback.setPlayState(PlayState::Stopped);
    stopScore();
}

void ScorePlayer::stopJumpToPosition(PlayCursor& ed) {
    ed.cursorRow = score.playRow;
    playback.setPlayState(PlayState::Stopped);
    stopScore();
}

// ---------------------------------------------------------------- speed and tempo

void ScorePlayer::soundSpeedDown() {
    if (score.soundSpeed > 1) setSoundSpeed(score, chip, score.soundSpeed - 1);
}

void ScorePlayer::soundSpeedUp() {
    if (score.soundSpeed < 6) setSoundSpeed(score, chip, score.soundSpeed + 1);
}

// At a limit nothing changes, and the score is not marked changed.
void ScorePlayer::tempoDown(const PlayCursor& ed) {
    const int step = ed.coarseStep == 1 ? 10 : 1;
    const auto tempo = uint16_t(std::max(0, int(score.scoreTempo) - step));
    if (tempo != score.scoreTempo) setScoreTempo(score, tempo);
}

void ScorePlayer::tempoUp(const PlayCursor& ed) {
    const int step = ed.coarseStep == 1 ? 10 : 1;
    const auto tempo = uint16_t(std::min(255, int(score.scoreTempo) + step));
    if (tempo != score.scoreTempo) setScoreTempo(score, tempo);
}

}  // namespace ym
