// Undo and redo: for every kind of command, undo gives back the exact bytes
// and places, redo the command's result; a long random session undone and
// redone step by step; instrument steps recorded by a direct call; the Edit
// menu's view; what the history keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editing/score_editor_rig.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

constexpr MarkState complete = MarkState::Complete;

// Everything a command may change, compared whole.
struct Snapshot {
    std::vector<uint8_t> rows;  // all 40960 rows, byte 15 included
    uint32_t length = 0;
    MarkState markState = MarkState::None;
    int markBegin = 0, markEnd = 0;
    uint32_t playFrom = 0, playTo = 0, playRow = 0;
    int cursorRow = 0, cursorColumn = 0;
    int currentInstrument = 0;
    uint32_t barSize = 0, rowHighlight = 0, soundSpeed = 0;
    uint16_t tempo = 0;
    std::string song, composer, converter;
    std::vector<uint8_t> records;
    std::vector<std::string> names;
    std::vector<uint8_t> waves;
    std::vector<CueEntry> cues;
    std::vector<uint32_t> rowColours;
    bool operator==(const Snapshot&) const = default;
};

// Copies by value, so a snapshot keeps the moment it was taken while the rig goes on changing. It
// draws on four places: the score, the editor's state, the studio's bank and the play positions,
// which are read one at a time through load().
Snapshot snap(EditorRig& r) {
    Snapshot s;
    const auto* rows = reinterpret_cast<const uint8_t*>(r.score.scoreRows->data());
    // The whole array is taken, not just scoreLength rows. A 64-row score therefore also has its
    // rows past the end compared, and an undo that leaves stray bytes there is caught.
    s.rows.assign(rows, rows + sizeof(ScoreRowArray));
    s.length = r.score.scoreLength;
    const ScoreEditorState& st = r.ed.state();
    s.markState = st.markState;
    s.markBegin = st.markBegin;
    s.markEnd = st.markEnd;
    s.playFrom = r.score.playFromRow.load();
    s.playTo = r.score.playToRow.load();
    s.playRow = r.score.playRow.load();
    s.cursorRow = st.cursorRow;
    s.cursorColumn = st.cursorColumn;
    s.currentInstrument = st.currentInstrument;
    s.barSize = r.score.barSize;
    s.rowHighlight = r.score.rowHighlight;
    s.soundSpeed = r.score.soundSpeed;
    s.tempo = r.score.scoreTempo;
    s.song = r.score.songName;
    s.composer = r.score.composerName;
    s.converter = r.score.converterName;
    const InstrumentBank& bank = r.studio->bank();
    // Records and waves are taken as raw bytes, so each field counts without being named here.
    // Names are strings and need the element by element copy below.
    const auto* rec = reinterpret_cast<const uint8_t*>(bank.instrumentRecords.data());
    s.records.assign(rec, rec + sizeof(bank.instrumentRecords));
    s.names.assign(bank.instrumentNames.begin(), bank.instrumentNames.end());
    const auto* waves = reinterpret_cast<const uint8_t*>(bank.synthWaves.data());
    s.waves.assign(waves, waves + sizeof(bank.synthWaves));
    s.cues = st.cueList;
    s.rowColours = st.rowColours;
    return s;
}

// Where two snapshots differ first (for a readable failure).
std::string firstDifference(const Snapshot& a, const Snapshot& b) {
    // Both vectors have the fixed size of the row array, so one index serves both. With 16 bytes
    // to a row, index 325 is reported as row 20 byte 5.
    if (a.rows != b.rows) {
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (a.rows[i] != b.rows[i]) return "row " + std::to_string(i / 16) + " byte " + std::to_string(i % 16);
    }
    if (a.length != b.length) return "length " + std::to_string(a.length) + " vs " + std::to_string(b.length);
    if (a.markState != b.markState || a.markBegin != b.markBegin || a.markEnd != b.markEnd) return "marks";
    if (a.playFrom != b.playFrom || a.playTo != b.playTo || a.playRow != b.playRow) return "play range";
    if (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn) return "cursor";
    if (a.currentInstrument != b.currentInstrument) return "current instrument";
    if (a.records != b.records || a.names != b.names || a.waves != b.waves) return "bank";
    if (a.cues != b.cues || a.rowColours != b.rowColours) return "coloured blocks";
    // The catch-all for fields without a check of their own: bar size, highlights, speed, tempo
    // and the three titles. Because the comparison is defaulted, a field added to Snapshot is
    // noticed here even if nobody adds a line for it.
    if (!(a == b)) return "settings or titles";
    return "";
}

// A score whose cells tell where they are, a block 10..13 and the cursor on row 20.
void standardSetup(EditorRig& r) {
    // Everything is put in place without leaving an undo step, so the first command after this is
    // step one. The tests count on that when they expect an undoCount of 1 or an empty undo name.
    // Row 20 lies below the block, so a case that wants to edit above or inside it moves the
    // cursor itself.
    r.fillFixture(64);
    r.fillSpareBytes();
    r.setMark(complete, 10, 13);
    r.setPlayRange(0, 64, 30);
    StudioProbe::bank(*r.studio).instrumentNames[3] = "Bass";
    StudioProbe::bank(*r.studio).record(3).instVolume = 11;
    r.editOn();
    r.at(20, 0);
}

// Each case gets its own rig and goes command, undo, redo, undo, with a snapshot at each stop.
// Redo is held against the state right after the command, and undo against a second rig that never
// ran it.
TEST(Undo, EveryKindOfCommandGivesBackTheExactStateAndRedoTheResult) {
    using Command = std::function<void(EditorRig&)>;
    // Answers the questions of Delete Mark and Delete Instrument. Some cases hold it by reference,
    // so it has to be declared before the array and outlive it.
    ScriptedPrompt yes;
    struct Case {
        const char* name;
        Command run;
    };
    // An entry may move the cursor, set a mute or pick an instrument first, but must leave exactly
    // one step. The names are more than labels: the checks after the loop's undo search them for
    // words such as "muted", "tempo" and "Instrument", so a renamed or added case can change how
    // strictly it is compared.
    const Case cases[] = {
        {"typed note", [](EditorRig& r) { (void)r.down(vk::keyZ); }},
        {"hex digit", [](EditorRig& r) { r.at(20, 4); (void)r.down('7'); }},
        {"effect letter", [](EditorRig& r) { r.at(20, 7); (void)r.down('U'); }},
        {"effect recall", [](EditorRig& r) { r.at(20, 20); (void)r.down(vk::enter); }},
        {"effect fill", [](EditorRig& r) { r.at(20, 7); (void)r.down(vk::enter, shiftMod); }},
        {"Alt+Delete", [](EditorRig& r) { r.at(20, 13); (void)r.down(vk::del, altMod); }},
        {"Delete", [](EditorRig& r) { (void)r.down(vk::del); }},
        {"Alt+Enter", [](EditorRig& r) { (void)r.ed.selectInstrument(9); (void)r.down(vk::enter, altMod); }},
        {"Ctrl+Insert above the block", [](EditorRig& r) { r.at(5, 0); (void)r.down(vk::insert, ctrlMod); }},
        {"Ctrl+Insert, B muted", [](EditorRig& r) {
             // Channels count from 0, so B is 1. The mute leaves no step of its own; it stays on
             // through the undo and the redo.
             r.studio->setChannelMuted(1, true);
             (void)r.down(vk::insert, ctrlMod);
         }},
        {"Ctrl+Insert on the End line", [](EditorRig& r) { r.at(64, 0); (void)r.down(vk::insert, ctrlMod); }},
        {"Ctrl+Delete inside the block", [](EditorRig& r) { r.at(11, 0); (void)r.down(vk::del, ctrlMod); }},
        {"Ctrl+Delete, C muted", [](EditorRig& r) {
             r.studio->setChannelMuted(2, true);
             (void)r.down(vk::del, ctrlMod);
         }},
        {"Ctrl+Delete on the End line", [](EditorRig& r) { r.at(64, 0); (void)r.down(vk::del, ctrlMod); }},
        {"Ctrl+End through the block", [](EditorRig& r) { r.at(12, 0); (void)r.down(vk::end, ctrlMod); }},
        {"Ctrl+End at row 0", [](EditorRig& r) { r.at(0, 0); (void)r.down(vk::end, ctrlMod); }},
        {"transpose", [](EditorRig& r) { (void)r.down(vk::numpadMinus, altMod); }},
        {"colour block", [](EditorRig& r) { (void)r.down(vk::keyC, ctrlMod); }},
        {"Insert Bar", [](EditorRig& r) { r.at(5, 0); (void)r.ed.insertBar(); }},
        {"Insert Bar, A muted", [](EditorRig& r) {
             r.studio->setChannelMuted(0, true);
             (void)r.ed.insertBar();
         }},
        {"Insert Mark below the block", [](EditorRig& r) { (void)r.ed.insertMark(); }},
        {"Insert Mark above the block", [](EditorRig& r) { r.at(2, 0); (void)r.ed.insertMark(); }},
        {"Delete Mark", [&yes](EditorRig& r) { (void)r.ed.deleteMark(yes); }},
        {"Delete Mark, B muted", [&yes](EditorRig& r) {
             r.studio->setChannelMuted(1, true);
             (void)r.ed.deleteMark(yes);
         }},
        {"Copy Instruments", [](EditorRig& r) {
             (void)r.ed.selectInstrument(3);
             (void)r.ed.copyInstruments();
             (void)r.ed.selectInstrument(6);
             (void)r.ed.copyInstruments();
         }},
        {"Delete Instrument", [&yes](EditorRig& r) {
             (void)r.ed.selectInstrument(3);
             (void)r.ed.deleteInstrument(yes);
         }},
        {"instrument name", [](EditorRig& r) { (void)r.ed.storeInstrumentName("Kick"); }},
        {"titles", [](EditorRig& r) { (void)r.ed.setTitles("A song", "Me", "You"); }},
        {"bar size", [](EditorRig& r) { (void)r.down(vk::pageUp, altMod); }},
        {"row highlights", [](EditorRig& r) { (void)r.ed.changeRowHighlight(+1); }},
        {"sound speed", [](EditorRig& r) { (void)r.ed.changeSoundSpeed(-1); }},
        {"tempo", [](EditorRig& r) { (void)r.ed.changeTempo(+10); }},
        {"tempo button", [](EditorRig& r) { r.studio->scoreCommand(ScoreCommand::TempoDown); }},
        {"speed button", [](EditorRig& r) { r.studio->scoreCommand(ScoreCommand::SoundSpeedDown); }},
    };
    // The ASSERT lines in this loop leave the whole test, so when one fails the cases after it are
    // not run. The EXPECT lines let the loop go on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        standardSetup(r);
        c.run(r);  // what the command needs set first (a mute, an instrument) is part of the "before"
        const Snapshot after = snap(r);
        ASSERT_TRUE(r.ed.canUndo());
        // One step for one command is what makes the rest valid: a command split into two steps
        // would be only half taken back by the single undo below.
        ASSERT_EQ(r.ed.history().undoCount(), 1u);
        // undo and redo return the set of things that changed; 0 means there was nothing to do.
        EXPECT_NE(r.ed.undo(), 0u);
        const Snapshot undone = snap(r);
        EXPECT_FALSE(r.ed.canUndo());
        EXPECT_TRUE(r.ed.canRedo());
        EXPECT_NE(r.ed.redo(), 0u);
        EXPECT_EQ(firstDifference(snap(r), after), "") << "redo";
        (void)r.ed.undo();
        // The second undo shows that redo left the step intact. A step that swaps its stored rows
        // with the score could work once each way and still come back wrong here.
        EXPECT_EQ(firstDifference(snap(r), undone), "") << "undo again";
        // The state before the command, rebuilt the same way without running it.
        EditorRig fresh;
        // The first undo cannot be judged by its own rig, since no snapshot was taken before the
        // command there. The same setup on a new rig supplies that state.
        standardSetup(fresh);
        const std::string name = c.name;
        if (name.find("muted") != std::string::npos) {
            // The case set its mute inside run, so the setup alone lacks it. The settings are read
            // back from the rig that ran the case, which saves listing them per case.
            for (int ch = 0; ch < 3; ++ch) fresh.studio->setChannelMuted(ch, r.ed.channelMuted(ch));
        }
        Snapshot before = snap(fresh);
        // Commands that make another instrument current or move the cursor
        // first: that part is no edit and stays.
        before.currentInstrument = undone.currentInstrument;
        // For cases not named here the cursor is taken from the undone state and so goes
        // unchecked, because many of them moved it before the command. For those named it must
        // still be at row 20, column 0. A new case that leaves the cursor alone has to be added to
        // this list to get the strict check.
        if (name != "instrument name" && name != "titles" && name.find("Instrument") == std::string::npos &&
            name != "bar size" && name != "row highlights" && name != "sound speed" &&
            name.find("tempo") == std::string::npos && name != "speed button") {
            before.cursorRow = undone.cursorRow;
            before.cursorColumn = undone.cursorColumn;
        }
        EXPECT_EQ(firstDifference(undone, before), "") << "undo";
        EXPECT_NE(firstDifference(after, before), "") << "the command changed something";
    }
}

// Column 13 belongs to channel 1, whose fixture note is the row number plus one, so row 20 holds
// 21. The key writes 37 and moves the cursor to row 21. Undo, called from row 40, must return to
// row 20 where the edit was made, while redo goes to row 21 where the edit left it.
TEST(Undo, TheCursorGoesBackToWhereTheEditWasMade) {
    EditorRig r;
    standardSetup(r);
    r.at(20, 13);
    (void)r.down(vk::keyZ);
    EXPECT_EQ(r.ed.state().cursorRow, 21);
    r.at(40, 0);
    const EditorChanges changes = r.ed.undo();
    // The moved cursor must also be reported in the returned set, or the caller has no sign that
    // the cursor row needs attention.
    EXPECT_NE(changes & changeCursorRow, 0u);
    EXPECT_EQ(r.ed.state().cursorRow, 20);
    EXPECT_EQ(r.ed.state().cursorColumn, 13);
    EXPECT_EQ(r.cell(20, 1).note, 21) << "the fixture's note is back";
    (void)r.ed.redo();
    EXPECT_EQ(r.ed.state().cursorRow, 21);
    EXPECT_EQ(r.cell(20, 1).note, 37);
}

// The marks and the play range are the user's between steps: a block marked
// and played after a step stays marked and playing through its undo and
// redo, whatever the step did to the rows.
TEST(Undo, AMarkAndAPlayedBlockSetAfterAStepSurviveItsUndoAndRedo) {
    ScriptedPrompt yes;
    struct Case {
        const char* name;
        std::function<void(EditorRig&)> run;
    };
    const Case cases[] = {
        {"typed note", [](EditorRig& r) { (void)r.down(vk::keyZ); }},
        {"hex digit", [](EditorRig& r) { r.at(20, 4); (void)r.down('7'); }},
        {"Delete", [](EditorRig& r) { (void)r.down(vk::del); }},
        {"Ctrl+Insert above the block", [](EditorRig& r) { r.at(5, 0); (void)r.down(vk::insert, ctrlMod); }},
        {"Ctrl+Delete inside the block", [](EditorRig& r) { r.at(11, 0); (void)r.down(vk::del, ctrlMod); }},
        {"Ctrl+End", [](EditorRig& r) { (void)r.down(vk::end, ctrlMod); }},
        {"transpose", [](EditorRig& r) { (void)r.down(vk::numpadPlus, altMod); }},
        {"Insert Bar above the block", [](EditorRig& r) { r.at(5, 0); (void)r.ed.insertBar(); }},
        {"Insert Mark", [](EditorRig& r) { (void)r.ed.insertMark(); }},
        {"Delete Mark", [&yes](EditorRig& r) { (void)r.ed.deleteMark(yes); }},
        {"titles", [](EditorRig& r) { (void)r.ed.setTitles("A song", "", ""); }},
    };
    // This is the other half of the first test's rule. There nothing moved the marks after the
    // step, and undo had to put them back exactly; here they were set anew, and undo has to leave
    // them. Both tests must hold when the handling of marks in a step changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        standardSetup(r);
        c.run(r);
        ASSERT_EQ(r.ed.history().undoCount(), 1u);
        // Rows 2..4 marked with the keys and played as a looping block.
        r.at(2, 0);
        (void)r.down(vk::keyB, ctrlMod);
        // The end mark is set from the row below the block: Ctrl+E with the cursor on row 5 makes
        // row 4 the last marked row.
        r.at(5, 0);
        (void)r.down(vk::keyE, ctrlMod);
        (void)r.up(vk::ctrl);
        r.studio->scoreCommand(ScoreCommand::PlayFromBeginMark);
        r.frames(2);
        const auto places = [&r] {
            const ScoreEditorState& st = r.ed.state();
            return std::array<int, 5>{int(st.markState), st.markBegin, st.markEnd, int(r.score.playFromRow.load()),
                                      int(r.score.playToRow.load())};
        };
        // State, first and last marked row, then the play range, whose end is exclusive: rows 2 to
        // 4 play as 2 up to 5. A step that put back the places it was recorded with would give 10,
        // 13, 0 and 64 instead.
        const std::array<int, 5> played{int(complete), 2, 4, 2, 5};
        ASSERT_EQ(places(), played);
        EXPECT_NE(r.ed.undo(), 0u);
        EXPECT_EQ(places(), played) << "undo";
        EXPECT_TRUE(r.ed.playing());
        EXPECT_NE(r.ed.redo(), 0u);
        EXPECT_EQ(places(), played) << "redo";
    }
}

// A name box's typing is one step: the box's keys grow it until the box
// gives the keys back, or another step, an undo or a redo comes between.
TEST(Undo, TypingIntoANameBoxIsOneStep) {
    // Each character typed at the end of a box's title, as its box stores it.
    const auto typeInto = [](EditorRig& r, int box, const std::string& text) {
        // One setTitles call for each character, so "Hello" arrives as five separate changes and
        // the merging into one step has something to merge.
        for (char ch : text) {
            // setTitles takes all three titles at once. They are read again for each character so
            // that the other two pass through unchanged and the new character lands behind the
            // last one.
            std::array<std::string, 3> t{r.score.songName, r.score.composerName, r.score.converterName};
            t[size_t(box)] += ch;
            (void)r.ed.setTitles(t[0], t[1], t[2]);
        }
    };
    struct Case {
        const char* name;
        std::function<void(EditorRig&)> session;
        size_t steps;
        const char* songAfterOneUndo;
        const char* composerAfterOneUndo;
    };
    // Tells the editor whether a text box has the keys. Only while it is on do title changes grow
    // one step; the last case below never turns it on and gets a step for each call.
    const auto box = [](EditorRig& r, bool on) { (void)r.ed.setTextEditing(on); };
    const Case cases[] = {
        {"five keys in one box", [&](EditorRig& r) { box(r, true); typeInto(r, 0, "Hello"); box(r, false); },
         1, "", ""},
        {"the box still has the keys", [&](EditorRig& r) { box(r, true); typeInto(r, 0, "Hello"); }, 1, "", ""},
        {"Backspace is a key of the same typing",
         [&](EditorRig& r) {
             // Six changes in all: four characters, then "Hel" and "Hell". Shortening the text
             // does not end the step, so one undo goes all the way to the empty title.
             box(r, true);
             typeInto(r, 0, "Help");
             (void)r.ed.setTitles("Hel", "", "");
             (void)r.ed.setTitles("Hell", "", "");
         },
         1, "", ""},
        {"the box left and taken again",
         [&](EditorRig& r) {
             // The off and on between the two halves closes the first step even though the same
             // box is used again. One undo removes only "lo".
             box(r, true);
             typeInto(r, 0, "Hel");
             box(r, false);
             box(r, true);
             typeInto(r, 0, "lo");
         },
         2, "Hel", ""},
        {"another box",
         [&](EditorRig& r) {
             box(r, true);
             typeInto(r, 0, "Hello");
             box(r, false);
             box(r, true);
             typeInto(r, 1, "Me");
         },
         2, "Hello", ""},
        {"another edit between",
         [&](EditorRig& r) {
             // Three steps: "Hel", the tempo, then "lo". If "lo" were joined to the first step,
             // undo would have to reach past the tempo change.
             box(r, true);
             typeInto(r, 0, "Hel");
             (void)r.ed.changeTempo(+1);
             typeInto(r, 0, "lo");
         },
         3, "Hel", ""},
        {"an undo and a redo between",
         [&](EditorRig& r) {
             // After the undo and redo the title is "Hel" again with one step in the history, yet
             // that step is closed, so "lo" opens a second.
             box(r, true);
             typeInto(r, 0, "Hel");
             (void)r.ed.undo();
             (void)r.ed.redo();
             typeInto(r, 0, "lo");
         },
         2, "Hel", ""},
        {"typed back to where it began: no step",
         [&](EditorRig& r) {
             // The step is taken away once the text equals what it started from, otherwise the
             // Edit menu would offer an undo with no effect.
             box(r, true);
             (void)r.ed.setTitles("H", "", "");
             (void)r.ed.setTitles("", "", "");
         },
         0, "", ""},
        {"typed back, then on: one step",
         [&](EditorRig& r) {
             // The same return to empty, but the box keeps the keys and typing goes on. The count
             // must come to 1, and undo must lead to the empty title, not to the passing "H".
             box(r, true);
             (void)r.ed.setTitles("H", "", "");
             (void)r.ed.setTitles("", "", "");
             typeInto(r, 0, "Hi");
         },
         1, "", ""},
        {"no box: each change a step of its own",
         [&](EditorRig& r) {
             (void)r.ed.setTitles("A", "", "");
             (void)r.ed.setTitles("AB", "", "");
         },
         2, "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        c.session(r);
        const std::string song = r.score.songName, composer = r.score.composerName;
        EXPECT_EQ(r.ed.history().undoCount(), c.steps);
        // No step was left, so there is no name to read and nothing to undo.
        if (c.steps == 0) continue;
        EXPECT_EQ(r.ed.undoName(), "Titles");
        (void)r.ed.undo();
        EXPECT_EQ(r.score.songName, c.songAfterOneUndo);
        EXPECT_EQ(r.score.composerName, c.composerAfterOneUndo);
        (void)r.ed.redo();
        EXPECT_EQ(r.score.songName, song);
        EXPECT_EQ(r.score.composerName, composer);
        while (r.ed.canUndo()) (void)r.ed.undo();
        // The rig starts with empty titles, so undoing all steps must end there, however the
        // typing was split.
        EXPECT_EQ(r.score.songName, "");
        EXPECT_EQ(r.score.composerName, "");
    }
}

// A composer's session in random commands: notes, digits and letters, row,
// block and bank commands, settings and titles, with mutes and marks set on
// the way, on a 200-row score.
struct RandomSession {
    EditorRig& r;
    // The fixed seed makes a build repeat the same session on every run, so a failure can be
    // stepped through again. An added or removed draw shifts every command after it.
    std::mt19937 random{2149};
    ScriptedPrompt yes;

    explicit RandomSession(EditorRig& rig) : r(rig) {
        r.fillFixture(200);
        r.setLength(200);
        r.fillSpareBytes();
        // Each instrument gets a name of its own, because the volumes repeat: 1 and 17 both get 1.
        // Copies and deletes thus have something to change.
        for (int n = 1; n <= 20; ++n) {
            StudioProbe::bank(*r.studio).record(n).instVolume = uint8_t(n % 16);
            StudioProbe::bank(*r.studio).instrumentNames[size_t(n)] = "I" + std::to_string(n);
        }
        r.editOn();
        r.score.scoreChanged = false;
    }
    // Gives 0 to n - 1. It divides by n, so n must be above 0; the callers check the length first
    // where it could shrink that far.
    int pick(int n) { return int(random() % uint32_t(n)); }

    // One command; true when it left a step.
    bool command(int i) {
        // The sizes 8, 12, 3 and 17 are written by hand in the pick calls below. A key or column
        // added here is not drawn until its number is raised, and a number too large reads past
        // the list.
        static constexpr int notes[] = {vk::keyZ, 'S', 'X', 'Q', '2', 'W', vk::space, vk::minus};
        static constexpr int hexKeys[] = {'0', '5', '9', 'A', 'F', 'T', 'V', 'U', 'D', 'P', 'W', vk::enter};
        static constexpr int noteColumns[] = {0, 13, 26};
        static constexpr int hexColumns[] = {4, 5, 7, 8, 9, 10, 11, 17, 18, 20, 21, 24, 30, 31, 33, 36, 37};
        const int length = int(r.score.scoreLength);
        // One more than the length, so the End line is drawn too: a 200-row score gives 0 to 200.
        const int row = pick(length + 1);
        const size_t before = r.ed.history().undoCount();
        if (pick(8) == 0) r.muteOnly({pick(3) == 0, pick(3) == 0, pick(4) == 0});
        if (pick(5) == 0 && length > 4) {
            // The begin is at most length - 3, which leaves at least three rows for the second
            // draw and keeps the end inside the score. With 200 rows and a begin of 197, the end
            // is drawn from 197 to 199.
            const int b = pick(length - 2);
            r.setMark(complete, b, b + pick(std::min(6, length - b)));
        }
        // Notes and hex keys have two cases each, so they come up twice as often as the others.
        // Settings, titles and colouring share the one remaining number, 13.
        switch (pick(14)) {
        case 0:
        case 1:
            r.at(row, noteColumns[pick(3)]);
            (void)r.down(notes[pick(8)]);
            (void)r.ed.releaseAll();
            break;
        case 2:
        case 3:
            r.at(row, hexColumns[pick(17)]);
            (void)r.down(hexKeys[pick(12)], pick(4) == 0 ? shiftMod : noMod);
            break;
        case 4: r.at(row, noteColumns[pick(3)]); (void)r.down(vk::del, pick(2) == 0 ? altMod : noMod); break;
        case 5: r.at(row, 0); (void)r.down(vk::insert, ctrlMod); break;
        case 6: r.at(row, 0); (void)r.down(vk::del, ctrlMod); break;
        case 7:
            // Ctrl+End is aimed only at the last three rows, rows 197 to 199 of 200, and left out
            // at 60 rows or fewer. A draw skipped this way leaves no step.
            if (length > 60) {
                r.at(length - 1 - pick(3), 0);
                (void)r.down(vk::end, ctrlMod);
            }
            break;
        case 8: (void)r.down(pick(2) == 0 ? vk::numpadPlus : vk::numpadMinus, altMod); break;
        case 9: r.at(row, 0); (void)r.ed.insertBar(); break;
        case 10: r.at(row, 0); (void)r.ed.insertMark(); break;
        case 11: (void)r.ed.deleteMark(yes); break;
        case 12:
            (void)r.ed.selectInstrument(1 + pick(20));
            // Two copyInstruments calls with a selection between them make up one copy and one
            // step, as in the Copy Instruments case above. The other half of the draws deletes the
            // instrument.
            if (pick(2) == 0) {
                (void)r.ed.copyInstruments();
                (void)r.ed.selectInstrument(1 + pick(20));
                (void)r.ed.copyInstruments();
            } else {
                (void)r.ed.deleteInstrument(yes);
            }
            break;
        default:
            switch (pick(5)) {
            case 0: (void)r.ed.setTitles("T" + std::to_string(i), "", ""); break;
            case 1: (void)r.ed.changeBarSize(pick(2) == 0 ? -1 : 1); break;
            case 2: (void)r.ed.changeTempo(pick(2) == 0 ? -1 : 1); break;
            case 3: (void)r.ed.changeSoundSpeed(pick(2) == 0 ? -1 : 1); break;
            default: (void)r.ed.colourBlock(); break;
            }
        }
        (void)r.up(vk::ctrl);  // no Ctrl held: cursor moves leave the play row alone
        // Works only while the history keeps every step. If it dropped its oldest step to take a
        // new one, the count would stand still and a recorded command would be reported as none.
        return r.ed.history().undoCount() > before;
    }
};

// Two snapshots compared on what steps restore: the cursor, the current
// instrument, the marks and the play row also move without steps.
std::string stepDifference(Snapshot a, const Snapshot& b) {
    // The first snapshot is a copy, so overwriting its fields does not touch the caller's. The
    // start and end of the play range are not overwritten and are still compared.
    a.cursorRow = b.cursorRow;
    a.cursorColumn = b.cursorColumn;
    a.currentInstrument = b.currentInstrument;
    a.markState = b.markState;
    a.markBegin = b.markBegin;
    a.markEnd = b.markEnd;
    a.playRow = b.playRow;
    return firstDifference(a, b);
}

TEST(Undo, TwoHundredRandomCommandsUndoneAndRedone) {
    EditorRig r;
    RandomSession session(r);
    const Snapshot start = snap(r);
    int recorded = 0;
    for (int i = 0; i < 200; ++i) recorded += session.command(i) ? 1 : 0;
    // Some draws have no effect, so fewer than 200 steps are expected; the lower bound keeps the
    // test from passing on a session that did next to nothing.
    ASSERT_GT(recorded, 150) << "most random commands changed something";
    // Equal counts also show that no command left two steps, since each adds at most 1 to
    // recorded.
    ASSERT_EQ(int(r.ed.history().undoCount()), recorded);
    const Snapshot end = snap(r);
    // As many undos as commands, though there may be fewer steps. The surplus calls meet an empty
    // history and must do nothing; the redo loop below relies on the same.
    for (int i = 0; i < 200; ++i) (void)r.ed.undo();
    EXPECT_FALSE(r.ed.canUndo());
    EXPECT_EQ(stepDifference(snap(r), start), "");
    for (int i = 0; i < 200; ++i) (void)r.ed.redo();
    EXPECT_FALSE(r.ed.canRedo());
    EXPECT_EQ(stepDifference(snap(r), end), "");
}

TEST(Undo, NewCommandsBetweenUndosAndRedosStillUndoToTheStart) {
    EditorRig r;
    RandomSession session(r);
    const Snapshot start = snap(r);
    for (int i = 0; i < 300; ++i) {
        // Six in ten draws are commands, three are undos and one is a redo. Undos thus often stand
        // before a new command, which cuts off the redo side, and the steps that remain must still
        // lead back to the start.
        const int what = session.pick(10);
        if (what < 6) (void)session.command(i);
        else if (what < 9) (void)r.ed.undo();
        else (void)r.ed.redo();
    }
    while (r.ed.canUndo()) (void)r.ed.undo();
    EXPECT_EQ(stepDifference(snap(r), start), "");
}

TEST(Undo, InstrumentStepsRecordedByTheInstrumentEditor) {
    EditorRig r;
    InstrumentBank& bank = StudioProbe::bank(*r.studio);
    Chip& chip = StudioProbe::chip(*r.studio);
    // As the instrument editor keeps its step: inside its own locked step.
    const auto keep = [&](const char* name, const InstrumentEdit& e) {
        LockHolder lock(chip.chipLock);
        r.ed.chipLockHeld();
        r.ed.recordInstrumentEditLocked(name, e);
    };
    InstrumentEdit edit;
    edit.instrument = 7;
    edit.waveSlot = 3;
    // Copied before the bank is touched. Recording only stores the two sides and does not write
    // the bank, so the change itself is made separately below and the after side is copied once it
    // is done.
    edit.before = {bank.record(7), bank.instrumentNames[7], bank.synthWaves[3]};
    {
        // The instrument editor's own locked step.
        LockHolder lock(chip.chipLock);
        bank.record(7).instType = instTypeSynth;
        bank.record(7).waveNumber = 3;
        bank.synthWaves[3].fill(9);
        bank.instrumentNames[7] = "Wave";
    }
    edit.after = {bank.record(7), bank.instrumentNames[7], bank.synthWaves[3]};
    // Cleared first, so that the flag checked below can only come from the recording.
    r.score.scoreChanged = false;
    keep("Synth Wave", edit);
    EXPECT_EQ(r.ed.undoName(), "Synth Wave");
    EXPECT_FALSE(r.score.scoreChanged.load()) << "the bank is not the score";
    (void)r.ed.selectInstrument(1);
    // Instrument 1 was selected in between, so undo has to make 7 current again and report it. The
    // comparison is exact: no cursor or title bit may come along.
    EXPECT_EQ(r.ed.undo(), changeRedraw | changeInstrument);
    EXPECT_EQ(r.ed.state().currentInstrument, 7);
    EXPECT_EQ(bank.record(7), edit.before.record);
    EXPECT_EQ(bank.synthWaves[3], WaveSteps{});
    EXPECT_EQ(bank.instrumentNames[7], edit.before.name);
    (void)r.ed.selectInstrument(2);
    (void)r.ed.redo();
    EXPECT_EQ(r.ed.state().currentInstrument, 7);
    EXPECT_EQ(bank.record(7).instType, instTypeSynth);
    EXPECT_EQ(bank.synthWaves[3][0], 9);
    EXPECT_EQ(bank.instrumentNames[7], "Wave");
    // An edit that changed nothing, or names no instrument, is no step.
    keep("Nothing", {7, -1, edit.after, edit.after});
    keep("Nobody", {0, -1, edit.before, edit.after});
    // Still the one step from above; neither of the two calls added to it.
    EXPECT_EQ(r.ed.history().undoCount(), 1u);
}

TEST(Undo, AnInstrumentStepNeverOverwritesABankLoadedSince) {
    EditorRig r;
    StudioProbe::bank(*r.studio).instrumentNames[3] = "Bass";
    (void)r.ed.selectInstrument(3);
    ScriptedPrompt yes;
    (void)r.ed.deleteInstrument(yes);
    // What a bank load does, without a step of its own.
    InstrumentRecord loaded{};
    loaded.instVolume = 13;
    testEdits::storeInstrument(*r.studio, 3, loaded);
    // The instrument no longer holds what the deletion left, as its volume is now 13. Undo must
    // then write nothing and return 0, where otherwise "Bass" would come back over the loaded
    // record. The step is also dropped, so the history ends up empty.
    EXPECT_EQ(r.ed.undo(), 0u);
    EXPECT_EQ(r.studio->bank().record(3).instVolume, 13);
    EXPECT_EQ(r.studio->bank().instrumentNames[3], "");
    EXPECT_FALSE(r.ed.canUndo());
}

TEST(Undo, TheEditMenusView) {
    EditorRig r;
    standardSetup(r);
    EXPECT_FALSE(r.ed.canUndo());
    EXPECT_EQ(r.ed.undoName(), "");
    (void)r.down(vk::keyZ);
    (void)r.ed.changeTempo(+1);
    EXPECT_EQ(r.ed.undoName(), "Score Tempo");
    (void)r.ed.undo();
    // The undone step moves to the redo side and the one beneath it comes up, so both names are
    // there at once.
    EXPECT_EQ(r.ed.undoName(), "Note");
    EXPECT_EQ(r.ed.redoName(), "Score Tempo");
    // A new edit drops what could be redone.
    (void)r.ed.changeBarSize(+1);
    EXPECT_FALSE(r.ed.canRedo());
    EXPECT_EQ(r.ed.redoName(), "");
    // Moves, marks and toggles are no steps.
    const size_t steps = r.ed.history().undoCount();
    r.at(3, 5);
    (void)r.down(vk::keyB, ctrlMod);
    (void)r.down(vk::backspace);
    (void)r.down(vk::up, altMod);
    EXPECT_EQ(r.ed.history().undoCount(), steps);
    // The top step is the bar size. The cursor was moved meanwhile, yet the set has no cursor bit:
    // undoing a setting leaves the cursor where it is.
    EXPECT_EQ(r.ed.undo(), changeRedraw | changePanel | changeTitles);
}

TEST(Undo, AtLeastTwoHundredStepsAndTheMemoryIsWhatTheyTouched) {
    EditorRig r;
    r.setLength(300);
    r.editOn();
    for (int i = 0; i < 250; ++i) {
        r.at(i, 0);
        (void)r.down(vk::keyZ);
        (void)r.up(vk::keyZ);
    }
    EXPECT_EQ(r.ed.history().undoCount(), 250u);
    // The bound allows 512 bytes a step. Keeping even the 300 rows in use, at 16 bytes each, would
    // take 4800 bytes a step and go far over it.
    EXPECT_LT(r.ed.history().bytes(), 250u * 512u) << "a typed note keeps one row, not the score";
    // A Delete Mark of 20000 rows keeps those rows once.
    EditorRig big;
    big.setLength(40000);
    big.fillFixture(40000);
    // Both marks are inclusive: 100 to 20099 is 20000 rows.
    big.setMark(complete, 100, 20099);
    ScriptedPrompt yes;
    (void)big.ed.deleteMark(yes);
    ASSERT_EQ(big.score.scoreLength, 20000u);
    EXPECT_GE(big.ed.history().bytes(), 20000u * sizeof(ScoreRow));
    // The lower bound shows the rows are kept, and the upper one leaves 4096 bytes for everything
    // else. A second copy of the block, for redo for example, would double the figure and fail.
    EXPECT_LT(big.ed.history().bytes(), 20000u * sizeof(ScoreRow) + 4096);
    (void)big.ed.undo();
    EXPECT_EQ(big.score.scoreLength, 40000u);
    // The score's first row, the block's first and last, the row just below it and the score's
    // last. The fixture's notes repeat every 100 rows, so row 20099 must hold 100 and row 20100
    // must hold 1.
    for (uint32_t row : {0u, 100u, 20099u, 20100u, 39999u}) EXPECT_EQ(big.cell(row, 1).note, uint8_t(row % 100 + 1));
}

TEST(Undo, ALoadClearsTheHistoryAndACommandAfterAnUndoDropsTheRedo) {
    EditorRig r;
    standardSetup(r);
    (void)r.down(vk::keyZ);
    (void)r.ed.undo();
    // The only step now sits on the redo side. This makes sure there is something for newScore to
    // clear, or the checks after it would prove nothing.
    ASSERT_TRUE(r.ed.canRedo());
    ScriptedPrompt yes;
    (void)r.ed.newScore(yes);
    EXPECT_FALSE(r.ed.canUndo());
    EXPECT_FALSE(r.ed.canRedo());
    EXPECT_EQ(r.ed.redo(), 0u);
}

}  // namespace
}  // namespace ym
