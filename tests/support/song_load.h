// A song loaded into a chip the way the studio does it, for the tests that
// drive the songs module without a studio: read and parse, then install
// with the chip lock held. On failure the previous song stays.
#pragma once

#include <string>
#include <vector>

#include "common/fileio.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"
#include "songs/song.h"

namespace ymtest {

inline ym::Status loadSong(ym::Song& song, ym::Chip& chip, ym::PlaybackSignals& playback, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (ym::Status st = ym::readWholeFile(path, bytes, ym::maxSongFileBytes); !st) return st;
    ym::Song fresh;
    if (ym::Status st = ym::parseSongImage(bytes, path, fresh); !st) return st;
    ym::LockHolder lock(chip.chipLock);
    ym::installSong(song, fresh, chip, playback);
    return ym::Status::success();
}

}  // namespace ymtest
