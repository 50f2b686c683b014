// The studio's operations without an audio thread: score edits keep the play
// range inside the score and mark it changed, the song transport, the taps
// and the signals drained by the window side.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/chip_probe.h"
#include "songs/song_fixtures.h"
#include "studio/studio.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

// A 64-row score playing from the start, a row every frame step.
void playScore(StudioRig& rig) {
    Studio& s = *rig.studio;
    testEdits::setScoreTempo(s, 0);
    for (uint32_t r = 0; r < 64; ++r) testEdits::writeScoreCell(s, r, 0, ScoreCell{uint8_t(1 + r), 0, 0, 0, 0});
    s.enterTracker();
    s.scoreCommand(ScoreCommand::PlayFromStart);
    StudioProbe::score(s).scoreChanged = false;
}

TEST(StudioScoreEdits, ShorterScoreKeepsThePlayRangeInside) {
    struct Case {
        const char* name;
        uint32_t markBegin, markEnd;  // complete mark when markEnd > 0
        uint32_t newLength;
    } cases[] = {
        {"whole score, cut below the play row", 0, 0, 20},
        {"whole score, cut to one row", 0, 0, 1},
        {"marked block past the new end", 40, 50, 30},
        {"marked block cut through", 10, 50, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRig rig;
        Studio& s = *rig.studio;
        playScore(rig);
        if (c.markEnd > 0) {
            StudioProbe::editorState(s).markState = MarkState::Complete;
            StudioProbe::editorState(s).markBegin = c.markBegin;
            StudioProbe::editorState(s).markEnd = c.markEnd;
            s.scoreCommand(ScoreCommand::PlayFromBeginMark);
        }
        rig.frames(35);  // a row a frame: the play row is past the new end now
        ASSERT_GE(s.score().playRow.load(), c.newLength);
        StudioProbe::score(s).scoreChanged = false;

        testEdits::setScoreLength(s, c.newLength);
        const Score& score = s.score();
        EXPECT_EQ(score.scoreLength, c.newLength);
        EXPECT_LE(score.playToRow.load(), score.scoreLength);
        EXPECT_LT(score.playFromRow.load(), score.playToRow.load());
        EXPECT_GE(score.playRow.load(), score.playFromRow.load());
        EXPECT_LT(score.playRow.load(), score.playToRow.load());
        EXPECT_TRUE(score.scoreChanged);
        // Playback goes on inside the new score.
        for (int i = 0; i < 40; ++i) {
            rig.frames(1);
            EXPECT_LT(s.score().playRow.load(), c.newLength);
        }
    }
}

TEST(StudioScoreEdits, EveryEditMarksTheScoreChanged) {
    const std::vector<std::pair<const char*, std::function<void(Studio&)>>> edits = {
        {"cell", [](Studio& s) { testEdits::writeScoreCell(s, 3, 1, ScoreCell{20, 1, 0, 0, 0}); }},
        {"row", [](Studio& s) { testEdits::writeScoreRow(s, 4, ScoreRow{}); }},
        {"length", [](Studio& s) { testEdits::setScoreLength(s, 32); }},
        {"tempo", [](Studio& s) { testEdits::setScoreTempo(s, 7); }},
        {"sound speed", [](Studio& s) { testEdits::setSoundSpeed(s, 3); }},
        {"tempo button", [](Studio& s) { s.scoreCommand(ScoreCommand::TempoUp); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        StudioRig rig;
        EXPECT_FALSE(rig.studio->score().scoreChanged);
        edit(*rig.studio);
        EXPECT_TRUE(rig.studio->score().scoreChanged);
    }
    StudioRig rig;
    testEdits::setScoreLength(*rig.studio, 10);
    testEdits::clearScore(*rig.studio);
    EXPECT_FALSE(rig.studio->score().scoreChanged);
}

TEST(StudioScoreEdits, StaleCursorOrMarkCannotStartPastTheEnd) {
    StudioRig rig;
    Studio& s = *rig.studio;
    playScore(rig);
    StudioProbe::editorState(s).cursorRow = 500;  // left over from a longer score
    s.scoreCommand(ScoreCommand::PlayFromCursor);
    EXPECT_LT(s.score().playRow.load(), s.score().scoreLength);
    StudioProbe::editorState(s).markState = MarkState::Complete;
    StudioProbe::editorState(s).markBegin = 100;
    StudioProbe::editorState(s).markEnd = 120;
    s.scoreCommand(ScoreCommand::PlayFromBeginMark);
    EXPECT_LE(s.score().playToRow.load(), s.score().scoreLength);
    EXPECT_LT(s.score().playRow.load(), s.score().playToRow.load());
}

TEST(StudioSongTransport, PlayPauseStopSeekAndTheFirstPass) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(dir.write("a.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(12)))).ok);
    EXPECT_TRUE(s.takeEvents().songChanged);
    EXPECT_FALSE(s.takeEvents().songChanged);  // drained

    s.seekFrame(5);
    EXPECT_EQ(s.song().songPosition.load(), 5u);
    s.seekFrame(1000);
    EXPECT_EQ(s.song().songPosition.load(), 11u);  // held inside the song
    s.seekFrame(0);

    s.play();
    rig.frames(4);
    ChipSnapshot snap = s.snapshot();
    EXPECT_EQ(snap.playState, PlayState::Playing);
    EXPECT_EQ(snap.songPosition, 4u);
    EXPECT_EQ(snap.frameCount, 12u);
    s.seekFrame(9);  // the slider is disabled while playing
    EXPECT_EQ(s.song().songPosition.load(), 4u);

    s.pause();
    EXPECT_EQ(s.snapshot().playState, PlayState::Paused);
    rig.frames(3);
    EXPECT_EQ(s.song().songPosition.load(), 4u);  // paused: nothing moves
    s.play();
    EXPECT_EQ(s.firstPassFrames(), 0u);
    rig.frames(8);
    EXPECT_EQ(s.firstPassFrames(), 8u);  // frames 4..11 played, then the loop

    s.stop();
    snap = s.snapshot();
    EXPECT_EQ(snap.playState, PlayState::Stopped);
    EXPECT_EQ(snap.songPosition, 0u);
    EXPECT_EQ(snap.registers[regVolA] | snap.registers[regVolB] | snap.registers[regVolC], 0);
}

TEST(StudioSongTransport, RestartGoesBackToTheStartAndKeepsPlaying) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(dir.write("a.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(12)))).ok);
    s.play();
    rig.frames(5);
    s.restart();
    EXPECT_EQ(s.snapshot().playState, PlayState::Playing);
    EXPECT_EQ(s.song().songPosition.load(), 0u);
    rig.frames(1);
    EXPECT_EQ(s.song().songPosition.load(), 1u);
    s.stop();
    s.seekFrame(7);
    s.restart();
    EXPECT_EQ(s.snapshot().playState, PlayState::Stopped);
    EXPECT_EQ(s.song().songPosition.load(), 0u);
}

TEST(StudioSongTransport, ExportIsNamedAfterTheSongAndPlays) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    AnswerYesPrompt prompt;
    EXPECT_FALSE(s.startExport(prompt));  // nothing loaded
    ASSERT_EQ(prompt.messages.size(), 1u);
    ASSERT_TRUE(s.loadSong(dir.write("Tune.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(12)))).ok);
    ASSERT_TRUE(s.startExport(prompt));
    EXPECT_EQ(s.snapshot().playState, PlayState::Playing);
    EXPECT_TRUE(s.output().exporting());
    const std::string path = s.output().exportPath();
    EXPECT_NE(path.find("Tune.wav"), std::string::npos) << path;
    s.stop();  // finishes the export
    EXPECT_FALSE(s.output().exporting());
}

TEST(StudioSongTexts, TitleFollowsTheTexts) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(dir.write("Tune.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(3)))).ok);
    (void)s.takeEvents();
    const struct {
        const char *name, *composer, *converter, *title;
    } cases[] = {
        {"Song", "Me", "", "Song / Me"},
        {" ", "Me", "Conv", "Tune / Me / Conv"},
        {"", " ", " ", "Tune"},
    };
    for (const auto& c : cases) {
        s.setSongTexts(c.name, c.composer, c.converter);
        EXPECT_EQ(s.song().songTitle, c.title);
        EXPECT_TRUE(s.takeEvents().songChanged);
    }
}

TEST(StudioStartFile, OpensSongsAndScoresAndStaysStoppedOnFailure) {
    songtest::TempDir dir;
    const std::string data = std::string(YM_SOURCE_DIR) + "/data/";
    {
        StudioRig rig;
        AnswerYesPrompt prompt;
        ASSERT_TRUE(rig.studio->openStartFile(dir.write("a.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(5))), prompt).ok);
        EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Playing);
        EXPECT_FALSE(rig.studio->snapshot().trackerMode);
    }
    {
        StudioRig rig;
        AnswerYesPrompt prompt;
        rig.studio->trackerFiles().autoLoadInstrumentBank = false;
        rig.studio->trackerFiles().folders.instrumentBankDir = data + "Instruments Bank";  // the remembered folder
        ASSERT_TRUE(rig.studio->openStartFile(data + "Tracker Score/Startup.sco", prompt).ok);
        EXPECT_TRUE(rig.studio->snapshot().trackerMode);
        EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Playing);
        EXPECT_FALSE(rig.studio->trackerFiles().autoLoadInstrumentBank);  // given back
        EXPECT_TRUE(rig.studio->bank().record(1).anyNonZero()) << "the bank came along";
    }
    {
        StudioRig rig;
        AnswerYesPrompt prompt;
        EXPECT_FALSE(rig.studio->openStartFile(dir.write("bad.ym", {'Y', 'M', '9', '!'}), prompt).ok);
        EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Stopped);
        EXPECT_EQ(prompt.messages.size(), 1u);
    }
}

TEST(StudioStartFile, WhatIsNotASongOrScoreIsToldAndACutSongWarns) {
    // Nothing loads for these; the play button shows pressed as for any
    // start file, and the message says what the file is.
    songtest::TempDir dir;
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {dir.write("notes.txt", {'x'}), "is not a song or score"},
        {dir.write("Startup.bnk", {8, '2', '1', '4', '9', 'R', 'o', 'z', '+'}), "is an instrument bank"},
        {dir.write("lead.ins", {0}), "is an instrument,"},
        {dir.write("list.pls", {}), "is a playlist"},
        {"/dev/zero", "is not a song or score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        StudioRig rig;
        AnswerYesPrompt prompt;
        EXPECT_TRUE(rig.studio->openStartFile(c.path, prompt).ok);
        EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Playing);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_NE(prompt.messages[0].find(c.path + " " + c.says), std::string::npos) << prompt.messages[0];
    }
    // A YM file cut short plays, and says how much of it there is.
    StudioRig rig;
    AnswerYesPrompt prompt;
    songtest::YmHeader header;
    header.interleaved = false;
    header.endMarker = false;
    std::vector<uint8_t> cut = songtest::ym56(header, songtest::busyFrames(20));
    cut.resize(cut.size() - 16 * 15);  // five frames of twenty left
    ASSERT_TRUE(rig.studio->openStartFile(dir.write("cut.ym", cut), prompt).ok);
    EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Playing);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].find("of 20 frames"), std::string::npos) << prompt.messages[0];
}

TEST(StudioSongTransport, FailedLoadKeepsTheSongAndSaysWhy) {
    songtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(dir.write("a.ym", songtest::ym56(songtest::YmHeader{}, songtest::busyFrames(12)))).ok);
    const std::string bad = dir.write("bad.ym", {'Y', 'M', '9', '!', 0, 0});
    const Status st = s.loadSong(bad);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find(bad), std::string::npos) << st.message;
    EXPECT_EQ(s.song().frameCount, 12u);
}

TEST(StudioTaps, SamplesHandedToTheDeviceAreStamped) {
    // The pump hands each frame over with its running number; the tap keeps them.
    StudioRig rig;
    Studio& s = *rig.studio;
    FrameSource& source = StudioProbe::frameSource(s);
    std::vector<int16_t> frame(882);
    for (uint64_t f = 0; f < 3; ++f) {
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = int16_t(f * 1000 + i % 1000);
        source.frameHandedOver(frame.data(), uint32_t(frame.size()), f);
    }
    std::vector<int16_t> out(10);
    ASSERT_EQ(s.sampleTap().copyEndingAtFrame(1, out.data(), 10), 10u);
    EXPECT_EQ(out[9], int16_t(1000 + 881 % 1000));
    EXPECT_EQ(s.sampleTap().latestFrame()->rate, 44100u);
}

// In stereo the scope and analyzer read the mix: the tap keeps one value a
// sample, left and right averaged, and never more than the frame holds.
TEST(StudioTaps, AStereoFrameReachesTheTapAsItsMonoMix) {
    StudioRig rig;
    Studio& s = *rig.studio;
    s.setRenderStereo({StereoMode::acb, 100});
    FrameSource& source = StudioProbe::frameSource(s);
    const uint32_t n = 882;
    std::vector<int16_t> frame(2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        frame[2 * i] = int16_t(i * 30);            // left
        frame[2 * i + 1] = int16_t(-int(i) * 10);  // right
    }
    source.frameHandedOver(frame.data(), n, 0);
    const std::optional<FrameStamp> stamp = s.sampleTap().latestFrame();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->count, n);
    std::vector<int16_t> out(n);
    ASSERT_EQ(s.sampleTap().copyEndingAtFrame(0, out.data(), n), n);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(out[i], int16_t(int(i) * 10)) << i;
    s.setRenderStereo({});
}

TEST(StudioOutput, OversamplingFollowsTheRatesLimit) {
    StudioRig rig;
    Studio& s = *rig.studio;
    s.setOutputRate(5);  // 192000 Hz allows no oversampling
    EXPECT_EQ(s.chip().oversamplingIndex, 0);
    s.setOversampling(2);
    EXPECT_EQ(s.chip().oversamplingIndex, 0);
    s.setOutputRate(0);
    s.setOversampling(3);
    EXPECT_EQ(ChipProbe::mixVariant(s.chip()), 3);
    EXPECT_EQ(ChipProbe::noiseHoldReload(s.chip()), 7);
}

TEST(StudioScoreEdits, TempoAndSpeedCommandsMarkTheScoreChanged) {
    // Both are saved with the score (the "Score was change" question protects
    // them); at their limits nothing changes and nothing is marked.
    struct Case {
        ScoreCommand command;
        uint16_t tempo;
        uint32_t speed;
        bool changed;
    };
    const Case cases[] = {
        {ScoreCommand::TempoUp, 4, 6, true},        {ScoreCommand::TempoDown, 4, 6, true},
        {ScoreCommand::TempoDown, 0, 6, false},     {ScoreCommand::SoundSpeedDown, 4, 6, true},
        {ScoreCommand::SoundSpeedUp, 4, 6, false},  {ScoreCommand::PlayFromStart, 4, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        StudioRig rig;
        Studio& s = *rig.studio;
        testEdits::setScoreTempo(s, c.tempo);
        testEdits::setSoundSpeed(s, c.speed);
        StudioProbe::score(s).scoreChanged = false;
        s.scoreCommand(c.command);
        EXPECT_EQ(s.score().scoreChanged.load(), c.changed);
    }
}

TEST(StudioEvents, AdvanceRequestsAreDrainedOnce) {
    StudioRig rig;
    Studio& s = *rig.studio;
    StudioProbe::playback(s).advanceRequest.store(AdvanceRequest::NextEntry);
    StudioEvents e = s.takeEvents();
    EXPECT_TRUE(e.entryEnded);
    EXPECT_FALSE(e.playbackEnded);
    EXPECT_FALSE(s.takeEvents().entryEnded);
    StudioProbe::playback(s).advanceRequest.store(AdvanceRequest::StopPlaying);
    EXPECT_TRUE(s.takeEvents().playbackEnded);
}

}  // namespace
}  // namespace ym
