// Pitch and volume tables of the score player, built once.
#include "tracker/player.h"

namespace ym {

// One period per semitone from C-0 upwards: 98 for the tone generator, then
// 98 for the hardware envelope used as a bass ("buzzer"), whose period unit is
// 16 times coarser, so its list is the tone list divided by 16 from C-4 down.
const std::array<uint16_t, 2 * baseNoteCount> basePeriods = {
    // tone
    4096, 3840, 3584, 3456, 3200, 3072, 2880, 2688, 2560, 2432, 2304, 2176, 2048, 1920, 1792, 1728, 1600, 1536,
    1440, 1344, 1280, 1216, 1152, 1088, 1024, 960, 896, 864, 800, 768, 720, 672, 640, 608, 576, 544, 512, 480,
    448, 432, 400, 384, 360, 336, 320, 304, 288, 272, 256, 240, 224, 216, 200, 192, 180, 168, 160, 152, 144, 136,
    128, 120, 112, 108, 100, 96, 90, 84, 80, 76, 72, 68, 64, 60, 56, 54, 50, 48, 45, 42, 40, 38, 36, 34, 32, 30,
    28, 26, 25, 24, 22, 21, 20, 19, 18, 17, 16, 15,
    // buzzer
    256, 240, 224, 216, 200, 192, 180, 168, 160, 152, 144, 136, 128, 120, 112, 108, 100, 96, 90, 84, 80, 76, 72,
    68, 64, 60, 56, 54, 50, 48, 45, 42, 40, 38, 36, 34, 32, 30, 28, 26, 25, 24, 22, 21, 20, 19, 18, 17, 16, 15,
    14, 13, 13, 12, 11, 11, 10, 9, 9, 8, 8, 7, 7, 7, 6, 6, 6, 5, 5, 5, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

namespace {

// 21 pitch steps per semitone, linear between neighbouring base periods. The
// lists fall, so the rounding is of a non-negative quotient (never a half).
// Entries past the last note (reached only by offsets) repeat the last period.
void interpolate(const uint16_t* base, std::array<uint16_t, pitchIndexCount>& out) {
    const int last = (baseNoteCount - 1) * pitchStepsPerNote;  // 2037
    for (int j = 0; j < baseNoteCount - 1; ++j) {
        const int a = base[j], b = base[j + 1];
        for (int t = 0; t < pitchStepsPerNote; ++t)
            out[size_t(j * pitchStepsPerNote + t)] = uint16_t(a - (2 * t * (a - b) + 21) / 42);
    }
    for (int i = last; i < pitchIndexCount; ++i) out[size_t(i)] = base[baseNoteCount - 1];
}

}  // namespace

void makeNewFreqList(TrackerTables& tables) {
    interpolate(basePeriods.data(), tables.tonePeriodTable);
    interpolate(basePeriods.data() + baseNoteCount, tables.buzzerPeriodTable);
    for (int n = 0; n <= highestNote; ++n) tables.notePitchIndex[size_t(n)] = uint16_t(pitchStepsPerNote * n);
}

void makeTrackerVolumeList(TrackerTables& tables) {
    // round(a b / 15); a b / 15 never ends in exactly one half.
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) tables.instrumentVolumeTable[size_t(a)][size_t(b)] = uint8_t((2 * a * b + 15) / 30);
}

}  // namespace ym
