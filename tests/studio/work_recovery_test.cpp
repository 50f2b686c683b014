// The recovery copy of unsaved tracker work: when it is written and removed,
// what it brings back at the next start, its note and the start-up offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "editing/file_commands.h"
#include "studio/work_recovery.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Time = WorkRecovery::Clock::time_point;

// Stands in for the score copy: if these four bytes are still there after a tick, the tick did not
// write the file.
const std::vector<uint8_t> junk{'j', 'u', 'n', 'k'};
void putJunk(const std::string& path) { ASSERT_TRUE(writeFileAtomic(path, junk)); }

// A program folder with the score and bank folders the work was saved in.
struct RecoveryRig {
    // Members are built in this order and torn down in reverse: the paths need `dir`, and `run`
    // needs the studio and `home`, so it must come after them and go before them.
    ymtest::TempDir dir;
    const std::string home = dir.file("home");
    const std::string scores = dir.file("scores"), banks = dir.file("banks");
    StudioRig rig;
    Studio& studio = *rig.studio;
    ScriptedPrompt prompt{true};
    // This run's; reset, as the process ends (its lock goes with it).
    std::unique_ptr<WorkRecovery> run = std::make_unique<WorkRecovery>(studio, home);
    WorkRecovery& recovery = *run;
    // Copies of the paths, not references, so the file checks below still work after
    // `run.reset()`, when `recovery` itself may no longer be used.
    const std::string notePath = recovery.notePath(), scorePath = recovery.scorePath(), bankPath = recovery.bankPath();

    RecoveryRig() {
        fs::create_directories(scores);
        fs::create_directories(banks);
        studio.trackerFiles().folders = {scores, banks, scores};
    }
    // Not the opposite of `nothingThere`: the bank file is not asked for here, so a bank file left
    // alone makes both false.
    bool copyThere() const { return fs::exists(notePath) && fs::exists(scorePath); }
    bool nothingThere() const { return !fs::exists(notePath) && !fs::exists(scorePath) && !fs::exists(bankPath); }
    // The score the copy holds, as a load reads it.
    ScoreCell copiedCell(uint32_t row, int channel) const {
        std::vector<uint8_t> bytes;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. A failed read
        // goes on to the parse.
        EXPECT_TRUE(readWholeFile(scorePath, bytes, scoreFileSizeLimit));
        auto parsed = std::make_unique<ParsedScore>();
        // A file that does not parse gives a cell of 0xEE bytes, a note of 238, which none of the
        // tests expects, so the comparison fails instead of crashing.
        if (!parseScoreImage(bytes, "copy", *parsed)) return ScoreCell{0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        return parsed->content.cell(row, channel);
    }
    void saveAll() {
        studio.trackerFiles().lastScoreName = "Tune";
        TrackerFiles files = studio.trackerFileCommands(prompt);
        // The `ym::` is needed: inside this member the plain name would find the member, not the
        // free function.
        ASSERT_TRUE(ym::saveAll(files));
    }
};

// Follows one piece of work through two runs: edited and copied by a tick, the run dropped, then
// found, restored and saved by a second studio on the same home folder. The copy must outlive the
// restore and go only at the tick after the save.
TEST(WorkRecovery, AKilledRunsWorkComesBackAtTheNextStart) {
    RecoveryRig before;
    Studio& s = before.studio;
    s.trackerFiles().lastScoreName = "Tune";
    testEdits::writeScoreCell(s, 5, 1, ScoreCell{30, 2, 0, 0, 0});
    (void)s.editor().setTitles("Night", "Me", "");
    (void)s.editor().selectInstrument(2);
    ASSERT_TRUE(s.instrumentEditor().toggle(InstrumentControl::toneOn));
    (void)s.editor().storeInstrumentName("Lead");
    // Taken before the copy is written, so that the note's time can be checked from both sides in
    // whole seconds.
    const int64_t start = int64_t(std::time(nullptr));
    // The time is handed in, so the tests step through seconds and minutes without waiting.
    before.recovery.tick(Time{} + 1s);
    ASSERT_TRUE(before.copyThere());
    before.run.reset();  // killed
    // Nothing of the run is left but the files: a fresh studio on the same folder.
    StudioRig next;
    Studio& t = *next.studio;
    WorkRecovery recovery(t, before.home);
    const std::optional<RecoveryNote> note = recovery.find();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->scoreName, "Tune");
    EXPECT_EQ(note->scoreFolder, before.scores);
    EXPECT_EQ(note->bankFolder, before.banks);
    EXPECT_TRUE(note->scoreChanged);
    EXPECT_TRUE(note->bankChanged);
    EXPECT_GE(note->writtenAt, start);
    EXPECT_LE(note->writtenAt, int64_t(std::time(nullptr)));

    ScriptedPrompt prompt;
    ASSERT_TRUE(recovery.restore(prompt));
    EXPECT_TRUE(prompt.messages.empty());
    // The extra parentheses keep the macro from splitting the cell at its commas; braces do not
    // protect them.
    EXPECT_EQ(t.score().cell(5, 1), (ScoreCell{30, 2, 0, 0, 0}));
    EXPECT_EQ(t.score().songName, "Night");
    EXPECT_EQ(t.score().composerName, "Me");
    EXPECT_EQ(t.bank().record(2).toneOn, 1);
    EXPECT_EQ(t.bank().instrumentNames[2], "Lead");
    // Still unsaved, and Save All writes it back where it belongs.
    EXPECT_TRUE(t.score().scoreChanged);
    EXPECT_TRUE(t.score().bankChanged);
    EXPECT_EQ(saveAllPath(t.trackerFiles()), joinPath(before.scores, "Tune.sco"));
    EXPECT_EQ(t.trackerFiles().folders.instrumentBankDir, before.banks);
    EXPECT_EQ(t.snapshot().playState, PlayState::Stopped);
    EXPECT_TRUE(t.snapshot().trackerMode);
    // The copy stays until the work is saved.
    EXPECT_TRUE(before.copyThere());
    recovery.tick(Time{} + 1s);
    TrackerFiles files = t.trackerFileCommands(prompt);
    ASSERT_TRUE(saveAll(files));
    // Only a second after the last tick: removing the copy does not wait for the minute that
    // rewriting it does.
    recovery.tick(Time{} + 2s);
    EXPECT_TRUE(before.nothingThere());
    // What Save All wrote is the recovered work.
    std::vector<uint8_t> saved;
    ASSERT_TRUE(readWholeFile(joinPath(before.scores, "Tune.sco"), saved, scoreFileSizeLimit));
    auto parsed = std::make_unique<ParsedScore>();
    ASSERT_TRUE(parseScoreImage(saved, "Tune.sco", *parsed));
    EXPECT_EQ(parsed->content.cell(5, 1).note, 30);
}

// Walks one clock through the rules: written at 1 s, not yet due at 30 s, written again at 61 s,
// left alone at 122 s, removed at 123 s after the save, and back at 124 s with new work.
TEST(WorkRecovery, WrittenAtOnceThenOnceAMinuteAndGoneOnceSaved) {
    RecoveryRig r;
    r.recovery.tick(Time{});
    EXPECT_TRUE(r.nothingThere()) << "nothing unsaved, nothing written";

    testEdits::writeScoreCell(r.studio, 0, 0, ScoreCell{10, 1, 0, 0, 0});
    r.recovery.tick(Time{} + 1s);
    ASSERT_TRUE(r.copyThere()) << "the first change is kept at once";
    EXPECT_EQ(r.copiedCell(0, 0).note, 10);

    // Junk in the file shows whether it was written again.
    putJunk(r.scorePath);
    testEdits::writeScoreCell(r.studio, 1, 0, ScoreCell{11, 1, 0, 0, 0});
    r.recovery.tick(Time{} + 30s);
    EXPECT_EQ(ymtest::readBytes(r.scorePath), junk) << "not before the minute is up";
    r.recovery.tick(Time{} + 61s);
    EXPECT_EQ(r.copiedCell(1, 0).note, 11) << "written again a minute on";

    putJunk(r.scorePath);
    // 61 seconds after the last copy, so the minute is up and only the lack of a change can hold
    // the write back.
    r.recovery.tick(Time{} + 122s);
    EXPECT_EQ(ymtest::readBytes(r.scorePath), junk) << "nothing changed since the last copy";

    r.saveAll();
    r.recovery.tick(Time{} + 123s);
    EXPECT_TRUE(r.nothingThere()) << "a save leaves nothing to recover";

    ASSERT_TRUE(r.studio.instrumentEditor().toggle(InstrumentControl::toneOn));
    r.recovery.tick(Time{} + 124s);
    EXPECT_TRUE(r.copyThere()) << "new work after the save is kept at once";
}

TEST(WorkRecovery, ASignalKeepsTheWorkAndACleanEndLeavesNothing) {
    {
        RecoveryRig r;
        testEdits::writeScoreCell(r.studio, 0, 0, ScoreCell{10, 1, 0, 0, 0});
        // No tick came before, so this call alone has to write the copy.
        ASSERT_TRUE(r.recovery.keepForNextStart());
        EXPECT_TRUE(r.copyThere()) << "written at the signal, due or not";
        r.run.reset();
        // The next run, ended by a signal before it was asked about the copy, leaves it.
        StudioRig next;
        WorkRecovery again(*next.studio, r.home);
        // This studio has no unsaved work of its own, yet the copy from the earlier run must stay
        // until `discard` is called.
        ASSERT_TRUE(again.keepForNextStart());
        EXPECT_TRUE(r.copyThere());
        again.discard();
        EXPECT_TRUE(r.nothingThere());
    }
    {
        RecoveryRig r;
        testEdits::writeScoreCell(r.studio, 0, 0, ScoreCell{10, 1, 0, 0, 0});
        r.recovery.tick(Time{});
        r.saveAll();
        // No tick runs between the save and this call, so it must itself remove the copy written
        // by the tick above.
        ASSERT_TRUE(r.recovery.keepForNextStart());
        EXPECT_TRUE(r.nothingThere()) << "saved before the signal: this run's copy goes";
    }
}

TEST(WorkRecovery, AProgramStartedWhileAnotherRunsLeavesTheOthersCopyAlone) {
    RecoveryRig first;
    testEdits::writeScoreCell(first.studio, 0, 0, ScoreCell{10, 1, 0, 0, 0});
    first.recovery.tick(Time{});
    ASSERT_TRUE(first.copyThere());
    StudioRig other;
    // Unsaved work with a different note: had the second program written the copy, the check below
    // would read 99 instead of 10.
    testEdits::writeScoreCell(*other.studio, 0, 0, ScoreCell{99, 1, 0, 0, 0});
    WorkRecovery second(*other.studio, first.home);
    EXPECT_FALSE(second.keepsTheCopy());
    EXPECT_FALSE(second.find()) << "the first program's live work is not offered";
    second.tick(Time{});
    // Reports success although it leaves the files alone.
    ASSERT_TRUE(second.keepForNextStart());
    second.discard();
    EXPECT_EQ(first.copiedCell(0, 0).note, 10) << "nor written over, nor removed";
    // Once the first one is gone, the next start keeps the copy.
    first.run.reset();
    // `second` still exists here; since it never kept the copy, it does not stand in the way of
    // `third`.
    WorkRecovery third(*other.studio, first.home);
    EXPECT_TRUE(third.keepsTheCopy());
    EXPECT_TRUE(third.find());
}

TEST(WorkRecovery, TheNoteReadsBackAndAnUnreadableOneGivesItsDefaults) {
    RecoveryNote note;
    note.scoreName = "Tune";
    note.scoreFolder = "/music/Tracker Score/";
    note.bankFolder = "/music/Instruments Bank/";
    // The two flags differ, so mixing them up in writing or reading would show.
    note.scoreChanged = false;
    note.bankChanged = true;
    // Above 2147483647, the largest signed 32-bit value; cut to 32 bits it would come back as
    // -192522496.
    note.writtenAt = 4102444800;  // past the 32-bit seconds
    ProfileFile written;
    writeRecoveryNote(note, written);
    EXPECT_EQ(recoveryNoteFromProfile(ProfileFile::parse(written.image())), note);

    // The time is not a number; the note read from it must equal a default one in every field.
    const std::string text = "[Recovery]\nWritten=yesterday\n";
    const RecoveryNote fallback =
        recoveryNoteFromProfile(ProfileFile::parse(std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(fallback, RecoveryNote{});
}

TEST(WorkRecovery, TheOfferSaysWhenAndWhose) {
    const char* tz = std::getenv("TZ");
    // Copied before `setenv`, which may invalidate the pointer from `getenv`. Afterwards `tz` is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string oldTz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    RecoveryNote note;
    // 19675 whole days and 80000 seconds after the epoch, which is 22:13:20 in UTC; fixing the
    // zone keeps the expected text the same on every machine.
    note.writtenAt = 1700000000;
    note.scoreName = "Tune";
    EXPECT_EQ(recoveryOfferText(note),
              "YM Studio ended without saving the tracker's work. A recovery copy of it was written on "
              "2023-11-14 at 22:13:20 (score \"Tune\").\nOpen it? No deletes the copy.");
    // Without a score name the whole bracket is left out, not shown with empty quotes.
    note.scoreName.clear();
    EXPECT_EQ(recoveryOfferText(note).find("(score"), std::string::npos);
    if (tz) setenv("TZ", oldTz.c_str(), 1);
    else unsetenv("TZ");
    // The C library must read the restored zone again, or later tests in this process could still
    // run in UTC. The checks above are EXPECTs, so a failed one still gets here.
    tzset();
}

}  // namespace
}  // namespace ym
