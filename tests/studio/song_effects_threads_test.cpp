// A song with timer effects and digidrums at 200 Hz plays on a render thread
// while the window side switches the effects, pauses, seeks, plays, loads
// another song and exports its channels: every step is one locked section and
// ThreadSanitizer stays silent.
#include <gtest/gtest.h>

#include "songs/song_fixtures.h"
#include "support/studio_rig.h"

namespace ym {
namespace {

std::vector<uint8_t> effectSong(uint32_t rate) {
    using songtest::Frame;
    songtest::YmHeader h;
    h.magic = "YM6!";
    h.rate = rate;
    h.digidrums = {std::vector<uint8_t>(900, 0x70), std::vector<uint8_t>(300, 0xC0)};
    std::vector<Frame> frames;
    for (int k = 0; k < 400; ++k) {
        Frame f{};
        f[0] = uint8_t(k);
        f[1] = uint8_t(((k / 50) % 4 == 3 ? 3 : 0) << 6 | (2 << 4));  // SID on B, now and then a Sync-Buzzer
        f[6] = uint8_t(1 << 5);
        f[14] = uint8_t(40 + k % 100);
        if (k % 8 == 0) {
            f[3] = uint8_t((1 << 6) | (1 << 4));  // a digidrum on A
            f[8] = uint8_t((k / 8) % 2 | (2 << 5));
            f[15] = 60;
        } else {
            f[8] = 9;
        }
        f[7] = 0x38;
        f[9] = 12;
        f[10] = 16;
        f[11] = 0x40;
        f[13] = k % 20 == 0 ? 12 : 255;
        frames.push_back(f);
    }
    return songtest::ym56(h, frames);
}

TEST(SongEffectsThreads, WindowSideStepsWhileTheSongPlays) {
    ymtest::TempDir dir;
    const std::string fast = dir.file("fast.ym"), slow = dir.file("slow.ym");
    ASSERT_TRUE(writeFileAtomic(fast, effectSong(200)).ok);
    ASSERT_TRUE(writeFileAtomic(slow, effectSong(50)).ok);
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(fast).ok);
    s.play();
    {
        RenderThread render(s);
        render.waitForFirstFrame();
        for (int i = 0; i < 40; ++i) {
            s.setSongEffects(i % 3 != 0);
            if (i % 5 == 0) {
                s.pause();
                s.seekFrame(uint32_t(i * 7));
                s.play();
            }
            if (i % 13 == 6) {
                ASSERT_TRUE(s.loadSong(i % 2 ? slow : fast).ok);
            }
            (void)s.songInfo();
            (void)s.snapshot();
            if (i == 20) {
                std::vector<std::string> written;
                EXPECT_TRUE(s.exportChannels(written).ok);
            }
        }
        EXPECT_GT(render.frames(), 0u);
    }
    s.stop();
}

}  // namespace
}  // namespace ym
