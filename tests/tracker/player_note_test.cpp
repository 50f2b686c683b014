// Tables, notes, the volume envelope, the buzzer and the effects, driven
// through the real player.
#include <gtest/gtest.h>

#include "tracker/player_rig.h"

namespace ym::test {
namespace {

TEST(PlayerTables, KnownEntries) {
    TrackerTables t;
    makeNewFreqList(t);
    makeTrackerVolumeList(t);
    struct Case {
        const std::array<uint16_t, pitchIndexCount>& table;
        int index, value;
    } cases[] = {
        {t.tonePeriodTable, 0, 4096},   {t.tonePeriodTable, 1, 4084},   {t.tonePeriodTable, 2, 4072},
        {t.tonePeriodTable, 3, 4059},   {t.tonePeriodTable, 4, 4047},   {t.tonePeriodTable, 21, 3840},
        {t.tonePeriodTable, 2016, 16},  {t.tonePeriodTable, 2037, 15},  {t.tonePeriodTable, 2047, 15},
        {t.buzzerPeriodTable, 0, 256},  {t.buzzerPeriodTable, 1, 255},  {t.buzzerPeriodTable, 2, 254},
        {t.buzzerPeriodTable, 3, 254},  {t.buzzerPeriodTable, 4, 253},  {t.buzzerPeriodTable, 2047, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[size_t(c.index)], c.value) << "index " << c.index;
    for (size_t i = 1; i < pitchIndexCount; ++i) {
        EXPECT_LE(t.tonePeriodTable[i], t.tonePeriodTable[i - 1]) << i;
        EXPECT_LE(t.buzzerPeriodTable[i], t.buzzerPeriodTable[i - 1]) << i;
    }
    EXPECT_EQ(t.notePitchIndex[96], 2016);
    EXPECT_EQ(t.instrumentVolumeTable[15][15], 15);
    EXPECT_EQ(t.instrumentVolumeTable[7][8], 4);   // 3.73
    EXPECT_EQ(t.instrumentVolumeTable[1][7], 0);   // 0.47
    EXPECT_EQ(t.instrumentVolumeTable[15][0], 0);
}

TEST(PlayerNotes, Folds) {
    struct Case {
        uint8_t note, transpose, keyLock;
        int curNote;
    } cases[] = {
        {107, 0, 0, 10},   {96, 10, 0, 9},   {49, 12, 0, 61},  {30, 50, 1, 50},
        {1, 0xDC, 0, 96},  // -36 below the first note: past the table after the fold, held at 96
        {254, 0, 0, 96},   // "Rst" has no meaning of its own: a note held at 96
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.transpose = c.transpose;
        r.keyLock = c.keyLock;
        rig.put(0, 0, c.note, 1);
        rig.play();
        rig.ticks(1);
        EXPECT_EQ(rig.player->channel[0].curNote, c.curNote) << int(c.note) << " + " << int(c.transpose);
        EXPECT_EQ(rig.tonePeriod(0), rig.player->tables.tonePeriodTable[size_t(21 * c.curNote)] & 4095);
    }
}

TEST(PlayerNotes, ValuesPastTheirTablesAreHeld) {
    PlayerRig rig;
    rig.tone(1);
    rig.put(0, 0, noteEnd, 1);                              // the end marker never sounds
    rig.put(0, 1, 49, 255);                                 // instrument 255 plays instrument 254
    rig.put(0, 2, 49, 1, effectPortaUp, 1, 200);            // a glide past the last note: 96 semitones
    rig.play();
    rig.ticks(1);
    EXPECT_EQ(rig.player->channel[0].envPhase, envOff);
    EXPECT_EQ(rig.player->channelInstrument[1], &rig.bank->record(254));
    EXPECT_EQ(rig.player->channel[2].portaDistance, 96 * 21);
}

TEST(PlayerEnvelope, FrameStepsToFullLevel) {
    struct Case {
        uint8_t attack, start, flags;
        int frames;
    } cases[] = {{40, 0, 0, 7}, {255, 0, 0, 1}, {0, 0, 0, 255}, {0, 250, 0, 5}, {40, 0, 0x70, 49}};
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.score->soundSpeed = 1;  // every tracker tick is a frame step
        InstrumentRecord& r = rig.tone(1);
        r.envStart = c.start;
        r.envAttack = c.attack;
        r.envFlags = c.flags | 1;
        rig.put(0, 0, 49, 1);
        rig.play();
        int frames = 0;
        while (rig.player->channel[0].envLevel < 255 && frames < 1000) {
            rig.ticks(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "attack " << int(c.attack) << " flags " << int(c.flags);
    }
}

TEST(PlayerEnvelope, DecaySustainAndRelease) {
    PlayerRig rig;
    rig.score->soundSpeed = 1;
    InstrumentRecord& r = rig.tone(1);
    r.envAttack = 255;
    r.envDecay = 99;      // 100 per step
    r.envSustain = 100;
    r.envFlags = 0;       // no hold: the release starts from the sustain level
    r.envRelease = 29;    // 30 per step
    r.vibTimes = 1000;
    r.vibTable[0] = 1;
    r.vibTable[1] = int8_t(0x80);
    rig.put(0, 0, 49, 1);
    rig.play();
    EXPECT_EQ(rig.trace(8, [](auto& s) { return s.envLevel; }), (std::vector<int>{255, 155, 100, 70, 40, 10, 0, 0}));
    EXPECT_EQ(rig.player->channel[0].vibTimesLeft, 0) << "the release end stops the modulations";
    EXPECT_EQ(rig.reg(regVolA), 0);

    // Sustain at or above 255 ends the decay in its first step.
    PlayerRig high;
    high.score->soundSpeed = 1;
    InstrumentRecord& h = high.tone(1);
    h.envAttack = 255;
    h.envSustain = 255;
    h.envFlags = 1;
    high.put(0, 0, 49, 1);
    high.play();
    high.ticks(2);
    EXPECT_EQ(high.player->channel[0].envPhase, envRelease);
    EXPECT_EQ(high.player->channel[0].envHold, 1);
    EXPECT_EQ(high.player->channel[0].envLevel, 255);
}

TEST(PlayerNotes, ReleaseAndStop) {
    PlayerRig rig;
    rig.score->soundSpeed = 1;
    rig.score->scoreTempo = 0;  // a row per frame step
    InstrumentRecord& r = rig.tone(1);
    r.envRelease = 99;  // 100 per step
    rig.put(0, 0, 49, 1);
    rig.put(2, 0, noteRelease, 0);
    rig.put(0, 1, 49, 1);
    rig.put(1, 1, noteStop, 0);
    rig.play();
    rig.ticks(1);
    EXPECT_EQ(rig.reg(regVolA), 15);
    EXPECT_EQ(rig.reg(regVolB), 15);
    rig.ticks(1);  // row 1: stop on B is silent at once
    EXPECT_EQ(rig.reg(regVolB), 0);
    EXPECT_EQ(rig.chip->channelVolume(1), 0);
    EXPECT_EQ(rig.trace(4, [](auto& s) { return s.envLevel; }), (std::vector<int>{155, 55, 0, 0}));
}

TEST(PlayerBuzzer, RegistersLengthAndRelease) {
    struct Case {
        uint8_t length;
        int soundingFrames;
    } cases[] = {{1, 0}, {2, 1}, {4, 3}};
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.buzzerOn = 1;
        r.waveNumber = 1;  // "Triangle Down"
        r.waveTranspose = uint8_t(-24);
        r.buzzerLength = c.length;
        rig.put(0, 0, 49, 1);
        rig.play();
        rig.ticks(1);
        EXPECT_EQ(rig.reg(regEnvShape), 10);
        const int period = rig.player->tables.buzzerPeriodTable[25 * 21];
        EXPECT_EQ(rig.reg(regEnvLo) | (rig.reg(regEnvHi) << 8), period);
        int sounding = 0;
        for (int f = 0; f < 6; ++f) {
            if (rig.reg(regVolA) == 16) ++sounding;
            rig.ticks(6);
        }
        EXPECT_EQ(sounding, c.soundingFrames) << "length " << int(c.length);
    }

    // Release on a buzzer silences the channel at the next tick.
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.buzzerOn = 1;
    rig.put(0, 0, 49, 1);
    rig.play();
    rig.ticks(1);
    EXPECT_EQ(rig.reg(regVolA), 16);
    rig.playback->setPlayState(ym::PlayState::Stopped);
    rig.player->auditionNote(0, noteRelease, 0);
    rig.player->frameCountdown = 1;
    rig.ticks(1);
    EXPECT_EQ(rig.reg(regVolA), 0);
}

TEST(PlayerEffects, Portamento) {
    PlayerRig rig;
    rig.tone(1);
    rig.put(0, 0, 49, 1, effectPortaUp, 10, 2);  // up 2 semitones, 10 steps per frame
    rig.play();
    rig.ticks(1);
    ChannelState& s = rig.player->channel[0];
    EXPECT_EQ(s.curNote, 51);
    EXPECT_EQ(s.pitchIndex, 51 * 21);
    std::vector<int> offsets;
    for (int f = 0; f < 8; ++f) {
        offsets.push_back(s.portaOffset);
        rig.ticks(6);
    }
    // -42 glides back by 10 per frame, overshoots for one frame and snaps to 0.
    EXPECT_EQ(offsets, (std::vector<int>{-32, -22, -12, -2, 8, 0, 0, 0}));

    // Speed 0 never arrives.
    PlayerRig stuck;
    stuck.tone(1);
    stuck.put(0, 0, 49, 1, effectPortaDown, 0, 1);
    stuck.play();
    stuck.ticks(60);
    EXPECT_EQ(stuck.player->channel[0].portaOffset, 21);
    EXPECT_EQ(stuck.player->channel[0].curNote, 48);
}

TEST(PlayerEffects, AutomaticPortamentoGlidesFromTheLastNote) {
    PlayerRig rig;
    rig.score->scoreTempo = 0;
    rig.tone(1).autoPortRate = 21;
    rig.put(0, 0, 49, 1);
    rig.put(1, 0, 46, 0);
    rig.play();
    rig.ticks(6);  // row 0: no previous note, no glide
    EXPECT_EQ(rig.player->channel[0].portaDir, 0);
    rig.ticks(1);  // row 1: three semitones down, offset starts 63 above
    EXPECT_EQ(rig.player->channel[0].portaDir, 2);
    EXPECT_EQ(rig.player->channel[0].portaOffset, 63 - 21);
}

TEST(PlayerEffects, VolumeSlideAndAttenuation) {
    PlayerRig rig;
    rig.score->soundSpeed = 1;
    rig.score->scoreTempo = 255;
    rig.tone(1);
    rig.put(0, 0, 49, 1, effectVolumeSlideAll, 1, 0xF9);  // from 15 to 9, a step every 2 frames
    rig.put(0, 1, 49, 1, effectVolume, 0, 0x35);          // attenuation 5
    rig.play();
    EXPECT_EQ(rig.trace(8, [](auto& s) { return s.slideLevel; }), (std::vector<int>{15, 14, 14, 13, 13, 12, 12, 11}));
    EXPECT_EQ(rig.player->channel[2].slideLevel, 11) << "M slides every channel";
    // B: T(11, T(10, 15)) = T(11, 10) = 7.
    EXPECT_EQ(rig.reg(regVolB), 7);
}

TEST(PlayerEffects, TempoAndClear) {
    PlayerRig rig;
    rig.score->soundSpeed = 1;
    rig.score->scoreTempo = 3;
    rig.put(1, 0, 0, 0, effectTempo, 0, 0);  // rows of one frame from here
    rig.put(4, 0, 0, 0, effectClear, effectClearTempoBit, 0);
    rig.play();
    std::vector<int> rows;
    for (int i = 0; i < 12; ++i) {
        rig.ticks(1);
        rows.push_back(int(rig.score->playRow.load()));
    }
    // Row 0 lasts 4 frames, rows 1..3 one each, row 4 restores tempo 3.
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 1, 2, 3, 4, 5, 5, 5, 5, 6}));
}

TEST(PlayerOutput, SynthWaveAndMutes) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.instType = instTypeSynth;
    r.waveNumber = 3;
    r.waveTranspose = 12;
    rig.bank->synthWaves[3] = WaveSteps{15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0};
    rig.put(0, 0, 37, 1);
    rig.play();
    rig.ticks(1);
    EXPECT_TRUE(rig.chip->waveActive(0));
    EXPECT_EQ(rig.chip->waveData(0), rig.bank->synthWaves[3].data());
    EXPECT_EQ(rig.chip->waveStepTicks(0), rig.player->tables.tonePeriodTable[49 * 21]);
    EXPECT_EQ(rig.chip->channelVolume(0), 15);

    // A muted channel is silent while playing; keyboard notes sound while stopped.
    rig.chip->setChannelMuted(0, true);
    rig.ticks(1);
    EXPECT_EQ(rig.reg(regVolA), 0);
    rig.playback->setPlayState(ym::PlayState::Stopped);
    rig.ticks(1);
    EXPECT_EQ(rig.reg(regVolA), 15);
}

}  // namespace
}  // namespace ym::test
