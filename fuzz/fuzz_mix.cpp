// libFuzzer target: any bytes through the MIX1 reader (block table, texts, the sample buffer),
// then the song it accepted played a few frames on the chip and by the
// sample player, and both sought to its middle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_sample_play.h"
#include "fuzz_song_play.h"
#include "songs/sample_music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader is only ever given files with its signature.
    if (size < 4 || data[0] != 'M') return 0;
    if (!ym::looksLikeSampleMusic(data, size)) return 0;
    ym::Song song;
    if (!ym::parseSampleMusic(data, size, "fuzz.ym", song).ok) return 0;
    fuzzsong::playSamples(song);
    ym::Song live;
    fuzzsong::playParsed(song, live);
    return 0;
}
