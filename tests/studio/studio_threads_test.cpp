// The window side works on the studio while another thread renders frames as
// the audio thread does. Meant for the ThreadSanitizer build too, which must
// stay silent; the play-command test also checks what the audio side saw.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "editing/instrument_editor.h"
#include "songs/song_fixtures.h"
#include "studio/studio.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

TEST(StudioThreads, SongLoadsAndSeeksWhilePlaying) {
    songtest::TempDir dir;
    songtest::YmHeader h;
    h.loop = 5;
    const std::string a = dir.write("a.ym", songtest::ym56(h, songtest::busyFrames(12)));
    const std::string b = dir.write("b.ym", songtest::ym3("YM3b", songtest::busyFrames(7), 2));
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(a).ok);
    s.play();
    {
        RenderThread audio(s);
        // After every step: still playing, the position inside the song.
        auto holds = [&s](const char* step) {
            const ChipSnapshot now = s.snapshot();
            EXPECT_EQ(now.playState, PlayState::Playing) << step;
            EXPECT_LT(now.songPosition, now.frameCount) << step;
        };
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(s.loadSong(i % 2 ? a : b).ok);
            holds("load");
            s.seekFrame(3);  // nothing while playing
            holds("seek");
            s.cutSongStart(2);
            holds("cut start");
            s.trimSong(SongTrim::LengthUp, 0);
            holds("longer");
            s.trimSong(SongTrim::CutEnd, 6);
            holds("cut end");
        }
    }
    EXPECT_EQ(s.playback().playState(), PlayState::Playing);
}

// A seek that starts while the render's end-of-song rebuild holds the chip
// (playState Stopped for that moment) must find playback running again and do
// nothing, not rewind the registers behind the render's back.
TEST(StudioThreads, SeekWaitingForTheRebuildDoesNothingOncePlaying) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(dir.write("a.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(12)))).ok);
    s.play();
    for (int i = 0; i < 4; ++i) s.advanceSongFrame();
    Chip& chip = StudioProbe::chip(s);
    std::unique_lock<std::mutex> rebuild(chip.chipLock);
    PlaybackSignals& playback = StudioProbe::playback(s);
    playback.setPlayState(PlayState::Stopped);
    std::thread ui([&] { s.seekFrame(0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The rebuild ends: the render has written the chip and plays on.
    chip.writeRegister(0, 0x77);
    const uint32_t streamPosition = s.song().streamPosition;
    playback.setPlayState(PlayState::Playing);
    rebuild.unlock();
    ui.join();
    EXPECT_EQ(s.snapshot().registers[0], 0x77);
    EXPECT_EQ(s.song().streamPosition, streamPosition);
    EXPECT_EQ(s.song().songPosition.load(), 4u);
}

// Records the row each start of the score player reads first.
class FirstRowProbe : public TickClient {
public:
    explicit FirstRowProbe(ScorePlayer& p) : player_(p) {}
    void frameStart() override { player_.frameStart(); }
    void trackerTick() override {
        const bool starting = player_.applyOverride;
        const uint64_t before = player_.rowsRead;
        const uint32_t row = player_.score.playRow.load();
        player_.trackerTick();
        if (starting && player_.rowsRead != before) {
            firstRow.store(row);
            starts.fetch_add(1);
        }
    }
    std::atomic<uint32_t> firstRow{0};
    std::atomic<uint32_t> starts{0};

private:
    ScorePlayer& player_;
};

// "Play from cursor" pressed while a score plays must start at the cursor:
// the play range and the start that reads it are one step the render never
// splits (stored apart, the render could move playRow on in between).
TEST(StudioThreads, PlayFromCursorWhilePlayingStartsAtTheCursor) {
    StudioRig rig;
    Studio& s = *rig.studio;
    testEdits::setScoreLength(s, 256);
    testEdits::setScoreTempo(s, 0);  // a row every frame step: playRow moves on nearly every frame
    for (uint32_t r = 0; r < 256; ++r) testEdits::writeScoreCell(s, r, 0, ScoreCell{uint8_t(1 + r % 96), 0, 0, 0, 0});
    s.enterTracker();
    FirstRowProbe probe(StudioProbe::player(s));
    StudioProbe::chip(s).setTickClient(&probe);
    s.scoreCommand(ScoreCommand::PlayFromStart);

    std::mt19937 rng(7);
    int wrong = 0;
    const int presses = 300;
    {
        RenderThread audio(s);
        // The first start must be behind us, or it could pass for the first press's.
        while (probe.starts.load() == 0) std::this_thread::yield();
        for (int i = 0; i < presses; ++i) {
            const uint32_t cursor = rng() % 256;
            // Pressed at any moment of a frame, as a key press comes.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
            const uint32_t startsBefore = probe.starts.load();
            StudioProbe::editorState(s).cursorRow = int(cursor);
            s.scoreCommand(ScoreCommand::PlayFromCursor);
            while (probe.starts.load() == startsBefore) std::this_thread::yield();
            if (probe.firstRow.load() != cursor) ++wrong;
        }
    }
    StudioProbe::chip(s).setTickClient(&StudioProbe::player(s));
    EXPECT_EQ(wrong, 0) << "of " << presses << " starts";
}

TEST(StudioThreads, ScoreCommandsAndEditsWhileRendering) {
    StudioRig rig;
    Studio& s = *rig.studio;
    InstrumentRecord lead;
    lead.toneOn = lead.toneAfter = 1;
    lead.instVolume = 15;
    testEdits::storeInstrument(s, 1, lead);
    for (uint32_t row = 0; row < 16; row += 2) testEdits::writeScoreCell(s, row, 0, ScoreCell{uint8_t(40 + row), 1, 0, 0, 0});
    s.enterTracker();
    RenderThread audio(s);
    audio.waitForFirstFrame();
    // After every step, whatever the render did meanwhile: the play range
    // inside the score and the row to read inside the range.
    auto rangeHolds = [&s](const char* step) {
        const ChipSnapshot now = s.snapshot();
        EXPECT_LE(now.playFromRow, now.playRow) << step;
        EXPECT_LT(now.playRow, now.playToRow) << step;
        EXPECT_LE(now.playToRow, now.scoreLength) << step;
        return now;
    };
    for (int i = 0; i < 30; ++i) {
        StudioProbe::editorState(s).cursorRow = int(i % 20);
        s.scoreCommand(i % 2 ? ScoreCommand::PlayFromCursor : ScoreCommand::PlayFromStart);
        EXPECT_EQ(rangeHolds("play").playState, PlayState::Playing);
        s.setHold(i % 2 == 0);
        StudioProbe::player(s).follow.instrumentFollow = i % 3 == 0;
        (void)s.instrumentEditor().takeFollowedInstrument();  // the player's follow writes, as the window takes them
        s.scoreCommand(ScoreCommand::TempoUp);
        s.scoreCommand(ScoreCommand::SoundSpeedDown);
        testEdits::writeScoreCell(s, uint32_t(i % 16), 0, ScoreCell{uint8_t(40 + i), 1, 0, 0, 0});
        rangeHolds("edit");
        testEdits::setScoreLength(s, uint32_t(8 + i % 20));
        EXPECT_EQ(rangeHolds("shorter or longer").scoreLength, uint32_t(8 + i % 20));
        testEdits::editInstrument(s, 1, [&](InstrumentRecord& r) { r.arpTimes = uint16_t(i); });
        s.setChannelMuted(i % 3, i % 2 == 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rangeHolds("playing on");
        s.scoreCommand(ScoreCommand::StopButton);
        EXPECT_EQ(rangeHolds("stop").playState, PlayState::Stopped);
        s.auditionNote(i % 3, 49, 1);
        s.scoreCommand(ScoreCommand::SoundSpeedUp);
        EXPECT_EQ(rangeHolds("audition").playState, PlayState::Stopped);
    }
    EXPECT_GT(audio.frames(), 0u);
}

// Loads, saves and clears through the file commands while the render reads
// the score and the bank.
TEST(StudioThreads, TrackerFileCommandsWhileRendering) {
    namespace fs = std::filesystem;
    ymtest::TempDir tmp;
    const fs::path dir = tmp.path();
    StudioRig rig;
    Studio& s = *rig.studio;
    AnswerYesPrompt prompt;
    TrackerFileState& state = s.trackerFiles();
    state.folders = {dir.string(), dir.string(), dir.string()};
    state.autoLoadInstrumentBank = true;
    testEdits::writeScoreCell(s, 0, 0, {10, 1, 0, 0, 0});
    testEdits::editInstrument(s, 1, [](InstrumentRecord& r) { r.instVolume = 15; });
    testEdits::storeSynthWave(s, 0, WaveSteps{3});
    state.saveAllMode = SaveAllMode::SaveBankWithoutAsking;
    TrackerFiles t = s.trackerFileCommands(prompt);
    ASSERT_TRUE(saveScore(t, (dir / "a.sco").string()));
    ASSERT_TRUE(s.loadScore((dir / "a.sco").string(), prompt));
    s.scoreCommand(ScoreCommand::PlayFromStart);

    RenderThread audio(s);
    audio.waitForFirstFrame();
    const InstrumentRecord saved = s.bank().record(1);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(s.loadScore((dir / "a.sco").string(), prompt));
        // The score and its bank, as saved, whatever the render did meanwhile.
        EXPECT_EQ(s.score().cell(0, 0).note, 10);
        EXPECT_EQ(s.score().cell(5, 1).note, 0);
        EXPECT_TRUE(s.bank().record(1) == saved);
        s.scoreCommand(ScoreCommand::PlayFromStart);
        EXPECT_EQ(s.snapshot().playState, PlayState::Playing);
        testEdits::setScoreTempo(s, uint16_t(i));
        testEdits::setSoundSpeed(s, uint32_t(1 + i % 6));
        testEdits::writeScoreCell(s, 5, 1, ScoreCell{20, 0, 0, 0, 0});
        testEdits::editInstrument(s, 1, [](InstrumentRecord& r) { r.noiseOn = 1; });
        EXPECT_EQ(s.bank().record(1).noiseOn, 1);
        testEdits::clearScore(s);
        EXPECT_EQ(s.score().cell(0, 0).note, 0);
        newInstrumentBank(t);
        EXPECT_FALSE(s.bank().record(1).anyNonZero()) << "the bank is cleared";
    }
    EXPECT_GT(audio.frames(), 0u);
}

}  // namespace
}  // namespace ym
