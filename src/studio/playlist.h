// The playlist: an ordered list of song files (register-stream songs and
// tracker scores), each with a repeat count, a current entry, a play mode,
// and the ".pls" file that stores the list.
//
// Module studio (no Qt). The list belongs to the window thread: the window
// and the studio's transport change it there. The audio thread never reads
// it; it only sees the entry count (mirrored into an atomic, see
// mirrorCountTo) and asks the studio to move on when an entry has ended
// (Studio::serviceAdvance).
//
// Names are paths in their native bytes (what the file dialog gave, as
// UTF-8 on Linux), at most 255 bytes: the ".pls" record has no room for more,
// so a longer path is refused instead of being cut into another name.
//
// The ".pls" file: one 260-byte record per entry, in list order, nothing
// else. Record: byte 0 the name length L (0..255), bytes 1..255 the name (L
// bytes used, the rest zero when we write), bytes 256..259 the repeat count
// (signed 32-bit, little-endian).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "common/status.h"

namespace ym {

inline constexpr int playlistCapacity = 1024;        // entries at most
inline constexpr int playlistSingleAddLimit = 1023;  // from this count on the add dialog does not open
inline constexpr size_t playlistRecordBytes = 260;
inline constexpr size_t playlistNameBytes = 255;
inline constexpr int32_t playlistMaxRepeats = 99;
inline constexpr int playlistVisibleLines = 13;      // lines of the list view
inline constexpr int playlistMiddleLine = 6;         // the line that shows the current entry

// The play modes, numbered as the mode buttons are.
enum class PlayMode : int { Normal = 0, Repeat = 1, Random = 2 };

// Message boxes of the playlist window (exact texts, trailing spaces included).
inline constexpr const char* playlistFullText = "Playlist full                 ";
inline constexpr const char* addToPlaylistCaption = "Add file to Playlist";
inline constexpr const char* clearPlaylistText = "Clear Playlist            ";
inline constexpr const char* loadPlaylistCaption = "Load Playlist";
inline constexpr const char* clearPlaylistCaption = "Clear Playlist";
inline constexpr const char* playlistNotFoundText = "file was not found                   ";
inline constexpr const char* savePlaylistCaption = "Save Playlist";
inline constexpr const char* overwritePlaylistText = "Overwrite old file                  ";
// The name a WAV export takes right after a playlist file was loaded.
inline constexpr const char* playlistExportName = "Playlist selections.pls";

struct PlaylistEntry {
    std::string name;          // full path, native bytes, 1..255 bytes
    int32_t repeatCount = 0;   // 0..99: the entry plays repeatCount + 1 times
    bool operator==(const PlaylistEntry&) const = default;
};

// A ".pls" image as read: at most playlistCapacity entries; what did not fit
// or was not a whole record is counted, never read as an entry.
struct PlaylistImage {
    std::vector<PlaylistEntry> entries;
    int droppedRecords = 0;      // whole records after the first 1024
    size_t trailingBytes = 0;    // bytes of an incomplete last record
};

// Reads a ".pls" image; any bytes give a list (repeat counts held to 0..99,
// name lengths as stored, bytes after the 255-byte field never read).
PlaylistImage parsePlaylistImage(std::span<const uint8_t> bytes);
// The ".pls" image of the entries (260 bytes each; unused name bytes zero).
std::vector<uint8_t> buildPlaylistImage(const std::vector<PlaylistEntry>& entries);
// The user's message for an image that lost records ("" when none was lost).
std::string droppedRecordsText(const PlaylistImage& image);

// The mode label of the mode panel ("Normal Play  ", "Repeat Play ",
// "Random Play"); the main window writes it without trailing spaces.
std::string playModeLabel(PlayMode mode);

class Playlist {
public:
    Playlist() = default;
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    // ---- state ----
    int count() const { return int(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const std::vector<PlaylistEntry>& entries() const { return entries_; }
    // Entry i, 0 <= i < count().
    const PlaylistEntry& entry(int i) const { return entries_[size_t(i)]; }
    // The current entry: highlighted, played by Play, moved by previous/next
    // and the advance. It may stand on count(), the blank line after the last
    // entry (after a delete or through the scroll bar); 0 for an empty list.
    int currentIndex() const { return current_; }
    bool currentIsEntry() const { return current_ >= 0 && current_ < count(); }
    PlayMode playMode() const { return mode_; }
    // The scroll bar's range is 0 .. scrollMaximum(); each operation sets it
    // as the window's bar would be set (count - 1 after an add or a load,
    // count after a delete, 0 after a clear).
    int scrollMaximum() const { return scrollMaximum_; }
    // The folder of the last playlist loaded or saved, ending in "/" (the dialogs start there).
    const std::string& folder() const { return folder_; }
    void setFolder(const std::string& folder) { folder_ = folder; }
    // Changes on every change of the list, the current entry or the mode
    // (a window repaints when it differs from the value it drew).
    uint64_t revision() const { return revision_; }

    // ---- the window's operations ----
    // The scroll bar moved: the current entry := position (held to 0 .. scrollMaximum()).
    void setCurrentIndex(int index);
    // A click on line 0..12: the entry there becomes current when it exists.
    void clickLine(int line);
    // The entry index a line shows (current + line - 6); may lie outside the list.
    int entryAtLine(int line) const { return current_ + line - playlistMiddleLine; }
    void setPlayMode(PlayMode mode);

    // "Add Score." before the dialog: false after telling "Playlist full"
    // when count() is 1023 or more (the dialog does not open).
    [[nodiscard]] bool beginAdd(Prompt& prompt);
    // "Add Score." after the dialog: the paths are inserted before the
    // current entry, in the given order, repeat count 0; the current entry is
    // then the first new one. Refused with a message, the list unchanged, when
    // the list would pass 1024 entries or a path is longer than 255 bytes or
    // empty. The returned status carries the same message.
    Status addFiles(const std::vector<std::string>& paths, Prompt& prompt);
    // "Delete Score.": removes the current entry; the current index stays (on
    // the blank line after deleting the last entry). On that blank line,
    // nothing is deleted.
    void deleteCurrent();
    // "Clear Playlist.": the question, then clear(); false when not cleared.
    [[nodiscard]] bool clearAsked(Prompt& prompt);
    void clear();
    // The repeat buttons (only with a non-empty list and a current entry): 0..99.
    void repeatsDown();
    void repeatsUp();
    void setRepeatCount(int index, int32_t count);  // held to 0..99

    // "Load Playlist." before the dialog: asks "Clear Playlist" when the list
    // is not empty; false means stop.
    [[nodiscard]] bool confirmLoad(Prompt& prompt);
    // After the dialog: "file was not found" when it does not exist; the file
    // is read into a separate list, which replaces this one only when the
    // read succeeded (current entry 0, folder := the file's folder). Records
    // past 1024 and an incomplete last record are dropped and the user is
    // told how many. Read errors are told and leave the list as it was.
    // (Studio::loadPlaylist also names WAV exports after the playlist.)
    Status load(const std::string& path, Prompt& prompt);
    // "Save Playlist." after the dialog: false when the file exists and the
    // user answers No to "Overwrite old file".
    [[nodiscard]] bool confirmSave(const std::string& path, Prompt& prompt);
    // Writes the list (a temporary file renamed over the old one; an empty
    // list gives an empty file); folder := the file's folder. Errors are told.
    Status save(const std::string& path, Prompt& prompt);

    // ---- what the window shows ----
    // Line 0..12 of the list view: the entry's name (native bytes) with its
    // last four characters turned into spaces (the extension hidden), "" for
    // a blank line. Line 6 shows the current entry and is drawn highlighted.
    std::string lineText(int line) const;
    // An entry's name as the list shows it: whole, its extension (the dot
    // and what follows it in the file's own name) turned into spaces.
    std::string shownName(int index) const;
    // "Repeats : 07        " for the current entry ("Repeats : 00        " without one).
    std::string repeatsCaption() const;

    // ---- for the studio ----
    // The audio thread sees the entry count through this atomic; every change
    // of the list keeps it equal to count().
    void mirrorCountTo(std::atomic<int>* count);

private:
    void changed();
    void replaceEntries(std::vector<PlaylistEntry> entries);

    std::vector<PlaylistEntry> entries_;
    int current_ = 0;
    int scrollMaximum_ = 0;
    PlayMode mode_ = PlayMode::Normal;
    std::string folder_;
    uint64_t revision_ = 0;
    std::atomic<int>* countMirror_ = nullptr;
};

}  // namespace ym
