// A studio with its instrument editor at hand, and records filled as tests need them.
#pragma once

#include <cstring>

#include "editing/instrument_editor.h"
#include "pictures/instrument_view.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"

namespace ym {

struct InstrumentRig : StudioRig {
    InstrumentEditor& ie = studio->instrumentEditor();
    ScoreEditor& ed = studio->editor();
    InstrumentBank& bank = StudioProbe::bank(*studio);

    // The current instrument's live record (no audio thread runs in these tests).
    InstrumentRecord& live() { return bank.record(ed.state().currentInstrument); }
    void select(int n) { (void)ed.selectInstrument(n); }
    void setLive(const InstrumentRecord& r) { live() = r; }
};

inline InstrumentRecord filledRecord(uint8_t byte) {
    InstrumentRecord r;
    std::memset(r.bytes(), byte, instrumentRecordSize);
    return r;
}

inline uint8_t recordByte(const InstrumentRecord& r, int offset) { return r.bytes()[offset]; }

}  // namespace ym
