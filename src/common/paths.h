// The program's folder and small path helpers (plain string work, no file access).
#pragma once

#include <string>

namespace ym {

// The program's folder: $YMSTUDIO_HOME when set, else $XDG_DATA_HOME/ymstudio,
// else ~/.local/share/ymstudio.
std::string programDir();

// "dir/name" (just name when dir is empty); dir may end with "/" or not.
// Every path made of a folder and a name is made here.
std::string joinPath(const std::string& dir, const std::string& name);

// A folder as the program remembers it (settings, dialogs' start folders):
// ending in exactly one "/". "" stays "" (not set); "/" stays "/".
std::string asRememberedFolder(const std::string& dir);
// The remembered form of a file's folder: "/a/b/name.ext" -> "/a/b/".
std::string rememberedFolderOf(const std::string& path);

// "name.ext" -> "name"; "/a/b/name.ext" -> "name" (folder and extension removed).
std::string baseNameNoExtension(const std::string& path);
// "/a/b/name.ext" -> "name.ext"
std::string fileNameOnly(const std::string& path);
// "/a/b/name.ext" -> "/a/b"
std::string folderOf(const std::string& path);
// Lower-case extension without the dot ("" when none).
std::string extensionLower(const std::string& path);

}  // namespace ym
