// "Startup": a 36-bar tune in A minor, about 70 seconds, that shows the
// instrument features: buzzer bass, arpeggio chords (table and effect),
// vibrato lead, noise drums with a noise bend, a pulse-width swept synth wave,
// tone bends (the kick's pitch drop, the scooping lead), the amplitude table,
// portamento and a closing volume slide.
#include "tracker/player_demo.h"

#include <initializer_list>

namespace ym {

namespace {

enum Inst : uint8_t { lead = 1, bass, minorArp, majorArp, synth, bendLead, kick, snare, hat };
enum Chan { A = 0, B = 1, C = 2 };

constexpr uint8_t tableEnd = 0x80;  // ends a modulation table
constexpr int rowsPerBar = 16;

// Note number from a name such as "A-4" or "C#5".
constexpr uint8_t n(const char* s) {
    const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
    int semi = 0;
    for (int i = 0; i < 12; ++i)
        if (names[2 * i] == s[0] && names[2 * i + 1] == s[1]) semi = i;
    return uint8_t(1 + 12 * (s[2] - '0') + semi);
}

template <class T, size_t N>
void table(std::array<T, N>& t, std::initializer_list<int> values) {
    size_t i = 0;
    for (int v : values) t[i++] = T(v);
    for (; i < N; ++i) t[i] = T(tableEnd);
}

void makeInstruments(InstrumentBank& bank) {
    auto fresh = [&](int i, const char* name) -> InstrumentRecord& {
        bank.record(i) = InstrumentRecord{};
        bank.instrumentNames[size_t(i)] = name;
        return bank.record(i);
    };

    InstrumentRecord& l = fresh(lead, "Vibrato Lead");
    l.toneOn = l.toneAfter = 1;
    l.instVolume = 13;
    l.envStart = 60;
    l.envAttack = 30;
    l.envDecay = 4;
    l.envSustain = 180;
    l.envFlags = 0x01;
    l.envRelease = 6;
    l.vibDelay = 24;
    l.vibTimes = 60000;
    l.vibSpeed = 1;
    table(l.vibTable, {0, 3, 6, 3, 0, -3, -6, -3});

    InstrumentRecord& b = fresh(bass, "Buzzer Bass");
    b.toneOn = b.toneAfter = 1;
    b.buzzerOn = 1;
    b.waveNumber = 0;  // "Sawtooth Down"
    b.waveRestart = 1;
    b.buzzerLength = 0;
    b.instVolume = 15;

    for (Inst i : {minorArp, majorArp}) {
        InstrumentRecord& a = fresh(i, i == minorArp ? "Minor Chord" : "Major Chord");
        a.toneOn = a.toneAfter = 1;
        a.instVolume = 11;
        a.envStart = 220;
        a.envAttack = 40;
        a.envDecay = 2;
        a.envSustain = 150;
        a.envFlags = 0x01;
        a.envRelease = 5;
        a.arpTimes = 60000;
        a.arpSpeed = 1;
        if (i == minorArp) table(a.arpTable, {0, 3, 7, 12});
        else table(a.arpTable, {0, 4, 7, 12});
    }

    InstrumentRecord& s = fresh(synth, "PWM Synth");
    s.instType = instTypeSynth;
    s.toneOn = s.toneAfter = 0;  // the wave alone drives the volume register
    s.pulseWidth = 1;
    s.pwmSpeed = 3;
    s.waveRestart = 1;
    s.instVolume = 14;
    s.envStart = 0;
    s.envAttack = 20;
    s.envDecay = 3;
    s.envSustain = 200;
    s.envFlags = 0x01;
    s.envRelease = 5;
    s.vibDelay = 36;
    s.vibTimes = 60000;
    s.vibSpeed = 2;
    s.modTargets = 0x02;  // vibrato on the wave only
    table(s.vibTable, {2, 4, 2, 0, -2, -4, -2, 0});

    InstrumentRecord& g = fresh(bendLead, "Scoop Lead");
    g.toneOn = g.toneAfter = 1;
    g.instVolume = 14;
    g.envStart = 255;
    g.envSustain = 255;
    g.envFlags = 0x11;  // hold, envelope every other frame
    g.envRelease = 3;
    g.tbendTimes = 1;   // "Invert Saw" from a full depth below: the note scoops up into pitch
    g.tbendMode = 3;
    g.tbendWay = 1;
    g.tbendRate = 4;
    g.tbendDepth = 48;
    g.tbendSpeed = 1;
    g.tbendTarget = 1;
    g.ampTimes = 60000;  // slow tremolo
    g.ampDelay = 30;
    g.ampSpeed = 3;
    table(g.ampTable, {0, 1, 2, 3, 2, 1});

    InstrumentRecord& k = fresh(kick, "Kick");
    k.toneOn = k.toneAfter = 1;
    k.instVolume = 15;
    k.envStart = 255;
    k.envAttack = 255;
    k.envDecay = 22;
    k.envSustain = 0;
    k.envRelease = 40;
    k.tbendTimes = 1;  // the pitch falls fast: period rises by 50 per tick
    k.tbendRate = 50;
    k.tbendDepth = 1200;
    k.tbendWay = 0;
    k.tbendBound = 1;
    k.toneRestart = 1;

    InstrumentRecord& sn = fresh(snare, "Snare");
    sn.toneOn = 1;
    sn.toneSwitchDelay = 1;  // a tone click, then noise alone
    sn.toneAfter = 0;
    sn.noiseOn = sn.noiseAfter = 1;
    sn.noiseFreq = 5;
    sn.instVolume = 14;
    sn.envStart = 255;
    sn.envAttack = 255;
    sn.envDecay = 18;
    sn.envSustain = 0;
    sn.envRelease = 30;
    sn.nbendTimes = 1;
    sn.nbendRate = 1;
    sn.nbendDepth = 14;
    sn.nbendSpeed = 1;

    InstrumentRecord& h = fresh(hat, "Hi-Hat");
    h.noiseOn = h.noiseAfter = 1;
    h.noiseFreq = 1;
    h.instVolume = 9;
    h.envStart = 255;
    h.envAttack = 255;
    h.envDecay = 60;
    h.envSustain = 0;
    h.envRelease = 60;
}

struct Writer {
    ScoreContent& score;
    void put(int bar, int row, Chan c, uint8_t note, uint8_t inst = 0, uint8_t fx = 0, uint8_t p1 = 0, uint8_t p2 = 0) {
        score.cell(uint32_t(bar * rowsPerBar + row), c) = ScoreCell{note, inst, fx, p1, p2};
    }
    void release(int bar, int row, Chan c) { put(bar, row, c, noteRelease); }
    // A melody bar: notes at rows, 0 = release.
    void melody(int bar, Chan c, uint8_t inst, std::initializer_list<std::pair<int, const char*>> notes) {
        for (const auto& [row, name] : notes) {
            if (name) put(bar, row, c, n(name), inst);
            else release(bar, row, c);
        }
    }
};

// Chord roots per bar: the A sections go Am F C G, the middle F G Em Am.
constexpr const char* progressionA[4] = {"A-1", "F-1", "C-1", "G-1"};
constexpr const char* progressionB[4] = {"F-1", "G-1", "E-1", "A-1"};
constexpr bool minorA[4] = {true, false, false, false};
constexpr bool minorB[4] = {false, false, true, true};

void bassBar(Writer& w, int bar, const char* root, bool halfTime) {
    const uint8_t r = n(root);
    if (halfTime) {
        w.put(bar, 0, B, r, bass);
        w.put(bar, 8, B, r, bass);
        return;
    }
    const int rows[] = {0, 3, 6, 8, 11, 14};
    const int steps[] = {0, 0, 12, 0, 7, 12};
    for (int i = 0; i < 6; ++i) w.put(bar, rows[i], B, uint8_t(r + steps[i]), bass);
}

void drumBar(Writer& w, int bar, bool kicks, bool snares) {
    for (int row : {2, 6, 14}) w.put(bar, row, C, n("C-5"), hat);
    if (kicks) {
        for (int row : {0, 8, 10}) w.put(bar, row, C, n("C-3"), kick);
    } else {
        for (int row : {0, 8, 10}) w.put(bar, row, C, n("C-5"), hat);
    }
    if (snares) {
        for (int row : {4, 12}) w.put(bar, row, C, n("C-5"), snare);
    } else {
        w.put(bar, 12, C, n("C-5"), hat);
    }
}

void chordBar(Writer& w, int bar, Chan c, const char* root, bool minor, bool viaEffect) {
    const uint8_t r = uint8_t(n(root) + 24);
    for (int row : {0, 8}) {
        if (viaEffect)  // the chord from the arpeggio effect instead of the instrument's table
            w.put(bar, row, c, r, minorArp, effectArpeggio, minor ? 3 : 4, 7);
        else
            w.put(bar, row, c, r, minor ? minorArp : majorArp);
        w.release(bar, row + 6, c);
    }
}

void leadSection(Writer& w, int first, bool variation) {
    w.melody(first + 0, A, lead, {{0, "E-4"}, {6, "D-4"}, {8, "C-4"}, {12, "A-3"}});
    w.melody(first + 1, A, lead, {{0, "C-4"}, {10, "A-3"}, {12, "C-4"}, {14, "D-4"}});
    w.melody(first + 2, A, lead, {{0, "E-4"}, {4, "G-4"}, {8, "E-4"}, {12, "D-4"}});
    w.melody(first + 3, A, lead, {{0, "D-4"}, {8, "B-3"}, {14, nullptr}});
    w.melody(first + 4, A, lead, {{0, "E-4"}, {4, "A-4"}, {8, "G-4"}, {10, "E-4"}, {12, "D-4"}});
    w.melody(first + 5, A, lead, {{0, "C-4"}, {4, "D-4"}, {6, "E-4"}, {8, "F-4"}});
    w.melody(first + 6, A, lead, {{0, "E-4"}, {4, "D-4"}, {8, "C-4"}, {12, "D-4"}});
    w.melody(first + 7, A, lead, {{0, "B-3"}, {4, "D-4"}, {12, nullptr}});
    if (variation) {
        // Second time round: a deeper vibrato, a glide up and an accent.
        w.put(first + 1, 0, A, n("C-4"), lead, effectVibrato, 0x13, 1);
        w.put(first + 5, 8, A, n("D-4"), lead, effectPortaUp, 6, 3);
        w.put(first + 6, 0, A, n("E-4"), lead, effectVolume, 0, 0);
        w.put(first + 6, 4, A, n("D-4"), lead, effectVolume, 0, 3);
        w.melody(first + 7, A, lead, {{0, "B-3"}, {4, "D-4"}, {8, "E-4"}, {14, nullptr}});
    }
}

void synthSection(Writer& w, int first) {
    w.melody(first + 0, A, synth, {{0, "A-3"}, {4, "C-4"}, {8, "A-3"}, {12, "G-3"}});
    w.melody(first + 1, A, synth, {{0, "B-3"}, {8, "D-4"}, {12, "B-3"}});
    w.melody(first + 2, A, synth, {{0, "G-3"}, {4, "E-3"}, {8, "G-3"}, {12, "B-3"}});
    w.melody(first + 3, A, synth, {{0, "A-3"}, {12, nullptr}});
    w.melody(first + 4, A, synth, {{0, "F-3"}, {2, "A-3"}, {4, "C-4"}, {8, "F-4"}});
    w.melody(first + 5, A, synth, {{0, "G-4"}, {4, "F-4"}, {8, "D-4"}, {12, "B-3"}});
    w.melody(first + 6, A, synth, {{0, "E-4"}, {8, "D-4"}, {12, "B-3"}});
    w.melody(first + 7, A, synth, {{0, "C-4"}, {4, "B-3"}, {8, "A-3"}, {14, nullptr}});
}

}  // namespace

void buildStartupScore(ScoreContent& score, InstrumentBank& bank) {
    clearScoreContent(score);
    score.scoreLength = 36 * rowsPerBar;
    score.scoreTempo = 5;  // six frames per row
    score.soundSpeed = 6;
    score.rowHighlight = 4;
    score.barSize = rowsPerBar;
    score.songName = "Startup";
    score.composerName = "YM Studio";
    score.converterName = "make_startup_score";
    makeInstruments(bank);

    Writer w{score};
    // Intro, bars 0-3: chords from the arpeggio effect, drums building up, the bass from bar 2.
    for (int bar = 0; bar < 4; ++bar) {
        chordBar(w, bar, A, progressionA[bar], minorA[bar], true);
        drumBar(w, bar, bar >= 1, bar >= 2);
        if (bar >= 2) bassBar(w, bar, progressionA[bar], false);
    }
    // A, bars 4-11: vibrato lead over buzzer bass and drums.
    leadSection(w, 4, false);
    for (int bar = 4; bar < 12; ++bar) {
        bassBar(w, bar, progressionA[bar % 4], false);
        drumBar(w, bar, true, true);
    }
    // B, bars 12-19: the pulse-width synth over arpeggio chords.
    synthSection(w, 12);
    for (int bar = 12; bar < 20; ++bar) {
        chordBar(w, bar, B, progressionB[bar % 4], minorB[bar % 4], false);
        drumBar(w, bar, true, bar % 4 != 3);
    }
    // Breakdown, bars 20-23: scooping lead, half-time bass, hats only.
    w.melody(20, A, bendLead, {{0, "E-4"}, {12, nullptr}});
    w.melody(21, A, bendLead, {{0, "F-4"}, {8, "C-4"}, {14, nullptr}});
    w.melody(22, A, bendLead, {{0, "G-4"}, {8, "E-4"}, {14, nullptr}});
    w.melody(23, A, bendLead, {{0, "D-4"}, {8, "B-3"}, {15, nullptr}});
    for (int bar = 20; bar < 24; ++bar) {
        bassBar(w, bar, progressionA[bar % 4], true);
        drumBar(w, bar, false, false);
    }
    // A again, bars 24-31, with variations.
    leadSection(w, 24, true);
    for (int bar = 24; bar < 32; ++bar) {
        bassBar(w, bar, progressionA[bar % 4], false);
        drumBar(w, bar, true, true);
    }
    // Outro, bars 32-35: chords from the instruments' tables, then a fade of all channels.
    for (int bar = 32; bar < 36; ++bar) {
        const int i = bar == 35 ? 0 : bar % 4;
        chordBar(w, bar, A, progressionA[i], minorA[i], false);
        bassBar(w, bar, progressionA[i], bar == 35);
        drumBar(w, bar, bar < 35, bar < 35);
    }
    w.put(34, 0, C, n("C-3"), kick, effectVolumeSlideAll, 11, 0xF0);  // two bars to silence
    w.put(35, 15, A, noteStop);
    w.put(35, 15, B, noteStop);
    w.put(35, 15, C, noteStop);
}

}  // namespace ym
