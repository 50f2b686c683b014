// The audio thread plays while the window thread loads and seeks: run under
// ThreadSanitizer, this must stay silent and never read a replaced stream.
#include <gtest/gtest.h>

#include <thread>

#include "song_fixtures.h"

using namespace songtest;

TEST(SongThreads, LoadsAndSeeksWhilePlaying) {
    TempDir dir;
    YmHeader h;
    h.loop = 5;
    const std::string a = dir.write("a.ym", ym56(h, busyFrames(12)));
    const std::string b = dir.write("b.ym", ym3("YM3b", busyFrames(7), 2));
    ym::Chip chip;
    startChip(chip);
    ym::Song song;
    ASSERT_TRUE(ym::loadYmFile(song, chip, a).ok);
    chip.playState.store(ym::PlayState::Playing);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<int16_t> buffer(ym::maxSamplesPerFrame);
        while (!stop.load()) {
            chip.renderFrame(buffer.data());
            ym::advanceStreamFrame(song, chip);
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(ym::loadYmFile(song, chip, i % 2 ? a : b).ok);
        ym::updatePlayerRegisters(song, chip);  // does nothing while playing
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(chip.playState.load(), ym::PlayState::Playing);
}

// A seek that starts while the pump's end-of-song rebuild holds the chip (and
// playState is 0 for that moment) must find playback running again and do
// nothing, not rewind the registers behind the pump's back.
TEST(SongThreads, SeekWaitingForTheRebuildDoesNothingOncePlaying) {
    TempDir dir;
    ym::Chip chip;
    startChip(chip);
    ym::Song song;
    ASSERT_TRUE(ym::loadYmFile(song, chip, dir.write("a.ym", ym56(YmHeader{}, busyFrames(12)))).ok);
    chip.playState.store(ym::PlayState::Playing);
    for (int i = 0; i < 4; ++i) ym::advanceStreamFrame(song, chip);
    std::unique_lock<std::mutex> rebuild(chip.chipLock);
    chip.playState.store(ym::PlayState::Stopped);
    std::thread ui([&] { ym::updatePlayerRegisters(song, chip); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The rebuild ends: the pump has written the chip and plays on.
    chip.selectRegister(0);
    chip.writeSelected(0x77);
    const uint32_t streamPosition = song.streamPosition;
    chip.playState.store(ym::PlayState::Playing);
    rebuild.unlock();
    ui.join();
    EXPECT_EQ(chip.readRegister(0), 0x77);
    EXPECT_EQ(song.streamPosition, streamPosition);
}
