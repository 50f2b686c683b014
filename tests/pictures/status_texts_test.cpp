// The status line's texts: what each effect letter does with its parameters,
// and why an instrument leaves it silent; what each instrument control is,
// its stored value and what it means.
#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <set>
#include <string>

#include "pictures/score_lines.h"
#include "pictures/status_texts.h"

namespace ym {
namespace {

using C = InstrumentControl;

// A lead that sounds: tone on, full volume, arpeggio and vibrato tables in use.
InstrumentRecord lead() {
    // Fields not set below stay zero, so the lead has the buzzer off, modTargets 0 and instType 0.
    // The cases rely on this when they switch on a single field.
    InstrumentRecord r{};
    r.toneOn = 1;
    r.instVolume = 15;
    // Any non-zero count lets effect A sound; a silencer sets it back to 0 to get the "Times is 0"
    // reason.
    r.arpTimes = 10;
    // The fill comes first so that the table reads 3, -3, end marker. Filling after the two writes
    // would leave the table empty, which is the very state that silences effect W.
    r.vibTable.fill(int8_t(tableEndMarker));
    r.vibTable[0] = 3;
    r.vibTable[1] = -3;
    return r;
}
// The change is applied to a fresh lead, so a silencer differs from the sounding instrument only
// in what the lambda sets, and the reason in the text can come from nothing else.
InstrumentRecord with(std::function<void(InstrumentRecord&)> change) {
    InstrumentRecord r = lead();
    change(r);
    return r;
}

constexpr const char* nothing = "";

TEST(EffectStatusText, EveryLetterSaysWhatItDoesAndWhyAnInstrumentSilencesIt) {
    struct Case {
        // The third value is the effect code and the last two are its parameter bytes, which the
        // text shows in hex: 2 and 12 after effectPortaUp read "U020C".
        ScoreCell cell;
        std::string text;          // on the sounding lead
        InstrumentRecord silencer;  // an instrument that leaves it without a sound (or the lead)
        const char* why;           // what the text adds for it (nothing: the same text)
        // Rows that leave this out get the plain lead. The wave half of "F" overrides it with
        // instType 1, because the lead plays no wave and would itself draw the added reason.
        InstrumentRecord sounding = lead();
    };
    // This one serves most rows: it must add a reason to the volume effects, and must leave
    // letters such as tempo and portamento unchanged.
    const InstrumentRecord buzzer = with([](InstrumentRecord& r) { r.buzzerOn = 1; });
    // The expected texts pin how parameters are decoded. Durations are stored one less than they
    // last: T with 5 gives 6 frames a row, S with 2 gives a level every 3 frames. Arpeggio offsets
    // are signed bytes, so 0xf4 is 244 - 256 = -12. Fine tunes are shown negated: 0xff is -1 and
    // reads +1. For V only the low digit counts, so 0x23 is attenuation 3. For W the high digit
    // switches vibrato on and the low one is the depth factor, so 0x12 is on with depth 2 and 0x05
    // is off.
    const Case cases[] = {
        {{0, 0, effectNone, 0, 0}, "-0000 no effect", buzzer, nothing},
        {{0, 0, effectNone, 4, 7}, "-0407 no effect (its parameters are ignored)", buzzer, nothing},
        {{0, 0, effectTempo, 0, 5}, "T0005 tempo: a row lasts 6 frames from here", buzzer, nothing},
        {{0, 0, effectTempo, 0, 0}, "T0000 tempo: a row lasts 1 frame from here", buzzer, nothing},
        {{0, 0, effectVolume, 0, 0x23}, "V0023 volume: attenuation 3 (0 full .. 15 silent)", buzzer,
         " - does nothing: the instrument's volume comes from the buzzer"},
        {{0, 0, effectPortaUp, 2, 12}, "U020C portamento up 12 semitones: the pitch glides there at speed 2", buzzer,
         nothing},
        {{0, 0, effectPortaDown, 1, 3}, "D0103 portamento down 3 semitones: the pitch glides there at speed 1", buzzer,
         nothing},
        {{0, 0, effectPortaUp, 5, 0}, "U0500 portamento up: does nothing (0 semitones)", buzzer, nothing},
        {{0, 0, effectArpeggio, 4, 7},
         "A0407 arpeggio: the note, +4, +7 semitones in turn, as the instrument's arpeggio Times and Speed say",
         with([](InstrumentRecord& r) { r.arpTimes = 0; }), " - does nothing: the instrument's arpeggio Times is 0"},
        {{0, 0, effectArpeggio, 0xf4, 0},
         "AF400 arpeggio: the note, -12 semitones in turn, as the instrument's arpeggio Times and Speed say",
         with([](InstrumentRecord& r) { r.modTargets = 0x20; }),
         " - does nothing: the instrument's arpeggio target is S2 (wave or buzzer only) and it plays neither"},
        {{0, 0, effectArpeggio, 0, 7}, "A0007 arpeggio off: ends effect A's arpeggio",
         with([](InstrumentRecord& r) { r.arpTimes = 0; }), nothing},
        {{0, 0, effectFineTune, 0, 2}, "F0002 fine tune: wave/buzzer pitch 0, tone pitch -2 (1/21 semitones)", buzzer,
         nothing},
        // The wave half of "F" needs a wave: a synth sound takes it, a standard instrument does not.
        {{0, 0, effectFineTune, 0xff, 1}, "FFF01 fine tune: wave/buzzer pitch +1, tone pitch -1 (1/21 semitones)",
         buzzer, " - the wave part does nothing: the instrument plays no wave",
         with([](InstrumentRecord& r) { r.instType = 1; })},
        {{0, 0, effectVolumeSlide, 2, 0xf0}, "S02F0 volume slide from level 15 to 0, one level every 3 frames", buzzer,
         " - does nothing: the instrument's volume comes from the buzzer"},
        {{0, 0, effectVolumeSlideAll, 0, 0x0f},
         "M000F volume slide on A, B and C from level 0 to 15, one level every frame", buzzer,
         " - does nothing on this channel: its instrument's volume comes from the buzzer"},
        {{0, 0, effectClear, 0x11, 0x11},
         "CTAFS clears the tempo (back to the score's), effect A's arpeggio, effect F's fine tunes, the volume slide",
         buzzer, nothing},
        {{0, 0, effectClear, 0x01, 0}, "C0A00 clears effect A's arpeggio", buzzer, nothing},
        {{0, 0, effectClear, 0, 0}, "C0000 clears nothing (no flag set: T, A, F, S)", buzzer, nothing},
        {{0, 0, effectVibrato, 0x12, 4},
         "W1204 vibrato on: depth factor 2, speed 4, with the instrument's vibrato table",
         with([](InstrumentRecord& r) { r.vibTable.fill(int8_t(tableEndMarker)); }),
         " - does nothing: the instrument's vibrato table is empty"},
        {{0, 0, effectVibrato, 0x10, 1},
         "W1001 vibrato on: depth factor 0, speed 1, with the instrument's vibrato table",
         with([](InstrumentRecord& r) { r.modTargets = 0x02; }),
         " - does nothing: the instrument's vibrato target is S2 (wave or buzzer only) and it plays neither"},
        {{0, 0, effectVibrato, 0x05, 9}, "W0509 vibrato off",
         with([](InstrumentRecord& r) { r.vibTable.fill(int8_t(tableEndMarker)); }), nothing},
        {{0, 0, effectCount, 1, 2}, "?0102 no effect (11 is not a command)", buzzer, nothing},
    };
    // Collects the effect codes the table covers, for the completeness check after the loop.
    std::set<int> letters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        letters.insert(c.cell.effect);
        EXPECT_EQ(effectStatusText(c.cell, c.sounding), c.text);
        // The silencer may only append its reason; the description before it has to stay the same
        // as for the sounding instrument.
        EXPECT_EQ(effectStatusText(c.cell, c.silencer), c.text + c.why);
        // The text starts with the effect exactly as the score's row shows it.
        EXPECT_EQ(effectStatusText(c.cell, lead()).substr(0, 5), scoreEffectText(c.cell, ScoreViewLayout::zeros));
    }
    // The bound is inclusive because effectCount itself, the first code past the real commands,
    // needs a row too: the "?" text. An effect added without a case fails here.
    for (int code = 0; code <= effectCount; ++code) EXPECT_TRUE(letters.count(code)) << "effect " << code;

}

TEST(EffectStatusText, TheInstrumentInForceIsTheLastOneAboveOnTheChannel) {
    // Cells are addressed by row, then channel. Cells left alone hold instrument 0, which means no
    // change and not an instrument of its own.
    ScoreContent score;
    score.cell(2, 1).instrument = 7;
    score.cell(5, 1).instrument = 9;
    // Written on another channel between the two entries of channel 1, so a search that mixed up
    // channels would return 3 instead of 7 for row 4, channel 1.
    score.cell(4, 0).instrument = 3;
    struct Case {
        uint32_t row;
        int channel, expected;
    };
    // Row 2 counts its own cell, row 4 looks back over empty rows to 7, and row 40959 still finds
    // the 9 from row 5. The result is 0 when nothing stands above, as on channel 0 at row 3, or
    // when the channel is empty, as on channel 2.
    const Case cases[] = {{0, 1, 0}, {2, 1, 7}, {4, 1, 7}, {5, 1, 9}, {40959, 1, 9}, {3, 0, 0}, {9, 0, 3}, {9, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(instrumentInForce(score, c.row, c.channel), c.expected) << c.row << "/" << c.channel;
}

TEST(ControlStatusText, NameValueAndMeaningInOneLine) {
    struct Case {
        C control;
        // Runs on an all-zero record, so it sets only the fields the expected text depends on.
        std::function<void(InstrumentRecord&)> setup;
        std::string text;
    };
    const Case cases[] = {
        {C::arpTimes, [](InstrumentRecord&) {},
         "Arpeggio Times: 0 - passes through the arpeggio table; 0 = no arpeggio (also for effect A)"},
        {C::nbendTimes, [](InstrumentRecord& r) { r.nbendTimes = 1; },
         "Noise Bend Times: 1 - noise bend cycles; 0 = no noise bend"},
        // The panel's text shows the fine tune negated; the stored byte follows.
        {C::fineTune, [](InstrumentRecord& r) { r.fineTune = 1; },
         "Fine Tune: -1 (stored 1) - tone pitch raised in 1/21 semitone steps"},
        {C::toneOn, [](InstrumentRecord& r) { r.toneOn = 1; },
         "Tone: ON (stored 1) - tone generator on at the note's start"},
        {C::sustainHold, [](InstrumentRecord&) {},
         "Sustain Hold: OFF (stored 0) - the envelope stays at the sustain level until a release"},
        {C::autoPortRate, [](InstrumentRecord&) {},
         "Auto Port Rate: OFF (stored 0) - every new note glides from the previous one at this speed; OFF = no glide"},
        {C::envAttack, [](InstrumentRecord& r) { r.envAttack = 7; r.buzzerOn = 1; },
         "Attack: 7 - envelope rise per step is Attack + 1 (not used while the buzzer is on)"},
        {C::pulseWidth, [](InstrumentRecord& r) { r.pulseWidth = 3; },
         "Pulse Width: 3 - OFF = the synth wave slot; n = a pulse wave of width n - 1"
         " (not used by this instrument type)"},
        {C::ampS2SpeedAdd, [](InstrumentRecord& r) { r.ampS2SpeedAdd = -5; },
         "Amplitude S2 Rate: -5 - added to the amplitude speed at each change"},
    };
    for (const Case& c : cases) {
        // Starts from zeros and not from the lead. With instType 0 the pulse width is therefore
        // reported as not used by the instrument type, though its value 3 is still shown.
        InstrumentRecord r{};
        c.setup(r);
        EXPECT_EQ(controlStatusText(r, c.control), c.text);
    }
}

TEST(ControlStatusText, EveryControlNamesItselfAndItsMeaning) {
    std::set<std::string> meanings;
    // Walks the binding table itself, so a control added there is checked without a new case here.
    for (const ControlBinding& b : instrumentBindings()) {
        SCOPED_TRACE(b.role);
        // Has to be fatal: the next lines build a std::string from this pointer, which is
        // undefined for null.
        ASSERT_NE(b.meaning, nullptr);
        EXPECT_GT(std::string(b.meaning).size(), 10u);
        meanings.insert(b.meaning);
        // One line that a 1000-pixel status line holds whole.
        for (uint8_t fill : {uint8_t(0), uint8_t(0xff)}) {
            InstrumentRecord r{};
            // Writes every byte of the record, so each control is shown at both fills. With 0xff a
            // signed byte field holds -1 and an unsigned one 255, which also tests the length
            // limit with wider values than 0.
            std::memset(&r, fill, sizeof r);
            const std::string text = controlStatusText(r, b.control);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: the text must open with the control's step name and a colon.
            EXPECT_EQ(text.rfind(std::string(b.stepName) + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(b.meaning), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos);
            // At 150 characters a 1000-pixel line leaves about 6.6 pixels for each.
            EXPECT_LE(text.size(), 150u) << text;
        }
    }
    // The set drops duplicates, so a meaning copied from one binding to another makes it smaller
    // than the table.
    EXPECT_EQ(meanings.size(), instrumentBindings().size()) << "two controls share a meaning";
}

}  // namespace
}  // namespace ym
