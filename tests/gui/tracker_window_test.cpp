// The tracker window: showing and closing over the main window, the score
// view's mouse, the editor panel and transport, the name boxes, the files,
// and the main window's tick.
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QWheelEvent>

#include "editing/score_key_dispatch.h"
#include "gui/widgets/controls.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker_test_rig.h"
#include "gui/tracker/tracker_transport.h"
#include "gui/player/transport_panel.h"
#include "support/file_bytes.h"
#include "tracker/score_file.h"

namespace ym::gui {
namespace {

using TrackerWindowTest = TrackerRig;

TEST_F(TrackerWindowTest, CtrlTShowsTheTrackerOverADisabledMainWindow) {
    openTracker();
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(tracker.isEnabled());
    EXPECT_EQ(tracker.windowTitle(), QStringLiteral("Tracker"));
    EXPECT_TRUE(studio.playback().trackerMode());
    EXPECT_EQ(main.formatText(), QStringLiteral("YM:Tracker"));
    EXPECT_EQ(studio.snapshot().registers[13], 8);
    // A close request to the main window meanwhile is ignored.
    main.close();
    EXPECT_TRUE(main.isVisible());
    // "Quit Tracker" gives it back.
    QTest::keyClick(view(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(tracker.isVisible());
    EXPECT_TRUE(main.isEnabled());
    // Again, and the close box.
    openTracker();
    EXPECT_FALSE(main.isEnabled());
    tracker.close();
    EXPECT_FALSE(tracker.isVisible());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(TrackerWindowTest, ShowingTheTrackerStopsAPlayingRegisterSong) {
    Song song;
    for (int f = 0; f <= 100; ++f) song.registerStream.insert(song.registerStream.end(), {1, 0, uint8_t(f)});
    song.streamLength = uint32_t(song.registerStream.size());
    song.frameCount = 100;
    song.loaded = true;
    studio.installSong(song);
    studio.play();
    ASSERT_EQ(studio.playback().playState(), PlayState::Playing);
    openTracker();
    EXPECT_EQ(studio.playback().playState(), PlayState::Stopped);
    EXPECT_TRUE(studio.playback().trackerMode());
}

TEST_F(TrackerWindowTest, ClickMovesTheCursorAndHeadersMute) {
    openTracker();
    const ScoreEditorState& st = editor().state();
    // Line 18 is two rows below the cursor line (16); column 5 of channel B's note.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(50 + 8 * 14 + 3, 20 + 14 * 18 + 5));
    EXPECT_EQ(st.cursorRow, 2);
    EXPECT_EQ(st.cursorScreenLine, 18);
    EXPECT_EQ(st.cursorColumn, 14);
    EXPECT_EQ(tracker.scoreScrollBar()->value(), 2);
    // Above row 0 nothing moves.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(60, 20 + 14 * 1 + 5));
    EXPECT_EQ(st.cursorRow, 2);
    // Channel B's header.
    QTest::mouseClick(view()->childAt(170, 8), Qt::LeftButton, {}, QPoint(170, 8));
    EXPECT_TRUE(studio.chip().channelMuted(1));
    EXPECT_TRUE(view()->mutes()[1]);
    QTest::mouseClick(view()->childAt(170, 8), Qt::LeftButton, {}, QPoint(170, 8));
    EXPECT_FALSE(studio.chip().channelMuted(1));
}

TEST_F(TrackerWindowTest, ScoreDimsWhileTheWindowIsNotActive) {
    openTracker();
    type(Qt::Key_Down);  // the cursor line on a row inside a bar
    const size_t line = size_t(editor().state().cursorScreenLine);
    EXPECT_EQ(view()->picture().lines[line].background, scoreViewColours::cursorLine);
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(view()->picture().lines[line].background, dimScoreColour(scoreViewColours::cursorLine, 2));
    EXPECT_NE(view()->picture().lines[line].background, scoreViewColours::cursorLine);
    EXPECT_TRUE(view()->picture().boxes.empty());
    QApplication::setActiveWindow(&tracker);
    QApplication::processEvents();
    EXPECT_EQ(view()->picture().lines[line].background, scoreViewColours::cursorLine);
}

TEST_F(TrackerWindowTest, WheelMovesOneRowANotch) {
    openTracker();
    QWheelEvent down(QPointF(100, 200), view()->mapToGlobal(QPointF(100, 200)), {}, QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &down);
    EXPECT_EQ(editor().state().cursorRow, 2);
    QWheelEvent up(QPointF(5, 100), tracker.scoreScrollBar()->mapToGlobal(QPointF(5, 100)), {}, QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tracker.scoreScrollBar(), &up);
    EXPECT_EQ(editor().state().cursorRow, 1);
}

TEST_F(TrackerWindowTest, EditorPanelStepsAndCtrlClickStepsByTen) {
    openTracker();
    EditorPanel* panel = tracker.editorPanel();
    QTest::mouseClick(panel->plusButton(EditorPanel::Row::BarSize), Qt::LeftButton);
    EXPECT_EQ(studio.score().barSize, 17u);
    QTest::mouseClick(panel->plusButton(EditorPanel::Row::BarSize), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(studio.score().barSize, 27u);
    EXPECT_EQ(panel->valueText(EditorPanel::Row::BarSize), QString::fromStdString(editor().barSizeText()));
    QTest::mouseClick(panel->toggleButton(EditorPanel::Row::ScoreEdit), Qt::LeftButton);
    EXPECT_TRUE(editor().state().editMode);
    EXPECT_TRUE(view()->hasFocus());  // the buttons take no focus
    QTest::mouseClick(panel->minusButton(EditorPanel::Row::Octave), Qt::LeftButton);
    EXPECT_EQ(editor().state().entryOctave, 2);
}

TEST_F(TrackerWindowTest, TickFollowsThePlayRow) {
    openTracker();
    QTest::keyClick(view(), Qt::Key_ScrollLock);  // Score Follow
    ASSERT_TRUE(editor().state().scoreFollow);
    QTest::keyClick(view(), Qt::Key_F1);  // Play From Start
    ASSERT_EQ(studio.playback().playState(), PlayState::Playing);
    EXPECT_TRUE(tracker.transport()->button(TrackerTransport::Button::Play)->isChecked());
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int i = 0; i < 52; ++i) studio.renderNextFrame(frame.data());
    main.onTimerTick();
    const uint32_t playRow = studio.snapshot().playRow;
    ASSERT_GT(playRow, 5u);
    EXPECT_EQ(editor().state().cursorRow, int(playRow));
    EXPECT_EQ(tracker.scoreScrollBar()->value(), int(playRow));
    EXPECT_EQ(tracker.transport()->lengthText(), main.transportPanel()->lengthText());
    // Stop: the cursor stays on the play row and the score has the keys.
    QTest::keyClick(view(), Qt::Key_F3);
    EXPECT_EQ(studio.playback().playState(), PlayState::Stopped);
    EXPECT_TRUE(tracker.transport()->button(TrackerTransport::Button::Stop)->isChecked());
    // Closing turns follow off.
    tracker.close();
    EXPECT_FALSE(editor().state().scoreFollow);
}

TEST_F(TrackerWindowTest, TransportButtonsPlayStopAndHold) {
    openTracker();
    TrackerTransport* t = tracker.transport();
    QTest::mouseClick(t->button(TrackerTransport::Button::Play), Qt::LeftButton);
    EXPECT_EQ(studio.playback().playState(), PlayState::Playing);
    EXPECT_TRUE(t->button(TrackerTransport::Button::Play)->isChecked());
    QTest::mousePress(t->button(TrackerTransport::Button::Hold), Qt::LeftButton);
    EXPECT_TRUE(editor().fastForward());
    QTest::mouseRelease(t->button(TrackerTransport::Button::Hold), Qt::LeftButton);
    EXPECT_FALSE(editor().fastForward());
    QTest::mouseClick(t->button(TrackerTransport::Button::Stop), Qt::LeftButton);
    EXPECT_EQ(studio.playback().playState(), PlayState::Stopped);
    EXPECT_TRUE(t->button(TrackerTransport::Button::Stop)->isChecked());
    EXPECT_TRUE(view()->hasFocus());
}

TEST_F(TrackerWindowTest, BankCommandsAskAndShowTheInstrument) {
    openTracker();
    // "New Instrument Bank" asks first; No keeps everything.
    prompt.answers = {false};
    QTest::keyClick(view(), Qt::Key_F8);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0], "Clear All Instruments           ");
    // "Load Instrument Bank": the question, then the dialog.
    files.paths.push_back(QStringLiteral(YM_SOURCE_DIR "/data/Instruments Bank/Startup.bnk"));
    QTest::keyClick(view(), Qt::Key_F10);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].caption, QStringLiteral("Load Instrument Bank"));
    EXPECT_EQ(tracker.instrumentNameBox()->text().trimmed(), QStringLiteral("Vibrato Lead"));
    // Its second binding saves it again: Alt+F10 and Shift+Alt+F10 open the save dialog.
    QTest::keyClick(view(), Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_EQ(files.requests[1].caption, QStringLiteral("Save Instrument Bank"));
    EXPECT_EQ(files.requests[1].defaultSuffix, QStringLiteral("bnk"));
}

// The main window's lamp and its clock never disagree, whichever toggle moved them.
TEST_F(TrackerWindowTest, RemainingTimeTogglesSetTheMainWindowsLampAndClockTogether) {
    TransportPanel& clock = *main.transportPanel();
    openTracker();
    main.onTimerTick();
    const ScoreTimes times = studio.scoreTimes(0);
    ASSERT_NE(times.remaining, times.position);
    EXPECT_EQ(clock.positionText(), QString::fromStdString(times.position));
    QTest::mouseClick(tracker.transport()->remainingButton(), Qt::LeftButton);
    EXPECT_TRUE(clock.remainingButton()->isChecked());
    EXPECT_EQ(clock.positionText(), QString::fromStdString(times.remaining)) << "at once";
    main.onTimerTick();
    EXPECT_EQ(clock.positionText(), QString::fromStdString(times.remaining));
    EXPECT_EQ(tracker.transport()->positionText(), QString::fromStdString(times.remaining));

    // Back on the main window with a register song: still the remaining time.
    QTest::keyClick(view(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    Song song;
    for (int f = 0; f < 100; ++f) song.registerStream.insert(song.registerStream.end(), {1, 0, uint8_t(f)});
    song.streamLength = uint32_t(song.registerStream.size());
    song.frameCount = 100;
    song.loaded = true;
    studio.installSong(song);
    main.onTimerTick();
    ASSERT_FALSE(studio.playback().trackerMode());
    EXPECT_TRUE(clock.remainingButton()->isChecked());
    EXPECT_EQ(clock.positionText(), clock.lengthText()) << "at the start all of it remains";

    // The main window's lamp off: its clock and, on showing, the tracker's toggle follow.
    QTest::mouseClick(clock.remainingButton(), Qt::LeftButton);
    EXPECT_FALSE(clock.remainingButton()->isChecked());
    EXPECT_EQ(clock.positionText(), QStringLiteral("00:00:00"));
    openTracker();
    EXPECT_FALSE(tracker.transport()->remainingButton()->isChecked());
}

// ---- name boxes and files ----

std::string titleOf(int length) {
    std::string t;
    for (int i = 0; i < length; ++i) t += char('A' + i % 26);
    return t;
}

TEST_F(TrackerWindowTest, AThirtyTwoCharacterTitleSurvivesShowAndSave) {
    const std::string title = titleOf(32);
    (void)editor().setTitles(title, "Composer \xE9", "");
    openTracker();
    EXPECT_EQ(tracker.songNameBox()->text().size(), 32);
    EXPECT_EQ(tracker.composerBox()->text(), QString::fromUtf8("Composer \xC3\xA9"));
    // Typing stops at 31.
    QTest::mouseClick(tracker.converterBox(), Qt::LeftButton);
    QTest::keyClicks(tracker.converterBox(), QString::fromStdString(titleOf(40)));
    EXPECT_EQ(tracker.converterBox()->text().size(), 31);
    EXPECT_EQ(studio.score().converterName, titleOf(31));
    QTest::keyClick(tracker.converterBox(), Qt::Key_Return);
    const std::string path = dir.file("long.sco");
    files.paths.push_back(QString::fromStdString(path));
    tracker.menu().saveScoreAs->trigger();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].defaultSuffix, QStringLiteral("sco"));
    ParsedScore parsed;
    const std::vector<uint8_t> bytes = ymtest::readBytes(path);
    ASSERT_TRUE(parseScoreImage(bytes, path, parsed).ok);
    EXPECT_EQ(parsed.content.songName, title);
    EXPECT_EQ(parsed.content.composerName, "Composer \xE9");
}

TEST_F(TrackerWindowTest, InstrumentNameEnterStoresIntoTheInstrumentCurrentAtFocus) {
    openTracker();
    QLineEdit* box = tracker.instrumentNameBox();
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("Bass"));
    // Something else makes instrument 5 current meanwhile.
    (void)editor().selectInstrument(5);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(studio.bank().instrumentNames[1].substr(0, 4), "Bass");
    EXPECT_NE(studio.bank().instrumentNames[5].substr(0, 4), "Bass");
    EXPECT_EQ(editor().state().currentInstrument, 5);
    EXPECT_TRUE(view()->hasFocus());
}

// Keys typed into the window, and the same score built with the editor's
// operations, save to the same bytes.
TEST_F(TrackerWindowTest, TypedScoreSavesLikeTheSameScoreBuiltThroughTheEditor) {
    openTracker();
    const struct Step {
        Qt::Key qt;
        Qt::KeyboardModifiers mods;
        int key;
    } steps[] = {
        {Qt::Key_Backspace, {}, vk::backspace}, {Qt::Key_Z, {}, 'Z'},        {Qt::Key_E, {}, 'E'},
        {Qt::Key_Right, {}, vk::right},         {Qt::Key_0, {}, '0'},        {Qt::Key_3, {}, '3'},
        {Qt::Key_Right, {}, vk::right},         {Qt::Key_V, {}, 'V'},        {Qt::Key_1, {}, '1'},
        {Qt::Key_F, {}, 'F'},                   {Qt::Key_Right, Qt::ControlModifier, vk::right},
        {Qt::Key_Space, {}, vk::space},         {Qt::Key_Minus, {}, vk::minus}, {Qt::Key_Up, Qt::AltModifier, vk::up},
        {Qt::Key_Q, {}, 'Q'},                   {Qt::Key_Insert, Qt::ControlModifier, vk::insert},
    };
    for (const Step& s : steps) type(s.qt, s.mods);
    const std::string typedPath = dir.file("typed.sco");
    {
        TrackerFiles f = studio.trackerFileCommands(prompt);
        ASSERT_TRUE(saveScore(f, typedPath).ok);
    }

    std::unique_ptr<WaveOut> otherDevice = makeNullWaveOut();
    Studio other(*otherDevice);
    keepTrackerFilesIn(other, dir.path());
    other.enterTracker();
    for (const Step& s : steps) {
        KeyInput in;
        in.key = s.key;
        in.alt = s.mods.testFlag(Qt::AltModifier);
        in.ctrl = s.mods.testFlag(Qt::ControlModifier);
        const KeyOutcome out = scoreKeyDown(other.editor(), in, true);
        if (!out.consumed && s.key == vk::up) (void)other.editor().scrollTo(other.editor().state().cursorRow - 1);
        (void)scoreKeyUp(other.editor(), in);
    }
    const std::string builtPath = dir.file("built.sco");
    {
        TrackerFiles f = other.trackerFileCommands(prompt);
        ASSERT_TRUE(saveScore(f, builtPath).ok);
    }
    EXPECT_EQ(ymtest::readBytes(typedPath), ymtest::readBytes(builtPath));
    EXPECT_EQ(studio.score().cell(0, 0).note, 37);
    EXPECT_NE(studio.score().scoreLength, 64u);  // the row insert reached the score
}

TEST_F(TrackerWindowTest, LoadScoreThroughTheMenuShowsItsTitles) {
    const std::string source = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    files.paths.push_back(QString::fromStdString(source));
    openTracker();
    QTest::keyClick(view(), Qt::Key_F12);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].caption, QStringLiteral("Load Score"));
    EXPECT_EQ(tracker.songNameBox()->text(), QString::fromStdString(studio.score().songName));
    EXPECT_FALSE(tracker.songNameBox()->text().isEmpty());
    EXPECT_EQ(tracker.scoreScrollBar()->maximum(), int(studio.score().scoreLength));
}

}  // namespace
}  // namespace ym::gui
