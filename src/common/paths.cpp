#include "common/paths.h"

#include <cctype>
#include <cstdlib>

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

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string asRememberedFolder(const std::string& dir) {
    if (dir.empty()) return dir;
    const size_t end = dir.find_last_not_of('/');
    return end == std::string::npos ? "/" : dir.substr(0, end + 1) + "/";
}

std::string rememberedFolderOf(const std::string& path) { return asRememberedFolder(folderOf(path)); }

std::string fileNameOnly(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseNameNoExtension(const std::string& path) {
    std::string name = fileNameOnly(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string extensionLower(const std::string& path) {
    std::string name = fileNameOnly(path);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace ym
