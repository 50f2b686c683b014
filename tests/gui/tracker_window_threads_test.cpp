// The tracker window on the window thread while the audio thread plays its
// score: the tick follows the play row, keys type notes and move the cursor,
// the view is rebuilt from locked reads. Meant for the ThreadSanitizer build
// too, which must stay silent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "gui/player/main_window.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/tracker_window.h"
#include "studio/studio.h"
#include "support/device_player.h"
#include "support/waveout_fake.h"
#include "support/studio_edits.h"

namespace ym::gui {
namespace {

TEST(TrackerWindowThreads, FollowingAndTypingWhileTheScorePlays) {
    FakeWaveOut device;
    DevicePlayer player{device};
    Studio studio{device};
    studio.startAudio();
    ASSERT_TRUE(studio.output().audioThreadRunning());
    MainWindow window{studio};
    TrackerWindow tracker{studio};
    window.attachTracker(&tracker);
    window.show();
    window.openTracker();
    QApplication::setActiveWindow(&tracker);
    ScoreView* view = tracker.scoreView();
    view->setFocus();
    // A score with a note on every other row, tempo 0 (a row a frame).
    for (uint32_t r = 0; r < 64; r += 2) testEdits::writeScoreCell(studio, r, 0, {37, 1, 0, 0, 0});
    testEdits::setScoreTempo(studio, 0);
    QTest::keyClick(view, Qt::Key_ScrollLock);  // Score Follow
    QTest::keyClick(view, Qt::Key_F1);          // Play From Start
    ASSERT_EQ(studio.playback().playState(), PlayState::Playing);

    const uint64_t until = studio.framesPlayed() + 150;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int ticks = 0;
    uint32_t lastRow = studio.snapshot().playRow;
    // Read once a round: the count may step back by one frame between two
    // reads (handed-over and queued frames are read one after the other).
    uint64_t played = 0;
    while ((played = studio.framesPlayed()) < until && std::chrono::steady_clock::now() < giveUp) {
        window.onTimerTick();
        QApplication::processEvents();
        // Following never sends the player back: the play row only moves on
        // (round the 64 rows), however the tick and a frame meet.
        const uint32_t row = studio.snapshot().playRow;
        EXPECT_LT((row + 64 - lastRow) % 64, 32u) << "from row " << lastRow << " to " << row;
        lastRow = row;
        if (++ticks % 5 == 0) QTest::keyClick(view, Qt::Key_Backspace);  // Score Edit on and off
        QTest::keyClick(view, Qt::Key_Z);
        QTest::keyClick(view, Qt::Key_Right);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(played, until) << "the audio thread stalled";
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(studio.playback().playState(), PlayState::Stopped);
    tracker.close();
    studio.stopAudio();
}

}  // namespace
}  // namespace ym::gui
