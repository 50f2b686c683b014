// Score player: tick timing, the row stage, cells, notes and effects.
#include "tracker/player.h"

#include <algorithm>

#include "tracker/score_columns.h"

namespace ym {

namespace {

const ScoreRow emptyRow{};

// Notes that stay past the last note after the single fold (and buzzer or wave
// notes pushed there by a transpose) play as the last note.
uint8_t clampNote(int n) { return uint8_t(std::clamp(n, 0, int(highestNote))); }

}  // namespace

ScorePlayer::ScorePlayer(Chip& c, PlaybackSignals& sig, Score& s, InstrumentBank& b)
    : chip(c), playback(sig), score(s), bank(b) {
    makeNewFreqList(tables);
    makeTrackerVolumeList(tables);
    channelInstrument.fill(&bank.record(1));
}

uint16_t ScorePlayer::pitchOfNote(int note) const { return tables.notePitchIndex[clampNote(note)]; }

uint8_t ScorePlayer::volume(int a, int b) const {
    return tables.instrumentVolumeTable[size_t(std::clamp(a, 0, 15))][size_t(std::clamp(b, 0, 15))];
}

// ---------------------------------------------------------------- the tick

void ScorePlayer::trackerTick() {
    ++trackerTicks;
    if (--frameCountdown <= 0) {
        frameCountdown = int32_t(score.soundSpeed);
        rowStage();
        for (int c = 0; c < 3; ++c) frameStep(c);
    }
    for (int c = 0; c < 3; ++c) {
        modulate(c);
        outputStage(c);
    }
    writeReg(regNoise, noisePeriod);
    writeReg(regEnvLo, uint8_t(buzzerPeriod));
    writeReg(regEnvHi, uint8_t(buzzerPeriod >> 8));
}

void ScorePlayer::rowStage() {
    auditionPending = false;
    const ScoreRow* row = nullptr;
    if (playback.playState() == PlayState::Stopped) {
        row = &auditionRow;
        auditionPending = true;
    } else {
        bool readRow = true;
        if (fastForward.load(std::memory_order_relaxed) == 0) {
            if (--rowCountdown >= 0) readRow = false;
            else rowCountdown = int16_t(score.activeTempo.load(std::memory_order_relaxed));
        }
        if (readRow) {
            const uint32_t playRow = score.playRow.load(std::memory_order_relaxed);
            const uint32_t lastRow = std::min(playRow, maxScoreRows - 1);
            if (follow.instrumentFollow.load(std::memory_order_relaxed)) {
                const int col = follow.cursorColumn.load(std::memory_order_relaxed);
                const int fc = channelOfColumn(col);
                for (int64_t r = lastRow; r >= 0; --r) {
                    const uint8_t i = score.cell(uint32_t(r), fc).instrument;
                    if (i != 0) {
                        follow.writeInstrument(i);
                        break;
                    }
                }
            }
            if (playRow == 0) {
                score.activeTempo.store(score.scoreTempo, std::memory_order_relaxed);
                rowCountdown = int16_t(score.scoreTempo);
                for (ChannelState& s : channel) {
                    s.lastNote = 0;
                    s.customArpOn = 0;
                    s.fxToneFine = s.fxWaveFine = 0;
                    s.slideLevel = 15;
                    s.slideTarget = s.slideSpeed = s.slideLeft = s.slideOn = 0;
                }
            }
            // Rows past the array (a start on the "End" line of a full score) read as empty.
            row = playRow < maxScoreRows ? &score.row(playRow) : &emptyRow;
            ++rowsRead;
            if (oneShotEndsAtNextRow) {
                oneShotEndsAtNextRow = false;
                playback.advanceRequest.store(AdvanceRequest::StopPlaying);
            }
        }
    }

    if (row) {
        for (int c = 0; c < 3; ++c) handleCell(c, row->cell[size_t(c)]);
        applyOverride = false;
        if (!auditionPending) {
            const uint32_t playRow = score.playRow.load(std::memory_order_relaxed);
            const int64_t toRow = score.playToRow.load(std::memory_order_relaxed);
            if (int64_t(playRow) + 1 <= toRow - 1) {
                score.playRow.store(playRow + 1, std::memory_order_relaxed);
            } else {
                ++passEnds;
                rowsReadAtPassEnd = rowsRead;
                if (playback.playlistCount.load(std::memory_order_relaxed) > 0) playback.advanceRequest.store(AdvanceRequest::NextEntry);
                else if (playback.wavExporting.load(std::memory_order_relaxed) && playback.oneShot.load(std::memory_order_relaxed) &&
                         !playback.exportEndsItself.load(std::memory_order_relaxed))
                    oneShotEndsAtNextRow = true;
                score.playRow.store(score.playFromRow.load(std::memory_order_relaxed), std::memory_order_relaxed);
            }
        }
    }
    auditionPending = false;
    auditionRow = ScoreRow{};
}

// ---------------------------------------------------------------- cells

void ScorePlayer::handleCell(int c, const ScoreCell& cell) {
    ChannelState& s = channel[size_t(c)];
    int i = applyOverride ? instrumentOverride[size_t(c)] : cell.instrument;
    // Instrument numbers past the bank play the last instrument.
    i = std::min(i, instrumentCount);
    if (i != 0 && i != s.curInstrument) {
        s.curInstrument = uint8_t(i);
        s.customArpOn = 0;
        channelInstrument[size_t(c)] = &bank.record(i);
    }

    switch (cell.note) {
    case noteNone:
    case noteEnd:  // the end marker is never played
        break;
    case noteRelease:
        s.envPhase = envRelease;
        s.envHold = 0;
        s.buzzerActive = 0;
        s.arpBuzzerRestartCur = 0;
        break;
    case noteStop:
        s.envPhase = envOff;
        s.buzzerActive = 0;
        s.arpBuzzerRestartCur = 0;
        s.envLevel = s.envVolume = 0;
        s.arpTimesLeft = s.vibTimesLeft = s.ampTimesLeft = s.nbendTimesLeft = s.tbendTimesLeft = 0;
        s.vibDepthFactor = 0;
        chip.setChannelVolume(c, 0);
        break;
    default:
        triggerNote(c, cell.note);
        break;
    }
    applyEffect(c, cell);
}

void ScorePlayer::restartBuzzer(uint8_t waveNumber) {
    chip.restartEnvelope();
    writeReg(regEnvShape, uint8_t(8 + 2 * waveNumber));
    ++envelopeRestarts;
}

void ScorePlayer::triggerNote(int c, uint8_t note) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    chip.setChannelVolume(c, 0);
    s.portaOffset = 0;
    s.portaDir = 0;
    s.fxAttenuation = 0;

    const uint8_t raw = r.keyLock ? 0 : note;
    int m = uint8_t(raw + r.transpose);
    if (m >= 97) m -= 97;
    s.curNote = clampNote(m);
    s.pitchIndex = pitchOfNote(s.curNote);

    if (r.toneRestart) chip.restartTone(c);

    s.buzzerActive = 0;
    if (r.buzzerOn) {
        s.waveNote = clampNote(uint8_t(raw + r.waveTranspose));
        s.buzzerActive = 16;
        s.wavePitchIndex = pitchOfNote(s.waveNote);
        buzzerPeriod = tables.buzzerPeriodTable[s.wavePitchIndex];
        s.buzzerTimer = uint16_t(r.buzzerLength - 1);
        if (r.waveNumber != buzzerShape) {
            buzzerShape = r.waveNumber;
            restartBuzzer(r.waveNumber);
        } else if (r.waveRestart == 1) {
            restartBuzzer(r.waveNumber);
        }
    }

    if (r.instType == instTypeStandard) {
        chip.stopWave(c);
    } else {
        s.waveNote = clampNote(uint8_t(raw + r.waveTranspose));
        const uint8_t* wave;
        if (r.pulseWidth != 0) {
            int pw = r.pulseWidth - 1;
            if (r.pwmSpeed != 0) {
                if (r.waveRestart) {
                    s.pwmPosition = 0;
                    s.pwmDirection = 0;
                    s.pwmSpeedLeft = int8_t(-1);  // 255 in the byte: the sweep steps at the next tick
                }
                pw = s.pwmPosition;
            }
            wave = pulseWaves[size_t(std::min(pw, pulseWaveCount - 1))].data();
        } else {
            wave = bank.synthWave(r.waveNumber).data();
        }
        chip.startWave(c, wave, r.waveRestart != 0);
        s.wavePitchIndex = pitchOfNote(s.waveNote);
    }

    // Mixer: bit c tone, bit 3 + c noise.
    const uint8_t toneBit = uint8_t(1u << c), noiseBit = uint8_t(8u << c);
    mixerEnable = uint8_t((mixerEnable & ~toneBit) | ((r.toneOn & 1) ? toneBit : 0));
    s.toneTimer = r.toneSwitchDelay;
    s.nbendTimesLeft = 0;
    if (r.noiseOn & 1) {
        noisePeriod = r.noiseFreq;
        for (ChannelState& o : channel) o.nbendTimesLeft = 0;
        s.nbendTimesLeft = r.nbendTimes;
    }
    mixerEnable = uint8_t((mixerEnable & ~noiseBit) | ((r.noiseOn & 1) ? noiseBit : 0));
    s.noiseTimer = r.noiseSwitchDelay;

    s.envHold = 0;
    s.envPhase = envAttack;
    s.envLevel = r.envStart;
    s.envSlowLeft = 0;
    s.arpOffset = 0;

    loadModulations(c);

    if (r.autoPortRate != 0) {
        if (s.lastNote != 0) {
            const uint8_t d = uint8_t(s.curNote - s.lastNote);
            if (d <= 127) {
                s.portaDistance = pitchOfNote(d);
                s.portaOffset = int16_t(-int(s.portaDistance));
                s.portaDir = 1;
            } else {
                s.portaDistance = pitchOfNote(256 - d);
                s.portaOffset = int16_t(s.portaDistance);
                s.portaDir = 2;
            }
            s.portaProgress = 0;
            s.portaSpeed = r.autoPortRate;
        }
        s.lastNote = s.curNote;
    }
}

void ScorePlayer::startVolumeSlide(ChannelState& s, uint8_t p1, uint8_t p2) {
    s.slideSpeed = s.slideLeft = p1;
    s.slideTarget = p2 & 15;
    s.slideLevel = p2 >> 4;
    s.slideOn = 1;
}

void ScorePlayer::applyEffect(int c, const ScoreCell& cell) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    const uint8_t p1 = cell.param1, p2 = cell.param2;
    switch (cell.effect) {
    case effectClear:
        if (p1 == 0 && p2 == 0) break;
        if (p2 & effectClearFineTuneBit) s.fxToneFine = s.fxWaveFine = 0;
        if (p2 & effectClearSlideBit) {
            s.slideLevel = 15;
            s.slideTarget = s.slideSpeed = s.slideLeft = s.slideOn = 0;
        }
        if (p1 & effectClearTempoBit) {
            score.activeTempo.store(score.scoreTempo, std::memory_order_relaxed);
            rowCountdown = int16_t(score.scoreTempo);
        }
        if (p1 & effectClearArpeggioBit) {
            s.customArpOn = 0;
            s.customArpTable.fill(0);
        }
        break;
    case effectTempo:
        score.activeTempo.store(p2, std::memory_order_relaxed);
        rowCountdown = int16_t(p2);
        break;
    case effectVolume: s.fxAttenuation = p2 & 15; break;
    case effectPortaUp:
    case effectPortaDown: {
        const bool up = cell.effect == effectPortaUp;
        const int sign = up ? 1 : -1;
        // Amounts past the last note glide by the largest interval.
        const uint16_t d = pitchOfNote(p2);
        s.curNote = uint8_t(s.curNote + sign * p2);
        s.waveNote = uint8_t(s.waveNote + sign * p2);
        s.lastNote = s.curNote;
        s.portaDistance = d;
        s.pitchIndex = uint16_t(s.pitchIndex + sign * d);
        s.wavePitchIndex = uint16_t(s.wavePitchIndex + sign * d);
        s.portaOffset = int16_t(-sign * d);
        s.portaProgress = 0;
        s.portaSpeed = p1;
        s.portaDir = up ? 1 : 2;
        break;
    }
    case effectFineTune:
        s.fxToneFine = int8_t(p2);
        s.fxWaveFine = int8_t(p1);
        break;
    case effectVolumeSlide: startVolumeSlide(s, p1, p2); break;
    case effectVolumeSlideAll:
        for (ChannelState& o : channel) startVolumeSlide(o, p1, p2);
        break;
    case effectVibrato:
        s.vibDelayLeft = 0;
        s.vibS2CountLeft = 0;
        if (p1 >> 4) {
            s.vibDepthFactor = p1 & 15;
            s.vibSpeedCur = p2;
            s.vibTimesLeft = 32767;
        } else {
            s.vibTimesLeft = 0;
        }
        break;
    case effectArpeggio:
        if (p1 == 0) {
            s.pitchIndex = pitchOfNote(s.curNote);
            s.arpOffset = 0;
            s.arpTimesLeft = 0;
            s.customArpOn = 0;
            s.arpIndex = 0;
        } else {
            loadArpeggioCounters(s, r, 0);
            s.customArpOn = 1;
            const int8_t end = int8_t(tableEndMarker);
            s.customArpTable = {0, int8_t(p1), p2 ? int8_t(p2) : end, end, end, end, end, end};
        }
        break;
    default: break;  // 0 and 11..255: nothing
    }
}

}  // namespace ym
