// The tracker score: one linear list of rows, three 5-byte cells per row, plus
// the song-wide settings and titles that are saved with it.
//
// Threads: the audio thread (score player) reads the rows and settings while it
// holds the chip lock. The window side therefore changes them only under that
// lock (the studio layer's edits); it may read them without the lock, as it is
// the only writer. The play range words are atomics because the player writes
// `playRow` and the window shows it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "common/check.h"
#include "common/zeroed.h"
#include "engine/chip.h"

namespace ym {

class Chip;

inline constexpr uint32_t maxScoreRows = 40960;
inline constexpr int scoreChannels = 3;  // A, B, C

// Note byte values.
inline constexpr uint8_t noteNone = 0;
inline constexpr uint8_t noteFirst = 1;       // C-0
inline constexpr uint8_t noteLast = 96;       // B-7
inline constexpr uint8_t noteEditorMax = 107; // highest value the editor stores; the player folds it
inline constexpr uint8_t noteStop = 250;      // "STP": the channel is cut at once
inline constexpr uint8_t noteRelease = 253;   // "Rel": the instrument enters its release phase
inline constexpr uint8_t noteReset = 254;     // "Rst": never written, no meaning of its own
inline constexpr uint8_t noteEnd = 255;       // end marker a save puts into row scoreLength

// Effect commands (cell byte 2). Values from effectCount on do nothing and are not saved.
enum EffectCode : uint8_t {
    effectNone = 0,
    effectTempo = 1,           // "T": param2 = frames per row minus one
    effectVolume = 2,          // "V": param2 low 4 bits = attenuation
    effectPortaUp = 3,         // "U": param1 speed, param2 semitones
    effectPortaDown = 4,       // "D"
    effectArpeggio = 5,        // "A": param1, param2 semitone offsets
    effectFineTune = 6,        // "F": param1 wave/buzzer fine tune, param2 tone fine tune (signed)
    effectVolumeSlide = 7,     // "S": param1 speed, param2 start level (high) / target (low)
    effectClear = 8,           // "C": flag bits, see effectClear* below
    effectVolumeSlideAll = 9,  // "M": as "S" on A, B and C at once
    effectVibrato = 10,        // "W": param1 high nibble on/off, low nibble depth; param2 speed
};
inline constexpr uint8_t effectCount = 11;
// Letter the score view shows for effect codes 0..10.
inline constexpr char effectLetters[effectCount + 1] = ".TVUDAFSCMW";
// Flag bits of effect 8 "C".
inline constexpr uint8_t effectClearTempoBit = 0x10;     // param1 "T"
inline constexpr uint8_t effectClearArpeggioBit = 0x01;  // param1 "A"
inline constexpr uint8_t effectClearFineTuneBit = 0x10;  // param2 "F"
inline constexpr uint8_t effectClearSlideBit = 0x01;     // param2 "S"

struct ScoreCell {
    uint8_t note = 0;        // see note* constants
    uint8_t instrument = 0;  // 0 = no change, 1..254
    uint8_t effect = 0;      // EffectCode
    uint8_t param1 = 0;
    uint8_t param2 = 0;
    bool operator==(const ScoreCell&) const = default;
};
static_assert(sizeof(ScoreCell) == 5);

struct ScoreRow {
    std::array<ScoreCell, scoreChannels> cell;  // channels A, B, C
    uint8_t spare = 0;  // byte 15: never played, never saved
    bool operator==(const ScoreRow&) const = default;
};
static_assert(sizeof(ScoreRow) == 16);

using ScoreRowArray = std::array<ScoreRow, maxScoreRows>;

// What a score file holds: the rows, the settings and the titles. A load
// parses into one of these and installs it only when the whole file was read.
struct ScoreContent {
    ScoreContent();
    ScoreContent(const ScoreContent& other);
    ScoreContent& operator=(const ScoreContent& other);
    ScoreContent(ScoreContent&&) noexcept = default;
    ScoreContent& operator=(ScoreContent&&) noexcept = default;

    ZeroedPtr<ScoreRowArray> scoreRows;  // always allocated, all 40960 rows
    uint32_t scoreLength = 64;    // rows played: 1..40960
    uint16_t scoreTempo = 4;      // a row lasts scoreTempo + 1 frames (0..255)
    uint32_t soundSpeed = 6;      // instrument updates per frame, 1..6
    uint32_t rowHighlight = 4;    // display only, 0..16
    uint32_t barSize = 16;        // display only, 1..128
    std::string songName, composerName, converterName;  // up to 31 characters (32 accepted from files)

    ScoreRow& row(uint32_t r) {
        YM_ASSERT(r < maxScoreRows);
        return (*scoreRows)[r];
    }
    const ScoreRow& row(uint32_t r) const {
        YM_ASSERT(r < maxScoreRows);
        return (*scoreRows)[r];
    }
    ScoreCell& cell(uint32_t r, int channel) {
        YM_ASSERT(r < maxScoreRows && channel >= 0 && channel < 3);
        return (*scoreRows)[r].cell[channel];
    }
    const ScoreCell& cell(uint32_t r, int channel) const {
        YM_ASSERT(r < maxScoreRows && channel >= 0 && channel < 3);
        return (*scoreRows)[r].cell[channel];
    }
};

// The live score of the program, with the state that belongs to it while it is
// edited or played.
struct Score : ScoreContent {
    std::atomic<uint16_t> activeTempo{4};   // tempo the player uses now
    std::atomic<uint32_t> playRow{0};
    std::atomic<uint32_t> playFromRow{0};
    std::atomic<uint32_t> playToRow{64};
    // Set by edits, cleared by load, save and clear (window side); the audio
    // thread reads it before a playlist advance would replace the score.
    std::atomic<bool> scoreChanged{false};
    // The same for the instruments this score plays with: set by instrument
    // edits, cleared when a bank is loaded, saved or cleared.
    std::atomic<bool> bankChanged{false};
};

// Work that a file does not hold yet: what must not be lost without a question.
inline bool holdsUnsavedWork(const Score& score) { return score.scoreChanged.load() || score.bankChanged.load(); }

// ---- operations on a content object nobody else sees (no lock) ----

// All rows zero, barSize 16 (the other settings and the titles stay).
void clearScoreContent(ScoreContent& content);

// ---- operations on the live score ----
// While the audio thread plays, the caller holds the chip lock around each
// (the studio layer does): every edit sets scoreChanged and keeps the play
// range inside the score in the same step.

// Clear score: all 16 bytes of every row zero, barSize 16, scoreChanged cleared.
// (The editor clears its own row colours alongside.)
void clearTrackerScore(Score& score);

// Replaces rows, settings and titles with a loaded score (scoreChanged is the
// caller's); the old titles are left in `loaded`.
void installScoreContent(Score& score, ScoreContent&& loaded);

void writeScoreCell(Score& score, uint32_t row, int channel, const ScoreCell& value);
void writeScoreRow(Score& score, uint32_t row, const ScoreRow& value);
void setScoreLength(Score& score, uint32_t length);  // held in 1..40960
void setScoreTempo(Score& score, uint16_t tempo);    // also sets activeTempo
// Held in 1..6; also sets the chip's trackerTickInterval to match.
void setSoundSpeed(Score& score, Chip& chip, uint32_t speed) YM_REQUIRES(chip.chipLock);
// The play range after the score got shorter: playToRow at most scoreLength,
// playFromRow and playRow inside the range.
void keepPlayRangeInScore(Score& score);

// Engine ticks between tracker ticks for a sound speed (speed 0 treated as 1).
inline constexpr int32_t trackerTickIntervalFor(uint32_t soundSpeed) {
    return int32_t(40106 / (soundSpeed == 0 ? 1 : soundSpeed));
}

// Text of a note value: "---", "C-0".."B-7" for the editor's notes, the same
// formula with a hex octave digit up to 192 ("F#C" is 151, "B-F" 192; files
// may hold them), "STP", "Rel", "Rst", "End" for 255, "???" otherwise.
inline constexpr uint8_t highestNamedNote = 192;
std::string noteName(uint8_t note);

}  // namespace ym
