// The frame pump against the scripted device, called directly (no thread).
#include <random>

#include "audio_fixture.h"

using namespace ymtest;

namespace {

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        songPath = writeSweepSong(dir, 300);
        startSong(*chip, *playback, song, songPath);
        out = std::make_unique<ym::AudioOutput>(*chip, *playback, frames, fake);
        out->enumerateDevices();
    }
    // Plays buffers in an irregular pattern, pumping in between, until
    // `frames` frames have been handed over.
    void run(uint64_t frames, unsigned seed = 1) {
        std::mt19937 rng(seed);
        while (out->handedOverFrames() < frames) {
            out->pumpAudio();
            fake.playNext(rng() % 4);
        }
    }
    TempDir tmp;
    const std::string dir = tmp.path();
    std::string songPath;
    std::unique_ptr<ym::Chip> chip = std::make_unique<ym::Chip>();
    std::unique_ptr<ym::PlaybackSignals> playback = std::make_unique<ym::PlaybackSignals>(*chip);
    ym::Song song;
    ym::FakeWaveOut fake;
    SongFrames frames{*chip, *playback, song};
    std::unique_ptr<ym::AudioOutput> out;
};

TEST_F(PumpTest, EveryRenderedFrameIsHandedOverOnceInOrder) {
    buildPath(*out);
    ASSERT_FALSE(out->deviceError());
    run(120);
    EXPECT_EQ(out->renderedFrames(), out->handedOverFrames());
    auto written = fake.writtenSamples();
    ASSERT_EQ(written.size(), out->handedOverFrames() * 882);
    auto ref = offlineRender(songPath, uint32_t(out->handedOverFrames()));
    EXPECT_EQ(firstDifference(written, ref), -1);
    EXPECT_EQ(written.size(), ref.size());
}

// A rebuild in the middle of a song: what the reopened device gets carries
// on exactly where the old one stopped (also at another rate).
TEST_F(PumpTest, NoFrameIsLostAcrossRebuilds) {
    struct Case { int bufferCount; int newRate; };
    for (Case c : {Case{4, 0}, Case{20, 0}, Case{3, 1}, Case{127, 3}}) {
        SCOPED_TRACE(c.bufferCount);
        out.reset();
        chip = std::make_unique<ym::Chip>();
        playback = std::make_unique<ym::PlaybackSignals>(*chip);
        frames.chip = chip.get();
        frames.playback = playback.get();
        startSong(*chip, *playback, song, songPath);
        fake.clearLog();
        out = std::make_unique<ym::AudioOutput>(*chip, *playback, frames, fake);
        out->enumerateDevices();
        out->setBufferCount(c.bufferCount);
        buildPath(*out);
        run(40, unsigned(c.bufferCount));
        const uint32_t switchAt = uint32_t(out->renderedFrames());
        chip->outputRateIndex = c.newRate;
        buildPath(*out);
        EXPECT_EQ(fake.openRate(), ym::rateTable[size_t(c.newRate)].rate);
        run(switchAt + 3 * uint64_t(c.bufferCount) + 10, 7);
        EXPECT_EQ(out->renderedFrames(), out->handedOverFrames());
        auto ref = offlineRender(songPath, uint32_t(out->renderedFrames()), 0, switchAt, c.newRate);
        auto written = fake.writtenSamples();
        EXPECT_EQ(written.size(), ref.size());
        EXPECT_EQ(firstDifference(written, ref), -1);
    }
}

TEST_F(PumpTest, SongLoopsAtFrameCountInTheSamePass) {
    // 50 frames looping to frame 30: frames 0..49 once, then 30..49 for ever.
    const std::string looped = writeSweepSong(dir, 50, "loop.ym", 30);
    startSong(*chip, *playback, song, looped);
    buildPath(*out);
    std::vector<uint32_t> positions, expected;
    while (out->handedOverFrames() < 95) {
        out->pumpAudio();
        const uint32_t f = uint32_t(out->renderedFrames());
        positions.push_back(song.songPosition.load());
        expected.push_back(f < 50 ? f : 30 + (f - 50) % 20);
        fake.playNext(1);
    }
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(frames.ended.load(), 3);  // at frames 50, 70 and 90
    EXPECT_EQ(playback->playState(), ym::PlayState::Playing);
    auto ref = offlineRender(looped, 95);
    EXPECT_EQ(firstDifference(fake.writtenSamples(), ref), -1);
}

TEST_F(PumpTest, RingLengthChangesWhilePlayingKeepOrder) {
    out->setBufferCount(20);
    buildPath(*out);
    out->pumpAudio();
    EXPECT_EQ(fake.queued(), 20u);
    fake.playNext(9);
    out->pumpAudio();
    // Shrink to 3: the queued buffers play out once, then the ring runs on 3.
    out->setBufferCount(3);
    out->pumpAudio();
    EXPECT_EQ(fake.queued(), 20u);  // nothing handed over until slot 0 comes back
    for (int i = 0; i < 40; ++i) {
        fake.playNext(1);
        out->pumpAudio();
        EXPECT_GT(fake.queued(), 0u);  // the sound never stops
    }
    EXPECT_LE(fake.queued(), 3u);
    // Grow to 30: the new slots are filled at once.
    out->setBufferCount(30);
    fake.playNext(1);
    out->pumpAudio();
    EXPECT_EQ(fake.queued(), 30u);
    run(200, 3);
    auto ref = offlineRender(songPath, uint32_t(out->renderedFrames()));
    EXPECT_EQ(out->renderedFrames(), out->handedOverFrames());
    EXPECT_EQ(firstDifference(fake.writtenSamples(), ref), -1);
    EXPECT_EQ(fake.writtenSamples().size(), ref.size());
}

TEST_F(PumpTest, FailedOpenStopsAfterOnePassThroughTheRing) {
    fake.failOpen = true;
    buildPath(*out);
    EXPECT_TRUE(out->deviceError());
    for (int i = 0; i < 10; ++i) out->pumpAudio();
    EXPECT_EQ(out->renderedFrames(), uint64_t(out->bufferCount()));
    EXPECT_EQ(fake.writeCount(), 0u);
}

TEST_F(PumpTest, ExportHoldsExactlyTheBytesHandedToTheDevice) {
    buildPath(*out);
    run(13);
    fake.clearLog();
    const uint64_t before = out->handedOverFrames();
    const std::string path = dir + "/export.wav";
    ASSERT_TRUE(out->startExportToPath(path).ok);
    EXPECT_TRUE(out->exporting());
    run(before + 500, 5);
    out->finishExport();
    EXPECT_FALSE(out->exporting());
    auto d = readBytes(path);
    auto written = fake.writtenSamples();
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(wavSamples(d), written);
    const uint32_t data = uint32_t(written.size() * 2);
    EXPECT_EQ(le32at(d, 40), data);
    EXPECT_EQ(le32at(d, 4), data + 36);
    EXPECT_EQ(le32at(d, 24), 44100u);
    EXPECT_EQ(d.size(), size_t(data) + 44);
    // Not one frame missing: at least 500 frames handed over while exporting.
    EXPECT_GE(data, 882000u);
    EXPECT_EQ(data % 1764, 0u);
}

}  // namespace

namespace {

// The 44 header bytes a 16-bit mono file at `rate` with `data` sample bytes carries.
std::vector<uint8_t> expectedWavHeader(uint32_t rate, uint32_t data) {
    std::vector<uint8_t> h;
    h.reserve(44);
    auto tag = [&](const char* s) { for (int i = 0; i < 4; ++i) h.push_back(uint8_t(s[i])); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { h.push_back(uint8_t(v)); h.push_back(uint8_t(v >> 8)); };
    tag("RIFF"); u32(data + 36); tag("WAVE"); tag("fmt "); u32(16);
    u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(data);
    return h;
}

}  // namespace

// While the export runs the header holds the placeholder sizes (what a file
// cut short keeps); closing puts in the true ones. Every other field is fixed.
TEST_F(PumpTest, ExportHeaderPlaceholdersThenTrueSizes) {
    chip->outputRateIndex = 1;  // 48000 Hz
    buildPath(*out);
    const std::string path = dir + "/header.wav";
    ASSERT_TRUE(out->startExportToPath(path).ok);
    run(30);
    auto d = readBytes(path);
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 44), expectedWavHeader(48000, 65535));
    out->finishExport();
    d = readBytes(path);
    ASSERT_GE(d.size(), 44u);
    const uint32_t data = uint32_t(d.size() - 44);
    EXPECT_EQ(data % 1920, 0u);
    EXPECT_GE(data, 30u * 1920);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 44), expectedWavHeader(48000, data));
}
