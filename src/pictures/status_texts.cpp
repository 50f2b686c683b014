/*
 * Builds one-line descriptions of instrument controls and score effects. controlStatusText takes
 * its wording from the control's binding, then adds the stored number where it differs and a note
 * when the control is not in use. effectStatusText joins the effect as the score view prints it
 * with a sentence from effectMeaning, which also reads the instrument record to say why an effect
 * does nothing. instrumentInForce finds the number of the instrument a cell plays with; getting
 * the record for it is up to the caller.
 */
#include "pictures/status_texts.h"

#include <algorithm>
#include <string_view>

#include "pictures/score_lines.h"

namespace ym {

namespace {

// The result is a view into s, so the text must outlive it; controlStatusText copies it within the
// same expression. Colons are removed only from the front: " : 12 " gives "12".
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == ':')) s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string signedNumber(int v) { return (v > 0 ? "+" : "") + std::to_string(v); }

// The wave pitch sounds only on a wave or through the buzzer.
bool hasSecondPitch(const InstrumentRecord& r) { return r.instType != instTypeStandard || r.buzzerOn != 0; }

// Target 2 moves only the wave or buzzer pitch: silent on a plain tone.
std::string secondPitchOnly(const char* what, int target, const InstrumentRecord& r) {
    // An empty result means there is nothing to report, so callers append it without a test.
    if (target == 2 && !hasSecondPitch(r))
        return std::string(" - does nothing: the instrument's ") + what +
               " target is S2 (wave or buzzer only) and it plays neither";
    return {};
}

const char* const buzzerVolume = " - does nothing: the instrument's volume comes from the buzzer";

// The names follow the order of the flags in the row's text. Tempo and slide together give "clears
// the tempo (back to the score's), the volume slide".
std::string clearText(const ScoreCell& cell) {
    std::string what;
    auto add = [&what](bool set, const char* name) {
        if (!set) return;
        if (!what.empty()) what += ", ";
        what += name;
    };
    add(cell.param1 & effectClearTempoBit, "the tempo (back to the score's)");
    add(cell.param1 & effectClearArpeggioBit, "effect A's arpeggio");
    add(cell.param2 & effectClearFineTuneBit, "effect F's fine tunes");
    add(cell.param2 & effectClearSlideBit, "the volume slide");
    if (what.empty()) return "clears nothing (no flag set: T, A, F, S)";
    return "clears " + what;
}

// where is empty for a slide on one channel, which also picks the wording of the buzzer note.
// param1 = 2 with param2 = 0xF0 reads "from level 15 to 0, one level every 3 frames".
std::string slideText(const ScoreCell& cell, const InstrumentRecord& r, const char* where) {
    std::string t = std::string("volume slide") + where + " from level " + std::to_string(cell.param2 >> 4) + " to " +
                    std::to_string(cell.param2 & 15) + ", one level every " +
                    (cell.param1 == 0 ? std::string("frame") : std::to_string(cell.param1 + 1) + " frames");
    // "M" slides the other channels too: only this one's instrument is known here.
    if (r.buzzerOn) t += *where ? " - does nothing on this channel: its instrument's volume comes from the buzzer"
                                : buzzerVolume;
    return t;
}

std::string effectMeaning(const ScoreCell& cell, const InstrumentRecord& r) {
    const int p1 = cell.param1, p2 = cell.param2;
    // Switches on the whole byte: an effect with high bits set ends in default, even when the row
    // shows a command letter for its low four bits.
    switch (cell.effect) {
    case effectNone:
        return (p1 || p2) ? "no effect (its parameters are ignored)" : "no effect";
    case effectTempo:
        // The stored tempo is one less than the row's length in frames, which is also how
        // scoreFrames counts it.
        return "tempo: a row lasts " + std::to_string(p2 + 1) + (p2 == 0 ? " frame" : " frames") + " from here";
    case effectVolume: {
        std::string t = "volume: attenuation " + std::to_string(p2 & 15) + " (0 full .. 15 silent)";
        if (r.buzzerOn) t += buzzerVolume;
        return t;
    }
    case effectPortaUp:
    case effectPortaDown: {
        const bool up = cell.effect == effectPortaUp;
        if (p2 == 0) return std::string("portamento ") + (up ? "up" : "down") + ": does nothing (0 semitones)";
        return std::string("portamento ") + (up ? "up " : "down ") + std::to_string(p2) +
               " semitones: the pitch glides there at speed " + std::to_string(p1);
    }
    case effectArpeggio: {
        // p1 alone decides: 0 ends the arpeggio whatever p2 holds.
        if (p1 == 0) return "arpeggio off: ends effect A's arpeggio";
        // The parameters are read as signed bytes, so 0xFC shows as -4. A p2 of 0 is left out of
        // the text.
        std::string t = "arpeggio: the note, " + signedNumber(int8_t(p1));
        if (p2) t += ", " + signedNumber(int8_t(p2));
        t += " semitones in turn, as the instrument's arpeggio Times and Speed say";
        // Returns before the target check, so only one reason is given.
        if (r.arpTimes == 0) return t + " - does nothing: the instrument's arpeggio Times is 0";
        return t + secondPitchOnly("arpeggio", r.modTargets >> 4, r);
    }
    case effectFineTune: {
        // The sign is turned round: 5 shows as -5 and 0xFB as +5. Negating as int lets -128 become
        // +128.
        std::string t = "fine tune: wave/buzzer pitch " + signedNumber(-int8_t(p1)) + ", tone pitch " +
                        signedNumber(-int8_t(p2)) + " (1/21 semitones)";
        if (p1 != 0 && r.instType == instTypeStandard)
            t += " - the wave part does nothing: the instrument plays no wave";
        return t;
    }
    case effectVolumeSlide: return slideText(cell, r, "");
    case effectVolumeSlideAll: return slideText(cell, r, " on A, B and C");
    case effectClear: return clearText(cell);
    case effectVibrato: {
        // The high nibble switches and the low one is the depth, so 0x03 still means off.
        if ((p1 >> 4) == 0) return "vibrato off";
        std::string t = "vibrato on: depth factor " + std::to_string(p1 & 15) + ", speed " + std::to_string(p2) +
                        ", with the instrument's vibrato table";
        if (uint8_t(r.vibTable[0]) == tableEndMarker)
            return t + " - does nothing: the instrument's vibrato table is empty";
        return t + secondPitchOnly("vibrato", r.modTargets & 15, r);
    }
    default: return "no effect (" + std::to_string(cell.effect) + " is not a command)";
    }
}

}  // namespace

std::string controlStatusText(const InstrumentRecord& r, InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    std::string t = b.stepName;
    t += ": ";
    const int stored = fieldValue(r, b);
    std::string shown;
    // ON and OFF never equal a number's text, so these toggles show the stored value as well.
    if (b.kind == ControlKind::toggle && (b.text == TextForm::none || b.text == TextForm::onOff))
        shown = toggleIsOn(r, b) ? "ON" : "OFF";
    else
        shown = std::string(trimmed(valueText(r, b).view()));
    if (shown.empty()) shown = std::to_string(stored);
    t += shown;
    if (shown != std::to_string(stored)) t += " (stored " + std::to_string(stored) + ")";
    t += " - ";
    t += b.meaning;
    // The type check comes first, so at most one of the two notes appears.
    if (!controlApplies(r, b)) t += " (not used by this instrument type)";
    else if (b.heldByBuzzer && buzzerIsOn(r)) t += " (not used while the buzzer is on)";
    return t;
}

std::string effectStatusText(const ScoreCell& cell, const InstrumentRecord& r) {
    return scoreEffectText(cell, ScoreViewLayout::zeros) + " " + effectMeaning(cell, r);
}

int instrumentInForce(const ScoreContent& score, uint32_t row, int channel) {
    // r starts one above the row and is lowered in the condition, so row 2 visits 2, 1 and 0, and
    // the unsigned counter never enters the body wrapped. Clamping before the + 1 keeps a huge row
    // from overflowing and from reading past the last row.
    for (uint32_t r = std::min<uint32_t>(row, maxScoreRows - 1) + 1; r-- > 0;) {
        const int n = score.cell(r, channel).instrument;
        if (n != 0) return n;
    }
    return 0;
}

}  // namespace ym
