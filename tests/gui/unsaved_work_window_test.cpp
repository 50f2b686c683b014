// The tracker's unsaved work through the windows: closing the program and
// starting afresh ask whether to save first, and the program's end by a
// signal stops Export channels without a word and without files.
#include <QTimer>
#include <filesystem>

#include "common/paths.h"
#include "editing/score_key_dispatch.h"
#include "gui/tracker_test_rig.h"
#include "support/studio_edits.h"

namespace ym::gui {
namespace {

namespace fs = std::filesystem;

class UnsavedWorkWindow : public TrackerRig {
protected:
    // One note typed into the score, the tracker closed again.
    void typeANoteAndQuitTheTracker() {
        openTracker();
        if (!editor().state().editMode) type(Qt::Key_Backspace);
        type(Qt::Key_Z);
        ASSERT_TRUE(studio.score().scoreChanged);
        QTest::keyClick(view(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_FALSE(tracker.isVisible());
    }
};

TEST_F(UnsavedWorkWindow, ClosingTheProgramOffersToSaveFirst) {
    struct Case {
        const char* what;
        Answer answer;
        const char* savedAs;  // the save dialog's answer ("" cancels it)
        bool closes, saved;
    };
    const Case cases[] = {
        {"Cancel keeps the program and the note", Answer::Cancel, "", false, false},
        {"Yes, but the save dialog was cancelled", Answer::Yes, "", false, false},
        {"Yes saves, then closes", Answer::Yes, "closing.sco", true, true},
        {"No closes without saving", Answer::No, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        studio.trackerFiles().lastScoreName.clear();  // Save All asks for a name
        typeANoteAndQuitTheTracker();
        const uint8_t note = studio.score().cell(0, 0).note;
        ASSERT_NE(note, 0);
        prompt.questions.clear();
        prompt.choices = {c.answer};
        files.paths = {QString::fromStdString(*c.savedAs ? dir.file(c.savedAs) : std::string())};
        const auto scoresNow = [this] {
            int n = 0;
            for (const auto& f : fs::directory_iterator(dir.path())) n += f.path().extension() == ".sco";
            return n;
        };
        const int scoresBefore = scoresNow();
        main.close();
        ASSERT_FALSE(prompt.questions.empty());
        EXPECT_EQ(prompt.questions[0], unsavedWorkQuestion(true, false));
        EXPECT_EQ(main.isVisible(), !c.closes);
        EXPECT_EQ(studio.score().cell(0, 0).note, note);
        EXPECT_EQ(scoresNow(), scoresBefore + (c.saved ? 1 : 0));
        EXPECT_EQ(studio.score().scoreChanged.load(), !c.saved);
    }
    // Nothing unsaved: closed without a question.
    openTracker();
    QTest::keyClick(view(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    studio.trackerFiles().lastScoreName = "closing";
    TrackerFiles saving = studio.trackerFileCommands(prompt);
    ASSERT_TRUE(saveAll(saving));
    prompt.questions.clear();
    main.close();
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_FALSE(main.isVisible());
}

TEST_F(UnsavedWorkWindow, ASignalsEndAsksNothing) {
    typeANoteAndQuitTheTracker();
    prompt.questions.clear();
    main.endWithoutAsking();
    main.close();
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_FALSE(main.isVisible());
}

TEST_F(UnsavedWorkWindow, NewScoreAndClearAllCancelledKeepTheScore) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_Z);
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::ShiftModifier | Qt::AltModifier}) {
        prompt.questions.clear();
        prompt.choices = {Answer::Cancel};
        type(Qt::Key_F7, mods);
        ASSERT_EQ(prompt.questions.size(), 1u) << "Cancel: not even the command's own question";
        EXPECT_NE(cell(0, 0).note, 0);
        EXPECT_TRUE(studio.score().scoreChanged);
        EXPECT_TRUE(view()->hasFocus());
    }
}

TEST_F(UnsavedWorkWindow, ExportChannelsStopsWhenTheProgramEnds) {
    // A score whose one pass lasts an hour: the export runs for seconds.
    testEdits::setScoreLength(studio, maxScoreRows);
    testEdits::setScoreTempo(studio, 255);
    testEdits::writeScoreCell(studio, 0, 0, ScoreCell{37, 1, 0, 0, 0});
    studio.enterTracker();
    studio.trackerFiles().lastScoreName = "EndedDuringExport";
    const std::string folder = programDir() + "/Exported Wav files";
    // The end comes while the export handles the window's events.
    QTimer::singleShot(200, &main, [this] {
        ASSERT_TRUE(main.longJobRunning());
        main.endWithoutAsking();
    });
    prompt.messages.clear();
    main.menu().exportChannels->trigger();
    EXPECT_FALSE(main.longJobRunning());
    EXPECT_TRUE(prompt.messages.empty()) << "nobody is there to read a box";
    for (char channel : {'A', 'B', 'C'})
        EXPECT_FALSE(fs::exists(folder + "/EndedDuringExport-" + channel + ".wav")) << channel;
}

}  // namespace
}  // namespace ym
