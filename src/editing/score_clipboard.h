// The block clipboard: the cells Copy or Cut took from the marked block, kept
// by the score editor beside the score (a load, New Score or Clear All leave
// it), so a block can be pasted into another score.
//
// Module editing (no Qt). Window thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "tracker/score.h"

namespace ym {

struct ScoreClipboard {
    // 1 (the cursor's channel when it was copied) or 3 (A, B, C).
    int channels = 0;
    int rowCount = 0;
    // rowCount x channels cells, row by row.
    std::vector<ScoreCell> cells;

    bool empty() const { return rowCount == 0; }
    const ScoreCell& cell(int row, int channel) const { return cells[size_t(row * channels + channel)]; }
};

// Paste Mix fills only the empty fields of a cell: the note when it is
// noteNone, the instrument when it is 0 (no change), the effect with its two
// parameters when the command is effectNone (parameters without a command are
// ignored by the player, so they count as empty too).
inline ScoreCell mixCell(const ScoreCell& into, const ScoreCell& from) {
    ScoreCell c = into;
    if (c.note == noteNone) c.note = from.note;
    if (c.instrument == 0) c.instrument = from.instrument;
    if (c.effect == effectNone) {
        c.effect = from.effect;
        c.param1 = from.param1;
        c.param2 = from.param2;
    }
    return c;
}

}  // namespace ym
