// Writes the start-up tune: data/Tracker Score/Startup.sco and its bank
// data/Instruments Bank/Startup.bnk, with the program's own writers.
//
//   make_startup_score [DATA_DIR]     (default: ./data)
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/prompt.h"
#include "editing/file_commands.h"
#include "engine/chip.h"
#include "tracker/player_demo.h"

int main(int argc, char** argv) {
    const std::string data = argc > 1 ? argv[1] : "data";
    auto chip = std::make_unique<ym::Chip>();
    auto score = std::make_unique<ym::Score>();
    auto bank = std::make_unique<ym::InstrumentBank>();
    // Clearing comes first because buildStartupScore is handed this same bank afterwards.
    ym::clearMainInstrumentBank(*bank);
    ym::buildStartupScore(*score, *bank);

    ym::AnswerYesPrompt prompt;
    ym::TrackerFileState state;
    // These two folder strings also feed the directory creation, the score path and the closing
    // message, so a changed folder name carries through to all of them.
    state.folders.trackerScoreDir = data + "/Tracker Score";
    state.folders.instrumentBankDir = data + "/Instruments Bank";
    state.saveAllMode = ym::SaveAllMode::SaveBankWithoutAsking;  // the bank is saved beside without asking
    std::error_code ec;
    // With an error_code this overload reports failure through ec instead of throwing. The run
    // goes on either way, and the exit code depends on the status from saveScore.
    std::filesystem::create_directories(state.folders.trackerScoreDir, ec);
    std::filesystem::create_directories(state.folders.instrumentBankDir, ec);

    int currentInstrument = 1;
    ym::TrackerFiles files{*score, *bank, *chip, prompt, state, currentInstrument};
    const std::string path = state.folders.trackerScoreDir + "/Startup.sco";
    ym::Status st = ym::saveScore(files, path);
    // Printed before the status is tested, so prompt messages reach stderr on success as well as
    // on failure.
    for (const std::string& m : prompt.messages) std::fprintf(stderr, "make_startup_score: %s\n", m.c_str());
    if (!st) {
        std::fprintf(stderr, "make_startup_score: %s\n", st.message.c_str());
        return 1;
    }
    std::printf("wrote %s and %s/Startup.bnk\n", path.c_str(), state.folders.instrumentBankDir.c_str());
    return 0;
}
