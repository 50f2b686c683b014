// What the tests of the real program under a virtual X display share: the
// tools they need, a program folder that looks used, the scripts they run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"

namespace ymtest {

inline bool onPath(const char* program) {
    return runShell(std::string("command -v ") + program + " >/dev/null 2>&1") == 0;
}

// A program folder in use: its five folders made and remembered (in the
// settings' own form, ending in "/"), no first-start notice, no splash.
inline void makeUsedProgramFolder(const std::string& home) {
    std::string ini = "[Options]\nprogram first time=1\n[Directorys]\n";
    const char* const folders[][2] = {{"Ym Files", "Ym files"}, {"PlayList", "Playlist"}, {"Tracker", "Tracker Score"},
                                      {"Instruments Bank", "Instruments Bank"}, {"Instrument", "Instrument"}};
    for (const auto& f : folders) {
        ASSERT_EQ(runShell("mkdir -p " + ymtest::quoted(home + "/" + f[1])), 0);
        ini += std::string(f[0]) + "=" + home + "/" + f[1] + "/\n";
    }
    ASSERT_EQ(runShell("printf '%s' " + ymtest::quoted(ini) + " >" + ymtest::quoted(home + "/YM2149.INI")), 0);
}

// Writes `text` as an executable script.
inline void writeScript(const std::string& path, const std::string& text) {
    ASSERT_EQ(runShell("printf '%s' " + ymtest::quoted(text) + " >" + ymtest::quoted(path) + " && chmod +x " + ymtest::quoted(path)), 0);
}

}  // namespace ymtest
