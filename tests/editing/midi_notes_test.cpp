// A MIDI keyboard's keys in the score editor: the note they are, and where
// they go (entry or audition) with the held-key rules of the note keys.
#include <gtest/gtest.h>

#include "editing/midi_notes.h"
#include "editing/score_editor_rig.h"

namespace ym {
namespace {

// The rows a stray note could land in.
std::vector<ScoreRow> firstRows(EditorRig& r) {
    std::vector<ScoreRow> rows;
    for (uint32_t i = 0; i < 8; ++i) rows.push_back(r.score.row(i));
    return rows;
}

TEST(MidiNotes, MiddleCIsC4AndTheScoreRangeIsKept) {
    const std::pair<int, const char*> inRange[] = {
        {60, "C-4"}, {69, "A-4"}, {12, "C-0"}, {13, "C#0"}, {107, "B-7"}, {48, "C-3"},
    };
    for (const auto& [midi, name] : inRange) EXPECT_EQ(noteName(scoreNoteOfMidi(midi)), name) << midi;
    EXPECT_EQ(scoreNoteOfMidi(12), noteFirst);
    EXPECT_EQ(scoreNoteOfMidi(107), noteLast);
    for (int midi : {-1, 0, 11, 108, 127, 128}) EXPECT_EQ(scoreNoteOfMidi(midi), 0) << midi;
    // The note a MIDI key writes is the one the note key Z writes at octave 4.
    EXPECT_EQ(scoreNoteOfMidi(60), noteOfKey('Z') + 12 * 4);
}

TEST(MidiNotes, ANoteOnEntersAtTheCursorAndItsNoteOffReleases) {
    EditorRig r;
    r.editOn();
    r.at(2, 13);  // channel B's note
    const std::vector<ScoreRow> before = firstRows(r);
    EXPECT_NE(midiNoteDown(r.ed, 60, true), 0u);
    EXPECT_EQ(r.cell(2, 1), (ScoreCell{49, 1, 0, 0, 0}));
    EXPECT_EQ(r.ed.state().cursorRow, 3) << "advances by the key jump as a note key";
    EXPECT_EQ(r.audition(1).note, 49);
    EXPECT_EQ(r.ed.state().auditionChannel, 5);
    // Pressed again while held: nothing more is written.
    (void)midiNoteDown(r.ed, 60, true);
    EXPECT_EQ(r.cell(3, 1).note, 0);
    EXPECT_EQ(r.ed.state().cursorRow, 3);
    (void)midiNoteUp(r.ed, 60);
    EXPECT_EQ(r.audition(1).note, noteRelease);
    EXPECT_EQ(r.cell(2, 1).note, 49) << "the release writes Rel into the audition row only";
    EXPECT_EQ(r.ed.state().heldKeys, (std::array<int, 3>{0, 0, 0}));
    // One undo step takes it back to the bytes before.
    (void)r.ed.undo();
    EXPECT_EQ(firstRows(r), before);
}

TEST(MidiNotes, WithoutEntryTheNotesAuditionOnFreeChannels) {
    struct Case {
        const char* name;
        bool editMode;
        bool focused;
    };
    for (const Case c : {Case{"edit off", false, true}, Case{"score not focused", true, false}}) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        if (c.editMode) r.editOn();
        const std::vector<ScoreRow> before = firstRows(r);
        (void)midiNoteDown(r.ed, 60, c.focused);
        (void)midiNoteDown(r.ed, 64, c.focused);
        (void)r.down('Z', noMod, false);  // a note key beside them takes the third channel
        EXPECT_EQ(r.audition(0).note, 49);
        EXPECT_EQ(r.audition(1).note, 53);
        EXPECT_EQ(r.audition(2).note, 37);
        // Each release frees its own channel: the note key's and the MIDI key's never mix.
        (void)r.up('Z');
        EXPECT_EQ(r.audition(2).note, noteRelease);
        EXPECT_EQ(r.audition(0).note, 49);
        (void)midiNoteUp(r.ed, 60);
        EXPECT_EQ(r.audition(0).note, noteRelease);
        EXPECT_EQ(r.audition(1).note, 53);
        (void)midiNoteUp(r.ed, 64);
        EXPECT_EQ(r.audition(1).note, noteRelease);
        EXPECT_EQ(firstRows(r), before);
        EXPECT_FALSE(r.score.scoreChanged.load());
    }
}

TEST(MidiNotes, IgnoredOutsideTheRangeOffTheNoteColumnAndWhileANameIsTyped) {
    struct Case {
        const char* name;
        int midi;
        int column;
        bool textEditing;
    };
    const Case cases[] = {
        {"below C-0", 11, 0, false},
        {"above B-7", 108, 0, false},
        {"on the instrument", 60, 4, false},
        {"on an effect parameter", 60, 8, false},
        {"a name box has the keys", 60, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        r.at(0, c.column);
        if (c.textEditing) (void)r.ed.setTextEditing(true);
        const std::vector<ScoreRow> before = firstRows(r);
        const ScoreRow auditionBefore = r.player.auditionRow;
        (void)midiNoteDown(r.ed, c.midi, true);
        (void)midiNoteUp(r.ed, c.midi);
        EXPECT_EQ(firstRows(r), before);
        EXPECT_EQ(r.player.auditionRow, auditionBefore);
        EXPECT_EQ(r.ed.state().cursorRow, 0);
    }
}

}  // namespace
}  // namespace ym
