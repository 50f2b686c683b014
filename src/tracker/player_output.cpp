// Score player: the per-frame instrument step and the register output stage.
#include <algorithm>

#include "tracker/player.h"

namespace ym {

// ---------------------------------------------------------------- frame step

void ScorePlayer::frameStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    // mixerEnable keeps tone in bits 0 to 2 and noise in bits 3 to 5, so channel 1 uses 2 and 16.
    // A set bit means on; the chip's register wants the opposite, hence the inversion when it is
    // written.
    const uint8_t toneBit = uint8_t(1u << c), noiseBit = uint8_t(8u << c);

    // Tone and noise switch after their delays.
    if (r.toneAfter != r.toneOn && s.toneTimer >= 0) {
        // A timer of 2 counts down to 0 and the third call switches; -1 then marks the switch as
        // done, so it happens once.
        if (s.toneTimer > 0) {
            --s.toneTimer;
        } else {
            s.toneTimer = -1;
            mixerEnable = uint8_t((mixerEnable & ~toneBit) | ((r.toneAfter & 1) ? toneBit : 0));
        }
    }
    if (r.noiseAfter != r.noiseOn && s.noiseTimer >= 0) {
        if (s.noiseTimer > 0) {
            --s.noiseTimer;
        } else {
            s.noiseTimer = -1;
            mixerEnable = uint8_t((mixerEnable & ~noiseBit) | ((r.noiseAfter & 1) ? noiseBit : 0));
            if (r.noiseAfter & 1) {
                // The three channels share one noise period, so the channel that switches noise on
                // takes it over and ends noise bends still running for the others.
                noisePeriod = r.noiseFreq;
                for (ChannelState& o : channel) o.nbendTimesLeft = 0;
                s.nbendTimesLeft = r.nbendTimes;
            }
        }
    }

    // Volume envelope (a buzzer channel's volume is the hardware envelope).
    if (r.buzzerOn != 1) {
        // The high nibble of envFlags slows the envelope: with 2 the counter runs 1, 0, -1 and the
        // level steps on each third call.
        s.envSlowLeft = int8_t(s.envSlowLeft - 1);
        if (s.envSlowLeft < 0) {
            s.envSlowLeft = int8_t(r.envFlags >> 4);
            if (s.envPhase != envOff && s.envHold != 1) {
                if (s.envPhase == envAttack) {
                    const int l = s.envLevel + std::min(r.envAttack + 1, 255);
                    if (l < 255) {
                        s.envLevel = uint8_t(l);
                    } else {
                        s.envLevel = 255;
                        s.envPhase = envDecay;
                    }
                } else if (s.envPhase == envDecay) {
                    const int l = s.envLevel - std::min(r.envDecay + 1, 255);
                    // The level lands exactly on the sustain value even when a step would pass it.
                    // Bit 0 of envFlags then sets envHold, which blocks further steps; with the
                    // bit clear the release begins on the next step.
                    if (l > r.envSustain) {
                        s.envLevel = uint8_t(l);
                    } else {
                        s.envLevel = r.envSustain;
                        s.envHold = r.envFlags & 1;
                        s.envPhase = envRelease;
                    }
                } else if (s.envPhase == envRelease) {
                    const int l = s.envLevel - std::min(r.envRelease + 1, 255);
                    if (l > 0) {
                        s.envLevel = uint8_t(l);
                    } else {
                        // The note's modulations end with its sound.
                        s.envLevel = 0;
                        s.envPhase = envOff;
                        s.arpTimesLeft = s.vibTimesLeft = s.ampTimesLeft = s.nbendTimesLeft = s.tbendTimesLeft = 0;
                        s.vibDepthFactor = 0;
                    }
                }
                s.envVolume = s.envLevel >> 4;
            }
        }
    }

    writeReg(regMixer, uint8_t(~mixerEnable));

    if (s.buzzerActive) {
        if (s.buzzerTimer == 0) s.buzzerActive = 0;
        --s.buzzerTimer;
    }

    if (s.slideOn) {
        if (s.slideLeft > 0) {
            --s.slideLeft;
        } else {
            if (s.slideLevel < s.slideTarget) ++s.slideLevel;
            else if (s.slideLevel > s.slideTarget) --s.slideLevel;
            else s.slideOn = 0;
            s.slideLeft = s.slideSpeed;
        }
    }

    if (s.portaDir == 1 || s.portaDir == 2) {
        // Progress is checked before the step, so the last one may overshoot: distance 42 at speed
        // 10 reaches 50 in five calls, and the sixth returns offset and direction to 0.
        if (int16_t(s.portaProgress) < int16_t(s.portaDistance)) {
            s.portaProgress = uint16_t(s.portaProgress + s.portaSpeed);
            s.portaOffset = int16_t(s.portaDir == 1 ? s.portaOffset + s.portaSpeed : s.portaOffset - s.portaSpeed);
        } else {
            s.portaProgress = 0;
            s.portaOffset = 0;
            s.portaDir = 0;
        }
    }
}

// ---------------------------------------------------------------- output

void ScorePlayer::outputStage(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    // Target 1 limits a modulation to the tone, 2 to the wave or buzzer; other values move both.
    const int vibTarget = r.modTargets & 15, arpTarget = r.modTargets >> 4;

    // Tone period.
    int p = s.pitchIndex + s.portaOffset - r.fineTune - s.fxToneFine;
    if (vibTarget != 2) p += s.vibOffset;
    if (arpTarget != 2) p += s.arpOffset;
    // The mask wraps correctly only while pitchIndexCount is a power of two; an index of -1 then
    // reads the last entry.
    int period = tables.tonePeriodTable[size_t(p & (pitchIndexCount - 1))];
    if (r.tbendTarget != 2) {
        period += s.tbendOffset;
        // With bound 1 a bend stops at the ends; otherwise it wraps in 12 bits, so 4100 becomes 4
        // rather than 4095.
        period = r.tbendBound == 1 ? std::clamp(period, 0, 4095) : (period & 4095);
    }
    writeReg(2 * c, uint8_t(period));
    writeReg(2 * c + 1, uint8_t(period >> 8));

    // Wave or buzzer pitch.
    int q = s.portaOffset;
    if (vibTarget != 1) q += r.vibWaveInvert ? -s.vibOffset : s.vibOffset;
    if (arpTarget != 1) q += s.arpOffset;
    if (s.buzzerActive == 0) {
        q = (q - r.waveFineTune - s.fxWaveFine + s.wavePitchIndex) & (pitchIndexCount - 1);
        int w = tables.tonePeriodTable[size_t(q)];
        if (r.tbendTarget != 1) w = (w + s.tbendOffset) & 4095;
        // 16 wave steps of w ticks: the wave sounds at the pitch of tone period w.
        chip.setWaveStepTicks(c, uint32_t(w));
    } else {
        // The buzzer takes no fine tune or tone bend. buzzerPeriod is one value for the whole
        // player, so the last channel to set it wins.
        q = (q + s.wavePitchIndex) & (pitchIndexCount - 1);
        buzzerPeriod = tables.buzzerPeriodTable[size_t(q)];
    }

    // Volume.
    uint8_t v;
    if (playback.playState() != PlayState::Stopped && chip.channelMuted(c)) {
        v = 0;
    } else if (r.buzzerOn) {
        // buzzerActive goes to the volume register as it is: bit 4 there selects the hardware
        // envelope, and 0 silences the channel once the buzzer timer has run out.
        v = s.buzzerActive;
    } else {
        v = volume(r.instVolume, s.envVolume);
        v = volume(15 - s.ampLevel, v);
        v = volume(15 - s.fxAttenuation, v);
        v = volume(s.slideLevel, v);
        chip.setChannelVolume(c, v);
    }
    writeReg(regVolA + c, v);
}

}  // namespace ym
