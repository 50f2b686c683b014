// Score and instrument models: layout, clearing, pulse waves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/chip.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {
namespace {

// A channel past 2, instrument 0 or 255, a row past the score: stopped at
// the faulty call in the builds the tests run.
TEST(ProgrammerErrors, AreStoppedAtTheCall) {
#if !defined(YM_ASSERTIONS)
    GTEST_SKIP() << "checks are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto score = std::make_unique<Score>();
    auto bank = std::make_unique<InstrumentBank>();
    auto chip = std::make_unique<Chip>();
    EXPECT_DEATH((void)bank->record(0), "assertion failed");
    EXPECT_DEATH((void)bank->record(instrumentCount + 1), "assertion failed");
    EXPECT_DEATH((void)score->row(maxScoreRows), "assertion failed");
    EXPECT_DEATH((void)score->cell(0, 3), "assertion failed");
    EXPECT_DEATH((void)score->cell(0, -1), "assertion failed");
    EXPECT_DEATH(chip->setChannelMuted(3, true), "assertion failed");
    EXPECT_DEATH(chip->stopWave(-1), "assertion failed");
    // The edges themselves are fine.
    (void)bank->record(1);
    (void)bank->record(instrumentCount);
    (void)score->cell(maxScoreRows - 1, 2);
    chip->setChannelMuted(2, false);
#endif
}

TEST(ScoreModel, ClearZeroesEveryRowAndKeepsLengthAndTitles) {
    Score score;
    score.scoreLength = 300;
    score.barSize = 7;
    score.songName = "keep";
    score.scoreChanged = true;
    score.row(0).cell[0] = {12, 3, effectTempo, 0, 5};
    score.row(maxScoreRows - 1).spare = 0x55;
    clearTrackerScore(score);
    EXPECT_EQ(score.row(0), ScoreRow{});
    EXPECT_EQ(score.row(maxScoreRows - 1), ScoreRow{});
    EXPECT_EQ(score.barSize, 16u);
    EXPECT_EQ(score.scoreLength, 300u);
    EXPECT_EQ(score.songName, "keep");
    EXPECT_FALSE(score.scoreChanged);
}

TEST(ScoreModel, ANewScoreIsEmptyAndACopyHasItsOwnRows) {
    ScoreContent fresh;
    for (uint32_t r = 0; r < maxScoreRows; ++r) ASSERT_EQ(fresh.row(r), ScoreRow{}) << "row " << r;
    fresh.row(7).cell[2] = {40, 1, 0, 0, 0};
    fresh.row(maxScoreRows - 1).spare = 9;
    ScoreContent copy(fresh);
    EXPECT_EQ(copy.row(7), fresh.row(7));
    EXPECT_EQ(copy.row(maxScoreRows - 1).spare, 9);
    copy.row(7).cell[2].note = 41;
    EXPECT_EQ(fresh.row(7).cell[2].note, 40);
}

TEST(ScoreModel, NoteNames) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "---"},   {1, "C-0"},   {96, "B-7"},  {107, "A#8"}, {108, "B-8"}, {151, "F#C"}, {192, "B-F"},
        {193, "???"}, {249, "???"}, {250, "STP"}, {253, "Rel"}, {254, "Rst"}, {255, "End"}};
    for (auto [note, text] : cases) EXPECT_EQ(noteName(note), text) << int(note);
}

TEST(InstrumentModel, FieldsReadTheStoredBytes) {
    InstrumentRecord r{};
    r.bytes()[0x03] = 0xFE;                         // fineTune s8
    r.bytes()[0x18] = 0x34, r.bytes()[0x19] = 0x12;  // arpTimes LE
    r.bytes()[0x1c] = 0x80;                         // arpTable[0]
    r.bytes()[0x68] = 0xFF, r.bytes()[0x69] = 0x0F;  // tbendDepth
    r.bytes()[0x7f] = 1;
    EXPECT_EQ(r.fineTune, -2);
    EXPECT_EQ(r.arpTimes, 0x1234);
    EXPECT_EQ(uint8_t(r.arpTable[0]), tableEndMarker);
    EXPECT_EQ(r.tbendDepth, 4095);
    EXPECT_EQ(r.vibWaveInvert, 1);
    r.vibTimes = 0xBEEF;
    EXPECT_EQ(r.bytes()[0x2a], 0xEF);
    EXPECT_EQ(r.bytes()[0x2b], 0xBE);
}

TEST(InstrumentModel, PulseWaveRule) {
    const WaveSteps wave0 = {15, 15, 15, 15, 15, 15, 15, 15, 0, 0, 0, 0, 0, 0, 0, 0};
    const WaveSteps wave9 = {15, 15, 15, 15, 15, 15, 15, 15, 15, 9, 0, 0, 0, 0, 0, 0};  // q 1, r 2
    const WaveSteps wave55 = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 14};
    EXPECT_EQ(pulseWaves[0], wave0);
    EXPECT_EQ(pulseWaves[9], wave9);
    EXPECT_EQ(pulseWaves[55], wave55);
}

TEST(InstrumentModel, WaveNumbersPastTheSlotsAreHeldAtTheLast) {
    InstrumentBank bank;
    bank.synthWaves[31][0] = 7;
    EXPECT_EQ(&bank.synthWave(200), &bank.synthWaves[31]);
    EXPECT_EQ(&bank.synthWave(16), &bank.synthWaves[16]);
}

TEST(InstrumentModel, ClearAndNewBank) {
    InstrumentBank bank;
    bank.record(254).instType = 1;
    bank.instrumentRecords[254].noiseOn = 1;  // the spare 255th slot
    bank.synthWaves[31][0] = 5;
    clearInstruments(bank);
    EXPECT_FALSE(bank.record(254).anyNonZero());
    EXPECT_FALSE(bank.instrumentRecords[254].anyNonZero());
    EXPECT_EQ(bank.instrumentNames[1], std::string(31, ' '));
    EXPECT_EQ(bank.synthWaves[31][0], 5);  // the clear leaves the waves
    clearMainInstrumentBank(bank);
    EXPECT_EQ(bank.instrumentNames[254], "");
    EXPECT_EQ(bank.synthWaves[31][0], 0);
}

}  // namespace
}  // namespace ym
