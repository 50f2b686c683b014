// The main window's test bench against a studio without a sound device:
// real clicks on the buttons, slider moves as a drag makes them, and timer
// ticks stepped by hand.
#include <gtest/gtest.h>


#include <algorithm>
#include <memory>
#include <vector>

#include "audio/waveout.h"
#include "common/prompt.h"
#include "gui/player/clock_buffer_panel.h"
#include "gui/widgets/controls.h"
#include "gui/player/main_window.h"
#include "gui/player/register_bench.h"
#include "gui/player/scope_view.h"
#include "gui/player/title_rings.h"
#include "gui/player/transport_panel.h"
#include "gui/widget_test_kit.h"
#include "pictures/time_text.h"
#include "studio/studio.h"

namespace ym::gui {
namespace {

// Works the main window's controls and reads back the studio's registers, play state, position and
// the drawn images. The controls write to the studio at once, while changes made in the studio
// reach the controls through onTimerTick, which the tests call by hand. Song frames advance only
// where a test calls renderNextFrame, so nothing moves between two checks. The transport tests
// build on the same fixture with a song already loaded.
class MainWindowTest : public testing::Test {
protected:
    // The order of these members matters: the studio takes the device, the window takes the
    // studio, and the references below are fetched from the finished window.
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};
    MainWindow window{studio};
    RegisterBench& bench = *window.registerBench();
    TransportPanel& transport = *window.transportPanel();
    ClockBufferPanel& clockBuffer = *window.clockBufferPanel();
    ScopeView& scopeView = *window.scopeView();
    TitleRings& titleRings = *window.titleRings();

    // Takes a new snapshot on each call, so a write made just before is seen.
    uint8_t reg(int r) { return studio.snapshot().registers[size_t(r)]; }

    static void drag(QSlider* slider, int position) { testkit::drag(slider, position); }
    static void click(QAbstractButton* button) { testkit::click(button); }
};

TEST_F(MainWindowTest, HasTheFixedClientSize) {
    EXPECT_EQ(window.centralWidget()->size(), QSize(MainWindow::clientWidth, MainWindow::clientHeight));
    EXPECT_EQ(window.width(), MainWindow::clientWidth);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("YM Studio"));
    EXPECT_EQ(clockBuffer.clockLabel(), QStringLiteral("Atari ST!.   "));
    EXPECT_TRUE(clockBuffer.clockButton(0)->isChecked());
}

TEST_F(MainWindowTest, VolumeSliderWritesVolumeAndTheTickShowsIt) {
    // With the envelope bit already set, the drag to 12 would leave 28 in the register and not 12.
    ASSERT_EQ(reg(regVolA) & 16, 0);
    drag(bench.volumeSlider(0), 12);
    EXPECT_EQ(reg(regVolA), 12);
    window.onTimerTick();
    EXPECT_EQ(bench.volumeText(0), QStringLiteral("12"));
    EXPECT_EQ(bench.meter(0)->value(), 12);
    // Meter 3 shows the sum of the three channels: 12 for A plus the low four bits of B and C,
    // whatever they hold at the start.
    EXPECT_EQ(bench.meter(3)->value(), 12 + (reg(regVolB) & 15) + (reg(regVolC) & 15));
}

TEST_F(MainWindowTest, VolumeSliderKeepsTheEnvelopeModeBit) {
    click(bench.envelopeModeButton(0));
    ASSERT_EQ(reg(regVolA) & 16, 16);
    window.onTimerTick();
    drag(bench.volumeSlider(0), 12);
    // The slider replaces only the low four bits: 16 for the envelope mode plus 12 for the volume
    // gives 28.
    EXPECT_EQ(reg(regVolA), 28);
}

TEST_F(MainWindowTest, ToneButtonClickedTwiceRestoresTheMixer) {
    // The first tick brings the button in line with the mixer, so that wasDown is its true
    // starting state.
    window.onTimerTick();
    const uint8_t before = reg(regMixer);
    const bool wasDown = bench.toneButton(1)->isChecked();
    click(bench.toneButton(1));
    // Tone bits start at bit 0, one for each channel, so channel 1 is flipped with 1 << 1 = 2.
    EXPECT_EQ(reg(regMixer), before ^ 2);
    window.onTimerTick();
    EXPECT_EQ(bench.toneButton(1)->isChecked(), !wasDown);
    click(bench.toneButton(1));
    EXPECT_EQ(reg(regMixer), before);
    window.onTimerTick();
    EXPECT_EQ(bench.toneButton(1)->isChecked(), wasDown);
}

TEST_F(MainWindowTest, NoiseButtonInvertsItsMixerBit) {
    const uint8_t before = reg(regMixer);
    click(bench.noiseButton(2));
    // The noise bits follow the three tone bits, so channel 2 has bit 3 + 2 = 5, which is 32.
    EXPECT_EQ(reg(regMixer), before ^ 32);
}

TEST_F(MainWindowTest, NothingIsWrittenWhileASongPlaysAndTheTickPutsControlsBack) {
    studio.play();
    window.onTimerTick();
    // No frame is rendered after this snapshot, so a register that differs later could only have
    // been changed by the controls.
    const auto before = studio.snapshot().registers;
    const bool toneDown = bench.toneButton(0)->isChecked();
    const int volume = bench.volumeSlider(2)->value();

    click(bench.toneButton(0));
    // The target must differ from the present value; otherwise the slider would not move and its
    // return at the next tick would prove nothing.
    drag(bench.volumeSlider(2), volume == 9 ? 3 : 9);
    drag(bench.periodSlider(1), 1000);
    drag(bench.noiseSlider(), 17);
    drag(bench.envelopePeriodSlider(), 300);
    click(bench.envelopeModeButton(1));
    EXPECT_EQ(studio.snapshot().registers, before);
    EXPECT_NE(bench.toneButton(0)->isChecked(), toneDown);  // the click moved the button only

    window.onTimerTick();
    EXPECT_EQ(bench.toneButton(0)->isChecked(), toneDown);
    EXPECT_EQ(bench.volumeSlider(2)->value(), volume);
    // The slider ends at 4094, so the period built from the high and low bytes is cut to that
    // before comparing.
    EXPECT_EQ(bench.periodSlider(1)->value(), std::min(before[regToneBHi] * 256 + before[regToneBLo], 4094));
    // The noise period takes up the low five bits, hence the mask 31.
    EXPECT_EQ(bench.noiseSlider()->value(), before[regNoise] & 31);
    EXPECT_EQ(studio.snapshot().registers, before);
}

TEST_F(MainWindowTest, PeriodSlidersWriteLowThenHighByte) {
    // 0x3A7 is split into 0xA7 for the low register and 0x03 for the high one; the envelope period
    // 0x1234 below goes the same way into 0x34 and 0x12.
    drag(bench.periodSlider(2), 0x3A7);
    EXPECT_EQ(reg(regToneCLo), 0xA7);
    EXPECT_EQ(reg(regToneCHi), 0x03);
    drag(bench.envelopePeriodSlider(), 0x1234);
    EXPECT_EQ(reg(regEnvLo), 0x34);
    EXPECT_EQ(reg(regEnvHi), 0x12);
    drag(bench.noiseSlider(), 30);
    EXPECT_EQ(reg(regNoise), 30);
    drag(bench.envelopeShapeSlider(), 10);
    EXPECT_EQ(reg(regEnvShape), 10);
}

TEST_F(MainWindowTest, TonePeriod4095ShowsItsValueWithTheSliderAt4094) {
    // The two bytes make 0x0F * 256 + 0xFF = 4095, one more than the slider can show.
    studio.writeRegister(regToneALo, 0xFF);
    studio.writeRegister(regToneAHi, 0x0F);
    window.onTimerTick();
    // The text comes from the register value read in this tick, before the slider's limit changes
    // the pair.
    EXPECT_EQ(bench.periodText(0), QStringLiteral("4095"));
    EXPECT_EQ(bench.periodSlider(0)->value(), 4094);
    // The slider's handler wrote its end position back into the pair.
    EXPECT_EQ(reg(regToneALo), 0xFE);
    // 4094 is 0x0FFE, so only the low byte differs from what was written.
    EXPECT_EQ(reg(regToneAHi), 0x0F);
}

TEST_F(MainWindowTest, EnvelopeModeWithVolumeZeroShowsAFullMeter) {
    // 16 is the envelope bit alone with the volume bits at 0: the meter counts the envelope as
    // full, while slider and text show the 0.
    studio.writeRegister(regVolA, 16);
    window.onTimerTick();
    EXPECT_GE(bench.meter(0)->value(), bench.meter(0)->maximum());
    EXPECT_EQ(bench.volumeSlider(0)->value(), 0);
    EXPECT_EQ(bench.volumeText(0), QStringLiteral("00"));
    EXPECT_TRUE(bench.envelopeModeButton(0)->isChecked());
}

TEST_F(MainWindowTest, EnvelopePeriodSevenShowsFiveDigits) {
    studio.writeRegister(regEnvLo, 7);
    studio.writeRegister(regEnvHi, 0);
    window.onTimerTick();
    // Envelope periods are padded to five digits, enough for the largest 16-bit value, 65535.
    EXPECT_EQ(bench.envelopePeriodText(), QStringLiteral("00007"));
    EXPECT_EQ(bench.envelopePeriodSlider()->value(), 7);
}

TEST_F(MainWindowTest, EnvelopeRestartWritesTheShapeAgain) {
    // Shape 9 falls once and stays at 0; the restart makes it fall again.
    drag(bench.envelopePeriodSlider(), 256);
    drag(bench.envelopeShapeSlider(), 9);
    // The buffer has room for the largest frame the studio renders. The samples are thrown away;
    // rendering serves only to move the chip forward.
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int i = 0; i < 25; ++i) studio.renderNextFrame(frame.data());
    // Confirms that the 25 frames were enough for the envelope to finish its fall, without which
    // the restart could not be told from the first run.
    ASSERT_EQ(studio.snapshot().envelopeLevel, 0u);
    click(bench.envelopeRestartButton());
    EXPECT_EQ(reg(regEnvShape), 9);
    // Just one frame, so the new fall is looked at while it is still under way.
    studio.renderNextFrame(frame.data());
    EXPECT_GT(studio.snapshot().envelopeLevel, 0u);
    // The button springs back: it triggers an action and holds no state.
    EXPECT_FALSE(bench.envelopeRestartButton()->isChecked());
}

TEST_F(MainWindowTest, ClockButtonsChangeTheClockAndItsLabel) {
    click(clockBuffer.clockButton(2));
    EXPECT_EQ(studio.chip().clockMode(), 2);
    EXPECT_EQ(clockBuffer.clockLabel(), QStringLiteral("Spectrum!"));
    click(clockBuffer.clockButton(1));
    // The trailing spaces are part of the label and are compared too.
    EXPECT_EQ(clockBuffer.clockLabel(), QStringLiteral("Amstrad!  "));
    EXPECT_TRUE(clockBuffer.clockButton(1)->isChecked());
    // The clock buttons exclude each other, so choosing one releases the one before.
    EXPECT_FALSE(clockBuffer.clockButton(2)->isChecked());
}

TEST_F(MainWindowTest, BufferSliderSetsTheBufferCount) {
    drag(clockBuffer.bufferSlider(), 7);
    EXPECT_EQ(studio.output().bufferCount(), 7);
    EXPECT_EQ(clockBuffer.bufferText(), QStringLiteral("Buffer : 007"));
}

TEST_F(MainWindowTest, TitleRingsFollowVolumesAndFadeWhenStopped) {
    EXPECT_FALSE(titleRings.effectActive());
    // Envelope mode with the volume bits at 0 counts as full volume, which gives the blue its
    // highest starting value.
    studio.writeRegister(regVolA, 16);
    studio.play();
    window.onTimerTick();
    EXPECT_TRUE(titleRings.effectActive());
    // Channel A's volume in blue: 255 for the empty innermost ring, lowered
    // by 5 for each ring outward; (41, 31) lies on the second ring's bottom
    // edge, (41, 32) on the third's.
    EXPECT_EQ(qBlue(titleRings.image().pixel(41, 31)), 250);
    EXPECT_EQ(qBlue(titleRings.image().pixel(41, 32)), 245);
    studio.stop();  // silences the chip
    window.onTimerTick();
    EXPECT_FALSE(titleRings.effectActive());
}

TEST_F(MainWindowTest, LoadedSongNamesTheCaptionAndTheFormat) {
    // The dashes stand in the format text until a song is loaded.
    EXPECT_EQ(window.formatText(), QStringLiteral("YM:---"));
    ASSERT_TRUE(studio.loadSong(YM_SOURCE_DIR "/data/Songs/Demo.ymt").ok);
    window.onTimerTick();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("YM Studio   ") + QString::fromStdString(studio.song().songTitle));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("First Light")));
    EXPECT_EQ(window.formatText(), QStringLiteral("YM:") + QString::fromStdString(studio.song().formatLabel));
    EXPECT_EQ(clockBuffer.clockLabel(), QStringLiteral("Atari ST!.   "));
}

TEST_F(MainWindowTest, MissingDeviceShowsAudioDeviceError) {
    // The null device cannot be opened; the studio keeps that error and the next tick puts it in
    // the caption.
    studio.startAudio();
    window.onTimerTick();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Audio Device Error"));
}

TEST_F(MainWindowTest, ScopeShowsTheGridAndASilentTrace) {
    window.onTimerTick();
    const QImage& scope = scopeView.image();
    ASSERT_EQ(scope.size(), QSize(398, 87));
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(scope.pixel(22, 50) & 0xFFFFFFu, 0x005500u);   // vertical grid line
    // The image is 87 rows high, which makes row 43 the middle one, with 43 rows above and 43
    // below.
    EXPECT_EQ(scope.pixel(100, 43) & 0xFFFFFFu, 0x00FF00u);  // silence on the middle line
    // This point lies on neither a grid line nor the trace, so it shows the plain background.
    EXPECT_EQ(scope.pixel(100, 20) & 0xFFFFFFu, 0x000000u);
}

TEST_F(MainWindowTest, StopIsDownAtStartAndTheTimePanelIsEmptyOfASong) {
    EXPECT_TRUE(transport.stopButton()->isChecked());
    EXPECT_FALSE(transport.playButton()->isChecked());
    EXPECT_FALSE(transport.pauseButton()->isChecked());
    // Previous and next act once for each click and so cannot stay down, unlike play, pause and
    // stop, which show the state.
    EXPECT_FALSE(transport.previousButton()->isCheckable());
    EXPECT_FALSE(transport.nextButton()->isCheckable());
    EXPECT_FALSE(transport.remainingButton()->isChecked());
    EXPECT_TRUE(transport.positionSlider()->isEnabled());
    EXPECT_EQ(transport.positionText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(transport.lengthText(), QStringLiteral("00:00:00"));
}

class TransportTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.loadSong(YM_SOURCE_DIR "/data/Songs/Demo.ymt").ok);
        window.onTimerTick();
        frameCount = studio.snapshot().frameCount;
        // The tests below seek as far as frame 120 and render up to 60 frames from the start, so a
        // shorter song would end under them.
        ASSERT_GT(frameCount, 150u);
    }
    // Moves the song on by n frames while it plays, on the test's own thread; the samples are
    // discarded.
    void renderFrames(int n) {
        std::vector<int16_t> frame(maxSamplesPerFrame);
        for (int i = 0; i < n; ++i) studio.renderNextFrame(frame.data());
    }
    PlayState state() { return studio.snapshot().playState; }
    uint32_t position() { return studio.snapshot().songPosition; }
    static QString time(uint32_t frames) { return QString::fromStdString(frameTimeText(frames)); }

    uint32_t frameCount = 0;
};

TEST_F(TransportTest, PlayPauseAndStopFollowTheStateTable) {
    EXPECT_EQ(transport.positionSlider()->maximum(), int(frameCount));

    click(transport.playButton());
    EXPECT_EQ(state(), PlayState::Playing);
    // No tick has run since the click, so the handler itself must have set the buttons and locked
    // the slider.
    EXPECT_TRUE(transport.playButton()->isChecked());
    EXPECT_FALSE(transport.stopButton()->isChecked());
    EXPECT_FALSE(transport.positionSlider()->isEnabled());

    renderFrames(40);
    window.onTimerTick();
    // Read once and used for the checks that follow: no frame is rendered in between, so the
    // position has to stay exactly here.
    const uint32_t at = position();
    EXPECT_GT(at, 0u);
    EXPECT_EQ(transport.positionSlider()->value(), int(at));

    click(transport.pauseButton());
    EXPECT_EQ(state(), PlayState::Paused);
    EXPECT_TRUE(transport.pauseButton()->isChecked());
    EXPECT_FALSE(transport.playButton()->isChecked());
    EXPECT_TRUE(transport.positionSlider()->isEnabled());
    EXPECT_EQ(position(), at);  // paused where it stood

    click(transport.playButton());  // continues at the same frame
    EXPECT_EQ(state(), PlayState::Playing);
    EXPECT_EQ(position(), at);

    click(transport.stopButton());
    EXPECT_EQ(state(), PlayState::Stopped);
    EXPECT_TRUE(transport.stopButton()->isChecked());
    EXPECT_FALSE(transport.playButton()->isChecked());
    EXPECT_FALSE(transport.pauseButton()->isChecked());
    EXPECT_TRUE(transport.positionSlider()->isEnabled());
    // Stop goes back to frame 0, where pause kept the position. The slider and the text follow
    // without a tick.
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(transport.positionSlider()->value(), 0);
    EXPECT_EQ(transport.positionText(), QStringLiteral("00:00:00"));
}

TEST_F(TransportTest, TimeTextsShowLengthPositionAndRemainingTime) {
    EXPECT_EQ(transport.lengthText(), time(frameCount));
    // A song's times are framed by five spaces on the left and three on the right; a score's times
    // have three on both sides.
    EXPECT_EQ(transport.framedLengthText(), QStringLiteral("     ") + time(frameCount) + QStringLiteral("   "));
    EXPECT_EQ(transport.positionText(), QStringLiteral("00:00:00"));

    click(transport.playButton());
    renderFrames(60);
    window.onTimerTick();
    const uint32_t at = position();
    ASSERT_GT(at, 0u);
    EXPECT_EQ(transport.positionText(), time(at));
    EXPECT_EQ(transport.framedPositionText(), QStringLiteral("     ") + time(at) + QStringLiteral("   "));

    click(transport.remainingButton());
    EXPECT_TRUE(transport.remainingButton()->isChecked());
    // The click alone changes the text, with no tick needed. At frame 60 of a 1000-frame song it
    // would show the time of 940 frames.
    EXPECT_EQ(transport.positionText(), time(frameCount - at));
    // The tick writes the text again and must keep to the remaining time.
    window.onTimerTick();
    EXPECT_EQ(transport.positionText(), time(frameCount - position()));
    EXPECT_EQ(transport.lengthText(), time(frameCount));

    click(transport.remainingButton());
    EXPECT_FALSE(transport.remainingButton()->isChecked());
    EXPECT_EQ(transport.positionText(), time(position()));
}

TEST_F(TransportTest, SliderWhileStoppedSeeksAndShowsTheFrame) {
    drag(transport.positionSlider(), 100);
    EXPECT_EQ(position(), 100u);
    EXPECT_EQ(state(), PlayState::Stopped);
    EXPECT_EQ(transport.positionText(), time(100));
    // The tick must leave the slider on the frame it was dragged to and not take it back to the
    // start.
    window.onTimerTick();
    EXPECT_EQ(transport.positionSlider()->value(), 100);

    click(transport.playButton());  // play starts at the slider's frame
    // Nothing has been rendered since the click, so the position is still exactly the one the drag
    // chose.
    EXPECT_EQ(position(), 100u);
}

TEST_F(TransportTest, SliderWhilePausedSeeks) {
    click(transport.playButton());
    renderFrames(10);
    click(transport.pauseButton());
    // At most 10 frames have been played, so frame 120 can only come from the drag.
    drag(transport.positionSlider(), 120);
    EXPECT_EQ(position(), 120u);
    EXPECT_EQ(state(), PlayState::Paused);
}

TEST_F(TransportTest, PreviousGoesBackToTheStartAndKeepsPlaying) {
    click(transport.playButton());
    renderFrames(30);
    window.onTimerTick();
    ASSERT_GT(position(), 0u);
    click(transport.previousButton());
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(state(), PlayState::Playing);
    // The slider returns at once; no tick has run since the click.
    EXPECT_EQ(transport.positionSlider()->value(), 0);
    EXPECT_TRUE(transport.playButton()->isChecked());
}

TEST_F(TransportTest, NextWithoutAPlaylistChangesNothing) {
    // Starting from frame 50 makes a jump to the start or to the end visible.
    drag(transport.positionSlider(), 50);
    click(transport.nextButton());
    EXPECT_EQ(position(), 50u);
    EXPECT_EQ(state(), PlayState::Stopped);
    EXPECT_TRUE(transport.stopButton()->isChecked());
}

TEST_F(MainWindowTest, ScoreTimesUseThreeSpacesEachSide) {
    // Loading a score needs something to answer its questions; this prompt agrees to them.
    AnswerYesPrompt prompt;
    ASSERT_TRUE(studio.loadScore(YM_SOURCE_DIR "/data/Tracker Score/Startup.sco", prompt).ok);
    window.onTimerTick();
    ASSERT_TRUE(studio.snapshot().trackerMode);
    // In tracker mode the position shown comes from the editor's cursor row and not from a playing
    // song.
    const ScoreTimes times = scoreTimes(studio.score(), uint32_t(studio.editor().state().cursorRow));
    EXPECT_EQ(transport.lengthText(), QString::fromStdString(times.length));
    EXPECT_EQ(transport.framedLengthText(), QStringLiteral("   ") + QString::fromStdString(times.length) + QStringLiteral("   "));
    EXPECT_EQ(transport.framedPositionText(), QStringLiteral("   ") + QString::fromStdString(times.position) + QStringLiteral("   "));
    // For a score the slider's range is the score's length, where a song uses its frame count.
    EXPECT_EQ(transport.positionSlider()->maximum(), int(studio.score().scoreLength));
    EXPECT_TRUE(transport.positionSlider()->isEnabled());
}

TEST_F(MainWindowTest, TransportShowsPlaybackStartedElsewhere) {
    AnswerYesPrompt prompt;
    // The playback starts inside the studio without a click on play, so only the tick can bring
    // the buttons and the locked slider into line.
    ASSERT_TRUE(studio.openStartFile(YM_SOURCE_DIR "/data/Songs/Demo.ymt", prompt).ok);
    window.onTimerTick();
    EXPECT_TRUE(transport.playButton()->isChecked());
    EXPECT_FALSE(transport.positionSlider()->isEnabled());
    studio.pause();
    window.onTimerTick();
    EXPECT_TRUE(transport.pauseButton()->isChecked());
}

}  // namespace
}  // namespace ym::gui
