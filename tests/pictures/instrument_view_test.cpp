// What the instrument panels, the list, the meters and the analyzer show; and
// that showing never writes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "editing/instrument_rig.h"

namespace ym {
namespace {

using C = InstrumentControl;

// ---------------------------------------------------------------- showing never writes

// Records as files may hold them.
std::vector<std::pair<std::string, InstrumentRecord>> oddRecords() {
    // Each entry pairs a name for the failure trace with a record that holds values the controls
    // themselves could not set. ShowingNeverWrites fills the whole bank with one of them at a
    // time.
    std::vector<std::pair<std::string, InstrumentRecord>> out;
    // The fills sit at the edges of a byte: read as signed, 0xff is -1, 0x80 is -128 and 0x7f is
    // 127.
    for (uint8_t fill : {uint8_t(0xff), uint8_t(0x80), uint8_t(0x7f), uint8_t(0x01), uint8_t(0x00)})
        out.push_back({"filled with " + std::to_string(fill), filledRecord(fill)});
    InstrumentRecord aboveMax{};
    for (const ControlBinding& b : instrumentBindings()) {
        const int above = b.maxValue + 1;
        // Stores maximum + 1 only where the field has room for it. A signed byte ends at 127; a
        // masked field ends at its mask shifted down to bit 0, so a mask of 0x70 holds up to 7 and
        // a maximum of 7 is left out, as 8 would not fit. The mask of an unsigned one-byte field
        // must not be 0, or the shift would be as wide as the int.
        if (b.bytes == 2 || above <= (b.isSigned ? 127 : int(b.mask >> std::countr_zero(unsigned(b.mask)))))
            storeFieldValue(aboveMax, b, above);
    }
    // Set after the loop, so that it replaces whatever the loop stored as the type. 3 is the first
    // value past the three known types.
    aboveMax.instType = 3;
    out.push_back({"every field at its maximum + 1", aboveMax});
    InstrumentRecord synthBuzzer{};
    synthBuzzer.instType = 1;
    synthBuzzer.buzzerOn = 1;
    out.push_back({"synth with the buzzer on", synthBuzzer});
    // The other bytes are filled too, so an unknown type is shown together with settings that are
    // not zero.
    InstrumentRecord type7 = filledRecord(0x11);
    type7.instType = 7;
    out.push_back({"type 7", type7});
    InstrumentRecord wave40{};
    wave40.instType = 1;
    wave40.waveNumber = 40;
    out.push_back({"wave number 40", wave40});
    // 0x62 is 98, so the note bytes are just past 97 once the lock is switched on.
    InstrumentRecord keyLocked = filledRecord(0x62);
    keyLocked.keyLock = 1;
    out.push_back({"key lock with notes past 97", keyLocked});
    return out;
}

// Compares the bank with a copy taken after it was filled and before anything is shown. Showing
// may change the editor's own state, such as the selection or the table mode, but not a byte of
// the records, the waves or the names.
TEST(InstrumentView, ShowingNeverWrites) {
    for (const auto& [name, record] : oddRecords()) {
        SCOPED_TRACE(name);
        InstrumentRig rig;
        for (int n = 1; n <= instrumentCount; ++n) rig.bank.record(n) = record;
        // Gives neighbouring steps different values, 7 apart and wrapped to a byte, so a step
        // written to the wrong place would show.
        for (int s = 0; s < synthWaveSlots; ++s)
            for (int i = 0; i < waveSteps; ++i) rig.bank.synthWaves[size_t(s)][size_t(i)] = uint8_t(s * 16 + i * 7);
        rig.bank.instrumentNames[1] = std::string(32, '\xff');
        const InstrumentBank before = rig.bank;

        SpectrumModel analyzer;
        std::array<uint8_t, 16> registers;
        registers.fill(0xff);
        // Calls the functions behind the panels, the list, the meters and the analyzer, and drops
        // their results: only what they might do to the bank counts. It takes a new snapshot on
        // each call, so it follows the selection made before it.
        auto showEverything = [&] {
            const InstrumentEditor::Snapshot s = rig.ie.snapshot();
            for (const ControlBinding& b : instrumentBindings()) (void)controlLook(s.record, b.control);
            (void)instrumentTypeLook(s.record);
            (void)envelopeCurve(s.record);
            (void)envelopeKey(s.record);
            for (int dim = 0; dim < 4; ++dim) (void)rig.studio->instrumentList(dim);
            (void)analyzer.tick(registers);
            (void)channelMeters(registers);
            for (AmpPanelMode mode : {AmpPanelMode::amplitude, AmpPanelMode::wave}) {
                (void)tableCurve(s.record, s.wave, mode);
                (void)ampPanelTitle(mode);
            }
            (void)gridHover(s.record, 60, 30);
            for (ModTableMode mode : {ModTableMode::vibrato, ModTableMode::arpeggio}) {
                (void)rig.ie.setModTableMode(mode);
                // The mode is set in the editor first because faderTick() takes none. The tick
                // therefore runs once for each table.
                for (int c = 0; c < 16; ++c) (void)faderColumnLook(s.record, mode, c);
                (void)rig.ie.faderTick();
            }
            for (int mode = 0; mode < 3; ++mode) (void)cuePanelLook(mode);
        };
        // Selected through the list, the scroll bar, Ctrl+Down and follow, in both view sizes and copy mode.
        showEverything();
        (void)rig.studio->clickInstrumentList(5 + 14 * 7);
        showEverything();
        rig.select(254);
        showEverything();
        (void)rig.ed.instrumentDown();
        // Ctrl+Down was pressed on 254, the last instrument, so this round shows what the list
        // does at its end.
        showEverything();
        (void)rig.ed.setCopyInstrumentMode(true);
        (void)rig.ed.setSmallView(true);
        showEverything();
        StudioProbe::player(*rig.studio).follow.instrumentFollow.store(true);
        // Plays the part of the player, which reports the instrument it follows. The editor takes
        // it over in the call below, and the check for 77 proves that this path was really used.
        StudioProbe::player(*rig.studio).follow.writeInstrument(77);
        (void)rig.ed.takeFollowedInstrument();
        EXPECT_EQ(rig.ed.state().currentInstrument, 77);
        // The analyzer and the faders work by ticks and may carry state from one to the next, so a
        // single round would not be enough.
        for (int tick = 0; tick < 3; ++tick) showEverything();
        rig.frames(2);  // the player reads the records too

        for (int n = 1; n <= instrumentCount; ++n)
            ASSERT_EQ(std::memcmp(rig.bank.record(n).bytes(), before.record(n).bytes(), instrumentRecordSize), 0) << n;
        EXPECT_EQ(rig.bank.synthWaves, before.synthWaves);
        EXPECT_EQ(rig.bank.instrumentNames, before.instrumentNames);
    }
}

// ---------------------------------------------------------------- type and labels

TEST(InstrumentView, TypeLayouts) {
    // pressed is the index of the type button that is down, or -1 for none. The texts are compared
    // exactly, with their padding.
    struct Case {
        int type;
        const char* typeText;
        int pressed;
        const char* waveTitle;
        const char* fineTitle;
        const char* restart;
        const char* wave;
    };
    // Types 0, 1 and 2 have their own texts. Anything above, here 3 and the largest byte 255, is
    // titled "?" and presses no button, yet keeps the labels of the sample type.
    const Case cases[] = {
        {0, "Inst Type : Standard          ", 0, "Buzz Trans", "     N/A        ", "Buzz Restart", "Buzzer Wave     "},
        {1, "Inst Type : Synth Sound      ", 1, "Synt Trans ", "Synth Fine   ", "Synth restart    ", "Synth Wave      "},
        {2, "Inst Type : Sample Sound    ", 2, "Sam Trans", "Sample Fine ", "         N/A        ", "Sampling Wave   "},
        {3, "Inst Type : ?", -1, "Sam Trans", "Sample Fine ", "         N/A        ", "Sampling Wave   "},
        {255, "Inst Type : ?", -1, "Sam Trans", "Sample Fine ", "         N/A        ", "Sampling Wave   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        InstrumentRecord r{};
        r.instType = uint8_t(c.type);
        const InstrumentTypeLook v = instrumentTypeLook(r);
        EXPECT_EQ(v.typeText.str(), c.typeText);
        EXPECT_EQ(v.pressedType, c.pressed);
        EXPECT_EQ(v.waveTransposeTitle.str(), c.waveTitle);
        EXPECT_EQ(v.waveFineTitle.str(), c.fineTitle);
        EXPECT_EQ(v.waveRestartLabel.str(), c.restart);
        EXPECT_EQ(v.waveLabel.str(), c.wave);
    }
}

// For a synth the labels go dark only when toneAfter is exactly 1. The value 3 has bit 0 set and
// still leaves them bright, unlike in instrumentCanSound(), where bit 0 alone decides. A standard
// instrument has them dark with the same 3.
TEST(InstrumentView, PulseLabelsAreBrightOnlyForAWaveWithoutTone) {
    InstrumentRecord r{};
    r.instType = 1;
    EXPECT_TRUE(instrumentTypeLook(r).pulseLabelsBright);
    r.toneAfter = 1;
    EXPECT_FALSE(instrumentTypeLook(r).pulseLabelsBright);
    r.toneAfter = 3;  // not 1
    EXPECT_TRUE(instrumentTypeLook(r).pulseLabelsBright);
    r.instType = 0;
    EXPECT_FALSE(instrumentTypeLook(r).pulseLabelsBright);
}

// ---------------------------------------------------------------- envelope

TEST(InstrumentView, EnvelopeCurve) {
    // The seven bytes are the input of the curve. The values are texts padded to three characters,
    // in the order start, attack, decay, sustain, release.
    struct Case {
        const char* name;
        uint8_t start, attack, decay, sustain, flags, release, buzzer;
        std::vector<PanelPoint> points;
        bool dim;
        std::array<const char*, 5> values;
    };
    // Heights run from y 67 for 0 up to y 4 for 255, as 67 - level / 4 with the fraction dropped:
    // 100 gives 67 - 25 = 42, and 200 gives 17. Widths are 40 minus the speed, so faster is
    // steeper: in the slow case attack 10 goes from x 8 to 38, decay 20 to 58 and release 5 to 93.
    // At speed 40 the line is vertical. Bit 0 of the flags adds a fifth point for the hold, 41
    // further on; 0x70 does not. With the buzzer on, the bytes are ignored and the all-zero curve
    // is shown dim.
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, 0, 0, 0, {{8, 67}, {48, 4}, {88, 67}, {128, 67}}, false, {"0  ", "0  ", "0  ", "0  ", "0  "}},
        {"loud with hold", 255, 40, 40, 128, 0x01, 40, 0, {{8, 4}, {8, 4}, {8, 35}, {49, 35}, {49, 67}}, false,
         {"255", "40 ", "40 ", "128", "40 "}},
        {"slow, no hold", 100, 10, 20, 200, 0x70, 5, 0, {{8, 42}, {38, 4}, {58, 17}, {93, 67}}, false,
         {"100", "10 ", "20 ", "200", "5  "}},
        {"buzzer on", 255, 40, 40, 128, 0x01, 40, 1, {{8, 67}, {48, 4}, {88, 67}, {128, 67}}, true,
         {"0  ", "0  ", "0  ", "0  ", "0  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRecord r{};
        r.envStart = c.start;
        r.envAttack = c.attack;
        r.envDecay = c.decay;
        r.envSustain = c.sustain;
        r.envFlags = c.flags;
        r.envRelease = c.release;
        r.buzzerOn = c.buzzer;
        const EnvelopeCurve curve = envelopeCurve(r);
        // Has to hold before the loop, which indexes both lists by the expected number of points.
        ASSERT_EQ(curve.pointCount, int(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) EXPECT_EQ(curve.points[i], c.points[i]) << i;
        EXPECT_EQ(curve.dim, c.dim);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(curve.values[i].str(), c.values[i]) << i;
    }
}

// instVolume is not part of the key, but buzzerOn is, because it alone turns the curve into the
// dim flat one. A key without it would be equal for two records that look different.
TEST(InstrumentView, EnvelopeKeyFollowsTheSevenBytes) {
    InstrumentRecord r{};
    const EnvelopeKey k0 = envelopeKey(r);
    r.instVolume = 9;
    EXPECT_EQ(envelopeKey(r), k0);
    r.buzzerOn = 1;
    EXPECT_NE(envelopeKey(r), k0);
}

// ---------------------------------------------------------------- instrument list

TEST(InstrumentList, FirstInstrumentHasBlankLinesAbove) {
    InstrumentBank bank;
    const InstrumentListPicture v = instrumentListPicture({1, 5, false, false, 2}, bank);
    ASSERT_EQ(v.lineCount, 10);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(v.lines[size_t(k)].instrument, 0) << k;
        EXPECT_EQ(v.lines[size_t(k)].background, panelColours::background);
        EXPECT_EQ(v.lines[size_t(k)].text, panelColours::bright);
    }
    const InstrumentListLine& first = v.lines[5];
    EXPECT_EQ(first.instrument, 1);
    EXPECT_TRUE(first.current);
    EXPECT_EQ(first.number.str(), "01");
    EXPECT_EQ(first.y, 6 + 14 * 5);
    EXPECT_EQ(first.background, (PanelRgb{255, 0, 0}));
    EXPECT_EQ(first.text, (PanelRgb{255, 255, 0}));
    EXPECT_EQ(v.lines[6].number.str(), "02");
    EXPECT_EQ(v.lines[6].background, (PanelRgb{14, 14, 14}));  // instrument 2: odd parity
    EXPECT_EQ(v.lines[6].text, (PanelRgb{0, 153, 0}));
    EXPECT_EQ(v.lines[7].background, (PanelRgb{0, 0, 0}));
    EXPECT_EQ(v.lines[7].text, (PanelRgb{0, 255, 0}));
}

TEST(InstrumentList, LastInstrumentHasBlankLinesBelow) {
    InstrumentBank bank;
    const InstrumentListPicture v = instrumentListPicture({254, 5, false, false, 2}, bank);
    EXPECT_EQ(v.lines[5].number.str(), "FE");
    EXPECT_EQ(v.lines[0].number.str(), "F9");
    for (int k = 6; k < 10; ++k) EXPECT_EQ(v.lines[size_t(k)].instrument, 0) << k;
    const InstrumentListPicture small = instrumentListPicture({254, 2, true, false, 2}, bank);
    EXPECT_EQ(small.lineCount, 5);
    EXPECT_EQ(small.lines[2].instrument, 254);
    EXPECT_EQ(small.lines[3].instrument, 0);
}

TEST(InstrumentList, ClicksByTruncation) {
    const InstrumentListInput in{10, 5, false, false, 2};
    struct Case {
        int y;
        int line;  // -1: nothing
    };
    const Case cases[] = {{-9, -1}, {-8, 0}, {0, 0}, {18, 0}, {19, 1}, {33, 2}, {144, 9}, {146, -1}, {147, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const auto pick = instrumentListClick(in, c.y);
        if (c.line < 0) {
            EXPECT_FALSE(pick);
        } else {
            ASSERT_TRUE(pick);
            EXPECT_EQ(pick->line, c.line);
            EXPECT_EQ(pick->instrument, 10 + c.line - 5);
        }
    }
    EXPECT_FALSE(instrumentListClick({10, 2, true, false, 2}, 5 + 14 * 5));  // the small list has 5 lines
    EXPECT_FALSE(instrumentListClick({2, 5, false, false, 2}, 5));           // instrument -3
}

TEST(InstrumentList, AClickMovesTheHighlightedLine) {
    InstrumentRig rig;
    rig.select(10);
    EXPECT_EQ(rig.studio->clickInstrumentList(33), changeInstrument | changeFocusScore);
    EXPECT_EQ(rig.ed.state().currentInstrument, 7);
    EXPECT_EQ(rig.ie.listLine(), 2);
    rig.select(8);
    const InstrumentListPicture v = rig.studio->instrumentList(2);
    EXPECT_EQ(v.lines[2].instrument, 8);
    EXPECT_TRUE(v.lines[2].current);
    EXPECT_EQ(rig.studio->clickInstrumentList(-20), 0);
}

TEST(InstrumentList, CopyModeDimsTheOtherNames) {
    // The numbers match sums of truncated parts: level 1 is a half and a quarter, 127 + 63 = 190;
    // level 2 a half and an eighth, 127 + 31 = 158; level 3 the half alone. Computing 255 * 3 / 4
    // in one go would give 191.
    EXPECT_EQ(dimComponent(255, 0), 255);
    EXPECT_EQ(dimComponent(255, 1), 190);
    EXPECT_EQ(dimComponent(255, 2), 158);
    EXPECT_EQ(dimComponent(255, 3), 127);
    EXPECT_EQ(dimComponent(153, 3), 76);
    InstrumentBank bank;
    const InstrumentListPicture v = instrumentListPicture({10, 5, false, true, 3}, bank);
    const InstrumentListLine& current = v.lines[5];
    // In copy mode the current line is green instead of red, and its name keeps the full colours.
    EXPECT_EQ(current.background, (PanelRgb{0, 128, 0}));
    EXPECT_EQ(current.nameBackground, (PanelRgb{0, 128, 0}));
    EXPECT_EQ(current.nameText, (PanelRgb{255, 255, 0}));
    const InstrumentListLine& even = v.lines[4];  // instrument 9
    EXPECT_EQ(even.text, (PanelRgb{0, 255, 0}));
    // Only the name part is dimmed: the number keeps 255 while the name drops to 127. On the grey
    // line below, the name's background goes from 14 to 7 as well.
    EXPECT_EQ(even.nameText, (PanelRgb{0, 127, 0}));
    const InstrumentListLine& oddLine = v.lines[7];  // instrument 12: odd parity
    EXPECT_EQ(oddLine.instrument, 12);
    EXPECT_EQ(oddLine.text, (PanelRgb{0, 153, 0}));
    EXPECT_EQ(oddLine.background, (PanelRgb{14, 14, 14}));
    EXPECT_EQ(oddLine.nameBackground, (PanelRgb{7, 7, 7}));
    EXPECT_EQ(oddLine.nameText, (PanelRgb{0, 76, 0}));
    // Level 0 leaves them.
    const InstrumentListPicture light = instrumentListPicture({10, 5, false, true, 0}, bank);
    // Copy mode is still on here; level 0 alone gives the name its full 153.
    EXPECT_EQ(light.lines[7].nameText, (PanelRgb{0, 153, 0}));
    // Blank lines are never dimmed.
    const InstrumentListPicture top = instrumentListPicture({1, 5, false, true, 3}, bank);
    EXPECT_EQ(top.lines[0].nameText, panelColours::bright);
}

TEST(InstrumentList, TypeTags) {
    struct Case {
        uint8_t type, buzzer, pulse, pwm;
        const char* tag;
    };
    // For a standard instrument any buzzer value but 0 counts, so 2 is Buz as well. A synth
    // becomes PW through its pulse width and PWM only if the speed is set too; speed 5 without a
    // width stays Syn, and the buzzer is ignored. Samples and unknown types look at none of the
    // three. Each tag is six characters long.
    const Case cases[] = {
        {0, 0, 0, 0, " :Std "}, {0, 1, 0, 0, " :Buz "}, {0, 2, 0, 0, " :Buz "}, {1, 0, 0, 0, " :Syn "},
        {1, 0, 3, 0, " :PW  "}, {1, 0, 3, 2, " :PWM "}, {1, 1, 0, 5, " :Syn "}, {2, 0, 3, 2, " :Sam "},
        {3, 0, 0, 0, " :?   "}, {0xff, 1, 1, 1, " :?   "},
    };
    for (const Case& c : cases) {
        InstrumentRecord r{};
        r.instType = c.type;
        r.buzzerOn = c.buzzer;
        r.pulseWidth = c.pulse;
        r.pwmSpeed = c.pwm;
        EXPECT_EQ(instrumentTypeTag(r).str(), c.tag) << int(c.type) << " " << int(c.buzzer);
    }
}

TEST(InstrumentList, SlotsThatCannotSoundAreMarked) {
    // Each case changes a sounding standard instrument (tone at the start,
    // volume 15) in the bytes that decide whether a note is heard.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(InstrumentRecord&);
        bool silent;
    };
    // The buzzer is heard even at volume 0 and without tone. Everything else needs a volume, and
    // then a synth wave or tone or noise in at least one of the two columns, at the start or after
    // the delay. A switch is read by its bit 0, so 2 counts as off.
    const Case cases[] = {
        {"tone at the start", [](InstrumentRecord&) {}, false},
        {"a cleared slot", [](InstrumentRecord& r) { r = InstrumentRecord{}; }, true},
        {"volume 0", [](InstrumentRecord& r) { r.instVolume = 0; }, true},
        {"tone and noise off in both columns", [](InstrumentRecord& r) { r.toneOn = 0; }, true},
        {"tone only after the delay", [](InstrumentRecord& r) { r.toneOn = 0, r.toneAfter = 1; }, false},
        {"noise only at the start", [](InstrumentRecord& r) { r.toneOn = 0, r.noiseOn = 1; }, false},
        {"noise only after the delay", [](InstrumentRecord& r) { r.toneOn = 0, r.noiseAfter = 1; }, false},
        {"only bit 0 switches: 2 is off", [](InstrumentRecord& r) { r.toneOn = 2, r.toneAfter = 2; }, true},
        {"the buzzer at volume 0 and no tone", [](InstrumentRecord& r) { r.instVolume = 0, r.toneOn = 0, r.buzzerOn = 1; },
         false},
        {"a synth wave without tone or noise", [](InstrumentRecord& r) { r.toneOn = 0, r.instType = instTypeSynth; },
         false},
        {"a synth wave at volume 0", [](InstrumentRecord& r) { r.instVolume = 0, r.instType = instTypeSynth; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentBank bank;
        // The starting record can be heard, so where a case is silent it is the case's own change
        // that made it so.
        InstrumentRecord r{};
        r.toneOn = 1;
        r.instVolume = 15;
        c.change(r);
        bank.record(7) = r;
        // Instrument 7 on line 5, its neighbours cleared.
        const InstrumentListPicture v = instrumentListPicture({7, 5, false, false, 2}, bank);
        EXPECT_EQ(v.lines[5].silent, c.silent);
        EXPECT_TRUE(v.lines[4].silent);
        // The list's mark and instrumentCanSound() have to give the same answer for the same
        // record.
        EXPECT_EQ(instrumentCanSound(r), !c.silent);
    }
    // Blank lines carry no mark.
    InstrumentBank bank;
    EXPECT_FALSE(instrumentListPicture({1, 5, false, false, 2}, bank).lines[0].silent);
}

TEST(InstrumentList, NamesAreShownAsTheirBytes) {
    InstrumentBank bank;
    std::string name;
    // The bytes run from 0xc0 to 0xdf. Turned into UTF-8 each would take two bytes, 64 in all, so
    // equality shows that the name is passed on unconverted. The view converts it later, if at
    // all.
    for (int i = 0; i < 32; ++i) name += char(0xc0 + i);  // "ÀÁÂ..." in Windows-1252
    bank.instrumentNames[3] = name;
    const InstrumentListPicture v = instrumentListPicture({3, 5, false, false, 2}, bank);
    EXPECT_EQ(v.lines[5].name.str(), name);
    EXPECT_EQ(v.lines[4].name.str(), "");
}

// ---------------------------------------------------------------- mode panel

TEST(CuePanel, ModesChangeOnlyTheHeadingLabelAndScrollBar) {
    // The headings are C strings, so STREQ compares their text; EXPECT_EQ would compare the
    // pointers. The padding in them counts.
    EXPECT_STREQ(cuePanelLook(0).heading, "         Cue List     ");
    EXPECT_TRUE(cuePanelLook(0).scrollBarEnabled);
    EXPECT_FALSE(cuePanelLook(0).getLengthLabel);
    EXPECT_STREQ(cuePanelLook(1).heading, "Envelope Length");
    EXPECT_TRUE(cuePanelLook(1).getLengthLabel);
    EXPECT_FALSE(cuePanelLook(1).scrollBarEnabled);
    EXPECT_STREQ(cuePanelLook(2).heading, "          Sample     ");
    EXPECT_FALSE(cuePanelLook(2).scrollBarEnabled);
    EXPECT_FALSE(cuePanelLook(2).buttonEnabled[1]);  // "Envelope Length" cannot be chosen
}

// ---------------------------------------------------------------- meters and analyzer

std::array<uint8_t, 16> silentRegisters() {
    std::array<uint8_t, 16> r{};
    // Register 7 is the chip's mixer, where a set bit switches a tone or noise off. Zero in the
    // other registers also leaves the three volumes at 0. Tests clear single bits again to let a
    // channel through.
    r[7] = 0xff;
    return r;
}

TEST(SpectrumAnalyzer, ATone) {
    SpectrumModel a;
    auto reg = silentRegisters();
    // The period is split over two registers: 284 is 1 * 256 + 28. Clearing bit 0 of register 7
    // then lets channel A's tone through.
    reg[0] = 284 & 255;
    reg[1] = 284 >> 8;
    reg[8] = 15;
    reg[7] = 0xfe;
    a.tick(reg);
    // One tone is spread over two neighbouring bands, here 54 and 43. The overtones are the odd
    // ones of a square wave: 284 / 3 = 94, 284 / 5 = 56 and 284 / 7 = 40, each shorter period
    // lying in higher bands.
    EXPECT_EQ(a.bands()[9], 54);
    EXPECT_EQ(a.bands()[8], 43);
    EXPECT_EQ(a.shown()[9], 54);
    // The harmonics: 94 (bands 13, 12), 56 (14, 13), 40 (15, 14).
    for (int b : {12, 13, 14, 15}) EXPECT_GT(a.bands()[size_t(b)], 0) << b;
    for (int b : {1, 2, 3, 4, 5, 6, 7, 10, 11, 16, 22, 23}) EXPECT_EQ(a.bands()[size_t(b)], 0) << b;
}

TEST(SpectrumAnalyzer, TheEnvelope) {
    struct Case {
        uint8_t shape;
        int band, value, lowerBand, lowerValue;
    };
    // Envelope period 10 on one channel: 160 (shapes 8, 12) or 320 (10, 14).
    const Case cases[] = {{8, 11, 48, 10, 49}, {12, 11, 48, 10, 49}, {10, 9, 48, 8, 49}, {14, 9, 48, 8, 49}};
    // Bit 4 of a volume register, the value 16, hands the channel to the envelope. Shapes 10 and
    // 14 rise and fall in turn, so their period is twice as long and they land two bands lower
    // than shapes 8 and 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shape));
        SpectrumModel a;
        auto reg = silentRegisters();
        reg[9] = 16;
        reg[11] = 10;
        reg[13] = c.shape;
        a.tick(reg);
        EXPECT_EQ(a.bands()[size_t(c.band)], c.value);
        EXPECT_EQ(a.bands()[size_t(c.lowerBand)], c.lowerValue);
    }
    // These shapes run once and then hold, so there is no repeating wave and no band may light up.
    for (uint8_t shape : {uint8_t(9), uint8_t(11), uint8_t(0)}) {
        SpectrumModel a;
        auto reg = silentRegisters();
        reg[9] = 16;
        reg[11] = 10;
        reg[13] = shape;
        a.tick(reg);
        for (int b = 1; b <= 23; ++b) EXPECT_EQ(a.bands()[size_t(b)], 0) << int(shape) << " " << b;
    }
    // Two channels on the envelope weigh twice.
    SpectrumModel a;
    auto reg = silentRegisters();
    reg[8] = reg[10] = 31;
    reg[11] = 10;
    reg[13] = 8;
    a.tick(reg);
    // One channel's 48 above is 52 * 120 / 128 cut to a whole number. Two channels double the
    // weight first and divide after, which gives 97 and not 96.
    EXPECT_EQ(a.bands()[11], (104 * 120) / 128);
}

TEST(SpectrumAnalyzer, PeriodZeroAndDisabledTone) {
    SpectrumModel a;
    auto reg = silentRegisters();
    reg[8] = 15;
    reg[7] = 0xfe;
    a.tick(reg);
    // With period 0 the tone and its three overtones fall into the two top bands together. Their
    // shares shrink as 1, 1/2, 1/3 and 1/4, each cut to a whole number: 60, 30, 20, 15 in band 23
    // and 19, 9, 6, 4 in band 22.
    EXPECT_EQ(a.bands()[23], 60 + 30 + 20 + 15);
    EXPECT_EQ(a.bands()[22], 19 + 9 + 6 + 4);
    for (int b = 1; b <= 21; ++b) EXPECT_EQ(a.bands()[size_t(b)], 0) << b;

    SpectrumModel off;
    reg[0] = 100;
    // Channel A still has volume 15, so only its mixer bit can keep it out. B and C are enabled by
    // this value, but their volumes are 0.
    reg[7] = 0x01;  // channel A's tone disabled
    off.tick(reg);
    for (int b = 1; b <= 23; ++b) EXPECT_EQ(off.bands()[size_t(b)], 0) << b;
}

TEST(SpectrumAnalyzer, PeaksAreCappedAndFallEightATick) {
    SpectrumModel a;
    auto loud = silentRegisters();
    loud[7] = 0xf8;
    for (int ch = 0; ch < 3; ++ch) {
        loud[size_t(2 * ch)] = 284 & 255;
        loud[size_t(2 * ch + 1)] = 284 >> 8;
        loud[size_t(8 + ch)] = 15;
    }
    // Three equal tones add up to 3 * 54 = 162 in band 9, and the shown peak is cut to 64. The
    // fall below starts from the 64, not from the sum.
    EXPECT_EQ(a.tick(loud)[9], 64);
    EXPECT_EQ(a.tick(loud)[9], 64);  // a held note keeps its bar
    // From 64 the bar needs eight silent ticks to reach 0. The ninth value shows that it stops
    // there and does not go negative.
    const std::array<int, 9> falling{56, 48, 40, 32, 24, 16, 8, 0, 0};
    for (int expected : falling) EXPECT_EQ(a.tick(silentRegisters())[9], expected);
}

TEST(SpectrumAnalyzer, EveryRegisterFF) {
    SpectrumModel a;
    std::array<uint8_t, 16> reg;
    reg.fill(0xff);
    const auto& shown = a.tick(reg);
    // Bands count from 1, so element 0 is left out. With each register at its largest value the
    // shown peaks must stay within the range the bars can draw.
    for (int b = 1; b <= spectrumBandCount; ++b) {
        EXPECT_GE(shown[size_t(b)], 0);
        EXPECT_LE(shown[size_t(b)], spectrumPeakLimit);
    }
    EXPECT_EQ(channelMeters(reg), (std::array<int, 3>{15, 15, 15}));
}

TEST(SpectrumAnalyzer, BarRectangles) {
    const SpectrumBar bar = spectrumBar(1, 10);
    EXPECT_EQ(bar.left, 12);
    EXPECT_EQ(bar.right, 19);
    EXPECT_EQ(bar.clearTop, 20);
    // The value is taken up from the bottom edge: 101 - 1 - 10 = 90. The highest shown peak, 64,
    // would by the same sum start at 36, still below clearTop.
    EXPECT_EQ(bar.barTop, 101 - 1 - 10);
    EXPECT_EQ(bar.bottom, 101);
}

TEST(ChannelMeters, VolumesAndTheEnvelope) {
    std::array<uint8_t, 16> reg{};
    reg[8] = 31;
    reg[9] = 7;
    reg[10] = 16;
    // A set bit 4 counts as full volume whatever the low bits hold. The 16 on channel C is the
    // telling case: masking off the low four bits would give 0 there, but 15 for the 31 on channel
    // A either way.
    EXPECT_EQ(channelMeters(reg), (std::array<int, 3>{15, 7, 15}));
}

}  // namespace
}  // namespace ym
