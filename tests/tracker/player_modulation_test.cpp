// The per-tick modulations, driven through the real player: a note on row 0
// triggers in the first tick, whose modulation stage already runs.
#include <gtest/gtest.h>

#include "tracker/player_rig.h"

namespace ym::test {
namespace {

// As a signed byte the marker is -128, so no step can have that value. A table without it is read
// to its full length, as ArpeggioEdgeTables checks.
constexpr int8_t E = int8_t(0x80);  // table end

// Pads the rest of the table with the end marker, so a test lists only its own steps. Values
// beyond the table's size are dropped.
template <size_t N, class A>
void fill(A& table, const int8_t (&values)[N]) {
    for (size_t i = 0; i < table.size(); ++i) table[i] = i < N ? decltype(table[0])(values[i]) : decltype(table[0])(E);
}

// arpTimes counts passes through the table, one entry per tick here. Two passes of 3 entries fill
// ticks 1 to 6; after that the last entry stays instead of the base note coming back.
TEST(PlayerModulation, ArpeggioPassesKeepTheLastOffset) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.arpTimes = 2;
    fill(r.arpTable, {0, 4, 7, E});
    rig.put(0, 0, 49, 1);
    rig.play();
    // Offsets count pitch index steps, 21 to a semitone, so 4 semitones are 84 and 7 are 147.
    const int s4 = 4 * 21, s7 = 7 * 21;
    EXPECT_EQ(rig.trace(9, [](auto& s) { return s.arpOffset; }),
              (std::vector<int>{0, s4, s7, 0, s4, s7, s7, s7, s7}));
    // The tone register follows the offset.
    EXPECT_EQ(rig.tonePeriod(0), rig.player->tables.tonePeriodTable[49 * 21 + s7]);
}

TEST(PlayerModulation, ArpeggioEdgeTables) {
    struct Case {
        const char* name;
        std::vector<int8_t> table;
        uint8_t speed;
        std::vector<int> offsets;  // semitones per tick
    } cases[] = {
        {"empty table applies nothing", {E}, 0, {0, 0, 0, 0}},
        {"full table without end marker wraps after 8", {1, 2, 3, 4, 5, 6, 7, 8}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}},
        {"speed 1 holds each step two ticks", {0, 12, E}, 1, {0, 0, 12, 12, 0, 0}},
        {"entries past the last note clamp", {100, -100, E}, 0, {96, -96, 96}},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.arpTimes = 5;
        r.arpSpeed = c.speed;
        for (size_t i = 0; i < 8; ++i) r.arpTable[i] = i < c.table.size() ? c.table[i] : E;
        rig.put(0, 0, 49, 1);
        rig.play();
        std::vector<int> want;
        for (int o : c.offsets) want.push_back(o * 21);
        EXPECT_EQ(rig.trace(int(want.size()), [](auto& s) { return s.arpOffset; }), want) << c.name;
    }
}

// After four ticks the cycle stands at 0, so the 0 that opens the second trace proves that the new
// note restarted it; a cycle that ran on would give 3.
TEST(PlayerModulation, ArpeggioEffectUsesItsOwnTable) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.arpTimes = 100;
    r.arpDelay = 50;  // an effect arpeggio starts at once
    rig.put(0, 0, 49, 1, effectArpeggio, 3, 7);
    rig.play();
    EXPECT_EQ(rig.trace(4, [](auto& s) { return s.arpOffset / 21; }), (std::vector<int>{0, 3, 7, 0}));
    // A later note keeps the effect table (no delay either).
    rig.put(1, 0, 51, 0);
    rig.player->rowCountdown = 0;  // read row 1 at the next frame step
    rig.player->frameCountdown = 1;
    EXPECT_EQ(rig.trace(3, [](auto& s) { return s.arpOffset / 21; }), (std::vector<int>{0, 3, 7}));
}

// The offset has the opposite sign to the table entry. Factor 0 counts as 1, factor 1 as 1.5, and
// 2 and 15 as themselves. Halves go to the lower number: entry 3 with factor 1 gives -4.5, stored
// as -5, while entry -3 gives 4.5, stored as 4.
TEST(PlayerModulation, VibratoDepthFactor) {
    struct Case {
        int factor, entry, offset;
    } cases[] = {{0, 3, -3}, {1, 3, -5}, {1, -3, 4}, {2, 3, -6}, {15, 100, -1500}, {0, -100, 100}};
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.vibTimes = 1;
        fill(r.vibTable, {int8_t(c.entry), E});
        // "W" with depth factor c.factor, speed 0.
        rig.put(0, 0, 49, 1, effectVibrato, uint8_t(0x10 | c.factor), 0);
        rig.play();
        rig.ticks(1);
        EXPECT_EQ(rig.player->channel[0].vibOffset, c.offset) << "factor " << c.factor << " entry " << c.entry;
    }
}

TEST(PlayerModulation, VibratoPassesThenHoldsTheLastOffset) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.vibTimes = 2;
    fill(r.vibTable, {2, -2, E});
    rig.put(0, 0, 49, 1);
    rig.play();
    EXPECT_EQ(rig.trace(7, [](auto& s) { return s.vibOffset; }), (std::vector<int>{-2, 2, -2, 2, 2, 2, 2}));
}

// With one entry and speed 0 the first pass is over after one tick. Later passes take two ticks
// each, and the steady -3 shows that they don't add the depth again, which would give -6.
TEST(PlayerModulation, VibratoSecondStageSlowsAndDeepens) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.vibTimes = 10;
    fill(r.vibTable, {1, E});
    r.vibS2Count = 1;
    r.vibS2SpeedAdd = 1;
    r.vibS2DepthAdd = 3;
    rig.put(0, 0, 49, 1);
    rig.play();
    // The end of pass 1 changes the speed to 1 and the factor to 3 (offset -3).
    EXPECT_EQ(rig.trace(6, [](auto& s) { return s.vibOffset; }), (std::vector<int>{-1, -3, -3, -3, -3, -3}));
    EXPECT_EQ(rig.player->channel[0].vibSpeedCur, 1);
}

// A saw cycle ends on the tick whose step would reach the depth, and that tick leaves the offset
// alone: rate 10 and depth 30 give 10, 20, 20, then 10 again. The triangle turns round instead and
// takes one more step when its last cycle ends. Invert saw starts near the far end and runs to 0.
TEST(PlayerModulation, ToneBendModes) {
    struct Case {
        const char* name;
        uint8_t mode, way;
        uint16_t times;
        std::vector<int> offsets;
    } cases[] = {
        {"saw", 0, 0, 5, {10, 20, 20, 10, 20, 20, 10}},
        {"saw upwards", 0, 1, 5, {-10, -20, -20, -10}},
        {"triangle, one cycle: one more step and stop", 2, 0, 1, {10, 20, 30, 30, 30}},
        {"triangle out and back", 2, 0, 3, {10, 20, 20, 10, 0, 0, 10}},
        {"invert saw", 3, 0, 3, {-20, -10, 0, -20, -10, 0, -20, -10, 0, 0}},
        {"saw off", 1, 0, 1, {10, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.tbendTimes = c.times;
        r.tbendRate = 10;
        r.tbendDepth = 30;
        r.tbendMode = c.mode;
        r.tbendWay = c.way;
        rig.put(0, 0, 49, 1);
        rig.play();
        EXPECT_EQ(rig.trace(int(c.offsets.size()), [](auto& s) { return s.tbendOffset; }), c.offsets) << c.name;
        // A set bit in mixerEnable means on, the reverse of the chip's mixer register, where a set
        // bit switches the sound off.
        if (c.mode == 1) {
            EXPECT_EQ(rig.player->mixerEnable & 1, 0) << "saw off switches the tone off";
        }
    }
}

// Cycle 1 is a step to 10 and an end tick, since 20 reaches the depth; the pause holds 10 for a
// third tick. Cycle 2 starts with 100 + 15 = 115, and its next step, 30 in all, is past the depth
// and ends it.
TEST(PlayerModulation, ToneBendPauseAdd2FreqAndDrift) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.tbendTimes = 10;
    r.tbendRate = 10;
    r.tbendDepth = 20;
    r.tbendRDelay = 1;
    r.tbendAdd2FreqMode = 1;
    r.tbendAdd2Freq = 100;
    r.tbendRateDrift = 5;
    rig.put(0, 0, 49, 1);
    rig.play();
    // Cycle 1 from 0 at rate 10; a one-tick pause; cycle 2 from 100 at rate 15.
    EXPECT_EQ(rig.trace(6, [](auto& s) { return s.tbendOffset; }), (std::vector<int>{10, 10, 10, 115, 115, 115}));
    // The bend moves the written tone period.
    const int base = rig.player->tables.tonePeriodTable[49 * 21];
    // The offset is added to the period itself, not to the pitch index, so a positive bend lowers
    // the pitch.
    EXPECT_EQ(rig.tonePeriod(0), base + 115);
}

TEST(PlayerModulation, ToneBendZeroDriftLeavesZeroRateAndDepth) {
    struct Case {
        const char* name;
        uint16_t times;
        int8_t depthDrift;
        std::vector<int> offsets;
    } cases[] = {
        // Every tick ends a cycle; the last cycle's extra step is a step of 0.
        {"no drift at all", 3, 0, {0, 0, 0, 0}},
        // The depth grows to 5 after the first cycle; a rate of 0 never covers it.
        {"depth drift only", 5, 5, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.tbendTimes = c.times;
        r.tbendRate = 0;
        r.tbendDepth = 0;
        r.tbendDepthDrift = c.depthDrift;
        rig.put(0, 0, 49, 1);
        rig.play();
        EXPECT_EQ(rig.trace(int(c.offsets.size()), [](auto& s) { return s.tbendOffset; }), c.offsets) << c.name;
        EXPECT_EQ(rig.player->channel[0].tbendRateCur, 0) << c.name;
    }
}

TEST(PlayerModulation, AmplitudeTableAndAmpSync) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.ampTimes = 3;
    const uint8_t table[] = {0, 8, 15, 0x80};
    for (size_t i = 0; i < 16; ++i) r.ampTable[i] = i < 4 ? table[i] : 0x80;
    rig.put(0, 0, 49, 1);
    rig.play();
    EXPECT_EQ(rig.trace(5, [](auto& s) { return s.ampLevel; }), (std::vector<int>{0, 8, 15, 0, 8}));
    // Attenuation 8 on full volume: T(7, 15) = 7.
    rig.ticks(0);
    EXPECT_EQ(rig.reg(regVolA), 7);

    // With Amp Sync and no tone bend the table stops after its first pass.
    PlayerRig sync;
    InstrumentRecord& s = sync.tone(1);
    // Copies the whole record, so the two rigs differ only in tbendAmpSync. ampTimes still asks
    // for 3 passes, yet the level stays at 15 where the first rig went back to 0.
    s = r;
    s.tbendAmpSync = 1;
    sync.put(0, 0, 49, 1);
    sync.play();
    EXPECT_EQ(sync.trace(7, [](auto& st) { return st.ampLevel; }), (std::vector<int>{0, 8, 15, 15, 15, 15, 15}));
}

// Unlike the tone saw, this one reaches its depth: from noiseFreq 10, rate 2 and depth 4 give 12
// and 14, and a third tick ends the cycle with 14 kept.
TEST(PlayerModulation, NoiseBend) {
    struct Case {
        const char* name;
        uint8_t mode, rate, depth;
        uint16_t times;
        std::vector<int> periods;
    } cases[] = {
        {"saw", 0, 2, 4, 3, {12, 14, 14, 12, 14, 14}},
        {"rate 0 never ends", 0, 0, 4, 1, {10, 10, 10, 10}},
        {"saw off ends with noise off", 1, 2, 4, 1, {12, 14, 14, 14}},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        InstrumentRecord& r = rig.tone(1);
        r.noiseOn = r.noiseAfter = 1;
        r.noiseFreq = 10;
        r.nbendTimes = c.times;
        r.nbendRate = c.rate;
        r.nbendDepth = c.depth;
        r.nbendMode = c.mode;
        rig.put(0, 0, 49, 1);
        rig.play();
        std::vector<int> got;
        // The noise period belongs to the whole chip, so it is read from the register after each
        // tick; trace() passes on only channel state.
        for (size_t i = 0; i < c.periods.size(); ++i) {
            rig.ticks(1);
            got.push_back(rig.reg(regNoise));
        }
        EXPECT_EQ(got, c.periods) << c.name;
        if (c.mode == 1) {
            EXPECT_EQ(rig.player->mixerEnable & 8, 0) << c.name;
        }
    }
}

// The position moves one per tick and turns at each end without repeating it, so a full round
// takes 108 ticks, from the 1 at index 0 to the 1 at index 108.
TEST(PlayerModulation, PulseWidthSweepBouncesBetween1And55) {
    PlayerRig rig;
    InstrumentRecord& r = rig.tone(1);
    r.instType = instTypeSynth;
    r.pwmSpeed = 1;
    r.waveRestart = 1;
    rig.put(0, 0, 49, 1);
    rig.play();
    std::vector<int> pos = rig.trace(112, [](auto& s) { return s.pwmPosition; });
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[54], 55);
    EXPECT_EQ(pos[55], 54);
    EXPECT_EQ(pos[108], 1);
    EXPECT_EQ(pos[109], 2);
    // Compares addresses, not samples: the chip plays the pulseWaves entry in place. The last
    // position is 4, three steps up from index 108.
    EXPECT_EQ(rig.chip->waveData(0), pulseWaves[size_t(pos.back())].data());
}

}  // namespace
}  // namespace ym::test
