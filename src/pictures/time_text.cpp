/*
 * Formats frame counts as time texts and finds how long a score lasts by walking its rows.
 * scoreTimes makes that walk to the end and to the reference row, then formats both results and
 * their difference.
 */
#include "pictures/time_text.h"

#include <algorithm>
#include <cstdio>

namespace ym {

std::string frameTimeText(uint32_t frames, uint32_t rate) {
    if (rate == 0) rate = 50;
    const uint32_t seconds = frames / rate;
    // At rate 60, 90 frames leave 30, which is 25 fiftieths; the 64-bit product cannot overflow.
    const uint32_t fiftieths = uint32_t(uint64_t(frames % rate) * 50 / rate);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", seconds / 60, seconds % 60, fiftieths);
    return buf;
}

std::string scoreTimeText(uint64_t frames) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu:%02u:%02u:%02u", static_cast<unsigned long long>(frames / 180000),
                  unsigned((frames / 3000) % 60), unsigned((frames / 50) % 60), unsigned((2 * frames) % 100));
    return buf;
}

uint64_t scoreFrames(const Score& score, uint32_t rows) {
    uint32_t tempo = score.activeTempo.load();
    uint64_t frames = 0;
    rows = std::min(rows, maxScoreRows);
    for (uint32_t r = 0; r < rows; ++r) {
        const ScoreRow& row = score.row(r);
        for (const ScoreCell& c : row.cell)
            if (c.effect == effectTempo) tempo = c.param2;
        // A second pass, so that a clear on any channel beats a tempo on the same row.
        for (const ScoreCell& c : row.cell)
            if (c.effect == effectClear && (c.param1 & effectClearTempoBit)) tempo = score.scoreTempo;
        frames += uint64_t(tempo) + 1;
    }
    return frames;
}

ScoreTimes scoreTimes(const Score& score, uint32_t referenceRow) {
    const uint64_t all = scoreFrames(score, score.scoreLength);
    const uint64_t before = referenceRow == 0 ? 0 : scoreFrames(score, referenceRow);
    // A reference row past the length can make before exceed all; the test keeps the unsigned
    // difference from wrapping.
    return {scoreTimeText(all), scoreTimeText(before), scoreTimeText(all >= before ? all - before : 0)};
}

}  // namespace ym
