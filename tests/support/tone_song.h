// Small .ymt songs for the playlist tests: every frame writes R0 (the tone
// period of channel A, following the frame number) and R1 = `id`, so the
// registers a frame was rendered with say which song and frame it is; the
// first frame also sets noise, mixer and volume.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/fileio.h"
#include "songs/song.h"
#include "support/temp_dir.h"

namespace ymtest {

struct ToneSong {
    uint8_t id = 1;
    uint32_t frames = 4;
    bool noise = false;          // noise on channel A too
    uint8_t periodBase = 0;      // R0 = periodBase + periodStep * frame
    uint8_t periodStep = 1;
    uint8_t noisePeriod = 5;
    uint8_t volume = 12;
};

inline std::string writeToneSong(const TempDir& dir, const std::string& name, const ToneSong& t) {
    ym::Song s;
    for (uint32_t f = 0; f <= t.frames; ++f) {
        const unsigned mask = f == 0 ? 0x1C3u : 0x3u;  // R0, R1 (+ R6, R7, R8 first)
        ym::putLe16(s.registerStream, uint16_t(mask));
        s.registerStream.push_back(uint8_t(t.periodBase + t.periodStep * f));
        s.registerStream.push_back(t.id);
        if (f == 0) {
            s.registerStream.push_back(t.noisePeriod);
            s.registerStream.push_back(t.noise ? 0x36 : 0x3E);
            s.registerStream.push_back(t.volume);
        }
    }
    s.streamLength = uint32_t(s.registerStream.size());
    s.frameCount = t.frames;
    s.loopFrame = 0;
    s.loaded = true;
    const std::string path = dir.file(name);
    EXPECT_TRUE(ym::saveYmt(s, 0, path));
    return path;
}

}  // namespace ymtest
