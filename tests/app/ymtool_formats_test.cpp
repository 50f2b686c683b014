// ymtool's renders in every format, with loops and a fade, and info on the
// files: decoded back through libsndfile and held against the WAV render.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "audio/encoded_file.h"
#include "common/fileio.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

using ymtest::quoted;

// A corpus song of 2560 frames looping from frame 640, with its titles.
const std::string loopSong = std::string(YM_CORPUS_DIR) + "/ym-jukebox__arcane.ym";

bool haveCorpus() { return std::filesystem::exists(loopSong); }

std::vector<int16_t> decoded(const std::string& path, ym::AudioFileFacts& facts) {
    std::vector<int16_t> s;
    EXPECT_TRUE(ym::readAudioSamples(path, s, facts).ok) << path;
    return s;
}
std::vector<int16_t> decoded(const std::string& path) {
    ym::AudioFileFacts facts;
    return decoded(path, facts);
}

int render(const std::string& args) { return ymtest::runTool("render " + quoted(loopSong) + " " + args).exitCode; }

// Signal to error in dB of `got` against `want`, at the delay (within
// +-maxLag samples, found on the first second) where they agree best.
double alignedSnr(const std::vector<int16_t>& want, const std::vector<int16_t>& got, int maxLag) {
    auto errorAt = [&](int lag, size_t from, size_t to, double& signal) {
        double err = 0;
        signal = 0;
        for (size_t i = from; i < to; ++i) {
            const long j = long(i) + lag;
            const double g = j >= 0 && size_t(j) < got.size() ? got[size_t(j)] : 0;
            err += (want[i] - g) * (want[i] - g);
            signal += double(want[i]) * want[i];
        }
        return err;
    };
    int best = 0;
    double bestErr = -1, signal = 0;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        const double e = errorAt(lag, 0, std::min<size_t>(want.size(), 44100), signal);
        if (bestErr < 0 || e < bestErr) {
            bestErr = e;
            best = lag;
        }
    }
    const double err = errorAt(best, 0, want.size(), signal);
    return 10 * std::log10(signal / std::max(err, 1.0));
}

TEST(YmtoolFormats, EachFormatDecodesToTheWavRenderWithTheTitlesInItsTags) {
    if (!haveCorpus()) GTEST_SKIP() << "no corpus";
    ymtest::TempDir dir;
    struct Case {
        const char* extension;
        const char* rate;
        double minSnr;  // dB after aligning the codec's delay; infinite: equal sample for sample
    };
    const Case cases[] = {
        {"flac", "44100", INFINITY},
        // Measured 25, 13 and 23 dB; a delay missed by one sample gives about 0 dB.
        {"ogg", "44100", 20},
        {"opus", "48000", 10},
        {"mp3", "44100", 20},
        {"mp3", "48000", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " at " + c.rate);
        const std::string wav = dir.file(std::string("song-") + c.rate + ".wav");
        const std::string out = dir.file(std::string("song-") + c.rate + "." + c.extension);
        ASSERT_EQ(render(std::string("--frames 250 --rate ") + c.rate + " -o " + quoted(wav)), 0);
        ASSERT_EQ(render(std::string("--frames 250 --rate ") + c.rate + " -o " + quoted(out)), 0);
        const std::vector<int16_t> want = decoded(wav);
        ym::AudioFileFacts facts;
        const std::vector<int16_t> got = decoded(out, facts);
        EXPECT_EQ(facts.rate, uint32_t(std::atoi(c.rate)));
        EXPECT_EQ(facts.channels, 1u);
        EXPECT_EQ(facts.tags, (ym::AudioTags{"ARCANE, Another CPC Soundtrakker Tune",
                                             "BSC. Used in a level of Zap'T'Balls (a version of PANG on CPC)",
                                             "Transfert by Imperial Mage : www.mygale.org/04/IpMage"}));
        if (std::isinf(c.minSnr)) {
            EXPECT_TRUE(got == want);
        } else {
            // Lossy: the length within a codec frame, the sound within its error.
            EXPECT_NEAR(double(got.size()), double(want.size()), 2400.0);
            const double snr = alignedSnr(want, got, 3000);
            std::printf("%s at %s Hz: %.1f dB\n", c.extension, c.rate, snr);
            EXPECT_GE(snr, c.minSnr);
        }
        // `info` tells what the file is.
        const ymtest::ToolRun info = ymtest::runTool("info " + quoted(out));
        EXPECT_EQ(info.exitCode, 0);
        EXPECT_NE(info.out.find(std::string("rate: ") + c.rate + " Hz\nchannels: 1\n"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("title: ARCANE, Another CPC Soundtrakker Tune\n"), std::string::npos) << info.out;
    }
}

TEST(YmtoolLoops, LoopsAndFadeOfASongWithALoopPoint) {
    if (!haveCorpus()) GTEST_SKIP() << "no corpus";
    ymtest::TempDir dir;
    const uint64_t intro = 640, loop = 2560 - 640, perFrame = 882;
    // Without options the render is one pass, the same bytes as --loops 1.
    ASSERT_EQ(render("-o " + quoted(dir.file("plain.wav"))), 0);
    ASSERT_EQ(render("--loops 1 -o " + quoted(dir.file("one.wav"))), 0);
    EXPECT_EQ(ymtest::readBytes(dir.file("plain.wav")), ymtest::readBytes(dir.file("one.wav")));
    EXPECT_EQ(decoded(dir.file("plain.wav")).size(), (intro + loop) * perFrame);

    // Two passes through the loop: the intro and twice the loop, to the frame.
    ASSERT_EQ(render("--loops 2 -o " + quoted(dir.file("two.wav"))), 0);
    const std::vector<int16_t> two = decoded(dir.file("two.wav"));
    EXPECT_EQ(two.size(), (intro + 2 * loop) * perFrame);
    // The second pass through the loop is the first one again.
    const std::vector<int16_t> plain = decoded(dir.file("plain.wav"));
    ASSERT_EQ(two.size(), plain.size() + loop * perFrame);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), two.begin()));

    // Then a fade of 2 s: the same sound as rendering on, scaled down to silence.
    const uint64_t fade = 100;
    ASSERT_EQ(render("--loops 2 --fade 2 -o " + quoted(dir.file("fade.wav"))), 0);
    ASSERT_EQ(render("--frames " + std::to_string(intro + 2 * loop + fade) + " -o " + quoted(dir.file("on.wav"))), 0);
    const std::vector<int16_t> faded = decoded(dir.file("fade.wav"));
    const std::vector<int16_t> on = decoded(dir.file("on.wav"));
    ASSERT_EQ(faded.size(), on.size());
    ASSERT_EQ(faded.size(), two.size() + fade * perFrame);
    EXPECT_TRUE(std::equal(two.begin(), two.end(), faded.begin()));
    const uint64_t n = fade * perFrame;
    size_t wrong = 0;
    for (uint64_t k = 0; k < n; ++k) {
        const size_t i = two.size() + k;
        if (faded[i] != int16_t(int64_t(on[i]) * int64_t(n - 1 - k) / int64_t(n))) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(faded.back(), 0);
}

// Stereo reaches every format: two channels in the file, FLAC the WAV's
// samples exactly, the lossy ones each side within their codec's error; the
// fade after the loops applies to both sides.
TEST(YmtoolFormats, StereoInEveryFormat) {
    if (!haveCorpus()) GTEST_SKIP() << "no corpus";
    ymtest::TempDir dir;
    const std::string options = "--stereo ACB --separation 75 --loops 1 --fade 1 --rate 48000";
    const std::string wav = dir.file("st.wav");
    ASSERT_EQ(render(options + " -o " + quoted(wav)), 0);
    ym::AudioFileFacts wavFacts;
    const std::vector<int16_t> want = decoded(wav, wavFacts);
    ASSERT_EQ(wavFacts.channels, 2u);
    ASSERT_EQ(want.size() % 2, 0u);
    EXPECT_EQ(want[want.size() - 1], 0);
    EXPECT_EQ(want[want.size() - 2], 0);
    auto side = [](const std::vector<int16_t>& v, size_t s) {
        std::vector<int16_t> out;
        for (size_t i = s; i < v.size(); i += 2) out.push_back(v[i]);
        return out;
    };
    // The two sides differ: the placement is not mono.
    EXPECT_NE(side(want, 0), side(want, 1));
    for (const char* extension : {"flac", "ogg", "opus", "mp3"}) {
        SCOPED_TRACE(extension);
        const std::string out = dir.file(std::string("st.") + extension);
        ASSERT_EQ(render(options + " -o " + quoted(out)), 0);
        ym::AudioFileFacts facts;
        const std::vector<int16_t> got = decoded(out, facts);
        EXPECT_EQ(facts.channels, 2u);
        EXPECT_EQ(facts.rate, 48000u);
        if (std::string(extension) == "flac") {
            EXPECT_TRUE(got == want);
            continue;
        }
        for (size_t s = 0; s < 2; ++s) {
            const double snr = alignedSnr(side(want, s), side(got, s), 3000);
            std::printf("%s side %zu: %.1f dB\n", extension, s, snr);
            EXPECT_GE(snr, std::string(extension) == "opus" ? 10.0 : 20.0) << "side " << s;
        }
    }
}

// Rates a format cannot hold and bad loop and fade options are refused
// before any render.
TEST(YmtoolFormats, RefusedRatesAndOptions) {
    if (!haveCorpus()) GTEST_SKIP() << "no corpus";
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"-o x.opus", "Ogg Opus takes 48000 Hz only, not 44100 Hz (give --rate 48000)"},
        {"--rate 96000 -o x.mp3", "MP3 takes 44100 or 48000 Hz, not 96000 Hz (give --rate 44100 or 48000)"},
        {"--loops 0 -o x.wav", "--loops must be 1..1000"},
        {"--fade -1 -o x.wav", "--fade must be seconds above 0, at most 600"},
        {"--fade 2s -o x.wav", "--fade must be seconds above 0, at most 600"},
        {"--loops 2 --frames 10 -o x.wav", "--frames does not go with --loops or --fade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ymtest::ToolRun run = ymtest::runTool("render " + quoted(loopSong) + " " + c.args, ymtest::ToolStderr::Captured);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
}

TEST(YmtoolInfo, AFileThatIsNoAudioIsRefusedByName) {
    ymtest::TempDir dir;
    const std::string path = dir.file("noise.ogg");
    ASSERT_TRUE(ym::writeFileAtomic(path, std::vector<uint8_t>(100, 0x41)).ok);
    const ymtest::ToolRun run = ymtest::runTool("info " + quoted(path), ymtest::ToolStderr::Captured);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find(path + ": not an audio file libsndfile can read"), std::string::npos) << run.out;
}

}  // namespace
