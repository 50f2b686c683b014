// For the sample songs' fuzz targets: the parsed piece rendered by the
// sample player from its start and from its middle, at two output rates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/chip.h"
#include "fuzz_song_play.h"
#include "songs/sample_music.h"
#include "songs/song.h"

namespace fuzzsong {

inline void playSamples(const ym::Song& song) {
    if (!song.sampleMusic) __builtin_trap();
    static std::vector<int16_t> out(2 * ym::maxSamplesPerFrame);
    ym::SamplePlayer player;
    for (uint32_t rate : {44100u, 11025u}) {
        const uint32_t perFrame = rate / 50;
        for (uint32_t frame : {0u, song.frameCount / 2}) {
            player.seek(song.sampleMusic.get(), frame, song.playerRate, rate, perFrame);
            for (int f = 0; f < 8; ++f) player.render(out.data(), perFrame, 2);
        }
    }
}

// One reader's target: files that start with `signature` parsed, then
// played by the sample player and on the chip.
inline int fuzzSampleReader(const uint8_t* data, size_t size, char signature) {
    if (size < 4 || data[0] != uint8_t(signature) || !ym::looksLikeSampleMusic(data, size)) return 0;
    ym::Song song;
    if (!ym::parseSampleMusic(data, size, "fuzz.ym", song).ok) return 0;
    playSamples(song);
    ym::Song live;
    playParsed(song, live);
    return 0;
}

}  // namespace fuzzsong
