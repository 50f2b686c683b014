/*
 * Computes display data from a record, the bank or the sound registers and hands it back by value,
 * leaving the painting to the caller. Controls are looked up through their binding, which decides
 * range, text and whether the record's type uses them; special cases are then laid over that
 * general result. The list picture and the list click share the same line arithmetic and must be
 * changed together. Only SpectrumModel carries state from call to call: its peaks fall with each
 * tick, so the rate of calls sets how fast the bars drop.
 */
#include "pictures/instrument_view.h"

#include <algorithm>

namespace ym {

namespace {

using C = InstrumentControl;

// Limits the type to the last known one, so that the result can index the three-entry title arrays
// whatever byte the record holds.
int typeLayout(const InstrumentRecord& r) { return std::min<int>(r.instType, instTypeSample); }

ValueText zeroText(const ControlBinding& b) {
    return ValueText(b.text == TextForm::box ? " : " : "").appendNumber(0).padTo(b.textWidth);
}

}  // namespace

// ---------------------------------------------------------------- controls

ControlLook controlLook(const InstrumentRecord& r, InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    ControlLook v;
    const bool applies = controlApplies(r, b);
    v.enabled = applies;
    v.dim = !applies;
    v.text = valueText(r, b);
    switch (b.kind) {
    case ControlKind::slider:
        v.sliderMaximum = sliderMaximum(r, b);
        v.position = sliderPosition(r, b);
        break;
    case ControlKind::toggle: v.down = toggleIsOn(r, b); break;
    case ControlKind::choice:
    case ControlKind::cycler: {
        // The radio button of the value; none for a value no button has.
        const int value = fieldValue(r, b);
        v.position = value >= b.minValue && value <= b.maxValue ? value : -1;
        break;
    }
    case ControlKind::stepper: break;
    }

    if (b.heldByBuzzer && buzzerIsOn(r)) {
        // The buzzer holds these: they show 0 and take no input.
        v.enabled = false;
        v.dim = true;
        if (b.kind == ControlKind::slider) {
            // An inverted slider has its value 0 at the far end, so the position is maxValue
            // there.
            v.position = b.map == SliderMap::inverted ? b.maxValue : 0;
            v.text = zeroText(b);
        } else if (b.kind == ControlKind::stepper) {
            v.text = zeroText(b);
        } else if (b.kind == ControlKind::toggle) {
            v.down = false;
        }
        // Leaving here keeps the "N/A" cases below from replacing the zero texts.
        return v;
    }
    switch (control) {
    case C::buzzerOn:
        // A wave instrument with the buzzer on (from a file) shows it and can switch it off.
        if (!applies) {
            // v.down was already read from the record above, so an inapplicable buzzer stays
            // clickable just as long as it is on. Once switched off it turns dim and shows "N/A".
            v.enabled = v.down;
            v.dim = !v.down;
            if (!v.down) v.text = ValueText(": N/A");
        }
        break;
    case C::buzzerLength:
        if (!applies) v.text = ValueText("N/A").padTo(b.textWidth);
        break;
    case C::pulseWidth:
    case C::pwmSpeed:
        if (!applies) v.text = ValueText(": N/A ");
        break;
    case C::waveFineTune:
        if (!applies) v.position = 128;
        break;
    default: break;
    }
    return v;
}

InstrumentTypeLook instrumentTypeLook(const InstrumentRecord& r) {
    static constexpr const char* waveTransposeTitles[3] = {"Buzz Trans", "Synt Trans ", "Sam Trans"};
    static constexpr const char* waveFineTitles[3] = {"     N/A        ", "Synth Fine   ", "Sample Fine "};
    static constexpr const char* waveRestartLabels[3] = {"Buzz Restart", "Synth restart    ", "         N/A        "};
    static constexpr const char* waveLabels[3] = {"Buzzer Wave     ", "Synth Wave      ", "Sampling Wave   "};
    InstrumentTypeLook v;
    const bool known = r.instType <= instTypeSample;
    v.typeText = ValueText("Inst Type : ").append(known ? instrumentTypeTexts[r.instType] : "?");
    v.pressedType = known ? r.instType : -1;
    const int k = typeLayout(r);
    v.waveTransposeTitle = ValueText(waveTransposeTitles[k]);
    v.waveFineTitle = ValueText(waveFineTitles[k]);
    v.waveRestartLabel = ValueText(waveRestartLabels[k]);
    v.waveLabel = ValueText(waveLabels[k]);
    v.pulseLabelsBright = r.instType != instTypeStandard && r.toneOn != 1 && r.toneAfter != 1;
    return v;
}

// ---------------------------------------------------------------- envelope

EnvelopeKey envelopeKey(const InstrumentRecord& r) {
    // Must hold every record field that envelopeCurve reads, including the buzzer switch; a field
    // used there but left out here would change without a repaint.
    return {r.envStart, r.envAttack, r.envDecay, r.envSustain, r.envFlags, r.envRelease, r.buzzerOn};
}

// Builds the line from left to right, with larger attack, decay and release values making their
// segments narrower. Start 0, attack 8, decay 8, sustain 128 and release 8 give (8,67), (40,4),
// (72,35) and (104,67). With the hold flag a level stretch to (113,35) comes before the release,
// which then ends at (145,67), making five points.
EnvelopeCurve envelopeCurve(const InstrumentRecord& r) {
    EnvelopeCurve c;
    c.dim = buzzerIsOn(r);
    // With the buzzer on the volume envelope does not run: all five count as
    // 0 and the hold line goes with them.
    const int s = c.dim ? 0 : r.envStart;
    const int a = c.dim ? 0 : r.envAttack;
    const int d = c.dim ? 0 : r.envDecay;
    const int sustain = c.dim ? 0 : r.envSustain;
    const int rel = c.dim ? 0 : r.envRelease;
    const bool hold = !c.dim && (r.envFlags & 1) != 0;
    int n = 0;
    c.points[size_t(n++)] = {8, 67 - s / 4};
    c.points[size_t(n++)] = {48 - a, 4};
    const int x1 = 88 - a - d;
    const int sustainY = 67 - sustain / 4;
    c.points[size_t(n++)] = {x1, sustainY};
    int x = x1;
    if (hold) {
        x = x1 + 41;
        c.points[size_t(n++)] = {x, sustainY};
    }
    c.points[size_t(n++)] = {x + 40 - rel, 67};
    c.pointCount = n;
    const int values[5] = {s, a, d, sustain, rel};
    for (size_t i = 0; i < 5; ++i) c.values[i] = ValueText().appendNumber(values[i]).padTo(3);
    return c;
}

// ---------------------------------------------------------------- instrument list

int instrumentListLineCount(bool smallView) { return smallView ? 5 : 10; }

// Works from the integer half, so odd values round down: 153 has half 76 and becomes 114, 95 or 76
// at levels 1 to 3. Any other level returns the component unchanged.
uint8_t dimComponent(uint8_t c, int level) {
    const int h = c / 2;
    switch (level) {
    case 1: return uint8_t(h + h / 2);
    case 2: return uint8_t(h + h / 4);
    case 3: return uint8_t(h);
    default: return c;
    }
}

PanelRgb dimPanelColour(PanelRgb c, int level) {
    return {dimComponent(c.red, level), dimComponent(c.green, level), dimComponent(c.blue, level)};
}

InstrumentListPicture instrumentListPicture(const InstrumentListInput& in, const InstrumentBank& bank) {
    static constexpr PanelRgb currentBackground{255, 0, 0}, copyBackground{0, 128, 0}, currentText{255, 255, 0};
    static constexpr PanelRgb oddBackground{14, 14, 14}, oddText{0, 153, 0};
    static constexpr char hex[] = "0123456789ABCDEF";
    InstrumentListPicture v;
    v.lineCount = instrumentListLineCount(in.smallView);
    const int first = in.currentInstrument - in.listLine;
    for (int k = 0; k < v.lineCount; ++k) {
        InstrumentListLine& line = v.lines[size_t(k)];
        const int n = first + k;
        line.y = 6 + instrumentListLinePitch * k;
        line.background = line.nameBackground = panelColours::background;
        line.text = line.nameText = panelColours::bright;
        if (n < 1 || n > instrumentCount) continue;  // a blank line, never dimmed
        line.instrument = n;
        line.current = n == in.currentInstrument;
        if (line.current) {
            line.background = in.copyMode ? copyBackground : currentBackground;
            line.text = currentText;
        } else if ((n - 1) % 2 == 1) {
            // Striping follows the instrument number, not the line, so a slot keeps its shade
            // while the list scrolls. Even numbers get the grey background.
            line.background = oddBackground;
            line.text = oddText;
        }
        line.nameBackground = line.background;
        line.nameText = line.text;
        if (in.copyMode && !line.current) {
            line.nameBackground = dimPanelColour(line.background, in.dimLevel);
            line.nameText = dimPanelColour(line.text, in.dimLevel);
        }
        // One digit per half byte, so 254 reads "FE". The array has no terminating zero, hence the
        // explicit length 2.
        const char digits[2] = {hex[(n >> 4) & 15], hex[n & 15]};
        line.number = FixedText<8>(std::string_view(digits, 2));
        line.tag = instrumentTypeTag(bank.record(n));
        line.name = FixedText<48>(bank.instrumentNames[size_t(n)]);
        line.silent = !instrumentCanSound(bank.record(n));
    }
    return v;
}

std::optional<InstrumentListPick> instrumentListClick(const InstrumentListInput& in, int y) {
    const int line = (y - 5) / instrumentListLinePitch;  // truncated towards zero: y 0..4 still count as the first line
    if (line < 0 || line >= instrumentListLineCount(in.smallView)) return std::nullopt;
    const int n = in.currentInstrument + line - in.listLine;
    if (n < 1 || n > instrumentCount) return std::nullopt;
    return InstrumentListPick{line, n};
}

// ---------------------------------------------------------------- mode panel

CuePanelLook cuePanelLook(int mode) {
    static constexpr const char* headings[3] = {"         Cue List     ", "Envelope Length", "          Sample     "};
    CuePanelLook v;
    // A mode out of range takes the nearest valid one, which keeps the heading index within the
    // array.
    const int m = std::clamp(mode, 0, 2);
    v.heading = headings[m];
    v.scrollBarEnabled = m == 0;
    v.getLengthLabel = m == 1;
    return v;
}

// ---------------------------------------------------------------- meters and analyzer

std::array<int, 3> channelMeters(const std::array<uint8_t, 16>& registers) {
    // A volume register above 15 has the envelope bit set, so the limit shows that channel as
    // full.
    return {std::min<int>(registers[8], 15), std::min<int>(registers[9], 15), std::min<int>(registers[10], 15)};
}

// Splits one frequency component between two neighbouring bands. The thresholds descend, and the
// first one below the period picks the band; periods up to 3 find none and stay in 23. Period 300
// with weight 60 lands in band 9: 260 * 128 / 300 = 110 adds 51 there, and 300 * 128 / 390 = 98
// adds 45 to band 8. Each division truncates, so reordering the factors changes the bars.
void SpectrumModel::addComponent(int32_t period, int32_t weight) {
    const auto& t = spectrumBandThresholds;
    int b = 23;
    for (int i = 1; i <= spectrumBandCount; ++i)
        if (t[size_t(i - 1)] < period) {
            b = i;
            break;
        }
    // Period 0 is a possible register value and would divide by zero below.
    const int32_t p = period == 0 ? 1 : period;
    bands_[size_t(b)] += ((t[size_t(b - 1)] * 128) / p * weight) / 128;
    if (b >= 2) bands_[size_t(b - 1)] += ((p * 128) / t[size_t(b - 2)] * weight) / 128;
}

// Approximates a square wave by its odd harmonics 3, 5 and 7, whose periods are the matching
// fractions. Weight 60 gives 60, 30, 20 and 15.
void SpectrumModel::addSource(int32_t period, int32_t weight) {
    addComponent(period, weight);
    addComponent(period / 3, weight / 2);
    addComponent(period / 5, weight / 3);
    addComponent(period / 7, weight / 4);
}

const std::array<int32_t, 24>& SpectrumModel::tick(const std::array<uint8_t, 16>& reg) {
    bands_.fill(0);
    int envelopeChannels = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int volume = reg[size_t(8 + ch)];
        if (volume > 15) ++envelopeChannels;
        // The mixer's tone bits are active low: a clear bit means the channel's tone is on.
        if ((reg[7] & (1 << ch)) == 0) {
            const int32_t period = (reg[size_t(2 * ch)] + 256 * reg[size_t(2 * ch + 1)]) & 4095;
            addSource(period, 4 * std::min(volume, 15));
        }
    }
    const int shape = reg[13];
    // Only the repeating envelope shapes make a pitch. One envelope step period equals 16 tone
    // periods, and the triangles 10 and 14 need two ramps per cycle, which doubles it. Weight 60
    // per channel matches a tone at volume 15.
    if (envelopeChannels > 0 && (shape == 8 || shape == 10 || shape == 12 || shape == 14)) {
        int32_t period = ((reg[11] + 256 * reg[12]) & 4095) * 16;
        if (shape == 10 || shape == 14) period *= 2;
        addSource(period, 60 * envelopeChannels);
    }
    for (int d = 1; d <= spectrumBandCount; ++d) {
        int32_t& peak = peaks_[size_t(d)];
        // The new level can raise a peak at once, but it sinks only by the fixed fall. The height
        // is stored before the fall, so a single burst of 50 followed by silence shows 50, 42, 34
        // and so on down to 0.
        peak = std::min(std::max(peak, bands_[size_t(d)]), int32_t(spectrumPeakLimit));
        shown_[size_t(d)] = peak;
        peak = std::max(int32_t(0), peak - spectrumFall);
    }
    return shown_;
}

// Heights grow upwards from bottom, which is 101: height 64 puts barTop at 36. Height 0 gives 100,
// so one green row remains as a base line.
SpectrumBar spectrumBar(int band, int32_t height) {
    const int bottom = spectrumPanelHeight - 8;
    return {8 * band + 4, 8 * band + 11, 20, bottom - 1 - int(height), bottom};
}

}  // namespace ym
