// The remembered folders at start: each of the five that is empty or gone is
// replaced by its default folder under the program's folder (created when
// missing), and the user is told which were reset. A "Tracker Score" or
// "Instruments Bank" folder made by the check receives the start-up tune.
#pragma once

#include <array>
#include <string>

#include "desktop/settings.h"

namespace ym {

// In the order the check runs: Ym Files, PlayList, Tracker, Instruments Bank, Instrument.
enum class RememberedFolder { YmFiles, PlayList, Tracker, InstrumentsBank, Instrument };
using FolderResets = std::array<bool, 5>;

// The default folder's name under the program's folder.
const char* defaultFolderName(RememberedFolder folder);

// Checks the five folder settings (the "Sample" folder is never checked).
// A replaced setting holds programDir/name/ with a trailing separator; a
// folder that cannot be created is not reported, as the setting still names it.
// "Startup.sco" goes into a "Tracker Score" folder the check created and
// "Startup.bnk" into a created "Instruments Bank" folder; folders that were
// already there are left as they are.
FolderResets checkFolders(Settings& settings, const std::string& programDir);

// The directory notice's text; empty when no folder was reset.
std::string directoryNoticeText(const FolderResets& resets);

}  // namespace ym
