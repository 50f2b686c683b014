// The studio's side of the recovery copy: the locked copy it is written
// from, and the install of a copy found at the start.
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;

void Studio::copyTrackerWork(ScoreContent& score, InstrumentBank& bank) {
    // A playlist advance may put another score in place from the audio thread.
    Lock lock(live_.chip().chipLock);
    score = static_cast<const ScoreContent&>(score_);
    bank = bank_;
}

void Studio::restoreTrackerWork(PreparedScore& prepared, const TrackerFileState& names, bool scoreChanged,
                                bool bankChanged, Prompt& prompt) {
    exportNameOverride_.clear();
    stop();
    {
        Lock lock(live_.chip().chipLock);
        playerLockHeld();
        installPreparedScore(score_, bank_, live_.chip(), prepared);
        editor_->chipLockHeld();
        editor_->resetForNewScoreLocked();
        player_.iniScore();
        scoreInstalledLocked();
        score_.scoreChanged.store(scoreChanged);
        score_.bankChanged.store(bankChanged);
    }
    finishScoreLoad(files_, editor_->instrumentSlot(), prepared, prompt);
    // The work is the named score's, changed as it was: Save All writes it back there.
    files_.lastScoreName = names.lastScoreName;
    files_.folders.trackerScoreDir = names.folders.trackerScoreDir;
    files_.folders.instrumentBankDir = names.folders.instrumentBankDir;
}

}  // namespace ym
