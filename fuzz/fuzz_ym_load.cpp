// libFuzzer target: any bytes through the song parser (YM kinds, .ymt, LHA),
// then the seek and the pump over whatever was accepted, with the timer
// effects and digidrums running in a few renders (at the song's own player
// rate), a seek into the middle, and the .ymt, YM6! and PSG writers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"
#include "songs/song_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ym::Chip* chip = [] {
        auto* c = new ym::Chip;
        c->makeNoiseTable(2149);
        c->makeFreqList();
        return c;
    }();
    std::vector<uint8_t> bytes(data, data + size);
    ym::Song song;
    if (!ym::parseSongImage(bytes, "fuzz.ym", song).ok) return 0;
    static ym::PlaybackSignals* playback = new ym::PlaybackSignals(*chip);
    ym::Song live;
    // One thread: the lock only keeps the rule that installs and steps hold it.
    ym::LockHolder lock(chip->chipLock);
    ym::installSong(live, song, *chip, *playback);
    playback->setPlayState(ym::PlayState::Playing);
    static std::vector<int16_t> out(ym::maxSamplesPerFrame);
    ym::SongFrameClock clock(live, *chip, *playback);
    chip->setFrameClient(live.playerRate != ym::frameRate ? &clock : nullptr);
    const uint32_t steps = live.frameCount < 300 ? live.frameCount + 5 : 300;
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
