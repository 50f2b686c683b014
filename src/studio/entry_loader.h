// A playlist entry read and parsed apart from the live song and score, so
// that putting it in place is one short locked step: the window thread reads
// the next entry while the current one plays, and at the entry's end the
// audio thread only swaps it in.
//
// Module studio (no Qt).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/prompt.h"
#include "common/status.h"
#include "editing/file_commands.h"
#include "songs/song.h"

namespace ym {

enum class EntryKind { Song, Score, Other };

// The extensions an entry plays by, in lower case: songs, then scores. The
// playlist's "Add" dialog offers exactly these.
inline constexpr std::array<std::string_view, 5> songExtensions{"ymt", "ym", "bin", "vtx", "psg"};
inline constexpr std::array<std::string_view, 2> scoreExtensions{"sco", "mco"};

// By the lower-case extension: .ymt/.ym/.bin/.vtx/.psg songs, .sco/.mco scores.
EntryKind entryKind(const std::string& path);

struct PreparedEntry {
    int index = -1;  // in the playlist it was read for
    std::string path;
    EntryKind kind = EntryKind::Other;
    int32_t repeatCount = 0;
    // A failed read or parse: nothing to put in place; the message names the
    // file and the problem.
    Status status;
    std::unique_ptr<Song> song;  // kind Song
    PreparedScore score;  // kind Score (the matching bank always comes along)
    // After the install: the replaced song's stream and texts, freed with
    // this object on the window thread.
};

// Reads and parses a song file (YM, .ymt, VTX or PSG) into `fresh`; nothing shared is touched.
Status readSongFile(const std::string& path, Song& fresh);

// Reads and parses an entry (no lock, nothing shared is touched).
// `trackerFiles` gives the bank folder; `defaults` are the settings a score
// file may leave alone.
PreparedEntry prepareEntry(int index, const std::string& path, int32_t repeatCount, const ScoreDefaults& defaults,
                           const TrackerFileState& trackerFiles);

// What the playlist does when the playing entry has used up its repeats,
// decided ahead on the window thread.
struct PreparedAdvance {
    enum class Step {
        Stop,             // Repeat Play, or the list is empty: playback stops
        Next,             // the next entry plays
        FirstEntryAndEnd  // Normal Play past the last entry: the first is loaded, playback ends
    };
    uint64_t playlistRevision = 0;  // the list, current entry and mode it was decided for
    Step step = Step::Stop;
    bool listEnds = false;  // the window is told to stop (an emptied list, the end of Normal Play)
    PreparedEntry entry;
    // Set by the audio thread (under the chip lock) once it acted on it.
    bool applied = false;
    // Set with applied when the entry was a score and the tracker held unsaved
    // changes: nothing was replaced and playback ended.
    bool refusedUnsavedScore = false;
};

}  // namespace ym
