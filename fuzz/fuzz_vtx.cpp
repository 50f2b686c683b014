// libFuzzer target: any bytes through the VTX reader (header, texts, the
// -lh5- decoder), then the song it accepted played a few frames and sought.
#include <cstddef>
#include <cstdint>

#include "fuzz_song_play.h"
#include "songs/register_dumps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ym::Song song;
    if (!ym::parseVtx(data, size, "fuzz.vtx", song).ok) return 0;
    ym::Song live;
    fuzzsong::playParsed(song, live);
    return 0;
}
