#include "editing/unsaved_work.h"

#include "editing/file_commands.h"

namespace ym {

std::string unsavedWorkQuestion(bool scoreChanged, bool bankChanged) {
    const char* what = scoreChanged && bankChanged ? "The score and the instrument bank have"
                       : scoreChanged              ? "The score has"
                                                   : "The instrument bank has";
    return std::string(what) + " changes that are not saved.\nSave them first?";
}

bool askBeforeLosingWork(const Score& score, WorkAtStake stake, Prompt& prompt, const std::function<void()>& save) {
    const bool bankAtStake = stake == WorkAtStake::scoreAndBank;
    const bool scoreBefore = score.scoreChanged.load();
    const bool bankBefore = bankAtStake && score.bankChanged.load();
    if (!scoreBefore && !bankBefore) return true;
    switch (prompt.choose(confirmCaption, unsavedWorkQuestion(scoreBefore, bankBefore))) {
    case Answer::No: return true;
    case Answer::Cancel: return false;
    case Answer::Yes: break;
    }
    save();
    // Saving a score offers its bank: a No there was the user's answer. A
    // bank that alone held the changes must have been written.
    if (score.scoreChanged.load()) return false;
    return scoreBefore || !(bankAtStake && score.bankChanged.load());
}

}  // namespace ym
