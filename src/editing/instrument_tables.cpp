/*
 * Turns mouse positions into grid cells, fader columns and nudges, computes new wave steps, and
 * reads records back as curves, hover labels and fader texts. Nothing is kept between calls:
 * setAmpTableLength and drawWavePoint change the object passed in, the rest return values. The end
 * mark found by lengthOf decides how much of a table the curve and the faders show. Grid levels
 * count down from the top while wave steps count up, so drawing and display both convert with 15 -
 * level.
 */
#include "editing/instrument_tables.h"

#include <algorithm>

namespace ym {

namespace {

// The cast compares the raw byte, so the mark is found whether the table's elements are signed or
// not. A mark in step 0 gives length 0.
template <class Table>
int lengthOf(const Table& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (uint8_t(table[i]) == tableEndMarker) return int(i);
    return int(table.size());
}

uint8_t inv(uint8_t level) { return uint8_t(15 - level); }

}  // namespace

// ---------------------------------------------------------------- tables

int ampTableLength(const InstrumentRecord& r) { return lengthOf(r.ampTable); }
int vibTableLength(const InstrumentRecord& r) { return lengthOf(r.vibTable); }
int arpTableLength(const InstrumentRecord& r) { return lengthOf(r.arpTable); }

void setAmpTableLength(InstrumentRecord& r, int length) {
    const int n = std::clamp(length, 1, 16);
    // Must run before the new mark is written, since it measures the old length by the old mark
    // and clears that mark. Going from 5 to 8, steps 5..15 become 0 and the mark then lands on 8.
    for (int i = ampTableLength(r); i < 16; ++i) r.ampTable[size_t(i)] = 0;
    if (n < 16) {
        r.ampTable[size_t(n)] = tableEndMarker;
        // Matters when shortening: from 8 to 5, steps 6 and 7 still hold old values here.
        for (int i = n + 1; i < 16; ++i) r.ampTable[size_t(i)] = 0;
    }
}

// ---------------------------------------------------------------- the grid

std::optional<GridPoint> gridPointAt(int x, int y) {
    // Negative x needs its own test: division truncates towards zero, so -5 / 11 would pass as
    // column 0.
    if (x < 0 || y < gridFirstRow || y > gridLastRow) return std::nullopt;
    const int column = x / gridColumnWidth;
    if (column > 15) return std::nullopt;
    // The last pixel rows would give 16: the grid has 16 levels.
    return GridPoint{column, std::min((y + 2) / gridLevelHeight - 1, 15)};
}

FixedText<24> ampPanelTitle(AmpPanelMode mode) {
    return FixedText<24>(mode == AmpPanelMode::wave ? " Synth Wave " : " Amp Modulation ").padTo(21);
}

std::optional<int> editableWaveSlot(const InstrumentRecord& r) {
    if (r.instType == instTypeStandard || r.waveNumber >= synthWaveSlots) return std::nullopt;
    return int(r.waveNumber);
}

int soundingWaveSlot(const InstrumentRecord& r) { return InstrumentBank::clampWaveSlot(r.waveNumber); }

void drawWavePoint(WaveSteps& wave, GridPoint p, WaveMirror mirror) {
    const size_t c = size_t(p.column), mirrored = size_t(15 - p.column);
    wave[c] = uint8_t(15 - p.level);
    if (mirror == WaveMirror::x) wave[mirrored] = uint8_t(15 - p.level);
    // The mirrored step is 15 minus the drawn one. Column 3, level 2 sets step 3 to 13, and step
    // 12 to 13 with x or to 2 with xy.
    if (mirror == WaveMirror::xy) wave[mirrored] = uint8_t(p.level);
}

// ---------------------------------------------------------------- generators

int mergeLevel(int g, int o) {
    // For g = 14, o = 10 this is 13 * 5 + 225 = 290, so q = 9, r = 20 and the result rounds up to
    // 10.
    const int n = (2 * (g & 15) - 15) * (2 * (o & 15) - 15) + 225;  // even, 0..450
    const int q = n / 30, r = n % 30;
    return r > 15 ? q + 1 : q;  // r is even: never exactly half
}

WaveSteps generateWave(WaveGenerator kind, const WaveSteps& old, bool merge, bool invert) {
    WaveSteps w{};
    auto o = [&](int i) { return uint8_t(old[size_t(i)] & 15); };
    auto m = [&](int g, int i) { return uint8_t(mergeLevel(g, o(i))); };
    for (int i = 0; i < 16; ++i) {
        uint8_t v = 0;
        switch (kind) {
        case WaveGenerator::sine:
            if (!merge)
                v = invert ? invertedSineLevels[size_t(i)] : sineLevels[size_t(i)];
            else
                v = invert ? inv(m(sineLevels[size_t(i)], i)) : m(sineLevels[size_t(i)], i);
            break;
        case WaveGenerator::square: {
            const bool firstHalf = i < 8;
            // Merging needs no mergeLevel here: a level of 15 would return the old step and 0 its
            // inverse, so one half is kept and the other flipped.
            if (!merge)
                v = (firstHalf != invert) ? 15 : 0;
            else
                v = invert ? inv(firstHalf ? o(i) : inv(o(i))) : (firstHalf ? o(i) : inv(o(i)));
            break;
        }
        case WaveGenerator::ramp: {
            const uint8_t g = uint8_t(invert ? i : 15 - i);
            v = merge ? m(g, i) : g;
            break;
        }
        case WaveGenerator::triangle: {
            // Runs 15, 13 .. 1 in each half; the half that takes inv(g) runs 0, 2 .. 14 instead.
            const uint8_t g = uint8_t(15 - 2 * (i % 8));
            const bool firstHalf = i < 8;
            const uint8_t shape = (firstHalf != invert) ? g : inv(g);
            v = merge ? m(shape, i) : shape;
            break;
        }
        }
        w[size_t(i)] = v;
    }
    return w;
}

WaveSteps scrollWave(const WaveSteps& wave, int direction) {
    WaveSteps w{};
    // Adding 15 steps back by one modulo 16 without a negative index. A direction of 0 rotates
    // towards the end too.
    for (int i = 0; i < 16; ++i) w[size_t(i)] = wave[size_t((i + (direction < 0 ? 1 : 15)) % 16)];
    return w;
}

// ---------------------------------------------------------------- grid display

TableCurve tableCurve(const InstrumentRecord& r, const WaveSteps& wave, AmpPanelMode mode) {
    TableCurve c;
    if (buzzerIsOn(r)) {
        c.dim = true;
        return c;
    }
    if (mode == AmpPanelMode::wave) {
        for (size_t i = 0; i < 16; ++i) c.levels[i] = 15 - (wave[i] & 15);
        c.dim = r.instType != instTypeSynth || r.waveNumber >= synthWaveSlots;
        return c;
    }
    c.length = ampTableLength(r);
    c.endMark = c.length < 16;
    // Table values are used as rows directly, unlike wave steps, so 0 lies at the top; values
    // above 15 stay on the bottom row.
    for (int i = 0; i < c.length; ++i) c.levels[size_t(i)] = std::min<int>(r.ampTable[size_t(i)], 15);
    return c;
}

GridHover gridHover(const InstrumentRecord& r, int x, int y) {
    GridHover h;
    if (buzzerIsOn(r) || x <= 4 || x >= 175 || y <= 2 || y >= 65) return h;
    const int level = std::clamp((y + 2) / gridLevelHeight - 1, 0, 15);
    const int value = 15 - level;
    h.shown = true;
    h.text = FixedText<4>().appendNumber(value);
    // The label sits right of the mouse in the left part of the grid and left of it from x = 53
    // on, shifted further for two digits.
    h.x = x < 53 ? x + 10 : x - (value < 10 ? 16 : 22);
    h.y = std::clamp(y, 4, 50);
    return h;
}

// ---------------------------------------------------------------- vibrato and arpeggio faders

ModTableShape modTableShape(ModTableMode mode) {
    if (mode == ModTableMode::arpeggio) return {8, 56, uint8_t(offsetof(InstrumentRecord, arpTable))};
    // A limit of 127 keeps -128 out of the values, which is how the end mark's byte reads when
    // signed.
    return {16, 127, uint8_t(offsetof(InstrumentRecord, vibTable))};
}

int modTableLength(const InstrumentRecord& r, ModTableMode mode) {
    return mode == ModTableMode::arpeggio ? arpTableLength(r) : vibTableLength(r);
}

int modTableValue(const InstrumentRecord& r, ModTableMode mode, int column) {
    // Reads the byte as signed, so 0xF4 gives -12. The column is not checked: callers keep it
    // within the table.
    return int8_t(r.bytes()[modTableShape(mode).offset + column]);
}

std::optional<InstrumentControl> modControl(ModTableMode mode, ModField field) {
    using C = InstrumentControl;
    const bool vib = mode == ModTableMode::vibrato;
    switch (field) {
    case ModField::delay: return vib ? C::vibDelay : C::arpDelay;
    case ModField::times: return vib ? C::vibTimes : C::arpTimes;
    case ModField::speed: return vib ? C::vibSpeed : C::arpSpeed;
    case ModField::s2Delay: return vib ? C::vibS2Delay : C::arpS2Delay;
    case ModField::s2Count: return vib ? C::vibS2Count : C::arpS2Count;
    case ModField::s2Interval: return vib ? C::vibS2Interval : C::arpS2Interval;
    case ModField::s2SpeedAdd: return vib ? C::vibS2SpeedAdd : C::arpS2SpeedAdd;
    // The explicit optional gives both branches a common type, which a control and nullopt lack.
    case ModField::depthAdd: return vib ? std::optional<C>(C::vibS2DepthAdd) : std::nullopt;
    case ModField::target: return vib ? C::vibTarget : C::arpTarget;
    case ModField::option: return vib ? C::vibWaveInvert : C::arpBuzzerRestart;
    }
    return std::nullopt;
}

int faderColumnAt(int x) {
    // Left of the first fader is no column (a drag off the panel's left edge included).
    if (x < 9) return -1;
    // No upper bound is applied, so x = 361 gives column 16; callers compare with the table's
    // size.
    return (x - 9) / faderPitch;
}

// Rows 32..44 give no nudge, slightly more than the jog zone, so 32, 33, 43 and 44 do neither.
int faderClickDelta(int y) { return y < 32 ? 1 : (y > 44 ? -1 : 0); }
bool faderInJogZone(int y) { return y >= 34 && y <= 42; }
bool faderRowValid(int y) { return y >= 6 && y <= 65; }

JogStep jogStepAt(int jogY, int interval) {
    const int d = std::clamp(jogY, 7, 67);
    // The distance past a dead zone around the resting knob: rows 30..43 give a below 1 and no
    // step.
    const int a = d < knobRest ? 30 - d : d - 43;
    if (a < 1) return {0, interval};
    // Every three pixels of distance take one off the interval: y = 20 gives a = 10 and {1, 4}, y
    // = 60 gives a = 17 and {-1, 2}.
    return {d < knobRest ? 1 : -1, 7 - ((a / 3) % 8)};
}

ModPanelTexts modPanelTexts(ModTableMode mode) {
    if (mode == ModTableMode::arpeggio)
        return {"    Arpeggio    ", "        Add To Speed            ", "Restart Buzzer Decay :                     ",
                false};
    return {"      Vibrato   ", "Add To Speed and Depth", "                        Vibrato S2      ", true};
}

FaderColumnLook faderColumnLook(const InstrumentRecord& r, ModTableMode mode, int column) {
    const ModTableShape shape = modTableShape(mode);
    const int shown = std::min(modTableLength(r, mode), shape.size);
    FaderColumnLook v;
    // Guards modTableValue against column -1 from faderColumnAt and keeps the end mark and
    // whatever follows it from being shown as values.
    if (column >= 0 && column < shown) {
        v.bright = true;
        v.text.appendNumber(modTableValue(r, mode, column));
    } else {
        v.text.appendNumber(0);
    }
    return v;
}

}  // namespace ym
