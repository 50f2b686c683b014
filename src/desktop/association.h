// Making this program the opener of its own songs (.ymt) and scores (.sco)
// for the current user, the freedesktop way:
//
//   $XDG_DATA_HOME/mime/packages/ymstudio.xml   our two file types, each with
//                                               its glob and its signature,
//                                               and the VTX and PSG dumps;
//                                               update-mime-database then
//                                               rebuilds $XDG_DATA_HOME/mime
//   $XDG_DATA_HOME/applications/ymstudio.desktop   Exec="<program>" %f
//   $XDG_CONFIG_HOME/mimeapps.list             one default-opener line per type
//
// Removing takes the desktop entry and our mimeapps.list lines away; the type
// definitions stay (they describe the files and name no opener). Every
// operation either completes or puts back what it had changed.
//
// No Qt here: the window calls toggleAssociation and shows its message.
#pragma once

#include <string>

#include "common/status.h"

namespace ym {

struct Settings;

// The file types. "x-" because they are registered with no one but us;
// application/ rather than audio/ because the files are register streams and
// tracker scores that only this program can play: an audio player claiming
// audio/* must not be offered for them.
inline constexpr const char* songMimeType = "application/x-ymstudio-song";    // .ymt, "ABE!" at 0
inline constexpr const char* scoreMimeType = "application/x-ymstudio-score";  // .sco, "2149Roz" at 1
// Other players' register dumps, which we play too. audio/ like the other
// chip-music types; the desktop entry offers us for them, but the default
// opener stays the user's.
inline constexpr const char* vtxMimeType = "audio/x-vtx";  // .vtx (no signature worth the name: "ay" or "ym")
inline constexpr const char* psgMimeType = "audio/x-psg";  // .psg, "PSG" 0x1A or "EPSG" 0x1A at 0
// The desktop entry's id: the same as the installed launcher's, so a
// system-wide install is overridden by (not listed beside) the user's entry.
inline constexpr const char* associationDesktopId = "ymstudio.desktop";

// Where the files go.
struct AssociationPaths {
    std::string dataHome;    // $XDG_DATA_HOME
    std::string configHome;  // $XDG_CONFIG_HOME
    // The program that rebuilds the MIME database from its packages folder
    // (looked up on PATH when it has no slash).
    std::string mimeDatabaseTool = "update-mime-database";

    std::string mimeDir() const;          // dataHome/mime
    std::string mimePackageFile() const;  // dataHome/mime/packages/ymstudio.xml
    std::string desktopFile() const;      // dataHome/applications/ymstudio.desktop
    std::string mimeAppsFile() const;     // configHome/mimeapps.list
};

// From the environment: $XDG_DATA_HOME and $XDG_CONFIG_HOME when set to an
// absolute path, else ~/.local/share and ~/.config.
AssociationPaths associationPathsFromEnvironment();

// The MIME package, as written.
std::string mimePackageText();

// `path` as one argument of a desktop entry's Exec key: in double quotes,
// with the quoting escapes and then the string escapes applied (a backslash
// becomes four), and % doubled. Fails for a path that a desktop entry cannot
// hold: not absolute, not UTF-8, or with control characters.
Status execArgument(const std::string& path, std::string& out);

// The desktop entry, as written, for the program at programPath (see
// execArgument for the paths refused).
Status desktopEntryText(const std::string& programPath, std::string& out);

// The text of a mimeapps.list with our default-opener lines added: each type
// gets ymstudio.desktop as its first default in [Default Applications]
// (created at the end when missing); a default the user had stays behind ours.
std::string withDefaultOpeners(const std::string& mimeApps);
// The text with those lines taken away again: our entry leaves each of our
// types' defaults, a line left empty goes, and a section left with no line at
// all goes. Everything else stays as it was, so adding then removing gives
// the text back.
std::string withoutDefaultOpeners(const std::string& mimeApps);

// Writes the MIME package and rebuilds the database, writes the desktop
// entry and adds the default-opener lines. On failure everything written is
// put back as it was and the message says what failed.
Status associateFiles(const AssociationPaths& paths, const std::string& programPath);
// Removes the desktop entry and our default-opener lines; the same
// all-or-nothing as associateFiles. Nothing there to remove is no failure.
Status removeAssociation(const AssociationPaths& paths);

// The message box's first line when the change failed; the reason follows
// on the next line.
inline constexpr const char* associateFailedText = "The files could not be associated with the program.";
inline constexpr const char* removeFailedText = "The file association could not be removed.";

// The "Associate File With The Program" item: associates when
// settings.associateOption is 0, removes otherwise, and flips the option
// (0 <-> 1) only when that succeeded. On failure the option is unchanged
// and the status's message is the text to show.
Status toggleAssociation(Settings& settings, const AssociationPaths& paths, const std::string& programPath);

}  // namespace ym
