// The main window's One Shot export of a score, its "Export channels" stems
// and ymtool's render of it line up: the same first sample, the same length,
// the mix the sum of the stems at every offset. The export runs on the real
// audio thread, started as the menu starts it, after the stopped chip has
// rendered a while (so the score's row clock is anywhere in its cycle).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/fileio.h"
#include "common/paths.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"
#include "support/studio_probe.h"
#include "tracker/score_file.h"
#include "support/temp_dir.h"
#include "support/waveout_fake.h"

namespace ym {
namespace {

const std::string startupScore = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
const std::string bankPath = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";

// The start-up score cut to its first 12 rows, as a file of its own.
std::string writeShortScore(Studio& studio, const ymtest::TempDir& dir) {
    ScriptedPrompt prompt;
    EXPECT_TRUE(studio.startScore(startupScore, bankPath, prompt).ok);
    studio.stop();
    testEdits::setScoreLength(studio, 12);
    const std::string path = dir.file("Short.sco");
    EXPECT_TRUE(writeFileAtomic(path, buildScoreImage(StudioProbe::score(studio), StudioProbe::bank(studio))).ok);
    return path;
}

std::vector<int16_t> wavSamples(const std::string& path) {
    const std::vector<uint8_t> b = ymtest::readBytes(path);
    std::vector<int16_t> s;
    for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(uint16_t(b[i] | (b[i + 1] << 8))));
    return s;
}

template <class Done>
void waitUntil(Done&& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

uint64_t framesThrough(const Studio& s) {
    const auto latest = s.sampleTap().latestFrame();
    return latest ? latest->frameNumber + 1 : 0;
}

// The device plays as fast as the pump fills it; the window's tick comes
// whenever it comes (frames rendered past the end stay out of the file),
// and stops when told of the end. True when the end came within `limit`
// frames; the export finished, the audio thread stopped.
bool playExportToItsEnd(Studio& studio, FakeWaveOut& device, Prompt& prompt, uint64_t limit) {
    bool ended = false;
    while (!ended && framesThrough(studio) < limit) {
        device.playNext(device.queued());
        studio.serviceAdvance(prompt);
        if (studio.takeEvents().playbackEnded) {
            studio.stop();
            ended = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    studio.finishExport();
    device.playNext(64);
    studio.stopAudio();
    return ended;
}

TEST(ExportAlignment, OneShotExportStemsAndRenderOfAScoreLineUp) {
    ymtest::TempDir scoreDir;
    for (int leadIn : {3, 7, 12}) {
        SCOPED_TRACE("frames rendered before the export: " + std::to_string(leadIn));
        FakeWaveOut device;
        Studio studio(device);
        const std::string scorePath = writeShortScore(studio, scoreDir);
        ScriptedPrompt prompt;
        ASSERT_TRUE(studio.startScore(scorePath, bankPath, prompt).ok);
        studio.stop();
        studio.startAudio();
        const uint64_t queued = uint64_t(studio.output().bufferCount());
        waitUntil([&] { return framesThrough(studio) == queued; });
        for (uint64_t f = 1; f <= uint64_t(leadIn); ++f) {
            device.playNext(1);
            waitUntil([&] { return framesThrough(studio) == queued + f; });
        }

        // Export Wav files › One Shot, then Start Exporting To Wav: it presses Play.
        studio.toggleOneShot();
        ASSERT_TRUE(studio.startExport(prompt));
        const std::string mixPath = studio.output().exportPath();
        ASSERT_TRUE(playExportToItsEnd(studio, device, prompt, maxPassFrames));
        studio.toggleOneShot();
        const std::vector<int16_t> mix = wavSamples(mixPath);
        std::filesystem::remove(mixPath);

        std::vector<std::string> written;
        ASSERT_TRUE(studio.exportChannels(written).ok);
        ASSERT_EQ(written.size(), 3u);
        std::vector<int16_t> stem[3];
        for (int c = 0; c < 3; ++c) {
            stem[c] = wavSamples(written[size_t(c)]);
            std::filesystem::remove(written[size_t(c)]);
        }
        ymtest::TempDir dir;
        const std::string rendered = dir.file("render.wav");
        ASSERT_EQ(ymtest::runTool("render " + ymtest::quoted(scorePath) + " --bank " + ymtest::quoted(bankPath) +
                                  " -o " + ymtest::quoted(rendered))
                      .exitCode,
                  0);
        const std::vector<int16_t> tool = wavSamples(rendered);

        ASSERT_EQ(mix.size(), tool.size());
        EXPECT_TRUE(mix == tool);
        for (int c = 0; c < 3; ++c) ASSERT_EQ(stem[c].size(), mix.size()) << written[size_t(c)];
        size_t wrong = 0, firstWrong = 0;
        for (size_t i = 0; i < mix.size(); ++i)
            if (int(stem[0][i]) + int(stem[1][i]) + int(stem[2][i]) != int(mix[i]) && wrong++ == 0) firstWrong = i;
        EXPECT_EQ(wrong, 0u) << "first at sample " << firstWrong;
    }
}

// The main window's export with loops and a fade ends by itself: the
// intro, two passes through the loop and the fade, as ymtool renders them.
TEST(ExportAlignment, AnExportWithLoopsAndAFadeEndsByItself) {
    const std::string song = std::string(YM_CORPUS_DIR) + "/StSound__ND-Loader.ym";  // 515 frames, loop at 3
    if (!std::filesystem::exists(song)) GTEST_SKIP() << "no corpus";
    FakeWaveOut device;
    Studio studio(device);
    ScriptedPrompt prompt;
    ASSERT_TRUE(studio.loadSong(song).ok);
    studio.startAudio();
    studio.setExportEnding(LoopsAndFade{2, 50});
    ASSERT_TRUE(studio.startExport(prompt));
    const std::string path = studio.output().exportPath();
    EXPECT_TRUE(playExportToItsEnd(studio, device, prompt, 5000));
    const std::vector<int16_t> got = wavSamples(path);
    std::filesystem::remove(path);
    ymtest::TempDir dir;
    const std::string rendered = dir.file("render.wav");
    ASSERT_EQ(ymtest::runTool("render " + ymtest::quoted(song) + " --loops 2 --fade 1 -o " + ymtest::quoted(rendered)).exitCode, 0);
    const std::vector<int16_t> want = wavSamples(rendered);
    EXPECT_EQ(want.size(), (3 + 2 * 512 + 50) * 882u);
    EXPECT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 0);
}

}  // namespace
}  // namespace ym
