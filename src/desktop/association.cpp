#include "desktop/association.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/fileio.h"
#include "common/paths.h"
#include "desktop/settings.h"

extern char** environ;

namespace ym {

namespace fs = std::filesystem;

namespace {

constexpr const char* defaultsSection = "Default Applications";
// mimeapps.list and the two files we write are small; anything larger is not one of them.
constexpr uint64_t maxListBytes = 4u << 20;

// ---------------------------------------------------------------- text helpers

bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const uint8_t d = uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The lines of a text, and whether the last one ended with a newline.
struct Lines {
    std::vector<std::string> lines;
    bool finalNewline = false;
};

Lines splitLines(const std::string& text) {
    Lines out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            out.lines.push_back(text.substr(pos));
            out.finalNewline = false;
            return out;
        }
        out.lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    out.finalNewline = !out.lines.empty();
    return out;
}

std::string joinLines(const Lines& l) {
    std::string out;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += l.lines[i];
    }
    if (l.finalNewline && !l.lines.empty()) out += '\n';
    return out;
}

// "[Name]" -> true and Name.
bool sectionHeader(const std::string& line, std::string& name) {
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = t.substr(1, t.size() - 2);
    return true;
}

// A "key=value" line: the key, and where its value starts and ends (spaces
// around it excluded). Comments and other lines give false.
struct KeyLine {
    std::string key;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
};

bool keyLine(const std::string& line, KeyLine& out) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == '#') return false;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    out.key = trimmed(line.substr(0, eq));
    size_t b = eq + 1;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    size_t e = line.size();
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t' || line[e - 1] == '\r')) --e;
    out.valueBegin = b;
    out.valueEnd = e;
    return true;
}

bool isOurType(const std::string& key) { return key == songMimeType || key == scoreMimeType; }

// Where the section that starts with the header at h ends (the next header, or the end).
size_t sectionEnd(const Lines& l, size_t h) {
    std::string name;
    size_t i = h + 1;
    while (i < l.lines.size() && !sectionHeader(l.lines[i], name)) ++i;
    return i;
}

// ---------------------------------------------------------------- file changes

// The files and folders one operation changed, with what was there before,
// so a failure half-way can put everything back.
class FileChanges {
public:
    // Makes the folder and any missing parent (0700, as the base directory
    // rules ask of folders made on the user's behalf).
    Status makeFolders(const std::string& dir) {
        std::vector<fs::path> missing;
        for (fs::path p = fs::path(dir); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            struct stat st {};
            if (::stat(p.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return Status::failure(p.string() + ": is not a folder");
                break;
            }
            missing.push_back(p);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0700) != 0)
                return Status::failure(it->string() + ": cannot create folder: " + std::strerror(errno));
            createdFolders_.push_back(it->string());
        }
        return Status::success();
    }

    // The file's text, or empty with exists false when there is none.
    static Status read(const std::string& path, std::string& text, bool& exists) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return Status::failure(path + ": " + std::strerror(errno));
            exists = false;
            text.clear();
            return Status::success();
        }
        std::vector<uint8_t> bytes;
        if (Status s = readWholeFile(path, bytes, maxListBytes); !s) return s;
        exists = true;
        text.assign(bytes.begin(), bytes.end());
        return Status::success();
    }

    Status write(const std::string& path, const std::string& text) {
        const std::string target = followLink(path);
        if (Status s = remember(target); !s) return s;
        return writeFileAtomic(target, text.data(), text.size());
    }

    Status remove(const std::string& path) {
        if (Status s = remember(path); !s) return s;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return Status::failure(path + ": cannot remove: " + std::strerror(errno));
        return Status::success();
    }

    // Puts back every file as it was, newest change first, then removes the
    // folders this operation made (with whatever was written into them).
    void undo() {
        for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
            if (it->existed) {
                if (writeFileAtomic(it->path, it->bytes.data(), it->bytes.size()))
                    ::chmod(it->path.c_str(), it->mode & 07777);
            } else {
                ::unlink(it->path.c_str());
            }
        }
        before_.clear();
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) {
            std::error_code ec;
            fs::remove_all(*it, ec);
        }
        createdFolders_.clear();
    }

    bool created(const std::string& dir) const {
        for (const std::string& d : createdFolders_)
            if (d == dir) return true;
        return false;
    }

private:
    struct Before {
        std::string path;
        bool existed = false;
        std::vector<uint8_t> bytes;
        mode_t mode = 0644;
    };

    // A file kept in a dotfiles folder and linked in stays linked: the
    // write goes to the link's target.
    static std::string followLink(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path target = fs::weakly_canonical(path, ec);
        return ec ? path : target.string();
    }

    Status remember(const std::string& path) {
        for (const Before& b : before_)
            if (b.path == path) return Status::success();
        Before b;
        b.path = path;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            b.existed = true;
            b.mode = st.st_mode;
            if (Status s = readWholeFile(path, b.bytes, maxListBytes); !s) return s;
        } else if (errno != ENOENT) {
            return Status::failure(path + ": " + std::strerror(errno));
        }
        before_.push_back(std::move(b));
        return Status::success();
    }

    std::vector<Before> before_;
    std::vector<std::string> createdFolders_;
};

// Runs tool with one argument, without a shell; its output goes into the
// message when it fails.
Status runTool(const std::string& tool, const std::string& argument) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Status::failure(std::string("cannot run ") + tool + ": " + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (err != 0) {
        ::close(pipeFds[0]);
        return Status::failure("cannot run " + tool + ": " + std::strerror(err));
    }
    std::string output;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output.size() < 4096) output.append(chunk, size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Status::failure(tool + ": " + std::strerror(errno));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::success();
    std::string what = tool + " " + argument + " failed";
    what += WIFEXITED(status) ? " (exit code " + std::to_string(WEXITSTATUS(status)) + ")"
                              : " (signal " + std::to_string(WTERMSIG(status)) + ")";
    const std::string firstLine = trimmed(output.substr(0, output.find('\n')));
    if (!firstLine.empty()) what += ": " + firstLine;
    return Status::failure(what);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// $name when it holds an absolute path (the base directory rules ignore
// relative ones), else HOME/fallback.
std::string baseDirectory(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/') return value;
    return joinPath(homeFolder(), fallback);
}

}  // namespace

// ---------------------------------------------------------------- paths

std::string AssociationPaths::mimeDir() const { return joinPath(dataHome, "mime"); }
std::string AssociationPaths::mimePackageFile() const { return joinPath(mimeDir(), "packages/ymstudio.xml"); }
std::string AssociationPaths::desktopFile() const { return joinPath(dataHome, std::string("applications/") + associationDesktopId); }
std::string AssociationPaths::mimeAppsFile() const { return joinPath(configHome, "mimeapps.list"); }

AssociationPaths associationPathsFromEnvironment() {
    AssociationPaths paths;
    paths.dataHome = baseDirectory("XDG_DATA_HOME", ".local/share");
    paths.configHome = baseDirectory("XDG_CONFIG_HOME", ".config");
    return paths;
}

// ---------------------------------------------------------------- file texts

std::string mimePackageText() {
    // The signatures are the ones the writers put at the start of each file;
    // a magic lets the database tell our .sco from another program's.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           songMimeType +
           "\">\n"
           "    <comment>YM Studio song</comment>\n"
           "    <generic-icon name=\"audio-x-generic\"/>\n"
           "    <glob pattern=\"*.ymt\"/>\n"
           "    <magic priority=\"50\">\n"
           "      <match type=\"string\" offset=\"0\" value=\"ABE!\"/>\n"
           "    </magic>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" +
           scoreMimeType +
           "\">\n"
           "    <comment>YM Studio tracker score</comment>\n"
           "    <generic-icon name=\"audio-x-generic\"/>\n"
           "    <glob pattern=\"*.sco\"/>\n"
           "    <magic priority=\"50\">\n"
           "      <match type=\"string\" offset=\"1\" value=\"2149Roz\"/>\n"
           "    </magic>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" +
           vtxMimeType +
           "\">\n"
           "    <comment>VTX song (AY/YM register dump)</comment>\n"
           "    <generic-icon name=\"audio-x-generic\"/>\n"
           "    <glob pattern=\"*.vtx\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" +
           psgMimeType +
           "\">\n"
           "    <comment>PSG song (AY register log)</comment>\n"
           "    <generic-icon name=\"audio-x-generic\"/>\n"
           "    <glob pattern=\"*.psg\"/>\n"
           "    <magic priority=\"50\">\n"
           "      <match type=\"string\" offset=\"0\" value=\"PSG\\x1a\"/>\n"
           "      <match type=\"string\" offset=\"0\" value=\"EPSG\\x1a\"/>\n"
           "    </magic>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

Status execArgument(const std::string& path, std::string& out) {
    if (path.empty() || path[0] != '/') return Status::failure(path + ": the program's path is not absolute");
    if (!isValidUtf8(path)) return Status::failure(path + ": the program's path is not UTF-8, which a desktop entry needs");
    for (char c : path)
        if (uint8_t(c) < 0x20 || c == 0x7F)
            return Status::failure(path + ": the program's path holds a control character, which a desktop entry cannot hold");
    // First the quoting rule (inside double quotes, " ` $ and \ take a
    // backslash), then the string rule (every backslash doubled), and %
    // doubled so it is not read as a field code.
    std::string quotedArg;
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quotedArg += '\\';
        quotedArg += c;
    }
    out = "\"";
    for (char c : quotedArg) {
        if (c == '\\') out += "\\\\";
        else if (c == '%') out += "%%";
        else out += c;
    }
    out += '"';
    return Status::success();
}

Status desktopEntryText(const std::string& programPath, std::string& out) {
    std::string exec;
    if (Status s = execArgument(programPath, exec); !s) return s;
    // The installed launcher's fields, so overriding it changes nothing in
    // the menus; Exec names this very program, wherever it was started from.
    out = std::string(
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=YM Studio\n"
              "GenericName=Chip Music Player and Tracker\n"
              "Comment=Play and write music for the YM2149 sound chip\n"
              "Exec=") +
          exec +
          " %f\n"
          "Icon=ymstudio\n"
          "Terminal=false\n"
          "Categories=AudioVideo;Audio;Player;\n"
          "Keywords=YM2149;AY-3-8910;chiptune;tracker;\n"
          "MimeType=" +
          songMimeType + ";" + scoreMimeType + ";" + vtxMimeType + ";" + psgMimeType + ";\n";
    return Status::success();
}

// ---------------------------------------------------------------- mimeapps.list

std::string withDefaultOpeners(const std::string& mimeApps) {
    Lines l = splitLines(mimeApps);
    const std::string id = associationDesktopId;
    for (const char* type : {songMimeType, scoreMimeType}) {
        bool done = false;
        bool inDefaults = false;
        size_t firstHeader = std::string::npos;
        for (size_t i = 0; i < l.lines.size() && !done; ++i) {
            std::string name;
            if (sectionHeader(l.lines[i], name)) {
                inDefaults = name == defaultsSection;
                if (inDefaults && firstHeader == std::string::npos) firstHeader = i;
                continue;
            }
            KeyLine k;
            if (!inDefaults || !keyLine(l.lines[i], k) || k.key != type) continue;
            const std::string value = l.lines[i].substr(k.valueBegin, k.valueEnd - k.valueBegin);
            // Ours goes first; the user's default stays behind it, for when ours goes.
            if (trimmed(value.substr(0, value.find(';'))) != id)
                l.lines[i].insert(k.valueBegin, value.empty() ? id : id + ";");
            done = true;
        }
        if (done) continue;
        const std::string line = std::string(type) + "=" + id;
        if (firstHeader == std::string::npos) {
            l.lines.push_back(std::string("[") + defaultsSection + "]");
            l.lines.push_back(line);
        } else {
            // After the section's last non-blank line, so a blank line
            // before the next section stays where it is.
            size_t at = firstHeader + 1;
            const size_t end = sectionEnd(l, firstHeader);
            for (size_t j = firstHeader + 1; j < end; ++j)
                if (!trimmed(l.lines[j]).empty()) at = j + 1;
            l.lines.insert(l.lines.begin() + std::ptrdiff_t(at), line);
        }
        l.finalNewline = true;
    }
    return joinLines(l);
}

std::string withoutDefaultOpeners(const std::string& mimeApps) {
    Lines l = splitLines(mimeApps);
    const std::string id = associationDesktopId;
    std::vector<bool> drop(l.lines.size(), false);
    std::vector<size_t> touchedHeaders;
    bool inDefaults = false;
    size_t header = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        std::string name;
        if (sectionHeader(l.lines[i], name)) {
            inDefaults = name == defaultsSection;
            header = i;
            continue;
        }
        KeyLine k;
        if (!inDefaults || !keyLine(l.lines[i], k) || !isOurType(k.key)) continue;
        std::string& line = l.lines[i];
        const std::string value = line.substr(k.valueBegin, k.valueEnd - k.valueBegin);
        if (value == id || value == id + ";") {
            drop[i] = true;
        } else if (value.starts_with(id + ";")) {
            // What withDefaultOpeners put in front of the user's default.
            line.erase(k.valueBegin, id.size() + 1);
        } else {
            // Ours further down the list (the user reordered it): only ours leaves.
            std::vector<std::string> kept;
            bool found = false;
            size_t pos = 0;
            while (pos <= value.size()) {
                size_t semi = value.find(';', pos);
                if (semi == std::string::npos) semi = value.size();
                const std::string entry = value.substr(pos, semi - pos);
                if (trimmed(entry) == id) found = true;
                else if (!trimmed(entry).empty()) kept.push_back(entry);
                pos = semi + 1;
            }
            if (!found) continue;
            std::string rebuilt;
            for (const std::string& e : kept) rebuilt += e + ";";
            if (!value.ends_with(";") && !rebuilt.empty()) rebuilt.pop_back();
            if (kept.empty()) drop[i] = true;
            else line.replace(k.valueBegin, k.valueEnd - k.valueBegin, rebuilt);
        }
        if (touchedHeaders.empty() || touchedHeaders.back() != header) touchedHeaders.push_back(header);
    }
    // A section whose every line was ours was made by withDefaultOpeners.
    for (size_t h : touchedHeaders) {
        bool empty = true;
        for (size_t j = h + 1; j < sectionEnd(l, h) && empty; ++j) empty = drop[j];
        if (empty) drop[h] = true;
    }
    Lines out;
    out.finalNewline = l.finalNewline;
    for (size_t i = 0; i < l.lines.size(); ++i)
        if (!drop[i]) out.lines.push_back(l.lines[i]);
    return joinLines(out);
}

// ---------------------------------------------------------------- operations

Status associateFiles(const AssociationPaths& paths, const std::string& programPath) {
    std::string desktop;
    if (Status s = desktopEntryText(programPath, desktop); !s) return s;
    std::string mimeApps;
    bool mimeAppsExisted = false;
    if (Status s = FileChanges::read(paths.mimeAppsFile(), mimeApps, mimeAppsExisted); !s) return s;

    FileChanges changes;
    bool databaseTouched = false;
    Status s = changes.makeFolders(folderOf(paths.desktopFile()));
    if (s) s = changes.write(paths.desktopFile(), desktop);
    if (s) s = changes.makeFolders(folderOf(paths.mimePackageFile()));
    if (s) s = changes.write(paths.mimePackageFile(), mimePackageText());
    // The tool makes a folder per media type it holds; those that were not
    // there before go again with a failure.
    std::vector<std::string> newMediaFolders;
    for (const char* media : {"application", "audio"}) {
        const std::string dir = joinPath(paths.mimeDir(), media);
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0) newMediaFolders.push_back(dir);
    }
    if (s) {
        databaseTouched = true;
        s = runTool(paths.mimeDatabaseTool, paths.mimeDir());
    }
    if (s) {
        const std::string updated = withDefaultOpeners(mimeApps);
        if (updated != mimeApps || !mimeAppsExisted) {
            s = changes.makeFolders(paths.configHome);
            if (s) s = changes.write(paths.mimeAppsFile(), updated);
        }
    }
    if (s) return s;

    const bool databaseFolderMade = changes.created(paths.mimeDir()) || changes.created(paths.dataHome);
    changes.undo();
    // The database was rebuilt from our package: rebuild it from what is
    // there again (a database folder we made is gone with the undo).
    // Best effort: the failure that brought us here is the one reported.
    if (databaseTouched && !databaseFolderMade) {
        (void)runTool(paths.mimeDatabaseTool, paths.mimeDir());
        for (const std::string& dir : newMediaFolders) (void)::rmdir(dir.c_str());  // only when left empty
    }
    return s;
}

Status removeAssociation(const AssociationPaths& paths) {
    std::string mimeApps;
    bool mimeAppsExisted = false;
    if (Status s = FileChanges::read(paths.mimeAppsFile(), mimeApps, mimeAppsExisted); !s) return s;

    FileChanges changes;
    Status s;
    if (mimeAppsExisted) {
        const std::string updated = withoutDefaultOpeners(mimeApps);
        // A list that held nothing but ours was made by us.
        if (updated.empty()) s = changes.remove(paths.mimeAppsFile());
        else if (updated != mimeApps) s = changes.write(paths.mimeAppsFile(), updated);
    }
    if (s) s = changes.remove(paths.desktopFile());
    if (!s) changes.undo();
    return s;
}

Status toggleAssociation(Settings& settings, const AssociationPaths& paths, const std::string& programPath) {
    if (settings.associateOption == 0) {
        if (Status s = associateFiles(paths, programPath); !s) return Status::failure(std::string(associateFailedText) + "\n" + s.message);
        settings.associateOption = 1;
    } else {
        if (Status s = removeAssociation(paths); !s) return Status::failure(std::string(removeFailedText) + "\n" + s.message);
        settings.associateOption = 0;
    }
    return Status::success();
}

}  // namespace ym
