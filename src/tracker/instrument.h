// The instrument bank: 254 instruments of one fixed 128-byte record each, their
// names, and the 32 synth wave slots; plus the 56 constant pulse waves.
//
// The record layout is also the layout of the instrument and bank files, byte
// for byte, so InstrumentRecord is nothing but those bytes with names: every
// member is a byte, a byte array or a little-endian 16-bit pair, there is no
// padding, and the offsets are checked below.
//
// Threads: the audio thread reads records and waves under the chip lock; the
// window side changes them only under that lock (the studio layer's edits).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include "common/check.h"

namespace ym {

inline constexpr int instrumentCount = 254;      // instruments 1..254
inline constexpr int instrumentSlots = 255;      // storage; slot 254 is never reached by files or editor
inline constexpr int instrumentRecordSize = 128;
inline constexpr int synthWaveSlots = 32;
inline constexpr int waveSteps = 16;
inline constexpr int pulseWaveCount = 56;
inline constexpr int maxInstrumentNameLength = 32;  // the name editor stores at most 31
inline constexpr uint8_t tableEndMarker = 0x80;     // ends arpTable, vibTable, ampTable

// Instrument types (instType).
inline constexpr uint8_t instTypeStandard = 0;  // "Standard"
inline constexpr uint8_t instTypeSynth = 1;     // "Synth Sound"
inline constexpr uint8_t instTypeSample = 2;    // "Sample Sound"
const char* instrumentTypeName(uint8_t instType);  // the texts above; "?" for others

// A 16-bit little-endian field that reads and writes like a number.
struct Le16 {
    uint8_t lo;
    uint8_t hi;
    constexpr operator uint16_t() const { return uint16_t(lo | (hi << 8)); }
    constexpr Le16& operator=(uint16_t v) {
        lo = uint8_t(v);
        hi = uint8_t(v >> 8);
        return *this;
    }
};

// Signed fields are int8_t; tables end at the first entry 0x80 (-128 in the
// signed tables) or at their full length. transpose and waveTranspose are kept
// as stored (u8): the editor puts a signed -36..+36 there or, with keyLock, a
// fixed note 1..97.
struct InstrumentRecord {
    uint8_t instType;                   // 0x00 0 "Standard", 1 "Synth Sound", 2 "Sample Sound"; types 1 and 2 play a 16-step wave on the channel
    uint8_t transpose;                  // 0x01 "T.Trans": added to the cell's note; the editor stores -36..+36 (signed) or, when keyLock is set, the fixed note 1..97
    uint8_t keyLock;                    // 0x02 "Key Lock": non-zero = the cell's note is replaced by 0, so transpose alone gives the pitch
    int8_t fineTune;                    // 0x03 "T.Finetune": subtracted from the tone pitch index (1/21 semitone units)
    uint8_t toneOn;                     // 0x04 "Tone" at note start: bit 0 = tone generator on
    uint8_t toneSwitchDelay;            // 0x05 frames after the note start at which the tone switches to toneAfter
    uint8_t toneAfter;                  // 0x06 bit 0 = tone state after the delay; when equal to toneOn no switch happens
    uint8_t noiseOn;                    // 0x07 "Noise" at note start: bit 0 = noise on for this channel
    uint8_t noiseSwitchDelay;           // 0x08 frames after the note start at which noise switches to noiseAfter
    uint8_t noiseAfter;                 // 0x09 bit 0 = noise state after the delay
    uint8_t instVolume;                 // 0x0a "Inst Volume" 0..15
    uint8_t envStart;                   // 0x0b "St Vol": envelope level at note start, 0..255
    uint8_t envAttack;                  // 0x0c "Attack" 0..40: level rise per envelope step is envAttack + 1
    uint8_t envDecay;                   // 0x0d "Decay" 0..40: level fall per step is envDecay + 1
    uint8_t envSustain;                 // 0x0e "Sustain" level 0..255 at which the decay ends
    uint8_t envFlags;                   // 0x0f bit 0 = sustain hold ("S.H"); bits 4..7 = envelope slowdown (the envelope steps every slowdown + 1 frames; the editor offers 0..7)
    uint8_t envRelease;                 // 0x10 "Release" 0..40: level fall per step is envRelease + 1
    uint8_t buzzerOn;                   // 0x11 "Buzzer": 1 = the channel's volume comes from the chip's hardware envelope; the volume envelope is not run
    uint8_t waveTranspose;              // 0x12 "Buzz Trans" / "Synt Trans" / "Sam Trans": semitones added to the cell's note for the buzzer or wave pitch; signed -36..+36, or the fixed note 1..97 when keyLock is set and instType is not 0
    uint8_t waveRestart;                // 0x13 "Buzz Restart" / "Synth restart": restart the hardware envelope, the wave position and the pulse-width sweep at every note
    uint8_t waveNumber;                 // 0x14 type 0: buzzer wave 0..3 = "Sawtooth Down", "Triangle Down", "Sawtooth Up", "Triangle Up" (R13 shape 8, 10, 12, 14); types 1 and 2: synth wave slot 0..15
    uint8_t toneRestart;                // 0x15 "Tone Restart": restart the channel's tone square wave at every note
    uint8_t buzzerLength;               // 0x16 the buzzer sounds for buzzerLength - 1 frames after a note; 0 = 65535 frames
    uint8_t noiseFreq;                  // 0x17 "NoiseFreq": noise period 0..31 written to R6 at note start
    Le16 arpTimes;                      // 0x18 number of passes through the arpeggio table; 0 = no arpeggio
    uint8_t arpDelay;                   // 0x1a ticks before the arpeggio starts
    uint8_t arpSpeed;                   // 0x1b ticks per arpeggio step minus one
    std::array<int8_t, 8> arpTable;     // 0x1c semitone offsets; 128 ends the table
    uint8_t arpBuzzerRestart;           // 0x24 "Restart Buzzer Decay": re-arm the buzzer at every arpeggio step
    uint8_t arpS2Delay;                 // 0x25 arpeggio second stage: table passes before the speed starts to change
    uint8_t arpS2Count;                 // 0x26 number of speed changes
    uint8_t arpS2Interval;              // 0x27 table passes between speed changes minus one
    int8_t arpS2SpeedAdd;               // 0x28 added to the arpeggio speed at each change, result held in 0..127
    uint8_t vibDelay;                   // 0x29 ticks before the vibrato starts
    Le16 vibTimes;                      // 0x2a number of passes through the vibrato table; 0 = no vibrato
    uint8_t vibSpeed;                   // 0x2c ticks per vibrato step minus one
    std::array<int8_t, 16> vibTable;    // 0x2d pitch offsets in 1/21 semitone (negated when applied); 128 ends
    uint8_t vibS2Delay;                 // 0x3d vibrato second stage: passes before changes start
    uint8_t vibS2Count;                 // 0x3e number of changes
    uint8_t vibS2Interval;              // 0x3f passes between changes minus one
    int8_t vibS2SpeedAdd;               // 0x40 "Srate": added to the vibrato speed at each change, held in 0..127
    uint8_t ampDelay;                   // 0x41 ticks before the amplitude table starts
    Le16 ampTimes;                      // 0x42 passes through the amplitude table; 0 = none
    uint8_t ampSpeed;                   // 0x44 ticks per amplitude step minus one
    std::array<uint8_t, 16> ampTable;   // 0x45 attenuation 0..15 (15 = silent); 128 ends
    uint8_t ampS2Delay;                 // 0x55 amplitude second stage: passes before changes start
    uint8_t ampS2Count;                 // 0x56 number of changes
    uint8_t ampS2Interval;              // 0x57 passes between changes minus one
    int8_t ampS2SpeedAdd;               // 0x58 added to the amplitude speed at each change, held in 0..127
    uint8_t nbendDelay;                 // 0x59 noise bend: ticks before it starts (0..255)
    Le16 nbendTimes;                    // 0x5a noise bend cycles (0..2000); 0 = off
    uint8_t nbendWay;                   // 0x5c 0 "Down" (noise period rises), 1 "Up"
    uint8_t nbendSpeed;                 // 0x5d ticks per noise-bend step minus one (0..128)
    uint8_t nbendRate;                  // 0x5e "Rate": period change per step (0..32)
    uint8_t nbendDepth;                 // 0x5f "Depth": accumulated change that ends a cycle (0..31)
    uint8_t nbendMode;                  // 0x60 "Mode": 0 "Saw", 1 "Saw Off", 2 "Triangle"
    uint8_t nbendAdd2Freq;              // 0x61 "Add2 Freq": added to the noise base period at each new cycle
    Le16 tbendTimes;                    // 0x62 tone bend cycles (0..2000); 0 = off
    uint8_t tbendDelay;                 // 0x64 ticks before the tone bend starts (0..255)
    uint8_t tbendWay;                   // 0x65 "Way": 0 = period rises (pitch falls), 1 = period falls
    uint8_t tbendSpeed;                 // 0x66 ticks per tone-bend step minus one (0..128)
    uint8_t tbendRate;                  // 0x67 "Rate": period change per step (0..255)
    Le16 tbendDepth;                    // 0x68 "Depth": cycle length in period units (0..4095)
    uint8_t tbendMode;                  // 0x6a 0 "Saw", 1 "Saw Off", 2 "Triangle", 3 "Invert Saw"
    uint8_t tbendAdd2FreqMode;          // 0x6b 0 "OFF", 1 "Inc", 2 "Dec"
    uint8_t tbendAdd2Freq;              // 0x6c "Add2Freq": offset added or taken at each new cycle (0..255)
    uint8_t tbendBound;                 // 0x6d "Bound": 1 = the bent tone period is held in 0..4095 instead of wrapping
    int8_t waveFineTune;                // 0x6e "Synth Fine" / "Sample Fine": subtracted from the wave pitch index
    uint8_t tbendRDelay;                // 0x6f "R Delay": ticks of pause between cycles (0..255)
    uint8_t tbendAmpSync;               // 0x70 "Amp Sync": restart the amplitude table with every tone-bend cycle
    uint8_t tbendRDelayDriftDelay;      // 0x71 cycles before the R delay starts to drift
    int8_t tbendRDelayDrift;            // 0x72 added to the R delay every cycle, held in 0..255
    uint8_t tbendDepthDriftDelay;       // 0x73 cycles before the depth starts to drift
    int8_t tbendDepthDrift;             // 0x74 added to the depth every cycle, held in 1..65535
    uint8_t tbendRateDriftDelay;        // 0x75 cycles before the rate starts to drift
    int8_t tbendRateDrift;              // 0x76 added to the rate every cycle, held in 1..255
    uint8_t tbendAdd2FreqDriftDelay;    // 0x77 cycles before Add2Freq starts to drift
    int8_t tbendAdd2FreqDrift;          // 0x78 added to Add2Freq every cycle, held in 0..255
    uint8_t pulseWidth;                 // 0x79 "PW": 0 = the wave comes from synthWaves; n >= 1 = pulse wave n - 1
    uint8_t pwmSpeed;                   // 0x7a "PWM Spd": 0 = fixed pulse width; n = ticks per pulse-width step
    uint8_t autoPortRate;               // 0x7b "Auto Port Rate": non-zero = every new note glides from the previous note at this speed
    uint8_t vibS2DepthAdd;              // 0x7c "Drate": added to the vibrato depth factor at each second-stage change, held at most 15
    uint8_t tbendTarget;                // 0x7d tone bend applies to: 0 "S1 / S2" both, 1 the tone only, 2 the wave only
    uint8_t modTargets;                 // 0x7e low 4 bits: vibrato target, high 4 bits: arpeggio target, each coded like tbendTarget
    uint8_t vibWaveInvert;              // 0x7f "Normal" / "Invert": 1 = the vibrato offset is negated on the wave pitch

    // The stored bytes (the record is exactly these 128 bytes).
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    // True when any of the first n bytes is non-zero.
    bool anyNonZero(int n = instrumentRecordSize) const;
    bool operator==(const InstrumentRecord& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// Whether a note of this record can be heard at all, as the player plays it:
// the buzzer sounds at the hardware envelope's level whatever the volume and
// mixer say, a wave instrument sounds through its volume writes even with
// tone and noise off, and any other note needs a volume and tone or noise in
// one of the two columns (the note's start or after the switch delays).
bool instrumentCanSound(const InstrumentRecord& r);

static_assert(sizeof(InstrumentRecord) == instrumentRecordSize);
static_assert(alignof(InstrumentRecord) == 1);
static_assert(std::is_standard_layout_v<InstrumentRecord> && std::is_trivially_copyable_v<InstrumentRecord>);
static_assert(offsetof(InstrumentRecord, instType) == 0x00);
static_assert(offsetof(InstrumentRecord, transpose) == 0x01);
static_assert(offsetof(InstrumentRecord, keyLock) == 0x02);
static_assert(offsetof(InstrumentRecord, fineTune) == 0x03);
static_assert(offsetof(InstrumentRecord, toneOn) == 0x04);
static_assert(offsetof(InstrumentRecord, toneSwitchDelay) == 0x05);
static_assert(offsetof(InstrumentRecord, toneAfter) == 0x06);
static_assert(offsetof(InstrumentRecord, noiseOn) == 0x07);
static_assert(offsetof(InstrumentRecord, noiseSwitchDelay) == 0x08);
static_assert(offsetof(InstrumentRecord, noiseAfter) == 0x09);
static_assert(offsetof(InstrumentRecord, instVolume) == 0x0a);
static_assert(offsetof(InstrumentRecord, envStart) == 0x0b);
static_assert(offsetof(InstrumentRecord, envAttack) == 0x0c);
static_assert(offsetof(InstrumentRecord, envDecay) == 0x0d);
static_assert(offsetof(InstrumentRecord, envSustain) == 0x0e);
static_assert(offsetof(InstrumentRecord, envFlags) == 0x0f);
static_assert(offsetof(InstrumentRecord, envRelease) == 0x10);
static_assert(offsetof(InstrumentRecord, buzzerOn) == 0x11);
static_assert(offsetof(InstrumentRecord, waveTranspose) == 0x12);
static_assert(offsetof(InstrumentRecord, waveRestart) == 0x13);
static_assert(offsetof(InstrumentRecord, waveNumber) == 0x14);
static_assert(offsetof(InstrumentRecord, toneRestart) == 0x15);
static_assert(offsetof(InstrumentRecord, buzzerLength) == 0x16);
static_assert(offsetof(InstrumentRecord, noiseFreq) == 0x17);
static_assert(offsetof(InstrumentRecord, arpTimes) == 0x18);
static_assert(offsetof(InstrumentRecord, arpDelay) == 0x1a);
static_assert(offsetof(InstrumentRecord, arpSpeed) == 0x1b);
static_assert(offsetof(InstrumentRecord, arpTable) == 0x1c);
static_assert(offsetof(InstrumentRecord, arpBuzzerRestart) == 0x24);
static_assert(offsetof(InstrumentRecord, arpS2Delay) == 0x25);
static_assert(offsetof(InstrumentRecord, arpS2Count) == 0x26);
static_assert(offsetof(InstrumentRecord, arpS2Interval) == 0x27);
static_assert(offsetof(InstrumentRecord, arpS2SpeedAdd) == 0x28);
static_assert(offsetof(InstrumentRecord, vibDelay) == 0x29);
static_assert(offsetof(InstrumentRecord, vibTimes) == 0x2a);
static_assert(offsetof(InstrumentRecord, vibSpeed) == 0x2c);
static_assert(offsetof(InstrumentRecord, vibTable) == 0x2d);
static_assert(offsetof(InstrumentRecord, vibS2Delay) == 0x3d);
static_assert(offsetof(InstrumentRecord, vibS2Count) == 0x3e);
static_assert(offsetof(InstrumentRecord, vibS2Interval) == 0x3f);
static_assert(offsetof(InstrumentRecord, vibS2SpeedAdd) == 0x40);
static_assert(offsetof(InstrumentRecord, ampDelay) == 0x41);
static_assert(offsetof(InstrumentRecord, ampTimes) == 0x42);
static_assert(offsetof(InstrumentRecord, ampSpeed) == 0x44);
static_assert(offsetof(InstrumentRecord, ampTable) == 0x45);
static_assert(offsetof(InstrumentRecord, ampS2Delay) == 0x55);
static_assert(offsetof(InstrumentRecord, ampS2Count) == 0x56);
static_assert(offsetof(InstrumentRecord, ampS2Interval) == 0x57);
static_assert(offsetof(InstrumentRecord, ampS2SpeedAdd) == 0x58);
static_assert(offsetof(InstrumentRecord, nbendDelay) == 0x59);
static_assert(offsetof(InstrumentRecord, nbendTimes) == 0x5a);
static_assert(offsetof(InstrumentRecord, nbendWay) == 0x5c);
static_assert(offsetof(InstrumentRecord, nbendSpeed) == 0x5d);
static_assert(offsetof(InstrumentRecord, nbendRate) == 0x5e);
static_assert(offsetof(InstrumentRecord, nbendDepth) == 0x5f);
static_assert(offsetof(InstrumentRecord, nbendMode) == 0x60);
static_assert(offsetof(InstrumentRecord, nbendAdd2Freq) == 0x61);
static_assert(offsetof(InstrumentRecord, tbendTimes) == 0x62);
static_assert(offsetof(InstrumentRecord, tbendDelay) == 0x64);
static_assert(offsetof(InstrumentRecord, tbendWay) == 0x65);
static_assert(offsetof(InstrumentRecord, tbendSpeed) == 0x66);
static_assert(offsetof(InstrumentRecord, tbendRate) == 0x67);
static_assert(offsetof(InstrumentRecord, tbendDepth) == 0x68);
static_assert(offsetof(InstrumentRecord, tbendMode) == 0x6a);
static_assert(offsetof(InstrumentRecord, tbendAdd2FreqMode) == 0x6b);
static_assert(offsetof(InstrumentRecord, tbendAdd2Freq) == 0x6c);
static_assert(offsetof(InstrumentRecord, tbendBound) == 0x6d);
static_assert(offsetof(InstrumentRecord, waveFineTune) == 0x6e);
static_assert(offsetof(InstrumentRecord, tbendRDelay) == 0x6f);
static_assert(offsetof(InstrumentRecord, tbendAmpSync) == 0x70);
static_assert(offsetof(InstrumentRecord, tbendRDelayDriftDelay) == 0x71);
static_assert(offsetof(InstrumentRecord, tbendRDelayDrift) == 0x72);
static_assert(offsetof(InstrumentRecord, tbendDepthDriftDelay) == 0x73);
static_assert(offsetof(InstrumentRecord, tbendDepthDrift) == 0x74);
static_assert(offsetof(InstrumentRecord, tbendRateDriftDelay) == 0x75);
static_assert(offsetof(InstrumentRecord, tbendRateDrift) == 0x76);
static_assert(offsetof(InstrumentRecord, tbendAdd2FreqDriftDelay) == 0x77);
static_assert(offsetof(InstrumentRecord, tbendAdd2FreqDrift) == 0x78);
static_assert(offsetof(InstrumentRecord, pulseWidth) == 0x79);
static_assert(offsetof(InstrumentRecord, pwmSpeed) == 0x7a);
static_assert(offsetof(InstrumentRecord, autoPortRate) == 0x7b);
static_assert(offsetof(InstrumentRecord, vibS2DepthAdd) == 0x7c);
static_assert(offsetof(InstrumentRecord, tbendTarget) == 0x7d);
static_assert(offsetof(InstrumentRecord, modTargets) == 0x7e);
static_assert(offsetof(InstrumentRecord, vibWaveInvert) == 0x7f);

using WaveSteps = std::array<uint8_t, waveSteps>;  // one step per byte, low 4 bits used

// Pulse wave k = 7q + r (q 0..7, r 0..6): 8 + q steps of level 15, then for
// r > 0 one step of level 7, 9, 11, 12, 13 or 14, then level 0 to the end.
constexpr std::array<WaveSteps, pulseWaveCount> makePulseWaves() {
    constexpr uint8_t edgeLevel[7] = {0, 7, 9, 11, 12, 13, 14};
    std::array<WaveSteps, pulseWaveCount> waves{};
    for (int k = 0; k < pulseWaveCount; ++k) {
        int q = k / 7, r = k % 7, step = 0;
        for (; step < 8 + q; ++step) waves[k][step] = 15;
        if (r > 0) waves[k][step++] = edgeLevel[r];
        for (; step < waveSteps; ++step) waves[k][step] = 0;
    }
    return waves;
}
inline constexpr std::array<WaveSteps, pulseWaveCount> pulseWaves = makePulseWaves();

struct InstrumentBank {
    // Instrument n (1..254) is slot n - 1; a cleared record is all zero.
    std::array<InstrumentRecord, instrumentSlots> instrumentRecords{};
    // Index 1..254 (index 0 unused): at most 32 single-byte characters.
    std::array<std::string, instrumentSlots> instrumentNames;
    std::array<WaveSteps, synthWaveSlots> synthWaves{};

    InstrumentRecord& record(int n) {
        YM_ASSERT(n >= 1 && n <= instrumentCount);
        return instrumentRecords[size_t(n - 1)];
    }
    const InstrumentRecord& record(int n) const {
        YM_ASSERT(n >= 1 && n <= instrumentCount);
        return instrumentRecords[size_t(n - 1)];
    }
    // The synth wave slot for a wave number; numbers past 31 are held at 31
    // (the editor never produces them, a file might).
    const WaveSteps& synthWave(int slot) const { return synthWaves[size_t(clampWaveSlot(slot))]; }
    static int clampWaveSlot(int slot) { return slot < 0 ? 0 : (slot >= synthWaveSlots ? synthWaveSlots - 1 : slot); }
};

// ---- operations on a bank (while the audio thread plays, the caller holds the chip lock) ----

// Clear bank: every name 31 spaces, all 255 record slots zero (waves untouched).
void clearInstruments(InstrumentBank& bank);
// New bank: names of instruments 1..254 empty, all records and wave slots zero.
void clearMainInstrumentBank(InstrumentBank& bank);

// Replaces records, names and waves with a loaded bank (copied in place, so
// pointers the player keeps into the records stay valid).
void installBank(InstrumentBank& bank, const InstrumentBank& loaded);

// Instrument n (1..254; others ignored).
void storeInstrument(InstrumentBank& bank, int n, const InstrumentRecord& record);
void setInstrumentName(InstrumentBank& bank, int n, std::string name);  // names are window side only: cut to 32
void storeSynthWave(InstrumentBank& bank, int slot, const WaveSteps& wave);  // slot 0..31

}  // namespace ym
