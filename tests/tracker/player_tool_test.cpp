// Scores played the way ymtool starts them: the bundled start-up tune, and
// the render, registers and convert commands on a small score file.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "common/fileio.h"
#include "songs/song.h"
#include "studio/score_recorder.h"
#include "studio/studio.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym::test {
namespace {

namespace fs = std::filesystem;
using ymtest::quoted;
using ymtest::runTool;
using ymtest::ToolRun;

// Splits at newlines. A newline at the very end adds no empty entry, so the size of the result is
// the number of lines printed, which the tests count. An empty line in between is kept: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(PlayerStartupTune, OnePassShowsEveryFeature) {
    const std::string dir = std::string(YM_SOURCE_DIR) + "/data/";
    // Declared before the studio that is built on it, so it is destroyed after it.
    auto device = makeNullWaveOut();
    auto s = std::make_unique<Studio>(*device);
    AnswerYesPrompt prompt;
    ASSERT_TRUE(s->startScore(dir + "Tracker Score/Startup.sco", dir + "Instruments Bank/Startup.bnk", prompt).ok);
    s->setRenderFormat(0, 0);

    enum { buzzer, arpeggio, vibrato, noise, pwmWave, toneBend, featureCount };
    std::array<bool, featureCount> seen{};
    std::vector<int16_t> frame(maxSamplesPerFrame);
    uint32_t frames = 0, silentSeconds = 0;
    int32_t secondPeak = 0;
    // firstPassFrames() stays 0 until the score has played through once; maxPassFrames bounds the
    // loop for a score that never gets there.
    while (s->firstPassFrames() == 0 && frames < maxPassFrames) {
        const uint32_t n = s->renderNextFrame(frame.data());
        for (uint32_t i = 0; i < n; ++i) secondPeak = std::max(secondPeak, std::abs(int32_t(frame[i])));
        // Loudness is judged once per 50 frames, one second of sound. A last, incomplete second is
        // not counted.
        if (++frames % 50 == 0) {
            if (secondPeak < 1000) ++silentSeconds;
            secondPeak = 0;
        }
        // The state is sampled once per frame and each flag stays set, so a feature needs to show
        // at the end of just one frame. A pulse width position above 1 means that the sweep has
        // left its starting end.
        for (int c = 0; c < 3; ++c) {
            const ChannelState& st = s->player().channel[size_t(c)];
            seen[buzzer] = seen[buzzer] || st.buzzerActive != 0;
            seen[arpeggio] = seen[arpeggio] || st.arpOffset != 0;
            seen[vibrato] = seen[vibrato] || st.vibOffset != 0;
            seen[toneBend] = seen[toneBend] || st.tbendOffset != 0;
            seen[pwmWave] = seen[pwmWave] || (s->chip().waveActive(c) && st.pwmPosition > 1);
        }
        // Bits 3 to 5 switch noise off when set, one per channel, so any clear bit means that
        // noise is on somewhere.
        seen[noise] = seen[noise] || (s->chip().registers()[regMixer] & 0x38) != 0x38;
    }
    EXPECT_GE(frames, 50u * 60) << "at least a minute";
    EXPECT_EQ(silentSeconds, 0u);
    for (int f = 0; f < featureCount; ++f) EXPECT_TRUE(seen[size_t(f)]) << "feature " << f;
}

// Gives each test its own folder with a four-row score and a bank of the same base name. The tool
// finds that bank by itself, which is why BankOptionRenderAndConvert renames it to test the
// option.
class ScoreToolTest : public testing::Test {
protected:
    void SetUp() override {
        auto content = std::make_unique<ScoreContent>();
        auto bank = std::make_unique<InstrumentBank>();
        clearMainInstrumentBank(*bank);
        InstrumentRecord& r = bank->record(1);
        r.toneOn = r.toneAfter = 1;
        r.instVolume = 15;
        r.envStart = 255;
        r.envSustain = 255;
        r.envFlags = 1;
        bank->instrumentNames[1] = "Beep";
        content->scoreLength = 4;
        content->scoreTempo = 1;  // 4 rows of 2 frames
        content->cell(0, 0) = ScoreCell{49, 1, 0, 0, 0};
        content->cell(2, 0) = ScoreCell{noteRelease, 0, 0, 0, 0};
        ASSERT_TRUE(writeFileAtomic((dir / "tiny.sco").string(), buildScoreImage(*content, *bank)).ok);
        ASSERT_TRUE(writeFileAtomic((dir / "tiny.bnk").string(), buildBankImage(*bank)).ok);
    }
    // Must stay ahead of dir, which is initialized from it; members are built in order of
    // declaration.
    ymtest::TempDir tmp;
    const fs::path dir = tmp.path();
};

TEST_F(ScoreToolTest, RegistersPerFrameAndPerTick) {
    const std::string score = quoted((dir / "tiny.sco").string());
    ToolRun run = runTool("registers " + score);
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> frames = lines(run.out);
    // One pass: 4 rows of 2 frame steps, each 6 x 6684 engine ticks, at 39690 ticks per frame.
    EXPECT_NEAR(double(frames.size()), 8 * 6 * 6684 / 39690.0, 1.5);
    EXPECT_EQ(frames[0], "0 00 00 00 00 00 00 00 ff 00 00 00 00 00 00 00 00") << "before the first tick";
    EXPECT_EQ(frames[1].substr(0, 8), "1 f0 00 ") << "note 49 is period 240";
    // The frame number takes one character, and each of the 16 registers a space and two hex
    // digits: 49 in all.
    EXPECT_EQ(frames[1].size(), 1 + 16 * 3u);

    run = runTool("registers " + score + " --per-tick --frames 50");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> ticks = lines(run.out);
    // 50 frames of 39690 engine ticks hold 296.9 tracker ticks of 6684; the one begun last counts
    // too, so the lines run from 0 to 296.
    EXPECT_EQ(ticks.size(), 297u);
    EXPECT_EQ(ticks[0], "0 f0 00 00 00 00 00 00 08 0f 00 00 00 00 00 00 00");
    EXPECT_EQ(ticks[296].substr(0, 4), "296 ");
}

TEST_F(ScoreToolTest, BankOptionRenderAndConvert) {
    const std::string score = quoted((dir / "tiny.sco").string());
    // Without its bank the instrument is all zero: silent, tone off.
    fs::rename(dir / "tiny.bnk", dir / "other.bnk");
    std::vector<std::string> frames = lines(runTool("registers " + score + " --frames 3").out);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].substr(0, 28), "1 f0 00 00 00 00 00 00 09 00") << "tone off, volume 0";
    frames = lines(runTool("registers " + score + " --frames 3 --bank " + quoted((dir / "other.bnk").string())).out);
    EXPECT_EQ(frames[1], "1 f0 00 00 00 00 00 00 08 0f 00 00 00 00 00 00 00");

    const std::string bank = " --bank " + quoted((dir / "other.bnk").string());
    // At 48000 Hz a frame is 960 samples of 2 bytes, and the WAV header takes 44 bytes, so the
    // file size shows how many frames were rendered.
    ASSERT_EQ(runTool("render " + score + bank + " --rate 48000 --oversample 1 -o " + quoted((dir / "tiny.wav").string()))
                  .exitCode,
              0);
    // One pass ends in the frame where row 0 is read again: 8 frame steps of 40104 ticks, frame 9 of 39690.
    EXPECT_EQ(fs::file_size(dir / "tiny.wav"), 44 + 9 * 960 * 2u);

    ASSERT_EQ(runTool("convert " + score + bank + " -o " + quoted((dir / "tiny.ymt").string())).exitCode, 0);
    Song song;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile((dir / "tiny.ymt").string(), bytes, 1 << 20).ok);
    ASSERT_TRUE(parseSongImage(bytes, "tiny.ymt", song).ok);
    // The same length as the render: the pass ends at engine tick 8 * 40104 = 320832, past the end
    // of frame 8 at 317520, so a ninth frame is needed.
    EXPECT_EQ(song.frameCount, 9u);
}

}  // namespace
}  // namespace ym::test
