// The bundled start-up tune ("Startup.sco" with "Startup.bnk"), built in
// memory: the content generator writes it with the file writers, benchmarks
// and tests play it without files.
#pragma once

#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

// Replaces the rows, settings, titles and instruments 1..9 (with names).
void buildStartupScore(ScoreContent& score, InstrumentBank& bank);

}  // namespace ym
