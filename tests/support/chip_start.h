// A chip started as the program starts it: the noise table from the
// program's seed, the tone table, a reset. What the engine, song, audio and
// player tests build on.
#pragma once

#include <cstdint>

#include "engine/chip.h"

namespace ymtest {

// Before any other thread exists; the lock keeps the rule that these calls hold it.
inline void startChip(ym::Chip& chip, uint32_t noiseSeed = ym::defaultNoiseSeed) {
    ym::LockHolder lock(chip.chipLock);
    chip.makeNoiseTable(noiseSeed);
    chip.makeFreqList();
    chip.resetChip();
}

}  // namespace ymtest
