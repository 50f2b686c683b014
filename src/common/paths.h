// The program's folder and small path helpers (plain string work, no file access).
#pragma once

#include <string>

namespace ym {

// The program's folder: $YMSTUDIO_HOME when set, else $XDG_DATA_HOME/ymstudio,
// else ~/.local/share/ymstudio.
std::string programDir();

// "dir/name" (just name when dir is empty).
std::string joinPath(const std::string& dir, const std::string& name);

// "name.ext" -> "name"; "/a/b/name.ext" -> "name" (folder and extension removed).
std::string baseNameNoExtension(const std::string& path);
// "/a/b/name.ext" -> "name.ext"
std::string fileNameOnly(const std::string& path);
// "/a/b/name.ext" -> "/a/b"
std::string folderOf(const std::string& path);
// Lower-case extension without the dot ("" when none).
std::string extensionLower(const std::string& path);

}  // namespace ym
