// Edits straight on a studio's score and bank for tests and benchmarks that
// need a score or an instrument in a known state: each one locked step, as the
// audio thread may be rendering, and recorded nowhere (the program edits
// through its editors, which keep the undo history).
#pragma once

#include "support/studio_probe.h"

namespace ym::testEdits {

inline void writeScoreCell(Studio& s, uint32_t row, int channel, const ScoreCell& value) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::writeScoreCell(StudioProbe::score(s), row, channel, value);
}

inline void writeScoreRow(Studio& s, uint32_t row, const ScoreRow& value) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::writeScoreRow(StudioProbe::score(s), row, value);
}

inline void setScoreLength(Studio& s, uint32_t length) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::setScoreLength(StudioProbe::score(s), length);
}

inline void setScoreTempo(Studio& s, uint16_t tempo) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::setScoreTempo(StudioProbe::score(s), tempo);
}

inline void setSoundSpeed(Studio& s, uint32_t speed) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::setSoundSpeed(StudioProbe::score(s), StudioProbe::chip(s), speed);
}

// The score cleared to 64 empty rows, the editor back at its start.
inline void clearScore(Studio& s) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    clearTrackerScore(StudioProbe::score(s));
    keepPlayRangeInScore(StudioProbe::score(s));
    s.editor().chipLockHeld();
    s.editor().resetForNewScoreLocked();
}

inline void storeInstrument(Studio& s, int n, const InstrumentRecord& record) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::storeInstrument(StudioProbe::bank(s), n, record);
}

inline void storeSynthWave(Studio& s, int slot, const WaveSteps& wave) {
    LockHolder lock(StudioProbe::chip(s).chipLock);
    ym::storeSynthWave(StudioProbe::bank(s), slot, wave);
}

// Several changes to one instrument's record in one step: edit(InstrumentRecord&).
template <class Edit>
void editInstrument(Studio& s, int n, Edit&& edit) {
    if (n < 1 || n > instrumentCount) return;
    LockHolder lock(StudioProbe::chip(s).chipLock);
    edit(StudioProbe::bank(s).record(n));
}

}  // namespace ym::testEdits
