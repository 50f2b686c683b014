// libFuzzer target: any bytes through the PSG and EPSG readers (both header
// forms, markers, runs of empty frames), then the song they accepted played a
// few frames and sought.
#include <cstddef>
#include <cstdint>

#include "fuzz_song_play.h"
#include "songs/register_dumps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader is only ever given files with a PSG or EPSG signature.
    if (!ym::looksLikePsg(data, size)) return 0;
    ym::Song song;
    if (!ym::parsePsg(data, size, "fuzz.psg", song).ok) return 0;
    ym::Song live;
    fuzzsong::playParsed(song, live);
    return 0;
}
