// Sample songs on the audio thread: loads of MIX1, YMT and register songs,
// seeks, play, pause and stop from the window side while frames render,
// the sample player always following the song in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songs/sample_music_fixtures.h"
#include "studio/studio.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

TEST(SampleMusicThreads, TransportAndLoadsWhileTheAudioThreadRenders) {
    ymtest::TempDir dir;
    samplefix::Mix m;
    for (int i = 0; i < 3000; ++i) m.buffer.push_back(uint8_t(i * 7));
    m.blocks = {{0, 3000, 2, 11025}, {100, 900, 4, 22050}};
    samplefix::Tracker t;
    t.voices = 3;
    t.rate = 200;
    t.instruments = {{std::vector<uint8_t>(500, 0xC0)}, {std::vector<uint8_t>(40, 0x40)}};
    for (int l = 0; l < 90; ++l)
        for (int v = 0; v < 3; ++v) t.lines.push_back({uint8_t(l % 5 == v ? v % 2 : 0xFF), uint8_t(0x40 | 50), 9000});
    const std::string paths[] = {dir.write("mix.ym", samplefix::mixImage(m)),
                                 dir.write("module.ym", samplefix::trackerImage(t)),
                                 std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt"};
    StudioRig rig;
    Studio& s = *rig.studio;
    RenderThread audio(s);
    audio.waitForFirstFrame();
    for (int round = 0; round < 30; ++round) {
        const std::string& path = paths[round % 3];
        ASSERT_TRUE(s.loadSong(path).ok) << path;
        s.play();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        s.pause();
        s.play();
        s.stop();
        s.seekFrame(uint32_t(round * 3));
        s.play();
    }
    EXPECT_GT(audio.frames(), 0u);
}

}  // namespace
}  // namespace ym
