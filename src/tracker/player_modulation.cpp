// Score player: the per-tick modulations of each channel and the loading of
// their counters at a note.
//
// Countdowns marked signed in ChannelState are 8-bit on purpose: a reload of
// 255 reads as -1, which makes the next tick step at once.
#include <algorithm>

#include "tracker/player.h"

namespace ym {

namespace {

// The end marker as the signed arpeggio and vibrato tables hold it. The amplitude table is read
// unsigned and is compared with tableEndMarker itself.
constexpr int8_t tableEnd = int8_t(tableEndMarker);

// One more tick off a signed 8-bit countdown; true when it went below zero.
bool countdownExpired(int8_t& left) {
    // A reload of n expires on pass n + 1, so 0 steps at each pass. This holds up to 128, which
    // wraps from -128 to 127 and counts on from there; 129 to 255 read as negative and expire at
    // once.
    left = int8_t(left - 1);
    return left < 0;
}

// The sum is taken in int and clamped before it is narrowed, so a negative step at the low end
// stops there instead of wrapping.
uint8_t addHeld(int value, int add, int low, int high) { return uint8_t(std::clamp(value + add, low, high)); }

// Second stage of a table modulation: after `delay` passes, every
// `interval` + 1 passes the speed changes, `count` times.
template <class Change>
void secondStage(uint8_t& delayLeft, uint8_t& countLeft, int8_t& intervalLeft, uint8_t interval, Change&& change) {
    // With delay 2, interval 1 and count 3, passes 1 and 2 use up the delay and the changes come
    // on passes 4, 6 and 8. The pass that ends the delay does not count towards the interval.
    if (delayLeft != 0) {
        --delayLeft;
    } else if (countLeft != 0) {
        if (countdownExpired(intervalLeft)) {
            intervalLeft = int8_t(interval);
            change();
            --countLeft;
        }
    }
}

}  // namespace

// The delay is a parameter because a custom arpeggio starts without the instrument's own. Speed is
// copied into the channel, since the second stage changes it while the record must stay as it is.
void ScorePlayer::loadArpeggioCounters(ChannelState& s, const InstrumentRecord& r, uint8_t delay) {
    s.arpTimesLeft = r.arpTimes;
    s.arpDelayLeft = delay;
    s.arpSpeedCur = r.arpSpeed;
    // Zero expires on the first pass after the delay, so the first entry sounds without waiting a
    // speed period.
    s.arpSpeedLeft = 0;
    s.arpIndex = 0;
    s.arpS2DelayLeft = r.arpS2Delay;
    s.arpS2CountLeft = r.arpS2Count;
    s.arpS2IntervalLeft = int8_t(r.arpS2Interval);
    s.arpBuzzerRestartCur = r.arpBuzzerRestart;
}

void ScorePlayer::loadModulations(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);

    loadArpeggioCounters(s, r, s.customArpOn ? 0 : r.arpDelay);

    s.vibTimesLeft = r.vibTimes;
    s.vibDelayLeft = r.vibDelay;
    s.vibSpeedCur = r.vibSpeed;
    s.vibSpeedLeft = 0;
    s.vibIndex = 0;
    s.vibS2DelayLeft = r.vibS2Delay;
    s.vibS2CountLeft = r.vibS2Count;
    s.vibS2IntervalLeft = int8_t(r.vibS2Interval);
    s.vibOffset = 0;
    s.vibDepthFactor = 0;

    s.ampTimesLeft = r.ampTimes;
    s.ampDelayLeft = r.ampDelay;
    s.ampSpeedCur = r.ampSpeed;
    s.ampSpeedLeft = 0;
    s.ampIndex = 0;
    s.ampS2DelayLeft = r.ampS2Delay;
    s.ampS2CountLeft = r.ampS2Count;
    s.ampS2IntervalLeft = int8_t(r.ampS2Interval);
    s.ampLevel = 0;

    s.nbendDelayLeft = r.nbendDelay;
    // The bends load their full speed here, unlike the table modulations, so the first bend step
    // comes nbendSpeed + 1 ticks after the delay.
    s.nbendSpeedLeft = int8_t(r.nbendSpeed);
    s.nbendWayCur = r.nbendWay;
    s.nbendBase = r.noiseFreq;
    s.nbendOffset = 0;
    s.nbendAccum = 0;

    s.tbendDelayLeft = r.tbendDelay;
    s.tbendSpeedLeft = int8_t(r.tbendSpeed);
    // Speed aside, these values are working copies that the drifts or the triangle's turn alter
    // from cycle to cycle.
    s.tbendSpeedReload = r.tbendSpeed;
    s.tbendRateCur = r.tbendRate;
    s.tbendAdd2FreqCur = r.tbendAdd2Freq;
    s.tbendWayCur = r.tbendWay;
    s.tbendDepthCur = r.tbendDepth;
    s.tbendTimesLeft = r.tbendTimes;
    s.tbendRDelayCur = r.tbendRDelay;
    s.tbendRDelayDriftLeft = int8_t(r.tbendRDelayDriftDelay);
    s.tbendDepthDriftLeft = int8_t(r.tbendDepthDriftDelay);
    s.tbendRateDriftLeft = int8_t(r.tbendRateDriftDelay);
    s.tbendAdd2FreqDriftLeft = int8_t(r.tbendAdd2FreqDriftDelay);
    s.tbendNewCycle = 1;
    s.tbendAdd2FreqOffset = 0;
    s.tbendPosition = 0;
    s.ampSyncHold = 0;
    s.tbendOffset = 0;
    // Mode 3 bends towards the true pitch, so the note must already be a full depth away during
    // the delay, before toneBendStep first moves it.
    if (r.tbendMode == 3) s.tbendOffset = int16_t(r.tbendWay == 0 ? -int(s.tbendDepthCur) : int(s.tbendDepthCur));
}

// The tone bend must run before the amplitude step: a new bend cycle rewinds the amplitude table
// and lifts its hold, and the table then restarts in the same tick.
void ScorePlayer::modulate(int c) {
    pulseWidthSweep(c);
    arpeggioStep(c);
    vibratoStep(c);
    toneBendStep(c);
    amplitudeStep(c);
    noiseBendStep(c);
}

void ScorePlayer::pulseWidthSweep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (r.pwmSpeed == 0) return;
    // This countdown steps at zero, not below it, so a speed of 3 means every third tick, where
    // the other modulations would take four.
    s.pwmSpeedLeft = int8_t(s.pwmSpeedLeft - 1);
    if (s.pwmSpeedLeft > 0) return;
    s.pwmSpeedLeft = int8_t(r.pwmSpeed);
    if (s.pwmDirection == 0) {
        if (++s.pwmPosition >= pulseWaveCount - 1) s.pwmDirection = 1;
    } else {
        // The sweep turns at 1, so wave 0 is not part of the back-and-forth.
        if (--s.pwmPosition <= 1) s.pwmDirection = 0;
    }
    // The turn is tested after the move, so a position that began at or beyond the last wave is
    // held here to keep the lookup inside the table.
    const int k = std::min<int>(s.pwmPosition, pulseWaveCount - 1);
    chip.setWaveData(c, pulseWaves[size_t(k)].data());
}

// ---------------------------------------------------------------- arpeggio

void ScorePlayer::applyArpeggio(int c, int8_t e) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (r.buzzerOn && s.arpBuzzerRestartCur) {
        s.buzzerActive = 16;
        // A length of 0 wraps to 65535, the longest run the timer can be given.
        s.buzzerTimer = uint16_t(r.buzzerLength - 1);
    }
    // Entries past the last note are held at 96 semitones either way.
    s.arpOffset = int16_t(e >= 0 ? pitchOfNote(e) : -int(pitchOfNote(-e)));
}

void ScorePlayer::arpeggioStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (s.arpDelayLeft != 0) {
        --s.arpDelayLeft;
        return;
    }
    if (s.arpTimesLeft == 0) return;
    if (!countdownExpired(s.arpSpeedLeft)) return;
    s.arpSpeedLeft = int8_t(s.arpSpeedCur);

    const int8_t* table = s.customArpOn ? s.customArpTable.data() : r.arpTable.data();
    // The table ends at its marker or after eight entries. Either way the code falls through and
    // plays entry 0 in the same tick, so the loop has no gap.
    if (s.arpIndex < 8) {
        const int8_t e = table[s.arpIndex++];
        if (e != tableEnd) {
            applyArpeggio(c, e);
            return;
        }
    }
    secondStage(s.arpS2DelayLeft, s.arpS2CountLeft, s.arpS2IntervalLeft, r.arpS2Interval,
                [&] { s.arpSpeedCur = addHeld(s.arpSpeedCur, r.arpS2SpeedAdd, 0, 127); });
    // Entry 0 is applied below, so the next step continues with entry 1.
    s.arpIndex = 1;
    const int8_t e = table[0];
    // When the passes run out, the last offset applied stays in force.
    if (--s.arpTimesLeft == 0) return;
    if (e != tableEnd) applyArpeggio(c, e);  // an empty table applies nothing
}

// ---------------------------------------------------------------- vibrato

void ScorePlayer::applyVibrato(ChannelState& s, int8_t e) {
    // The sign is turned round, and factor 1 means one and a half times, rounded down: entry 6
    // gives -6 - 3 = -9, entry 3 gives -3 - 2 = -5. Factor 0 is the plain depth and 2 doubles it.
    const int16_t x = int16_t(-e);
    const int m = s.vibDepthFactor;
    if (m == 0) s.vibOffset = x;
    else if (m == 1) s.vibOffset = int16_t(x + (x >> 1));
    else s.vibOffset = int16_t(m * x);
}

void ScorePlayer::vibratoStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (s.vibDelayLeft != 0) {
        --s.vibDelayLeft;
        return;
    }
    if (s.vibTimesLeft == 0) return;
    if (!countdownExpired(s.vibSpeedLeft)) return;
    s.vibSpeedLeft = int8_t(s.vibSpeedCur);

    if (s.vibIndex < 16) {
        const int8_t e = r.vibTable[s.vibIndex++];
        if (e != tableEnd) {
            applyVibrato(s, e);
            return;
        }
    }
    if (--s.vibTimesLeft == 0) return;
    secondStage(s.vibS2DelayLeft, s.vibS2CountLeft, s.vibS2IntervalLeft, r.vibS2Interval, [&] {
        s.vibSpeedCur = addHeld(s.vibSpeedCur, r.vibS2SpeedAdd, 0, 127);
        // A new depth already shapes entry 0 below, but the countdown was reloaded before this
        // point, so a new speed counts only from the following step.
        s.vibDepthFactor = std::min<uint8_t>(uint8_t(s.vibDepthFactor + r.vibS2DepthAdd), 15);
    });
    s.vibIndex = 1;
    if (r.vibTable[0] != tableEnd) applyVibrato(s, r.vibTable[0]);
}

// ---------------------------------------------------------------- tone bend

void ScorePlayer::toneBendStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (s.tbendTimesLeft == 0) return;
    if (s.tbendDelayLeft > 0) {
        --s.tbendDelayLeft;
        return;
    }
    if (!countdownExpired(s.tbendSpeedLeft)) return;
    s.tbendSpeedLeft = int8_t(s.tbendSpeedReload);

    auto stepOnce = [&] {
        s.tbendOffset = int16_t(s.tbendWayCur == 0 ? s.tbendOffset + s.tbendRateCur : s.tbendOffset - s.tbendRateCur);
    };

    if (s.tbendNewCycle) {
        s.tbendPosition = 0;
        s.ampSyncHold = 0;
        s.tbendNewCycle = 0;
        // A cycle starts from the shift gathered over earlier cycles, not from where the last one
        // ended.
        s.tbendOffset = s.tbendAdd2FreqOffset;
        if (r.tbendMode == 3)
            s.tbendOffset = int16_t(r.tbendWay == 0 ? s.tbendOffset - s.tbendDepthCur : s.tbendOffset + s.tbendDepthCur);
        // Index, delay and countdown are all cleared so that amplitudeStep reads entry 0 later in
        // this tick.
        if (r.tbendAmpSync) {
            s.ampIndex = 0;
            s.ampDelayLeft = 0;
            s.ampSpeedLeft = 0;
        }
    }

    // Position measures the distance covered, whatever the direction. With rate 50 and depth 1200,
    // the 24th step reaches the depth and ends the cycle.
    s.tbendPosition = uint16_t(s.tbendPosition + s.tbendRateCur);
    if (s.tbendPosition < s.tbendDepthCur) {
        stepOnce();
        return;
    }

    // This test precedes the triangle's turn, so in mode 2 the last cycle is a single sweep with
    // no way back.
    if (s.tbendTimesLeft <= 1) {  // last cycle
        s.tbendTimesLeft = 0;
        if (r.tbendMode == 1) {
            mixerEnable = uint8_t(mixerEnable & ~(1u << c));
            s.toneTimer = -1;  // no tone switch may turn it on again
        } else if (r.tbendMode == 3) {
            // Lands exactly on pitch even when the rate does not divide the depth.
            s.tbendOffset = 0;
        } else {
            // The closing step may pass the depth: rate 4 and depth 10 end at 12.
            stepOnce();
        }
        return;
    }
    if (r.tbendMode == 2) {
        s.tbendWayCur ^= 1;
        if (s.tbendWayCur != r.tbendWay) {  // second half of the triangle, not counted
            s.tbendPosition = 0;
            return;
        }
    }
    if (r.tbendMode == 3) s.tbendOffset = 0;

    --s.tbendTimesLeft;
    s.tbendNewCycle = 1;
    // From the second cycle on, the repeat delay takes the place of the starting delay.
    s.tbendDelayLeft = s.tbendRDelayCur;
    if (r.tbendAdd2FreqMode == 1) s.tbendAdd2FreqOffset = int16_t(s.tbendAdd2FreqOffset + s.tbendAdd2FreqCur);
    else if (r.tbendAdd2FreqMode == 2) s.tbendAdd2FreqOffset = int16_t(s.tbendAdd2FreqOffset - s.tbendAdd2FreqCur);

    // Drifts: each waits its own number of cycles, then applies at every cycle
    // end. A drift of 0 leaves its value alone, even a rate or depth of 0 that
    // a non-zero drift would lift to 1.
    auto drift = [](int8_t& delayLeft, int8_t amount) {
        // A delay of 2 lets two cycle ends go by and applies at the third; values read as negative
        // do not wait.
        if (delayLeft > 0) {
            --delayLeft;
            return false;
        }
        return amount != 0;
    };
    // The shift and repeat delay for the coming cycle were set above with the old values, so these
    // two drifts show one cycle later than those of rate and depth.
    if (drift(s.tbendAdd2FreqDriftLeft, r.tbendAdd2FreqDrift))
        s.tbendAdd2FreqCur = addHeld(s.tbendAdd2FreqCur, r.tbendAdd2FreqDrift, 0, 255);
    if (drift(s.tbendRDelayDriftLeft, r.tbendRDelayDrift))
        s.tbendRDelayCur = addHeld(s.tbendRDelayCur, r.tbendRDelayDrift, 0, 255);
    // The floor of 1 matters: at rate 0 the position would stand still and the cycle would not
    // end.
    if (drift(s.tbendRateDriftLeft, r.tbendRateDrift)) s.tbendRateCur = addHeld(s.tbendRateCur, r.tbendRateDrift, 1, 255);
    if (drift(s.tbendDepthDriftLeft, r.tbendDepthDrift))
        s.tbendDepthCur = uint16_t(std::clamp(int(s.tbendDepthCur) + r.tbendDepthDrift, 1, 65535));
}

// ---------------------------------------------------------------- amplitude

void ScorePlayer::amplitudeStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (s.ampTimesLeft == 0 || s.ampSyncHold == 1) return;
    if (s.ampDelayLeft != 0) {
        --s.ampDelayLeft;
        return;
    }
    if (!countdownExpired(s.ampSpeedLeft)) return;
    s.ampSpeedLeft = int8_t(s.ampSpeedCur);

    if (s.ampIndex < 16) {
        const uint8_t e = r.ampTable[s.ampIndex++];
        if (e != tableEndMarker) {
            if (s.ampSyncHold == 0) s.ampLevel = e;
            return;
        }
    }
    if (--s.ampTimesLeft == 0) return;
    // With sync the table plays once per bend cycle. The hold also blocks entry 0 below, so the
    // level rests on the last entry until toneBendStep clears it.
    if (r.tbendAmpSync) s.ampSyncHold = 1;
    secondStage(s.ampS2DelayLeft, s.ampS2CountLeft, s.ampS2IntervalLeft, r.ampS2Interval,
                [&] { s.ampSpeedCur = addHeld(s.ampSpeedCur, r.ampS2SpeedAdd, 0, 127); });
    s.ampIndex = 1;
    const uint8_t e = r.ampTable[0];
    if (e != tableEndMarker && s.ampSyncHold == 0) s.ampLevel = e;
}

// ---------------------------------------------------------------- noise bend

void ScorePlayer::noiseBendMove(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    s.nbendOffset = uint8_t(s.nbendWayCur == 0 ? s.nbendOffset + r.nbendRate : s.nbendOffset - r.nbendRate);
    // All channels share this one noise period, so the channel that moves last sets it.
    noisePeriod = uint8_t(s.nbendOffset + s.nbendBase);
}

void ScorePlayer::noiseBendStep(int c) {
    ChannelState& s = channel[size_t(c)];
    const InstrumentRecord& r = recordFor(c);
    if (s.nbendTimesLeft == 0) return;
    if (s.nbendDelayLeft != 0) {
        --s.nbendDelayLeft;
        return;
    }
    if (!countdownExpired(s.nbendSpeedLeft)) return;
    s.nbendSpeedLeft = int8_t(r.nbendSpeed);

    // The comparison uses the int sum, as the stored byte may wrap. Reaching the depth exactly
    // still moves: rate 1 and depth 14 give 14 moves, and the 15th step ends the cycle.
    const int sum = s.nbendAccum + r.nbendRate;
    s.nbendAccum = uint8_t(sum);
    if (sum <= r.nbendDepth) {
        noiseBendMove(c);
        return;
    }
    // Each half of a mode 2 triangle uses up one count here, whereas the tone bend counts a full
    // triangle.
    if (--s.nbendTimesLeft == 0) {
        if (r.nbendMode == 1) mixerEnable = uint8_t(mixerEnable & ~(8u << c));
        else noiseBendMove(c);
        return;
    }
    s.nbendAccum = 0;
    if (r.nbendMode == 2) {
        s.nbendWayCur ^= 1;
        // The base shifts only once the direction is back to its starting one, after a full
        // triangle.
        if (s.nbendWayCur == r.nbendWay) s.nbendBase = uint8_t(s.nbendBase + r.nbendAdd2Freq);
    } else {
        s.nbendOffset = 0;
        s.nbendBase = uint8_t(s.nbendBase + r.nbendAdd2Freq);
    }
}

}  // namespace ym
