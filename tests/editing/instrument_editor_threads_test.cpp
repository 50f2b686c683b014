// Editing an instrument while the score plays: each edit is stored whole
// inside one locked step, so the player never reads half of a 16-bit field.
// Meant for the ThreadSanitizer build too, which must stay silent.
#include <gtest/gtest.h>

#include <atomic>

#include "editing/instrument_rig.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

// Reads the field on every tracker tick, where the player reads its records.
class DepthCheck : public TickClient {
public:
    explicit DepthCheck(ScorePlayer& player) : player_(player) {}
    void frameStart() override { player_.frameStart(); }
    void trackerTick() override YM_NO_THREAD_SAFETY_ANALYSIS {
        const uint16_t depth = player_.bank.record(1).tbendDepth;
        if (depth == 0x00ff)
            low.fetch_add(1);
        else if (depth == 0x0100)
            high.fetch_add(1);
        else
            torn.fetch_add(1);
        player_.trackerTick();
    }
    std::atomic<int> low{0}, high{0}, torn{0};

private:
    ScorePlayer& player_;
};

TEST(InstrumentEditorThreads, ASixteenBitFieldIsNeverSeenHalfWritten) {
    InstrumentRig rig;
    InstrumentRecord r{};
    r.toneOn = 1;
    r.instVolume = 15;
    r.envStart = 255;
    r.tbendTimes = 2000;
    r.tbendRate = 3;
    r.tbendDepth = 0x00ff;
    rig.setLive(r);
    ScorePlayer& player = StudioProbe::player(*rig.studio);
    Score& score = StudioProbe::score(*rig.studio);
    for (uint32_t row = 0; row < 64; row += 4) score.cell(row, 0) = {37, 1, 0, 0, 0};
    testEdits::setScoreTempo(*rig.studio, 0);
    rig.studio->enterTracker();
    DepthCheck check(player);
    StudioProbe::chip(*rig.studio).setTickClient(&check);
    rig.studio->scoreCommand(ScoreCommand::PlayFromStart);
    {
        RenderThread audio(*rig.studio);
        audio.waitForFirstFrame();
        // Depth 255 and 256: every edit changes both bytes.
        for (int i = 0; i < 4000 || audio.frames() < 20; ++i) {
            rig.ie.beginGesture();
            (void)rig.ie.setSlider(InstrumentControl::tbendDepth, 0x0100);
            (void)rig.ie.setSlider(InstrumentControl::tbendDepth, 0x00ff);
            (void)rig.ie.endGesture();
            (void)rig.ie.setSlider(InstrumentControl::tbendDepth, 0x0100);
            (void)rig.ie.setSlider(InstrumentControl::tbendDepth, 0x00ff);
        }
    }
    StudioProbe::chip(*rig.studio).setTickClient(&player);
    EXPECT_EQ(check.torn.load(), 0);
    EXPECT_GT(check.low.load() + check.high.load(), 0);
}

}  // namespace
}  // namespace ym
