// libFuzzer target: any bytes through the song parser (YM kinds, .ymt, LHA),
// then the seek and the pump over whatever was accepted, with the timer
// effects and digidrums running in a few renders (at the song's own player
// rate), a seek into the middle, and the .ymt, YM6! and PSG writers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_song_play.h"
#include "songs/song.h"
#include "songs/song_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    ym::Song song;
    if (!ym::parseSongImage(bytes, "fuzz.ym", song).ok) return 0;
    ym::Song live;
    fuzzsong::playParsed(song, live);
    // Written and read back, the song's frames must be the same bytes (the
    // writer keeps frames 0..N only, so compare that much).
    std::vector<uint8_t> image = ym::buildYmtImage(live, 0);
    ym::Song again;
    if (!ym::parseSongImage(image, "fuzz.ymt", again).ok || again.streamLength != ym::ymtStreamLength(live) ||
        !std::equal(again.registerStream.begin(), again.registerStream.end(), live.registerStream.begin()))
        __builtin_trap();
    // The YM6! of any song loads again with its frames, loop and samples; the
    // PSG ends with its end marker.
    ym::Song ym6;
    if (!ym::parseSongImage(ym::buildYm6Image(live, live.songClock), "fuzz-back.ym", ym6).ok ||
        ym6.frameCount != live.frameCount || ym6.loopFrame != live.loopFrame || ym6.digidrums != live.digidrums ||
        !ym6.loadWarning.empty())
        __builtin_trap();
    const std::vector<uint8_t> psg = ym::buildPsgImage(live);
    if (psg.size() < 17 || psg.back() != 0xFD) __builtin_trap();
    return 0;
}
