/*
 * Builds one tune in memory, turns it into a score image and a bank image, and writes each into
 * its folder unless the folder name is empty or the file name is taken.
 */
#include "desktop/startup_tune.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/fileio.h"
#include "common/paths.h"
#include "tracker/bank_file.h"
#include "tracker/player_demo.h"
#include "tracker/score_file.h"

namespace ym {

namespace {

Status writeIfAbsent(const std::string& folder, const char* name, const std::vector<uint8_t>& image) {
    if (folder.empty()) return Status::success();
    const std::string path = joinPath(folder, name);
    // Anything already under that name, even a dangling link, stays untouched.
    std::error_code ec;
    // A status that cannot be read comes back as file_type::none, not not_found, so that case also
    // counts as present and nothing is written.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return Status::success();
    return writeFileAtomic(path, image);
}

}  // namespace

std::string startupScorePath(const std::string& scoreFolder) { return joinPath(scoreFolder, startupScoreFileName); }

Status writeStartupTune(const std::string& scoreFolder, const std::string& bankFolder) {
    if (scoreFolder.empty() && bankFolder.empty()) return Status::success();
    // Built as the content generator builds it: a new bank, then the tune.
    auto score = std::make_unique<ScoreContent>();
    auto bank = std::make_unique<InstrumentBank>();
    clearMainInstrumentBank(*bank);
    buildStartupScore(*score, *bank);
    // A failure here returns before the bank is tried, while a score skipped as already present
    // counts as success and the bank still follows.
    if (Status st = writeIfAbsent(scoreFolder, startupScoreFileName, buildScoreImage(*score, *bank)); !st) return st;
    return writeIfAbsent(bankFolder, startupBankFileName, buildBankImage(*bank));
}

}  // namespace ym
