#include "tracker/player_session.h"

#include "common/fileio.h"

namespace ym {

Status startScoreSession(ScoreSession& s, const std::string& scorePath, const ScoreSessionOptions& options) {
    Chip& chip = s.chip;
    chip.Make_noise_table(options.seed);
    chip.Make_Freq_list();
    chip.Reset_Ym2149();
    chip.setTickClient(&s.player);  // the player's tables were built with it

    Clear_instruments(s.bank, chip.chipLock);
    Clear_tracker_score(s.score, chip.chipLock);
    setScoreLength(s.score, chip.chipLock, 64);
    s.player.Stop_score();

    s.files.autoLoadInstrumentBank = true;
    s.files.folders.instrumentBankDir = folderOf(scorePath);
    s.files.folders.trackerScoreDir = folderOf(scorePath);
    TrackerFiles t{s.score, s.bank, chip, s.prompt, s.files};
    if (Status st = load_tracker_score(t, scorePath); !st) return st;
    if (!options.bankPath.empty()) {
        if (Status st = Load_Main_instruments_bank(t, options.bankPath); !st) return st;
    }

    chip.trackerMode.store(1);
    s.player.playFromStart();
    return Status::success();
}

}  // namespace ym
