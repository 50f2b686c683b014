#include <cstdlib>
#include <string>

#include "audio/output.h"

namespace ym {

std::string programDir() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    std::string dir = env("YMSTUDIO_HOME");
    if (!dir.empty()) return dir;
    // A relative XDG_DATA_HOME is invalid and ignored.
    dir = env("XDG_DATA_HOME");
    if (!dir.empty() && dir[0] == '/') return dir + "/ymstudio";
    dir = env("HOME");
    if (dir.empty()) dir = ".";
    return dir + "/.local/share/ymstudio";
}

}  // namespace ym
