// For the song readers' fuzz targets: a parsed song installed on a chip (in
// `live`), played for a few frames with its effects and at its own player
// rate, and sought to its middle, as a load and play do.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"

namespace fuzzsong {

inline void playParsed(ym::Song& song, ym::Song& live) {
    static ym::Chip* chip = [] {
        auto* c = new ym::Chip;
        c->makeNoiseTable(2149);
        c->makeFreqList();
        return c;
    }();
    static ym::PlaybackSignals* playback = new ym::PlaybackSignals(*chip);
    static std::vector<int16_t> out(ym::maxSamplesPerFrame);
    // The stream must hold the frames the song says it has, and the end frame.
    size_t pos = 0;
    for (uint32_t f = 0; f <= song.frameCount; ++f) {
        if (song.streamLength - pos < 2) __builtin_trap();
        pos += 2 + size_t(__builtin_popcount(unsigned(song.registerStream[pos] | song.registerStream[pos + 1] << 8)));
        if (pos > song.streamLength) __builtin_trap();
    }
    // One thread: the lock only keeps the rule that installs and steps hold it.
    ym::LockHolder lock(chip->chipLock);
    ym::installSong(live, song, *chip, *playback);
    playback->setPlayState(ym::PlayState::Playing);
    ym::SongFrameClock clock(live, *chip, *playback);
    chip->setFrameClient(live.playerRate != ym::frameRate ? &clock : nullptr);
    const uint32_t steps = std::min(live.frameCount + 5, 300u);
    for (uint32_t i = 0; i < steps; ++i) {
        ym::advanceStreamFrame(live, *chip, *playback);
        if (i % 32 == 0) chip->renderFrame(out.data());  // the effects read their samples
    }
    playback->setPlayState(ym::PlayState::Stopped);
    // (not too far in: the seek walks the frames before its target)
    live.songPosition.store(std::min(live.frameCount / 2, 2000u));
    ym::updatePlayerRegisters(live, *chip, *playback);
    chip->renderFrame(out.data());
    chip->setFrameClient(nullptr);
    chip->resetChip();
}

}  // namespace fuzzsong
