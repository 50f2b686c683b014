// The main window's timer and controls on the window thread while the audio
// thread renders a song into a scripted device that keeps playing. Meant for
// the ThreadSanitizer build too, which must stay silent.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "gui/widgets/controls.h"
#include "gui/player/main_window.h"
#include "gui/player/register_bench.h"
#include "gui/player/scope_view.h"
#include "gui/player/title_rings.h"
#include "gui/player/transport_panel.h"
#include "gui/widget_test_kit.h"
#include "studio/studio.h"
#include "support/device_player.h"
#include "support/waveout_fake.h"

namespace ym::gui {
namespace {

class MainWindowThreads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.loadSong(YM_SOURCE_DIR "/data/Songs/Demo.ymt").ok);
        studio.startAudio();
        ASSERT_TRUE(studio.output().audioThreadRunning());
        window.show();
    }
    void TearDown() override { studio.stopAudio(); }

    // One timer tick and the repaint it asks for, as the event loop runs them.
    void tick() {
        window.onTimerTick();
        QApplication::processEvents();
    }
    // Ticks until the device has played `frames` more frames (bounded, so a
    // stalled audio thread fails the test instead of hanging it). How many
    // ticks that takes depends on the machine's speed, so no test counts them.
    void tickWhileRendering(uint64_t frames, const std::function<void()>& eachTick = {}) {
        const uint64_t until = studio.framesPlayed() + frames;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Read once a round: two reads may see the count one frame apart.
        uint64_t played = 0;
        while ((played = studio.framesPlayed()) < until && std::chrono::steady_clock::now() < giveUp) {
            tick();
            if (eachTick) eachTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GE(played, until) << "the audio thread stalled";
    }
    uint8_t reg(int r) { return studio.snapshot().registers[size_t(r)]; }

    FakeWaveOut device;
    DevicePlayer player{device};
    Studio studio{device};
    MainWindow window{studio};
    RegisterBench& bench = *window.registerBench();
    TransportPanel& transport = *window.transportPanel();
    ScopeView& scopeView = *window.scopeView();
    TitleRings& titleRings = *window.titleRings();
};

TEST_F(MainWindowThreads, TicksFollowTheMusicAndControlsWorkWhileTheAudioThreadRenders) {
    // Playing: the tick reads the snapshot and the sample tap while frames are rendered and handed over.
    testkit::click(transport.playButton());
    ASSERT_EQ(studio.snapshot().playState, PlayState::Playing);
    std::set<QString> positions, registerTexts;
    int loudest = 0;
    QImage firstScope;
    bool scopeMoved = false;
    tickWhileRendering(150, [&] {
        positions.insert(transport.positionText());
        QString shown;
        for (int c = 0; c < 3; ++c) shown += bench.volumeText(c) + bench.periodText(c);
        registerTexts.insert(shown + bench.noiseText() + bench.envelopePeriodText());
        loudest = std::max(loudest, bench.meter(3)->value());
        if (firstScope.isNull()) firstScope = scopeView.image().copy();
        else if (scopeView.image() != firstScope) scopeMoved = true;
    });
    EXPECT_GT(positions.size(), 3u);
    EXPECT_GT(registerTexts.size(), 3u);
    EXPECT_GT(loudest, 0);
    EXPECT_TRUE(scopeMoved);
    EXPECT_TRUE(titleRings.effectActive());
    EXPECT_GE(device.writeCount(), 150u);

    // Stopped, the audio thread still renders the chip: the test bench writes it.
    testkit::click(transport.stopButton());
    ASSERT_EQ(studio.snapshot().playState, PlayState::Stopped);
    tick();
    testkit::drag(bench.volumeSlider(1), 11);
    testkit::drag(bench.periodSlider(1), 0x2C5);
    const uint8_t mixer = reg(regMixer);
    testkit::click(bench.toneButton(1));
    tickWhileRendering(20);
    EXPECT_EQ(reg(regVolB) & 15, 11);
    EXPECT_EQ(reg(regToneBLo), 0xC5);
    EXPECT_EQ(reg(regToneBHi), 0x02);
    EXPECT_EQ(reg(regMixer), mixer ^ 2);
    EXPECT_EQ(bench.volumeText(1), QStringLiteral("11"));
    EXPECT_EQ(bench.periodText(1), QStringLiteral("0709"));
    EXPECT_EQ(bench.meter(1)->value(), 11);

    // A seek while stopped, then play on from there, pause and play again.
    testkit::drag(transport.positionSlider(), 40);
    EXPECT_EQ(studio.snapshot().songPosition, 40u);
    testkit::click(transport.playButton());
    tickWhileRendering(20);
    EXPECT_GT(studio.snapshot().songPosition, 40u);
    testkit::click(transport.pauseButton());
    const uint32_t pausedAt = studio.snapshot().songPosition;
    tickWhileRendering(10);
    EXPECT_EQ(studio.snapshot().songPosition, pausedAt);
    EXPECT_EQ(transport.positionSlider()->value(), int(pausedAt));
    testkit::click(transport.playButton());
    tickWhileRendering(20);
    EXPECT_GT(studio.snapshot().songPosition, pausedAt);
    testkit::click(transport.stopButton());
    tick();
    EXPECT_EQ(transport.positionText(), QStringLiteral("00:00:00"));
}

}  // namespace
}  // namespace ym::gui
