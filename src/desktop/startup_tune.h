// The start-up tune ("Startup.sco" with its bank "Startup.bnk") written into
// freshly made default folders, so that a first start finds something to play.
#pragma once

#include <string>

#include "common/status.h"

namespace ym {

inline constexpr const char* startupScoreFileName = "Startup.sco";
inline constexpr const char* startupBankFileName = "Startup.bnk";

// Where the start-up score is looked for: "Startup.sco" in the remembered
// score folder, whether the folder was given with its trailing "/" or not.
std::string startupScorePath(const std::string& scoreFolder);

// Writes the built-in tune with the program's own writers: "Startup.sco" into
// scoreFolder and "Startup.bnk" into bankFolder (the same bytes as the bundled
// files). An empty folder name skips that file; a file already there is left
// as it is. Fails on the first file that cannot be written.
Status writeStartupTune(const std::string& scoreFolder, const std::string& bankFolder);

}  // namespace ym
