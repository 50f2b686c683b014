// The question asked before the tracker's unsaved work would be lost (the
// program closing, New Score, Clear All, a playlist entry loaded over it):
// save it first? Yes / No / Cancel. The saving itself is the window's (its
// Save All, with the file dialog when the score has no name yet).
//
// Module editing (no Qt). Window thread.
#pragma once

#include <functional>
#include <string>

#include "common/prompt.h"
#include "tracker/score.h"

namespace ym {

// What a command would throw away.
enum class WorkAtStake {
    score,         // New Score: the instruments stay
    scoreAndBank,  // everything else
};

// The question for the parts that hold changes no file has.
std::string unsavedWorkQuestion(bool scoreChanged, bool bankChanged);

// Before a command drops or replaces what is at stake: when that holds
// unsaved changes, asks whether to save them first. Yes runs `save` and
// lets the command go on once the changes are in a file (a bank the user
// chose not to save with its score counts as answered); No goes on without
// saving; Cancel, or a save that did not happen (its dialog cancelled, a
// write that failed), keeps everything as it was. True when the command may
// go on; without unsaved changes nothing is asked.
bool askBeforeLosingWork(const Score& score, WorkAtStake stake, Prompt& prompt, const std::function<void()>& save);

}  // namespace ym
