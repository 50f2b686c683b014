// The columns of a score line, as the tracker shows and edits it: each
// channel's note, instrument and effect take 13 character columns, the last
// of them a separator, and the channels stand side by side. The editor's
// cursor moves over these columns (its column table, editing/score_keys.h);
// the player follows the instrument of the cursor column's channel.
//
// Module tracker. Pure constants.
#pragma once

#include "tracker/score.h"

namespace ym {

inline constexpr int scoreColumnsPerChannel = 13;
// Columns 0..37: the last channel has no separator after it.
inline constexpr int scoreLineColumns = scoreChannels * scoreColumnsPerChannel - 1;

// First column of a channel (its note).
inline constexpr int firstColumnOf(int channel) { return scoreColumnsPerChannel * channel; }
// Channel 0..2 of a column: a separator after a channel's text (columns 12
// and 25) counts with that channel.
inline constexpr int channelOfColumn(int column) {
    return column < firstColumnOf(1) ? 0 : column < firstColumnOf(2) ? 1 : 2;
}

}  // namespace ym
