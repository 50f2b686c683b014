// The tracker's status line: one line that says what the thing under the
// pointer or the cursor does. For an instrument control: its name, the value
// as stored and what it means (the binding table's words). For the effect of
// the score cell under the cursor: what the command does with its two
// parameters and, when the instrument that plays it leaves it without a
// sound, why.
#pragma once

#include <cstdint>
#include <string>

#include "editing/instrument_bindings.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

// "Arpeggio Times: 0 - passes through the arpeggio table; 0 = no arpeggio".
// Where the panel shows the value in another form (a note name, a negated
// fine tune, a wave name) the stored number follows it.
std::string controlStatusText(const InstrumentRecord& r, InstrumentControl control);

// What the cell's effect does, starting with the effect as the row shows it:
// "A0407 Arpeggio: the note, +4, +7 semitones in turn ...". `r` is the record
// of the instrument that plays the cell.
std::string effectStatusText(const ScoreCell& cell, const InstrumentRecord& r);

// The instrument that plays a cell: its own, else the last one above it on
// the channel; 0 when none is.
int instrumentInForce(const ScoreContent& score, uint32_t row, int channel);

}  // namespace ym
