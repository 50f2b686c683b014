// The amplitude table and synth wave grid, the generators, and the vibrato and
// arpeggio faders with their jog.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "editing/instrument_rig.h"

namespace ym {
namespace {

using C = InstrumentControl;

// Step i holds level i, so a test can tell from a value alone which step was moved, mirrored or
// left as it was.
WaveSteps countingWave() {
    WaveSteps w{};
    for (int i = 0; i < 16; ++i) w[size_t(i)] = uint8_t(i);
    return w;
}

// ---------------------------------------------------------------- the grid

TEST(InstrumentGrid, PointsAtTheEdges) {
    // A column is 11 pixels wide, so x 10 is column 0, x 11 column 1 and x 175 column 15. The rows
    // fit (y - 2) / 4 in whole numbers, held to 15: y 5 gives 0, y 6 gives 1, y 61 gives 14, and y
    // 66 would give 16 but stays at 15. The negative x rows matter because whole-number division
    // rounds toward zero and would turn -1 into column 0.
    struct Case {
        int x, y;
        bool valid;
        int column, level;
    };
    const Case cases[] = {
        {0, 4, true, 0, 0},     {10, 5, true, 0, 0},    {11, 6, true, 1, 1},   {100, 61, true, 9, 14},
        {100, 62, true, 9, 15}, {100, 66, true, 9, 15}, {100, 67, true, 9, 15}, {175, 30, true, 15, 7},
        {100, 3, false, 0, 0},  {100, 68, false, 0, 0}, {-1, 30, false, 0, 0},  {-11, 30, false, 0, 0},
        {176, 30, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const auto p = gridPointAt(c.x, c.y);
        ASSERT_EQ(bool(p), c.valid);
        // Column and level are compared only for a hit; the zeros in the invalid rows are fillers.
        if (p) {
            EXPECT_EQ(p->column, c.column);
            EXPECT_EQ(p->level, c.level);
        }
    }
}

TEST(InstrumentGrid, DrawingTheAmplitudeTableStopsAtItsEnd) {
    InstrumentRig rig;
    // The 0x80 at index 4 ends the table, so only columns 0 to 3 can be drawn. The nines behind it
    // would show a stroke that ran past the end.
    rig.live().ampTable = {1, 2, 3, 4, 0x80, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const InstrumentRecord start = rig.live();
    rig.ie.gridPress(5 * 11 + 3, 30);  // past the end
    rig.ie.gridMove(-3, 30);           // left of the grid
    rig.ie.gridMove(3 * 11, 100);      // below it
    // A stroke that touched no drawable step reports no change on release.
    EXPECT_FALSE(rig.ie.gridRelease());
    EXPECT_EQ(rig.live(), start);

    // One stroke over three columns: one step.
    const auto wavesBefore = rig.bank.synthWaves;
    // The rows map straight to stored amplitudes: y 4 stores 0, y 67 stores 15 and y 20 stores (20
    // - 2) / 4 = 4. Only the columns that get a point change, so column 3 keeps its 4.
    rig.ie.gridPress(0, 4);
    rig.ie.gridMove(11, 67);
    rig.ie.gridMove(44, 40);  // the end mark's column: not a step
    rig.ie.gridMove(22, 20);
    // The stroke is still open here. Its undo step is recorded on release, which is what makes
    // three columns one step.
    EXPECT_FALSE(rig.ed.canUndo());
    EXPECT_EQ(rig.ie.gridRelease(), instrumentChangeRecord);
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
    EXPECT_EQ(rig.ed.undoName(), "Amplitude Table");
    EXPECT_EQ(rig.live().ampTable[0], 0);
    EXPECT_EQ(rig.live().ampTable[1], 15);
    EXPECT_EQ(rig.live().ampTable[2], 4);
    EXPECT_EQ(rig.live().ampTable[3], 4);
    EXPECT_EQ(rig.live().ampTable[4], 0x80);
    // The same grid also draws synth waves, so this proves that amplitude mode leaves the bank's
    // waves alone.
    EXPECT_EQ(rig.bank.synthWaves, wavesBefore);
    const InstrumentRecord drawn = rig.live();
    (void)rig.ed.undo();
    EXPECT_EQ(rig.live(), start);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.live(), drawn);

    // The buzzer holds the table.
    rig.live().buzzerOn = 1;
    rig.ie.gridPress(0, 30);
    EXPECT_FALSE(rig.ie.gridRelease());
}

TEST(InstrumentGrid, LengthSlider) {
    InstrumentRig rig;
    // Length 8 with leftover fives behind the end mark, so the next check can tell whether the
    // bytes past a new mark are cleared.
    rig.live().ampTable = {7, 7, 7, 7, 7, 7, 7, 7, 0x80, 5, 5, 5, 5, 5, 5, 5};
    ASSERT_TRUE(rig.ie.setAmpLength(1));
    // Shortening writes the mark at index 1 and zeroes what follows, including the old mark and
    // the fives. The vibrato and arpeggio tables differ: their length change keeps the values
    // behind the mark.
    EXPECT_EQ(rig.live().ampTable, (std::array<uint8_t, 16>{7, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(rig.ie.setAmpLength(4));
    // Lengthening turns the old mark at index 1 into a 0 step and sets a new one at index 4. The
    // steps gained are silent; the earlier sevens do not come back.
    EXPECT_EQ(rig.live().ampTable, (std::array<uint8_t, 16>{7, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(rig.ie.setAmpLength(16));
    // A full table of 16 has no room for a mark, so the one at index 4 becomes 0 and nothing
    // replaces it.
    EXPECT_EQ(ampTableLength(rig.live()), 16);
    EXPECT_EQ(rig.live().ampTable[4], 0);
    // Asking for the length the table already has is no edit. The calls below are refused for
    // other reasons: the panel shows the wave, or the buzzer is on.
    EXPECT_FALSE(rig.ie.setAmpLength(16));
    rig.ie.setAmpPanelMode(AmpPanelMode::wave);
    EXPECT_FALSE(rig.ie.setAmpLength(3));
    rig.ie.setAmpPanelMode(AmpPanelMode::amplitude);
    rig.live().buzzerOn = 1;
    EXPECT_FALSE(rig.ie.setAmpLength(3));
}

TEST(InstrumentGrid, WaveDrawingOnlyOnASynthsOwnSlot) {
    // Drawing needs both the synth type and a wave number that has a slot. Number 32 is the first
    // one past the slots, and a sample instrument is refused even with a valid number.
    struct Case {
        const char* name;
        uint8_t type, waveNumber;
        WaveMirror mirror;
        bool draws;
    };
    const Case cases[] = {
        {"synth", 1, 3, WaveMirror::none, true},      {"synth, mirror X", 1, 3, WaveMirror::x, true},
        {"synth, mirror X-Y", 1, 20, WaveMirror::xy, true}, {"sample", 2, 3, WaveMirror::x, false},
        {"standard", 0, 3, WaveMirror::x, false},     {"wave number 40", 1, 40, WaveMirror::x, false},
        {"wave number 32", 1, 32, WaveMirror::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        rig.live().instType = c.type;
        rig.live().waveNumber = c.waveNumber;
        // The slots start out identical, so comparing the whole bank afterwards shows a write to a
        // wrong slot as well as a wrong level.
        for (auto& w : rig.bank.synthWaves) w = countingWave();
        const auto wavesBefore = rig.bank.synthWaves;
        rig.ie.setAmpPanelMode(AmpPanelMode::wave);
        rig.ie.toggleMirror(c.mirror);
        if (c.mirror != WaveMirror::none) {
            EXPECT_EQ(rig.ie.mirror(), c.mirror);
        }
        // The wave is stored upside down against the grid rows: y 16 is level (16 - 2) / 4 = 3,
        // stored as 15 - 3 = 12.
        rig.ie.gridPress(2 * 11, 4 * 3 + 4);  // column 2, level 3
        const InstrumentEditorChanges changes = rig.ie.gridRelease();
        if (!c.draws) {
            EXPECT_EQ(changes, 0u);
            EXPECT_FALSE(rig.ed.canUndo());
            EXPECT_EQ(rig.bank.synthWaves, wavesBefore);
            // Leaving here also keeps wave numbers 32 and 40 from being used as an index into the
            // slot array below.
            continue;
        }
        EXPECT_EQ(changes, instrumentChangeRecord);
        EXPECT_EQ(rig.ed.undoName(), "Synth Wave");
        WaveSteps expected = countingWave();
        expected[2] = 12;
        // The mirrored column is 15 - 2 = 13. Mirror X repeats the 12 there, while X-Y also flips
        // the level to 15 - 12 = 3.
        if (c.mirror == WaveMirror::x) expected[13] = 12;
        if (c.mirror == WaveMirror::xy) expected[13] = 3;
        std::array<WaveSteps, synthWaveSlots> wavesAfter = wavesBefore;
        wavesAfter[c.waveNumber] = expected;  // the instrument's own slot, no other
        EXPECT_EQ(rig.bank.synthWaves, wavesAfter);
        // Undo restores the slot, redo draws it again.
        (void)rig.ed.undo();
        EXPECT_EQ(rig.bank.synthWaves, wavesBefore);
        (void)rig.ed.redo();
        EXPECT_EQ(rig.bank.synthWaves, wavesAfter);
    }
}

// The mirror is a single state, not two switches: choosing another mode replaces the current one,
// and choosing the current one again turns it off.
TEST(InstrumentGrid, MirrorsExcludeEachOther) {
    InstrumentRig rig;
    rig.ie.toggleMirror(WaveMirror::x);
    rig.ie.toggleMirror(WaveMirror::xy);
    EXPECT_EQ(rig.ie.mirror(), WaveMirror::xy);
    rig.ie.toggleMirror(WaveMirror::xy);
    EXPECT_EQ(rig.ie.mirror(), WaveMirror::none);
}

TEST(InstrumentGrid, Display) {
    InstrumentRecord r{};
    // Four steps and then the mark. The 0x7f is a byte above the level range, and it must still
    // come out as a level within 0 to 15.
    r.ampTable = {0, 15, 0x7f, 3, 0x80, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    WaveSteps wave = countingWave();
    wave[0] = 0xf3;  // a bank's byte above 15: its low 4 bits
    const TableCurve amp = tableCurve(r, wave, AmpPanelMode::amplitude);
    EXPECT_EQ(amp.length, 4);
    EXPECT_TRUE(amp.endMark);
    EXPECT_EQ(amp.levels[1], 15);
    EXPECT_EQ(amp.levels[2], 15);
    EXPECT_FALSE(amp.dim);
    const TableCurve standardWave = tableCurve(r, wave, AmpPanelMode::wave);
    EXPECT_TRUE(standardWave.dim);
    // Wave levels are flipped for display, unlike amplitudes: 0xf3 keeps its low bits, 3, and
    // shows at 15 - 3 = 12. Step 15 holds 15 and so shows at 0.
    EXPECT_EQ(standardWave.levels[0], 12);
    EXPECT_EQ(standardWave.levels[15], 0);
    r.instType = 1;
    EXPECT_FALSE(tableCurve(r, wave, AmpPanelMode::wave).dim);
    r.waveNumber = 40;
    EXPECT_TRUE(tableCurve(r, wave, AmpPanelMode::wave).dim);
    // The player side of a wave number past the slots is held to the last slot, 31, while the
    // panel is only dimmed for it.
    EXPECT_EQ(soundingWaveSlot(r), 31);
    r.buzzerOn = 1;
    const TableCurve held = tableCurve(r, wave, AmpPanelMode::amplitude);
    EXPECT_TRUE(held.dim);
    // With the buzzer on, the curve is flat as well as dim, although the record still holds its
    // table.
    EXPECT_EQ(held.levels, (std::array<int, 16>{}));
    // Both titles are padded to 21 characters, so the trailing spaces are part of what is checked.
    EXPECT_EQ(ampPanelTitle(AmpPanelMode::wave).str(), " Synth Wave          ");
    EXPECT_EQ(ampPanelTitle(AmpPanelMode::amplitude).str(), " Amp Modulation      ");
}

TEST(InstrumentGrid, HoverValue) {
    InstrumentRecord r{};
    // The number is 15 minus the grid level: y 10 is level 2 and reads 13. The text sits 10 pixels
    // right of the pointer up to x 52; from x 53 it goes left, by 22 for two digits and 16 for
    // one, so 100 gives 78 or 84. Its y is held between 4 and 50, which is why pointer y 62 gives
    // 50.
    struct Case {
        int x, y;
        bool shown;
        int textX, textY;
        const char* text;
    };
    const Case cases[] = {
        {20, 10, true, 30, 10, "13"},  {100, 62, true, 84, 50, "0"}, {100, 60, true, 84, 50, "1"},
        {100, 20, true, 78, 20, "11"}, {52, 3, true, 62, 4, "15"},    {53, 3, true, 31, 4, "15"},
        {4, 20, false, 0, 0, ""},      {100, 2, false, 0, 0, ""},     {100, 65, false, 0, 0, ""},
        {175, 20, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const GridHover h = gridHover(r, c.x, c.y);
        EXPECT_EQ(h.shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(h.text.str(), c.text);
            EXPECT_EQ(h.y, c.textY);
            EXPECT_EQ(h.x, c.textX);
        }
    }
    r.buzzerOn = 1;
    EXPECT_FALSE(gridHover(r, 20, 10).shown);
}

// ---------------------------------------------------------------- generators

TEST(WaveGenerators, MergeIsTheRoundedProductInIntegers) {
    // The expected values come from nearbyint, which follows the current rounding mode, so the
    // comparison holds only with rounding to nearest.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    for (int g = 0; g < 16; ++g)
        for (int o = 0; o < 16; ++o) {
            SCOPED_TRACE(std::to_string(g) + "," + std::to_string(o));
            // Levels are taken as distances from the middle, 7.5, multiplied and scaled back. That
            // makes 15 the neutral factor and 0 the one that inverts, as checked below. The
            // product equals (2g - 15)(2o - 15) / 30, an odd number over 30, so the sum never
            // lands exactly on a half.
            const double exact = (g - 7.5) * (o - 7.5) / 7.5 + 7.5;
            EXPECT_EQ(mergeLevel(g, o), int(std::nearbyint(exact)));  // ties to even
            EXPECT_EQ(mergeLevel(15, o), o);
            EXPECT_EQ(mergeLevel(0, o), 15 - o);
            // Inverting one input inverts the result, so merging treats both halves of the level
            // range alike.
            EXPECT_EQ(mergeLevel(15 - g, o), 15 - mergeLevel(g, o));
            EXPECT_EQ(mergeLevel(g, o + 16), mergeLevel(g, o));  // bytes above 15: their low bits
            EXPECT_GE(mergeLevel(g, o), 0);
            EXPECT_LE(mergeLevel(g, o), 15);
        }
}

TEST(WaveGenerators, PlainWaves) {
    // With the third argument false this wave must not influence the result. The fourth argument
    // inverts the generated wave, turning each level v into 15 - v.
    const WaveSteps any = countingWave();
    EXPECT_EQ(generateWave(WaveGenerator::sine, any, false, false), sineLevels);
    EXPECT_EQ(generateWave(WaveGenerator::sine, any, false, true),
              (WaveSteps{8, 10, 13, 14, 15, 14, 13, 10, 8, 5, 2, 1, 0, 1, 2, 5}));
    EXPECT_EQ(generateWave(WaveGenerator::square, any, false, false),
              (WaveSteps{15, 15, 15, 15, 15, 15, 15, 15, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(generateWave(WaveGenerator::square, any, false, true),
              (WaveSteps{0, 0, 0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(generateWave(WaveGenerator::ramp, any, false, false),
              (WaveSteps{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(generateWave(WaveGenerator::ramp, any, false, true), countingWave());
    EXPECT_EQ(generateWave(WaveGenerator::triangle, any, false, false),
              (WaveSteps{15, 13, 11, 9, 7, 5, 3, 1, 0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(generateWave(WaveGenerator::triangle, any, false, true),
              (WaveSteps{0, 2, 4, 6, 8, 10, 12, 14, 15, 13, 11, 9, 7, 5, 3, 1}));
    // Merging with a full wave of 15 keeps the generator's shape.
    WaveSteps full;
    // Since 15 is the neutral factor, an error in how the current wave is read would show up as a
    // changed shape.
    full.fill(15);
    for (WaveGenerator k : {WaveGenerator::sine, WaveGenerator::ramp, WaveGenerator::triangle})
        EXPECT_EQ(generateWave(k, full, true, false), generateWave(k, any, false, false)) << int(k);
}

TEST(WaveGenerators, SquareAfterSineWithMerge) {
    InstrumentRig rig;
    rig.live().instType = instTypeSynth;
    rig.live().waveNumber = 5;
    ASSERT_TRUE(rig.ie.generate(WaveGenerator::sine));
    EXPECT_EQ(rig.bank.synthWaves[5], sineLevels);
    rig.ie.toggleMerge();
    // Taken after the sine so that the checks below prove generating changes the bank's wave but
    // no byte of the instrument's record.
    const InstrumentRecord record = rig.live();
    ASSERT_TRUE(rig.ie.generate(WaveGenerator::square));
    // The square is 15 in its first half, which keeps the sine, and 0 in its second, which inverts
    // it: step 8 held 7 and becomes 15 - 7 = 8, step 9 held 10 and becomes 5.
    EXPECT_EQ(rig.bank.synthWaves[5], (WaveSteps{7, 5, 2, 1, 0, 1, 2, 5, 8, 5, 2, 1, 0, 1, 2, 5}));
    // Merge applies to one generated wave and then releases itself.
    EXPECT_FALSE(rig.ie.mergeDown());
    EXPECT_EQ(rig.live(), record);
    EXPECT_EQ(rig.ed.undoName(), "Synth Wave");
    (void)rig.ed.undo();  // the wave only
    EXPECT_EQ(rig.bank.synthWaves[5], sineLevels);
    EXPECT_EQ(rig.live(), record);
}

TEST(WaveGenerators, ScrollSixteenTimesIsTheIdentity) {
    InstrumentRig rig;
    // Scrolling works on a sample instrument too, although drawing in the grid does not.
    rig.live().instType = instTypeSample;
    rig.live().waveNumber = 9;
    WaveSteps w = countingWave();
    // Scrolling must not mask bytes to 4 bits, or a full turn would lose the upper half of this
    // one.
    w[4] = 0xf0;  // bytes from a bank move along unchanged
    rig.bank.synthWaves[9] = w;
    ASSERT_TRUE(rig.ie.scrollWave(-1));
    // A scroll of -1 moves each step one place to the left, and step 0 wraps round to 15. The loop
    // then adds 15 more scrolls for a full turn of 16.
    EXPECT_EQ(rig.bank.synthWaves[9][15], 0);
    EXPECT_EQ(rig.bank.synthWaves[9][0], 1);
    for (int i = 1; i < 16; ++i) ASSERT_TRUE(rig.ie.scrollWave(-1));
    EXPECT_EQ(rig.bank.synthWaves[9], w);
    ASSERT_TRUE(rig.ie.scrollWave(+1));
    EXPECT_EQ(rig.bank.synthWaves[9][0], 15);
    for (int i = 1; i < 16; ++i) ASSERT_TRUE(rig.ie.scrollWave(+1));
    EXPECT_EQ(rig.bank.synthWaves[9], w);
}

TEST(WaveGenerators, NothingOnAStandardInstrumentOrPastTheSlots) {
    // The first pair has a valid slot but the standard type; the others have a suitable type but a
    // number past the slots, so each condition is tested alone.
    for (auto [type, wave] : {std::pair<uint8_t, uint8_t>{0, 2}, {1, 40}, {2, 32}}) {
        SCOPED_TRACE(int(wave));
        InstrumentRig rig;
        rig.live().instType = type;
        rig.live().waveNumber = wave;
        for (auto& w : rig.bank.synthWaves) w = countingWave();
        const auto before = rig.bank.synthWaves;
        rig.ie.toggleMerge();
        for (WaveGenerator k : {WaveGenerator::sine, WaveGenerator::square, WaveGenerator::ramp, WaveGenerator::triangle})
            EXPECT_FALSE(rig.ie.generate(k));
        EXPECT_FALSE(rig.ie.scrollWave(-1));
        EXPECT_FALSE(rig.ie.scrollWave(+1));
        EXPECT_EQ(rig.bank.synthWaves, before);
        EXPECT_TRUE(rig.ie.mergeDown()) << "Merge stays down when nothing ran";
    }
}

// ---------------------------------------------------------------- faders

InstrumentRecord vibratoRecord() {
    InstrumentRecord r{};
    // Each step holds its own index, so a click's expected result is simply the column plus the
    // delta. The value -128 is the end mark in both tables and can never be a step's value.
    for (int i = 0; i < 16; ++i) r.vibTable[size_t(i)] = int8_t(i);
    r.vibTable[8] = int8_t(-128);  // 8 steps
    for (int i = 0; i < 8; ++i) r.arpTable[size_t(i)] = int8_t(i);
    r.arpTable[4] = int8_t(-128);  // 4 steps
    return r;
}

TEST(ModFaders, ClickZones) {
    // Columns start at x 9 and are 22 wide, so x 30 is still column 0 and x 31 is column 1. Down a
    // column, y 6 to 31 adds one, 45 to 65 takes one off, and the rows from 32 to 44 hold the
    // knob, where a press alone changes nothing.
    struct Case {
        int x, y;
        int column;  // the step that changes; -1 none
        int delta;
    };
    const Case cases[] = {
        {9, 31, 0, +1},   {30, 6, 0, +1},  {31, 45, 1, -1},  {31, 65, 1, -1}, {31, 32, -1, 0}, {31, 38, -1, 0},
        {31, 44, -1, 0},  {31, 5, -1, 0},  {31, 66, -1, 0},  {8, 20, -1, 0},  {-30, 20, -1, 0}, {-13, 50, -1, 0},
        {9 + 22 * 7, 20, 7, +1}, {9 + 22 * 8, 20, -1, 0},  // past the table's 8 steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        InstrumentRig rig;
        rig.setLive(vibratoRecord());
        const InstrumentEditorChanges e = rig.ie.faderPress(c.x, c.y);
        (void)rig.ie.faderRelease();
        if (c.column < 0) {
            EXPECT_EQ(e, 0u);
            EXPECT_FALSE(rig.ed.canUndo());
            EXPECT_EQ(rig.live(), vibratoRecord());
            continue;
        }
        EXPECT_EQ(e, instrumentChangeRecord);
        EXPECT_EQ(rig.live().vibTable[size_t(c.column)], c.column + c.delta);
        EXPECT_EQ(rig.ed.history().undoCount(), 1u);
        EXPECT_EQ(rig.ed.undoName(), "Vibrato Table");
    }
}

TEST(ModFaders, Limits) {
    // Vibrato stops at -127 because one lower would be the end mark and cut the table short.
    // Arpeggio stops at 56 either way, but a stored 60 is not pulled back: up is refused and down
    // gives 59.
    struct Case {
        ModTableMode mode;
        int8_t start;
        int y;
        int expected;  // -999: no change
    };
    const Case cases[] = {
        {ModTableMode::vibrato, 127, 20, -999},  {ModTableMode::vibrato, 126, 20, 127},
        {ModTableMode::vibrato, -127, 50, -999}, {ModTableMode::arpeggio, 56, 20, -999},
        {ModTableMode::arpeggio, -56, 50, -999}, {ModTableMode::arpeggio, 60, 20, -999},
        {ModTableMode::arpeggio, 60, 50, 59},    {ModTableMode::arpeggio, -3, 50, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(c.start));
        InstrumentRig rig;
        InstrumentRecord r = vibratoRecord();
        if (c.mode == ModTableMode::vibrato) r.vibTable[0] = c.start;
        else r.arpTable[0] = c.start;
        rig.setLive(r);
        (void)rig.ie.setModTableMode(c.mode);
        const InstrumentEditorChanges e = rig.ie.faderPress(12, c.y);
        EXPECT_EQ(bool(e), c.expected != -999);
        if (e) {
            EXPECT_EQ(modTableValue(rig.live(), c.mode, 0), c.expected);
        }
    }
}

TEST(ModFaders, JogIntervals) {
    // The second argument of jogStepAt is the interval in force, here 5, and the rows in the
    // middle zone return it unchanged with no movement. Further out the wait gets shorter: going
    // up it fits (y - 7) / 3, so y 28 gives 7, y 27 gives 6 and y 7 gives 0, a step on each tick.
    struct Case {
        int y;
        int delta, interval;
    };
    const Case cases[] = {
        {7, 1, 0},  {6, 1, 0},  {27, 1, 6},  {28, 1, 7},  {29, 1, 7},  {30, 0, 5},   {37, 0, 5},
        {43, 0, 5}, {44, -1, 7}, {45, -1, 7}, {46, -1, 6}, {49, -1, 5}, {65, -1, 0}, {67, -1, 7},
    };
    for (const Case& c : cases) {
        const JogStep s = jogStepAt(c.y, 5);
        EXPECT_EQ(s.delta, c.delta) << c.y;
        EXPECT_EQ(s.interval, c.interval) << c.y;
    }
}

TEST(ModFaders, AJogWaitsItsIntervalThenStepsEveryTickToTheLimit) {
    InstrumentRig rig;
    InstrumentRecord r = vibratoRecord();
    r.vibTable[2] = 100;
    rig.setLive(r);
    // The press lands on the knob of column 2, so it starts a jog without changing the value.
    EXPECT_FALSE(rig.ie.faderPress(9 + 44, 38));
    EXPECT_TRUE(rig.ie.jogging());
    rig.ie.faderMove(9 + 44, 6);  // the top edge: a step every tick once it runs
    std::vector<int> stepTicks;
    // The 27 steps from 100 to 127 fall on ticks 8, 16 and then 17 to 41. The remaining nine ticks
    // check that the value holds at the limit.
    for (int tick = 1; tick <= 50; ++tick) {
        const int before = rig.live().vibTable[2];
        // Ticks report no change while the jog runs, even when they move the value; the change is
        // reported once, on release.
        EXPECT_FALSE(rig.ie.faderTick());
        if (rig.live().vibTable[2] != before) stepTicks.push_back(tick);
    }
    // The first step after the start interval (7 ticks waited), then the old
    // interval once more, then every tick.
    ASSERT_GE(stepTicks.size(), 3u);
    EXPECT_EQ(stepTicks[0], 8);
    EXPECT_EQ(stepTicks[1], 16);
    EXPECT_EQ(stepTicks[2], 17);
    EXPECT_EQ(rig.live().vibTable[2], 127);
    EXPECT_EQ(rig.ie.knobs()[2], 6);
    EXPECT_FALSE(rig.ed.canUndo());
    EXPECT_EQ(rig.ie.faderRelease(), instrumentChangeRecord);
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);  // the whole jog is one step
    EXPECT_EQ(rig.ed.undoName(), "Vibrato Table");
    (void)rig.ed.undo();
    EXPECT_EQ(rig.live().vibTable[2], 100);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.live().vibTable[2], 127);
    // The knob springs back by 7 a tick.
    for (int expected : {13, 20, 27, 34, 38, 38}) {
        (void)rig.ie.faderTick();
        // The resting place is 38, and the last stride is cut to reach it: 34 + 7 would be 41.
        EXPECT_EQ(rig.ie.knobs()[2], expected);
    }
}

TEST(ModFaders, AJogEndsWithItsInstrumentOrMode) {
    InstrumentRig rig;
    rig.select(1);
    rig.setLive(vibratoRecord());
    (void)rig.ie.faderPress(9, 40);
    rig.ie.faderMove(9, 60);
    // Eight ticks are just enough for the first step, since seven are spent waiting.
    for (int i = 0; i < 8; ++i) (void)rig.ie.faderTick();
    EXPECT_EQ(rig.bank.record(1).vibTable[0], -1);
    rig.select(2);
    // Selecting another instrument does not close the jog itself. The next tick notices it,
    // records the step for instrument 1 and reports the change.
    EXPECT_EQ(rig.ie.faderTick(), instrumentChangeRecord);
    EXPECT_FALSE(rig.ie.jogging());
    for (int i = 0; i < 20; ++i) (void)rig.ie.faderTick();
    // The further ticks must not carry the movement over into the newly selected instrument.
    EXPECT_EQ(rig.bank.record(2), InstrumentRecord{});
    ASSERT_EQ(rig.ed.history().undoCount(), 1u);
    (void)rig.ed.undo();  // the step is instrument 1's
    EXPECT_EQ(rig.ed.state().currentInstrument, 1);
    EXPECT_EQ(rig.bank.record(1), vibratoRecord());
    rig.select(2);

    rig.setLive(vibratoRecord());
    (void)rig.ie.faderPress(9, 40);
    rig.ie.faderMove(9, 6);
    for (int i = 0; i < 8; ++i) (void)rig.ie.faderTick();
    // Changing the table mode closes the jog at once, without waiting for a tick, so the call
    // itself returns the recorded change.
    EXPECT_EQ(rig.ie.setModTableMode(ModTableMode::arpeggio), instrumentChangeRecord);
    EXPECT_EQ(rig.live().vibTable[0], 1);
    EXPECT_EQ(rig.ed.undoName(), "Vibrato Table") << "named after the table the jog moved";
    for (int i = 0; i < 20; ++i) (void)rig.ie.faderTick();
    EXPECT_EQ(rig.live().arpTable, vibratoRecord().arpTable);
}

TEST(ModFaders, EachJogStepChecksTheCurrentLength) {
    InstrumentRig rig;
    rig.setLive(vibratoRecord());
    (void)rig.ie.faderPress(9 + 22 * 5, 38);
    rig.ie.faderMove(9 + 22 * 5, 6);
    // The mark at index 3 puts column 5 outside the table in the middle of the jog. A length
    // remembered from the press would let the ticks go on writing there.
    rig.live().vibTable[3] = int8_t(-128);  // the table got shorter meanwhile
    for (int i = 0; i < 30; ++i) (void)rig.ie.faderTick();
    EXPECT_EQ(rig.live().vibTable[5], 5);
}

TEST(ModFaders, TableLength) {
    InstrumentRig rig;
    InstrumentRecord r{};
    for (int i = 0; i < 16; ++i) r.vibTable[size_t(i)] = int8_t(i + 1);  // no end mark
    rig.setLive(r);
    EXPECT_FALSE(rig.ie.setModTableLength(16));  // nothing past the table
    EXPECT_EQ(rig.live(), r);
    ASSERT_TRUE(rig.ie.setModTableLength(4));
    EXPECT_EQ(rig.live().vibTable[4], -128);
    // Only the byte at the mark is written, so the value 6 behind it survives and is back in use
    // once the table grows again. The 5 that stood at index 4 is lost to the mark and returns as
    // 0.
    EXPECT_EQ(rig.live().vibTable[5], 6);
    ASSERT_TRUE(rig.ie.setModTableLength(8));
    EXPECT_EQ(rig.live().vibTable[4], 0);  // the old mark
    EXPECT_EQ(rig.live().vibTable[5], 6);
    EXPECT_EQ(rig.live().vibTable[7], 8);
    EXPECT_EQ(rig.live().vibTable[8], -128);
    EXPECT_EQ(modTableLength(rig.live(), ModTableMode::vibrato), 8);

    (void)rig.ie.setModTableMode(ModTableMode::arpeggio);
    rig.live().arpTable = {1, 2, int8_t(-128), 4, 5, 6, 7, 8};
    ASSERT_TRUE(rig.ie.setModTableLength(12));  // at most 8: the mark goes
    EXPECT_EQ(rig.live().arpTable, (std::array<int8_t, 8>{1, 2, 0, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(rig.ie.setModTableLength(8));
    EXPECT_EQ(rig.live().vibTable[8], -128);  // the other table untouched
    // The arpeggio table has 8 entries while the panel has 16 columns, so these columns have no
    // byte behind them and must stay dark.
    for (int c = 8; c < 16; ++c) EXPECT_FALSE(faderColumnLook(rig.live(), ModTableMode::arpeggio, c).bright) << c;
}

TEST(ModFaders, FieldsFollowTheMode) {
    InstrumentRig rig;
    // The same field leads to a different control in each mode. The result is optional and may be
    // dereferenced only where the mode has that field; depthAdd has none in arpeggio mode.
    ASSERT_TRUE(rig.ie.setSlider(*rig.ie.modFieldControl(ModField::delay), 9));
    EXPECT_EQ(rig.live().vibDelay, 9);
    ASSERT_TRUE(rig.ie.step(*rig.ie.modFieldControl(ModField::depthAdd), +1, true));
    // The last argument of step makes the move ten units instead of one, so 0 becomes 10.
    EXPECT_EQ(rig.live().vibS2DepthAdd, 10);
    (void)rig.ie.setModTableMode(ModTableMode::arpeggio);
    EXPECT_FALSE(rig.ie.modFieldControl(ModField::depthAdd));
    ASSERT_TRUE(rig.ie.setSlider(*rig.ie.modFieldControl(ModField::delay), 4));
    EXPECT_EQ(rig.live().arpDelay, 4);
    ASSERT_TRUE(rig.ie.toggle(*rig.ie.modFieldControl(ModField::option)));
    EXPECT_EQ(rig.live().arpBuzzerRestart, 1);
    EXPECT_EQ(std::string(modPanelTexts(ModTableMode::arpeggio).title), "    Arpeggio    ");
}

TEST(ModFaders, ColumnTexts) {
    InstrumentRecord r = vibratoRecord();
    r.vibTable[1] = -7;
    EXPECT_EQ(faderColumnLook(r, ModTableMode::vibrato, 1).text.str(), "-7");
    EXPECT_TRUE(faderColumnLook(r, ModTableMode::vibrato, 1).bright);
    // Column 8 holds the end mark, which is shown as a dim 0 and not as -128.
    EXPECT_EQ(faderColumnLook(r, ModTableMode::vibrato, 8).text.str(), "0");
    EXPECT_FALSE(faderColumnLook(r, ModTableMode::vibrato, 8).bright);
    EXPECT_FALSE(faderColumnLook(r, ModTableMode::vibrato, 12).bright);
}

// ---------------------------------------------------------------- bends

TEST(BendPanels, RadiosWriteTheirIndex) {
    InstrumentRig rig;
    ASSERT_TRUE(rig.ie.choose(C::nbendMode, 2));
    EXPECT_EQ(rig.live().nbendMode, 2);
    // Choosing the active button again is no edit, and an index past the last button is refused.
    EXPECT_FALSE(rig.ie.choose(C::nbendMode, 2));
    EXPECT_FALSE(rig.ie.choose(C::nbendMode, 3));
    ASSERT_TRUE(rig.ie.choose(C::tbendWay, 1));
    EXPECT_EQ(rig.live().tbendWay, 1);
    // A stored value that matches no button gives position -1, and choosing a button replaces it
    // with a valid index.
    rig.live().tbendAdd2FreqMode = 5;  // all buttons up
    EXPECT_EQ(controlLook(rig.live(), C::tbendAdd2FreqMode).position, -1);
    ASSERT_TRUE(rig.ie.choose(C::tbendAdd2FreqMode, 1));
    EXPECT_EQ(controlLook(rig.live(), C::tbendAdd2FreqMode).position, 1);
    EXPECT_EQ(controlLook(rig.live(), C::tbendAdd2FreqMode).text.str(), "Inc  ");
}

}  // namespace
}  // namespace ym
