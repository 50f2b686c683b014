// A tick client for the threaded editor tests: it checks the row the score
// player is about to read on every tracker tick, then lets the player tick.
#pragma once

#include <atomic>
#include <cstdint>

#include "tracker/player.h"

namespace ym {

// Half a row: the tests write only whole cells (a note with instrument 1), so
// a note without it is half an edit or half an undo. Past the end: a row read
// at or past the End line.
class RowCheck : public TickClient {
public:
    explicit RowCheck(ScorePlayer& player) : player_(player) {}
    void frameStart() override { player_.frameStart(); }
    void trackerTick() override {
        const uint32_t row = player_.score.playRow.load();
        const uint64_t read = player_.rowsRead;
        if (row < maxScoreRows) {
            for (const ScoreCell& c : player_.score.row(row).cell)
                if (c.note >= 1 && c.note <= noteEditorMax && c.instrument != 1) halfWritten.fetch_add(1);
        }
        player_.trackerTick();
        if (player_.rowsRead != read && row >= player_.score.scoreLength) pastTheEnd.fetch_add(1);
        ticks.fetch_add(1);
    }
    std::atomic<int> halfWritten{0}, pastTheEnd{0};
    std::atomic<uint64_t> ticks{0};

private:
    ScorePlayer& player_;
};

}  // namespace ym
