// Shared pieces of the audio tests: a small song whose every frame sounds
// different, a started chip, and the offline render the live path must match.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/output.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"
#include "songs/song.h"
#include "support/chip_start.h"
#include "support/file_bytes.h"
#include "support/output_probe.h"
#include "support/song_load.h"
#include "support/temp_dir.h"
#include "support/waveout_fake.h"

namespace ymtest {

// A YM3! file of `frames` frames: channel A with a period and a volume that
// change every frame, channel B with a slower sweep, noise on C.
// With `loop` >= 0 it is a YM3b file looping to that frame.
inline std::string writeSweepSong(const std::string& dir, uint32_t frames, const std::string& name = "sweep.ym",
                                  int loop = -1) {
    std::vector<uint8_t> regs(size_t(frames) * 14);
    auto at = [&](int r, uint32_t f) -> uint8_t& { return regs[size_t(r) * frames + f]; };
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t pa = 60 + (f * 37) % 900, pb = 200 + (f * 5) % 1500;
        at(0, f) = uint8_t(pa);
        at(1, f) = uint8_t(pa >> 8);
        at(2, f) = uint8_t(pb);
        at(3, f) = uint8_t(pb >> 8);
        at(6, f) = uint8_t(1 + f % 31);
        at(7, f) = 0x1C;  // tone A, tone B, noise C
        at(8, f) = uint8_t(8 + f % 8);
        at(9, f) = uint8_t(15 - f % 6);
        at(10, f) = 6;
        at(13, f) = 0xFF;  // no envelope restart
    }
    std::string path = dir + "/" + name;
    FILE* fp = std::fopen(path.c_str(), "wb");
    std::fwrite(loop >= 0 ? "YM3b" : "YM3!", 1, 4, fp);
    std::fwrite(regs.data(), 1, regs.size(), fp);
    if (loop >= 0) {
        const uint8_t le[4] = {uint8_t(loop), uint8_t(loop >> 8), uint8_t(loop >> 16), uint8_t(loop >> 24)};
        std::fwrite(le, 1, 4, fp);
    }
    std::fclose(fp);
    return path;
}

// Chip started as the program starts it, song loaded and playing.
inline void startSong(ym::Chip& chip, ym::PlaybackSignals& playback, ym::Song& song, const std::string& path,
                      int rateIndex = 0, int over = 3) {
    startChip(chip);
    chip.outputRateIndex = rateIndex;
    chip.oversamplingIndex = over;
    chip.applyOutputSettings();
    playback.setPlayState(ym::PlayState::Stopped);
    ym::Status st = ymtest::loadSong(song, chip, playback, path);
    ASSERT_TRUE(st.ok) << st.message;
    std::lock_guard<std::mutex> lock(chip.chipLock);
    chip.resetChip();
    song.songPosition.store(0);
    ym::updatePlayerRegisters(song, chip, playback);
    playback.setPlayState(ym::PlayState::Playing);
}

// The offline render: per frame renderFrame, then the song's next frame.
// `switchAt` / `switchRate`: from that frame on, render at another rate row.
inline std::vector<int16_t> offlineRender(const std::string& path, uint32_t frames, int rateIndex = 0,
                                          uint32_t switchAt = ~0u, int switchRate = 0) {
    auto chip = std::make_unique<ym::Chip>();
    ym::PlaybackSignals playback(*chip);
    ym::Song song;
    startSong(*chip, playback, song, path, rateIndex);
    std::vector<int16_t> out;
    std::vector<int16_t> buf(ym::maxSamplesPerFrame);
    for (uint32_t f = 0; f < frames; ++f) {
        if (f == switchAt) {
            chip->outputRateIndex = switchRate;
            chip->applyOutputSettings();
        }
        uint32_t n = chip->renderFrame(buf.data());
        ym::advanceStreamFrame(song, *chip, playback);
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// Index of the first sample where a and b differ (-1: equal over the shorter length).
inline long firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    return -1;
}

inline uint32_t le32at(const std::vector<uint8_t>& d, size_t o) {
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
}

inline std::vector<int16_t> wavSamples(const std::vector<uint8_t>& d) {
    std::vector<int16_t> s((d.size() - 44) / 2);
    std::memcpy(s.data(), d.data() + 44, s.size() * 2);
    return s;
}

// What the pump plays in these tests: the song, rendered and stepped as the
// studio does it (one locked section per frame).
struct SongFrames : ym::FrameSource {
    SongFrames(ym::Chip& c, ym::PlaybackSignals& p, ym::Song& s) : chip(&c), playback(&p), song(&s) {}
    uint32_t renderNextFrame(int16_t* out) override {
        std::lock_guard<std::mutex> lock(chip->chipLock);
        const uint32_t n = chip->renderFrame(out);
        const bool playing = playback->playing();
        const uint32_t before = song->songPosition.load();
        ym::advanceStreamFrame(*song, *chip, *playback);
        if (playing && playback->playing() && song->songPosition.load() != before + 1) ended.fetch_add(1);
        return n;
    }
    ym::Chip* chip;
    ym::PlaybackSignals* playback;
    ym::Song* song;
    std::atomic<int> ended{0};  // times the song went back to its loop frame while playing
};

// A chip, a song and the scripted device, with the song as the frame source.
struct Env {
    ym::Chip chip;
    ym::PlaybackSignals playback{chip};
    ym::Song song;
    ym::FakeWaveOut fake;
    SongFrames frames{chip, playback, song};
};

// Path without a thread: what rebuildOutputPath does minus the thread.
inline void buildPath(ym::AudioOutput& out) {
    ym::OutputProbe::chip(out).applyOutputSettings();
    out.closeDevice();
    out.initOutputRing();
    out.openDevice();
}

}  // namespace ymtest
