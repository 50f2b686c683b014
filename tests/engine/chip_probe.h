// Test access to the chip's private generator state: the engine tests check
// counters that no output shows yet, and the batched loop test compares every
// word of it with the plain loop's.
#pragma once

#include "engine/chip.h"

namespace ym {

struct ChipProbe {
    static ChipChannel& channel(Chip& chip, int c) { return chip.ch_[size_t(c)]; }
    static const ChipChannel& channel(const Chip& chip, int c) { return chip.ch_[size_t(c)]; }
    static const std::array<uint32_t, 4097>& toneHalfPeriodTable(const Chip& chip) { return chip.toneHalfPeriodTable_; }
    static uint32_t noisePosition(const Chip& chip) { return chip.noisePosition_; }
    static uint32_t noiseStep(const Chip& chip) { return chip.noiseStep_; }
    static int32_t noiseCountdown(const Chip& chip) { return chip.noiseCountdown_; }
    static int32_t noiseHoldCount(const Chip& chip) { return chip.noiseHoldCount_; }
    static int32_t noiseHoldReload(const Chip& chip) { return chip.noiseHoldReload_; }
    static uint32_t envelopeStep(const Chip& chip) { return chip.envelopeStep_; }
    static uint32_t envelopeCounter(const Chip& chip) { return chip.envelopeCounter_; }
    static const int8_t* envelopeCursor(const Chip& chip) { return chip.envelopeCursor_; }
    static bool envelopeHeld(const Chip& chip) { return chip.envelopeHeld_; }
    static int32_t periodPollCounter(const Chip& chip) { return chip.periodPollCounter_; }
    static int32_t resampleAccumulator(const Chip& chip) { return chip.resampleAccumulator_; }
    static uint32_t resampleStep(const Chip& chip) { return chip.resampleStep_; }
    static int mixVariant(const Chip& chip) { return chip.mixVariant_; }
    static uint32_t subSampleCounter(const Chip& chip) { return chip.subSampleCounter_; }
    static int32_t& trackerTickCountdown(Chip& chip) { return chip.trackerTickCountdown_; }
    static int32_t trackerTickCountdown(const Chip& chip) { return chip.trackerTickCountdown_; }
};

}  // namespace ym
