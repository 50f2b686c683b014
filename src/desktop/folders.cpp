/*
 * Walks the five remembered folders at start and repairs those that no longer point to a
 * directory. The check turns each index into an enumerator, reaches the matching setting by
 * reference, and records a reset in the flag of the same index. The notice is built later from
 * those flags alone, so it needs no access to the settings.
 */
#include "desktop/folders.h"

#include <filesystem>
#include <system_error>

#include "common/paths.h"
#include "desktop/startup_tune.h"

namespace ym {

namespace {

std::string& settingFor(Settings& s, RememberedFolder f) {
    switch (f) {
    case RememberedFolder::YmFiles: return s.ymFilesDir;
    case RememberedFolder::PlayList: return s.playlistDir;
    case RememberedFolder::Tracker: return s.trackerScoreDir;
    case RememberedFolder::InstrumentsBank: return s.instrumentBankDir;
    // Leaves the switch for the return below, so the function has a result on every path, even for
    // a value outside the enumerators.
    case RememberedFolder::Instrument: break;
    }
    return s.instrumentDir;
}

}  // namespace

const char* defaultFolderName(RememberedFolder folder) {
    switch (folder) {
    case RememberedFolder::YmFiles: return "Ym files";
    case RememberedFolder::PlayList: return "Playlist";
    case RememberedFolder::Tracker: return "Tracker Score";
    case RememberedFolder::InstrumentsBank: return "Instruments Bank";
    case RememberedFolder::Instrument: break;
    }
    return "Instrument";
}

FolderResets checkFolders(Settings& settings, const std::string& programDir) {
    FolderResets resets{};
    std::string newScoreFolder, newBankFolder;
    for (int i = 0; i < 5; ++i) {
        const auto folder = RememberedFolder(i);
        std::string& value = settingFor(settings, folder);
        std::error_code ec;
        // With the error code overload, a path that cannot be examined counts as missing instead
        // of throwing, and its setting is replaced.
        if (!value.empty() && std::filesystem::is_directory(value, ec)) continue;
        const std::string path = joinPath(programDir, defaultFolderName(folder));
        // True only when the directory was newly made; one already there gives false, so its path
        // is not passed on for the tune.
        const bool created = std::filesystem::create_directories(path, ec);  // a failure is not reported
        if (created && folder == RememberedFolder::Tracker) newScoreFolder = path;
        if (created && folder == RememberedFolder::InstrumentsBank) newBankFolder = path;
        value = asRememberedFolder(path);
        resets[size_t(i)] = true;
    }
    // A folder made just now gets its part of the start-up tune; like the
    // folder itself, a file that cannot be written is not reported.
    (void)writeStartupTune(newScoreFolder, newBankFolder);
    return resets;
}

std::string directoryNoticeText(const FolderResets& r) {
    if (r == FolderResets{}) return {};
    std::string text;
    if (r[size_t(RememberedFolder::YmFiles)]) text = "Ym-files dir are set to defualt directory";
    // This order differs from the enumerators': with Ym files, play list and tracker reset, the
    // tracker line comes before the play list line.
    const std::pair<RememberedFolder, const char*> lines[] = {
        {RememberedFolder::Tracker, "Tracker score dir are set to defualt directory"},
        {RememberedFolder::InstrumentsBank, "Instrument bank dir are set to defualt directory"},
        {RememberedFolder::Instrument, "Instruments dir are set to defualt directory"},
        {RememberedFolder::PlayList, "Play list dir are set to defualt directory"},
    };
    for (const auto& [folder, line] : lines)
        if (r[size_t(folder)]) text += std::string("\r\n") + line;
    return text;
}

}  // namespace ym
