#include "tracker/instrument.h"

#include <algorithm>

namespace ym {

bool instrumentCanSound(const InstrumentRecord& r) {
    if (r.buzzerOn != 0) return true;
    if (r.instVolume == 0) return false;
    if (r.instType != instTypeStandard) return true;
    return ((r.toneOn | r.toneAfter | r.noiseOn | r.noiseAfter) & 1) != 0;
}

const char* instrumentTypeName(uint8_t instType) {
    switch (instType) {
    case instTypeStandard: return "Standard";
    case instTypeSynth: return "Synth Sound";
    case instTypeSample: return "Sample Sound";
    default: return "?";
    }
}

bool InstrumentRecord::anyNonZero(int n) const {
    const uint8_t* b = bytes();
    return std::any_of(b, b + std::clamp(n, 0, instrumentRecordSize), [](uint8_t x) { return x != 0; });
}

void clearInstruments(InstrumentBank& bank) {
    for (auto& name : bank.instrumentNames) name.assign(31, ' ');
    bank.instrumentRecords.fill(InstrumentRecord{});
}

void clearMainInstrumentBank(InstrumentBank& bank) {
    for (int i = 1; i <= instrumentCount; ++i) bank.instrumentNames[size_t(i)].clear();
    bank.instrumentRecords.fill(InstrumentRecord{});
    bank.synthWaves.fill(WaveSteps{});
}

void installBank(InstrumentBank& bank, const InstrumentBank& loaded) {
    if (&bank == &loaded) return;
    bank.instrumentRecords = loaded.instrumentRecords;
    bank.synthWaves = loaded.synthWaves;
    bank.instrumentNames = loaded.instrumentNames;
}

void storeInstrument(InstrumentBank& bank, int n, const InstrumentRecord& record) {
    if (n < 1 || n > instrumentCount) return;
    bank.record(n) = record;
}

void setInstrumentName(InstrumentBank& bank, int n, std::string name) {
    if (n < 1 || n > instrumentCount) return;
    if (name.size() > size_t(maxInstrumentNameLength)) name.resize(size_t(maxInstrumentNameLength));
    bank.instrumentNames[size_t(n)] = std::move(name);
}

void storeSynthWave(InstrumentBank& bank, int slot, const WaveSteps& wave) {
    if (slot < 0 || slot >= synthWaveSlots) return;
    bank.synthWaves[size_t(slot)] = wave;
}

}  // namespace ym
