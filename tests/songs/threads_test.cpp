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
    ASSERT_TRUE(ym::LoadYMFile(song, chip, a).ok);
    chip.playState.store(1);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<int16_t> buffer(ym::maxSamplesPerFrame);
        while (!stop.load()) {
            chip.Render_frame(buffer.data());
            ym::advanceStreamFrame(song, chip);
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(ym::LoadYMFile(song, chip, i % 2 ? a : b).ok);
        ym::Update_Player_register(song, chip);  // does nothing while playing
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(chip.playState.load(), 1);
}

// A seek that starts while the pump's end-of-song rebuild holds the chip (and
// playState is 0 for that moment) must find playback running again and do
// nothing, not rewind the registers behind the pump's back.
TEST(SongThreads, SeekWaitingForTheRebuildDoesNothingOncePlaying) {
    TempDir dir;
    ym::Chip chip;
    startChip(chip);
    ym::Song song;
    ASSERT_TRUE(ym::LoadYMFile(song, chip, dir.write("a.ym", ym56(YmHeader{}, busyFrames(12)))).ok);
    chip.playState.store(1);
    for (int i = 0; i < 4; ++i) ym::advanceStreamFrame(song, chip);
    std::unique_lock<std::mutex> rebuild(chip.chipLock);
    chip.playState.store(0);
    std::thread ui([&] { ym::Update_Player_register(song, chip); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The rebuild ends: the pump has written the chip and plays on.
    chip.Select_register(0);
    chip.Write_register(0x77);
    const uint32_t streamPosition = song.streamPosition;
    chip.playState.store(1);
    rebuild.unlock();
    ui.join();
    EXPECT_EQ(chip.readRegister(0), 0x77);
    EXPECT_EQ(song.streamPosition, streamPosition);
}
