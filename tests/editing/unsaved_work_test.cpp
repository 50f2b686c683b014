// Unsaved work: the question asked before it would be lost, and the bank's
// changed flag, which the question reads beside the score's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editing/file_commands.h"
#include "editing/instrument_rig.h"
#include "editing/unsaved_work.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

// Each row of the table sets the two flags on a fresh Score, scripts one answer and one save
// result, and checks three things: whether the question came, whether the caller may go on, and
// whether the save callback ran.
TEST(UnsavedWork, TheQuestionAndWhatItsAnswersLetThrough) {
    // What the save does to the flags: a Save All that wrote both, one whose
    // bank question was answered No, and one that wrote nothing (its dialog
    // cancelled, or the write failed).
    enum class Save { none, both, scoreOnly, nothing };
    // The first two flags are the state before the call; the last three are what is expected of
    // it. saved means only that the callback was called: the row where nothing was written still
    // expects it true, with goesOn false.
    struct Case {
        const char* what;
        bool scoreChanged, bankChanged;
        WorkAtStake stake;
        Answer answer;
        Save save;
        bool asked, goesOn, saved;
    };
    const auto score = WorkAtStake::score, both = WorkAtStake::scoreAndBank;
    // The two scoreOnly rows show how the flags left by a save decide. With both changed, the
    // score's flag is cleared and the bank's stays set, yet the caller goes on. With only the bank
    // changed, the same save clears nothing that was set, so the caller must stop.
    const Case cases[] = {
        {"nothing changed", false, false, both, Answer::Cancel, Save::none, false, true, false},
        {"New Score keeps the bank: its changes are not at stake", false, true, score, Answer::Cancel, Save::none,
         false, true, false},
        {"Cancel keeps it all", true, false, both, Answer::Cancel, Save::none, true, false, false},
        {"No drops the changes", true, true, both, Answer::No, Save::none, true, true, false},
        {"Yes, and both were written", true, true, both, Answer::Yes, Save::both, true, true, true},
        {"Yes, the bank's own question answered No", true, true, both, Answer::Yes, Save::scoreOnly, true, true, true},
        {"Yes, but nothing was written", true, false, both, Answer::Yes, Save::nothing, true, false, true},
        {"Yes for a changed bank that was not written", false, true, both, Answer::Yes, Save::scoreOnly, true, false,
         true},
        {"Yes for a changed bank that was written", false, true, both, Answer::Yes, Save::both, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sc = std::make_unique<Score>();
        sc->scoreChanged = c.scoreChanged;
        sc->bankChanged = c.bankChanged;
        ScriptedPrompt prompt;
        prompt.choices = {c.answer};
        bool saved = false;
        // The callback stands in for Save All and returns nothing, so the flags it leaves on the
        // score are the only sign of what was written.
        const bool goesOn = askBeforeLosingWork(*sc, c.stake, prompt, [&] {
            saved = true;
            if (c.save == Save::both || c.save == Save::scoreOnly) sc->scoreChanged = false;
            if (c.save == Save::both) sc->bankChanged = false;
        });
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(saved, c.saved);
        // Must be an ASSERT: the checks below read element 0, which exists only once a question
        // was asked.
        ASSERT_EQ(prompt.questions.size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        EXPECT_EQ(prompt.captions[0], confirmCaption);
        // Takes the flags from the row, not from sc, because the callback may have cleared those
        // by now. The bank counts only when it is at stake.
        EXPECT_EQ(prompt.questions[0], unsavedWorkQuestion(c.scoreChanged, c.bankChanged && c.stake == both));
    }
}

TEST(UnsavedWork, TheQuestionSaysWhatHoldsTheChanges) {
    // The wording is spelled out here because the table test compares with unsavedWorkQuestion
    // itself and would not notice a changed text.
    EXPECT_EQ(unsavedWorkQuestion(true, false), "The score has changes that are not saved.\nSave them first?");
    EXPECT_EQ(unsavedWorkQuestion(false, true), "The instrument bank has changes that are not saved.\nSave them first?");
    EXPECT_EQ(unsavedWorkQuestion(true, true),
              "The score and the instrument bank have changes that are not saved.\nSave them first?");
}

// Each command in turn on one studio, with the bank's flag it leaves; the
// score's flag shows that instrument work is told apart from score work.
TEST(UnsavedWork, TheBanksFlagFollowsWhatHappensToTheBank) {
    InstrumentRig rig;
    ymtest::TempDir dir;
    ScriptedPrompt yes(true);
    TrackerFiles files = rig.studio->trackerFileCommands(yes);
    files.state.folders = {dir.path(), dir.path(), dir.path()};
    const std::string bankPath = dir.file("kept.bnk"), instrumentPath = dir.file("one.ins");
    Score& score = StudioProbe::score(*rig.studio);
    struct Step {
        const char* what;
        std::function<void()> run;
        bool bankChanged;
    };
    // The order matters, as each step starts from the state the one before left. The bank and
    // instrument files written early are loaded again later, and the last step can show that
    // copying leaves the flag alone only because Clear All has just lowered it.
    const Step steps[] = {
        {"a switch on the panel", [&] { (void)rig.ie.toggle(InstrumentControl::toneOn); }, true},
        {"the bank saved", [&] { ASSERT_TRUE(saveInstrumentBank(files, bankPath)); }, false},
        {"the instrument saved leaves the bank as it is", [&] { ASSERT_TRUE(saveInstrument(files, instrumentPath)); },
         false},
        {"undo of the step", [&] { (void)rig.ed.undo(); }, true},
        {"the saved bank loaded", [&] { ASSERT_TRUE(loadInstrumentBank(files, bankPath)); }, false},
        {"a name stored", [&] { (void)rig.ed.storeInstrumentName("Lead"); }, true},
        {"New Instrument Bank", [&] { newInstrumentBank(files); }, false},
        {"an instrument file loaded into the bank", [&] { ASSERT_TRUE(loadInstrument(files, instrumentPath)); }, true},
        {"New Score keeps the instruments", [&] { (void)rig.ed.newScore(yes); }, true},
        {"Delete Instrument", [&] { (void)rig.ed.deleteInstrument(yes); }, true},
        {"Clear All", [&] { (void)rig.ed.clearAll(yes); }, false},
        {"Copy Instruments, twice", [&] {
             (void)rig.ed.copyInstruments();
             (void)rig.ed.selectInstrument(2);
             (void)rig.ed.copyInstruments();
         },
         false},  // an empty instrument onto an empty one changes nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A failed ASSERT inside a step leaves only that step's lambda; the flag checks below and
        // the later steps still run.
        s.run();
        EXPECT_EQ(score.bankChanged.load(), s.bankChanged);
        EXPECT_FALSE(score.scoreChanged.load());
    }
}

TEST(UnsavedWork, LoadingAScoreOverAChangedBankAsks) {
    // The score may bring its bank along: its question comes for changed
    // instruments too.
    InstrumentRig rig;
    ScriptedPrompt no(false);
    TrackerFiles files = rig.studio->trackerFileCommands(no);
    EXPECT_TRUE(confirmLoadScore(files));
    EXPECT_TRUE(no.questions.empty());
    (void)rig.ie.toggle(InstrumentControl::toneOn);
    // Here No refuses the load, whereas No to the unsaved work question drops the changes and goes
    // on.
    EXPECT_FALSE(confirmLoadScore(files));
    ASSERT_EQ(no.questions.size(), 1u);
    // The match is exact, trailing spaces included.
    EXPECT_EQ(no.questions[0], "Score was change continue load      ");
}

}  // namespace
}  // namespace ym
