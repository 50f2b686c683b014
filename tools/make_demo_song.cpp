// Writes data/Songs/Demo.ymt, the bundled demo tune ("First Light", an
// original 40-second piece in A minor): lead and arpeggios on channel A, a
// buzz bass from the envelope generator on B, drums from tone and noise on C,
// and a final chord that dies away on a one-shot envelope.
//
// The tune is laid out as plain register frames, wrapped in a YM5! image and
// passed through the song loader and the .ymt writer, so the bundled file is
// exactly what the program itself would write for that song.
//
// usage: make_demo_song OUT.ymt
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "songs/song.h"

namespace {

using Frame = std::array<uint8_t, 16>;

constexpr uint32_t clock = 2005311;  // Atari ST: clock mode 0
constexpr int framesPerStep = 6;     // a sixteenth note: 125 beats per minute at 50 frames/s
constexpr int stepsPerBar = 16;
constexpr int framesPerBar = framesPerStep * stepsPerBar;

// Tone period for a MIDI note number.
int period(int midi) {
    const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return int(std::lround(clock / (16.0 * hz)));
}

// "C5", "G#4", "-" (hold), "." (rest) -> MIDI note, -1 hold, -2 rest.
int parseNote(const std::string& t) {
    if (t == "-") return -1;
    if (t == ".") return -2;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = base[t[0] - 'A'];
    size_t i = 1;
    if (t[i] == '#') { ++n; ++i; }
    const int octave = t[i] - '0';
    return 12 * (octave + 1) + n;
}

std::vector<int> parseBar(const std::string& text) {
    std::vector<int> steps;
    std::istringstream in(text);
    std::string t;
    while (in >> t) steps.push_back(parseNote(t));
    steps.resize(stepsPerBar, -1);
    return steps;
}

struct Chord {
    int bassRoot;
    std::array<int, 3> arp;
};

const Chord Am{45, {69, 72, 76}}, F{41, {65, 69, 72}}, C{48, {72, 76, 79}}, G{43, {67, 71, 74}},
    Dm{50, {62, 65, 69}}, E{40, {64, 68, 71}};

enum class Lead { Rest, Melody, Arpeggio, Final };

struct Bar {
    Chord chord;
    Lead lead;
    const char* melody;  // sixteen steps, used with Lead::Melody
    bool fullDrums;
};

const std::vector<Bar> bars = {
    {Am, Lead::Rest, "", false},
    {F, Lead::Rest, "", false},
    // Theme.
    {Am, Lead::Melody, "E5 - - - A4 - C5 - E5 - D5 - C5 - B4 -", true},
    {F, Lead::Melody, "A4 - - - - - . . C5 - A4 - F4 - A4 -", true},
    {C, Lead::Melody, "G4 - - - C5 - E5 - G5 - - - E5 - D5 -", true},
    {G, Lead::Melody, "D5 - - - - - B4 - G4 - - - . . . .", true},
    {Am, Lead::Melody, "E5 - - - A4 - C5 - E5 - D5 - C5 - E5 -", true},
    {F, Lead::Melody, "F5 - - - E5 - C5 - A4 - - - C5 - D5 -", true},
    {C, Lead::Melody, "E5 - - - D5 - C5 - G4 - C5 - E5 - G5 -", true},
    {G, Lead::Melody, "A5 - - - - - - - G5 - - - . . . .", true},
    // Arpeggios.
    {Am, Lead::Arpeggio, "", true},
    {F, Lead::Arpeggio, "", true},
    {C, Lead::Arpeggio, "", true},
    {G, Lead::Arpeggio, "", true},
    // Second theme.
    {Dm, Lead::Melody, "D5 - - - F5 - A5 - - - G5 - F5 - E5 -", true},
    {Am, Lead::Melody, "E5 - - - - - C5 - A4 - - - C5 - E5 -", true},
    {E, Lead::Melody, "G#5 - - - - - F5 - E5 - D5 - B4 - G#4 -", true},
    {Am, Lead::Melody, "A4 - - - - - - - . . . . E5 - D5 -", true},
    {F, Lead::Melody, "C5 - - - A4 - C5 - F5 - - - E5 - C5 -", true},
    {G, Lead::Melody, "D5 - - - B4 - G4 - B4 - D5 - G5 - - -", true},
    // Final chord on a one-shot envelope.
    {Am, Lead::Final, "", false},
};

constexpr uint32_t loopFrame = 2 * framesPerBar;  // back to the theme

// Drums on channel C: which sound starts at a step.
enum class Drum { None, Kick, Snare, Hat };
Drum drumAt(int step, bool full) {
    if (step == 0 || step == 8 || (full && step == 10)) return Drum::Kick;
    if (full && (step == 4 || step == 12)) return Drum::Snare;
    if (step % 4 == 2) return Drum::Hat;
    return Drum::None;
}

std::vector<Frame> compose() {
    std::vector<Frame> frames;
    int leadNote = -1, leadAge = 0;
    for (size_t b = 0; b < bars.size(); ++b) {
        const Bar& bar = bars[b];
        const std::vector<int> melody = parseBar(bar.melody);
        Drum drum = Drum::None;
        int drumAge = 0;
        for (int f = 0; f < framesPerBar; ++f) {
            const int step = f / framesPerStep, sub = f % framesPerStep;
            Frame r{};
            r[13] = 255;  // no new envelope shape unless one is set below
            uint8_t mixer = 0x3F;  // all tone and noise off; bits cleared below

            // Channel A: lead.
            int aPeriod = 0, aVolume = 0;
            if (bar.lead == Lead::Melody) {
                if (sub == 0) {
                    const int n = melody[size_t(step)];
                    if (n >= 0) { leadNote = n; leadAge = 0; }
                    if (n == -2) leadNote = -1;
                }
                if (leadNote >= 0) {
                    static const int vibrato[] = {0, 1, 2, 1, 0, -1, -2, -1};
                    const int p = period(leadNote);
                    aPeriod = p + (leadAge > 12 ? vibrato[leadAge % 8] * p / 300 : 0);
                    aVolume = std::max(10, 14 - leadAge / 4);
                    ++leadAge;
                }
            } else if (bar.lead == Lead::Arpeggio) {
                aPeriod = period(bar.chord.arp[size_t(f % 3)]);
                aVolume = std::min(12, 8 + int(b - 10) + f / 24);
                leadNote = -1;
            }
            if (aVolume > 0) mixer &= uint8_t(~0x01);

            // Channel B: buzz bass, the envelope's saw at the note's pitch.
            const int bassNote = bar.chord.bassRoot + ((step / 2) % 2 ? 12 : 0);
            int bPeriod = period(bassNote);
            if (bar.lead != Lead::Final) {
                r[9] = 16;
                const int envelopePeriod = std::max(1, (bPeriod + 8) / 16);
                r[11] = uint8_t(envelopePeriod);
                r[12] = uint8_t(envelopePeriod >> 8);
                if (f % (2 * framesPerStep) == 0) r[13] = 0x08;  // restart the saw on each eighth
                mixer &= uint8_t(~0x02);
            }

            // Channel C: drums.
            int cPeriod = 0, cVolume = 0, noise = 0;
            if (sub == 0) {
                const Drum d = drumAt(step, bar.fullDrums);
                if (d != Drum::None && bar.lead != Lead::Final) { drum = d; drumAge = 0; }
            }
            switch (drum) {
                case Drum::Kick:  // falling tone, a click of noise at the start
                    cPeriod = 300 + drumAge * 260;
                    cVolume = 15 - drumAge * 2;
                    mixer &= uint8_t(~0x04);
                    if (drumAge == 0) { mixer &= uint8_t(~0x20); noise = 4; }
                    break;
                case Drum::Snare:
                    cPeriod = 380;
                    cVolume = 14 - drumAge * 2;
                    noise = 6;
                    mixer &= uint8_t(~0x20);
                    if (drumAge < 2) mixer &= uint8_t(~0x04);
                    break;
                case Drum::Hat:
                    cVolume = 9 - drumAge * 4;
                    noise = 1;
                    mixer &= uint8_t(~0x20);
                    break;
                case Drum::None:
                    break;
            }
            if (cVolume <= 0) { cVolume = 0; drum = Drum::None; }
            ++drumAge;

            if (bar.lead == Lead::Final) {
                // Am on all three channels, dying away on shape 0 (one decay, then silence).
                aPeriod = period(69);
                bPeriod = period(57);
                cPeriod = period(76);
                r[8] = r[9] = r[10] = 16;
                // The longest envelope the chip makes: about one second per decay.
                const int envelopePeriod = clock / 256;
                r[11] = uint8_t(envelopePeriod);
                r[12] = uint8_t(envelopePeriod >> 8);
                if (f == 0) r[13] = 0x00;
                mixer = 0x38;
                aVolume = 16;
                cVolume = 16;
            }

            r[0] = uint8_t(aPeriod);
            r[1] = uint8_t(aPeriod >> 8);
            r[2] = uint8_t(bPeriod);
            r[3] = uint8_t(bPeriod >> 8);
            r[4] = uint8_t(cPeriod);
            r[5] = uint8_t(cPeriod >> 8);
            r[6] = uint8_t(noise);
            r[7] = mixer;
            r[8] = uint8_t(aVolume);
            r[10] = uint8_t(cVolume);
            frames.push_back(r);
        }
    }
    return frames;
}

void put16be(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void put32be(std::vector<uint8_t>& v, uint32_t x) {
    put16be(v, x >> 16);
    put16be(v, x & 0xFFFF);
}
void putText(std::vector<uint8_t>& v, const char* s) {
    for (; *s; ++s) v.push_back(uint8_t(*s));
    v.push_back(0);
}

// A YM5! image, frame by frame (attributes 0), without digidrums.
std::vector<uint8_t> ym5Image(const std::vector<Frame>& frames) {
    std::vector<uint8_t> v = {'Y', 'M', '5', '!', 'L', 'e', 'O', 'n', 'A', 'r', 'D', '!'};
    put32be(v, uint32_t(frames.size()));
    put32be(v, 0);  // attributes: not interleaved
    put16be(v, 0);  // digidrums
    put32be(v, clock);
    put16be(v, 50);  // player rate
    put32be(v, loopFrame);
    put16be(v, 0);  // extra data
    putText(v, "First Light");
    putText(v, "YM Studio");
    putText(v, "make_demo_song");
    for (const Frame& f : frames) v.insert(v.end(), f.begin(), f.end());
    for (char c : {'E', 'n', 'd', '!'}) v.push_back(uint8_t(c));
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_demo_song OUT.ymt\n", stderr);
        return 2;
    }
    ym::Song song;
    ym::Status st = ym::parseSongImage(ym5Image(compose()), "Demo", song);
    if (st) st = ym::saveYmt(song, song.clockMode, argv[1]);
    if (!st) {
        std::fprintf(stderr, "make_demo_song: %s\n", st.message.c_str());
        return 1;
    }
    std::printf("%s: %u frames (%u s), loop at frame %u\n", argv[1], song.frameCount, song.frameCount / 50,
                song.loopFrame);
    return 0;
}
