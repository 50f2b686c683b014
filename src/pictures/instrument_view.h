// What the instrument editor's panels, the instrument list, the channel
// meters and the spectrum analyzer show, as data computed from a record, the
// bank or a register snapshot. The widgets only paint what these say.
//
// Showing never writes: every function here reads a const record or bank.
// Nothing here allocates (texts are FixedText), so the 20 ms tick can call
// them freely.
//
// Module pictures (no Qt).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "editing/instrument_bindings.h"
#include "tracker/instrument.h"

namespace ym {

// A colour, 8 bits per component.
struct PanelRgb {
    uint8_t red = 0, green = 0, blue = 0;
    constexpr uint32_t packed() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }  // 0x00RRGGBB
    bool operator==(const PanelRgb&) const = default;
};

namespace panelColours {
inline constexpr PanelRgb background{0, 0, 0};
inline constexpr PanelRgb bright{0, 255, 0};
inline constexpr PanelRgb dim{0, 85, 0};
}  // namespace panelColours

// ---- controls ----

// One control as shown: slider position (minimum at the top), button state,
// whether it takes input, whether its text is dim, and its value text.
struct ControlLook {
    int position = 0;
    int sliderMaximum = 0;
    bool down = false;
    bool enabled = true;
    bool dim = false;
    ValueText text;
};
ControlLook controlLook(const InstrumentRecord& r, InstrumentControl control);

// The type selector and the labels that follow the type. Types 3 and up
// show "?" with no button down and are laid out as "Sample Sound".
struct InstrumentTypeLook {
    ValueText typeText;           // "Inst Type : " + type name
    int pressedType = 0;          // 0..2, -1 for none
    ValueText waveTransposeTitle; // "Buzz Trans" / "Synt Trans " / "Sam Trans"
    ValueText waveFineTitle;      // "     N/A        " / "Synth Fine   " / "Sample Fine "
    ValueText waveRestartLabel;   // "Buzz Restart" / "Synth restart    " / "         N/A        "
    ValueText waveLabel;          // "Buzzer Wave     " / "Synth Wave      " / "Sampling Wave   "
    bool pulseLabelsBright = false;  // "PW" and "PWM Spd"
};
InstrumentTypeLook instrumentTypeLook(const InstrumentRecord& r);

// The general panel's title row before the wave-transposition title.
inline constexpr const char* generalPanelTitle = "Inst Volume  T.Trans   T.Finetune    NoiseFreq    ";
inline constexpr int waveFineTitleX = 291;
// The switch rows' captions, once before the note's-start column and again
// before the after-delay column: "Tone" alone at the start is not heard when
// the second "Tone" is off.
inline constexpr std::array<const char*, 2> switchRowCaptions{"Tone", "Noise"};
inline constexpr std::array<int, 2> switchColumnCaptionX{4, 88};
inline constexpr const char* envelopeColumnTitles = "St Vol  Attack Decay Sustain Release";

// ---- envelope display ----

struct PanelPoint {
    int x = 0, y = 0;
    bool operator==(const PanelPoint&) const = default;
};

// The bytes the envelope display depends on: it is repainted only when they change.
using EnvelopeKey = std::array<uint8_t, 7>;
EnvelopeKey envelopeKey(const InstrumentRecord& r);

struct EnvelopeCurve {
    std::array<PanelPoint, 5> points{};  // a polyline
    int pointCount = 0;
    bool dim = false;                    // buzzer on: curve and values dim
    std::array<ValueText, 5> values;     // St Vol, Attack, Decay, Sustain, Release
};
inline constexpr std::array<int, 5> envelopeValueX{15, 42, 71, 103, 136};
EnvelopeCurve envelopeCurve(const InstrumentRecord& r);

// ---- the instrument list ----

inline constexpr int instrumentListLinePitch = 14;

struct InstrumentListInput {
    int currentInstrument = 1;
    int listLine = 5;          // the line the current instrument is drawn on
    bool smallView = false;    // 5 lines instead of 10
    bool copyMode = false;     // copy instrument mode: current line green, others dimmed
    int dimLevel = 2;          // 0..3
};

// Every line first clears its places with these blanks in its own colours
// (a blank line in black and green), then writes its texts: the number at
// (4, y + 18) and ":  " at (18, y + 18) and the tag at (162, y + 18) on the
// number panel, the name at (0, y) on the name panel.
inline constexpr const char* instrumentListBlankNumber = "      ";
inline constexpr const char* instrumentListBlankTag = "           ";
inline constexpr int instrumentListBlankNameLength = 47;
inline constexpr const char* instrumentListSeparator = ":  ";
// A slot that cannot sound (instrumentCanSound) shows this mark at the right
// end of its name place, just before the tag, in the tag's colours, so a
// silent note has a visible reason.
inline constexpr const char* instrumentListSilentMark = "silent";
inline constexpr int instrumentListSilentMarkRight = 140;  // on the name panel

struct InstrumentListLine {
    int instrument = 0;        // 1..254; 0 on a blank line (no texts)
    bool current = false;
    int y = 0;                 // text top on the name panel (+18 on the number panel)
    FixedText<8> number;       // two upper-case hex digits
    FixedText<8> tag;          // " :Std " ...
    FixedText<48> name;        // the name's bytes as stored (Windows-1252); empty: not written
    bool silent = false;       // the slot cannot sound: the silent mark is drawn
    PanelRgb background, text;          // number and tag
    PanelRgb nameBackground, nameText;  // the name, dimmed in copy mode
};

struct InstrumentListPicture {
    std::array<InstrumentListLine, 10> lines{};
    int lineCount = 10;
};

int instrumentListLineCount(bool smallView);
// A component dimmed at level 0..3 (255 -> 255, 190, 158, 127).
uint8_t dimComponent(uint8_t c, int level);
PanelRgb dimPanelColour(PanelRgb c, int level);
InstrumentListPicture instrumentListPicture(const InstrumentListInput& in, const InstrumentBank& bank);

// A click at y on the name panel: the line and the instrument it selects, or
// nothing outside the lines or outside 1..254.
struct InstrumentListPick {
    int line = 0;
    int instrument = 1;
    bool operator==(const InstrumentListPick&) const = default;
};
std::optional<InstrumentListPick> instrumentListClick(const InstrumentListInput& in, int y);

// ---- the mode panel below the score ----

// Its three modes change only the heading, the "Get Length" label and
// whether the second instrument scroll bar takes input; the "Envelope
// Length" button is disabled, so the user cannot choose that mode.
struct CuePanelLook {
    const char* heading = "";        // at (8, 2)
    bool scrollBarEnabled = true;
    bool getLengthLabel = false;     // "Get Length" at (240, 4)
    std::array<bool, 3> buttonEnabled{true, false, true};
};
CuePanelLook cuePanelLook(int mode);

// ---- meters and analyzer ----

// Channel meters A, B, C: 0..15; a channel on the hardware envelope is full.
std::array<int, 3> channelMeters(const std::array<uint8_t, 16>& registers);

inline constexpr int spectrumBandCount = 22;
inline constexpr int spectrumPeakLimit = 64;
inline constexpr int spectrumFall = 8;
inline constexpr std::array<int32_t, 23> spectrumBandThresholds{
    4095, 3125, 2083, 1562, 1041, 781, 520, 390, 260, 195, 130, 100, 66, 50, 33, 25, 16, 12, 8, 6, 4, 3, 1};

// The 22-band analyzer: bands 1..22 (index 0 unused; 23 collects the
// shortest periods and is never shown). Integer arithmetic, no allocation.
class SpectrumModel {
public:
    // One 20 ms tick from the snapshot: returns the bar heights to draw
    // (0..64, index 1..22); the peaks then fall by 8 for the next tick.
    const std::array<int32_t, 24>& tick(const std::array<uint8_t, 16>& registers);
    const std::array<int32_t, 24>& bands() const { return bands_; }
    const std::array<int32_t, 24>& peaks() const { return peaks_; }
    const std::array<int32_t, 24>& shown() const { return shown_; }
    void addSource(int32_t period, int32_t weight);

private:
    void addComponent(int32_t period, int32_t weight);
    std::array<int32_t, 24> bands_{};
    std::array<int32_t, 24> peaks_{};
    std::array<int32_t, 24> shown_{};
};

// A bar's rectangles on the analyzer panel (left/top inclusive, right/bottom
// exclusive): black above the bar, green for the bar.
struct SpectrumBar {
    int left, right, clearTop, barTop, bottom;
};
inline constexpr int spectrumPanelHeight = 109;
SpectrumBar spectrumBar(int band, int32_t height);

}  // namespace ym
