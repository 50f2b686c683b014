// ymtool convert to the formats other players read: a score's YM6! holds
// its registers tick for tick, a failed write leaves nothing, and Debian's
// ym2wav (ST-Sound) plays our YM6! files as it plays the originals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ymtest::quoted;
using ymtest::runShell;
using ymtest::runTool;
using ymtest::ToolStderr;

const std::string demoSong = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";
const std::string startupScore = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// "index r0 .. r15" -> the sixteen register fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string index;
    in >> index;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

}  // namespace

// The YM6! of a score holds one frame per tracker tick at the tick rate, and
// reads back as the registers the score leaves after each tick. R13 differs
// only before the first shape a channel hears: the reader keeps no shape
// nobody hears, and a register no frame set reads 255.
TEST(YmtoolConvertFormats, ScoreYm6HoldsTheRegistersOfEveryTick) {
    ymtest::TempDir dir;
    const std::string out = dir.file("startup.ym");
    const ymtest::ToolRun convert = runTool("convert " + quoted(startupScore) + " -o " + quoted(out), ToolStderr::Captured);
    ASSERT_EQ(convert.exitCode, 0) << convert.out;
    // Sound speed 6: 1984500 / 6684 engine ticks = 296.9 ticks a second.
    EXPECT_NE(convert.out.find("ticks recorded at 297 Hz"), std::string::npos) << convert.out;
    // The startup tune plays a synth wave on A: what the YM6! cannot hold is said.
    EXPECT_NE(convert.out.find("warning: a YM6! holds one register set per tick: the synth waves' volume steps between "
                               "ticks on A ("),
              std::string::npos)
        << convert.out;
    const ymtest::ToolRun info = runTool("info " + quoted(out));
    EXPECT_NE(info.out.find("kind: YM6!\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("rate: 297 Hz\n"), std::string::npos) << info.out;

    const std::vector<std::string> ticks = lines(runTool("registers --per-tick " + quoted(startupScore)).out);
    const std::vector<std::string> frames = lines(runTool("registers " + quoted(out)).out);
    ASSERT_GT(ticks.size(), 1000u);
    ASSERT_EQ(frames.size(), ticks.size());
    bool shapeHeard = false;
    int reported = 0;
    for (size_t i = 0; i < ticks.size() && reported < 5; ++i) {
        std::vector<std::string> a = fields(ticks[i]), b = fields(frames[i]);
        ASSERT_EQ(a.size(), 16u) << ticks[i];
        ASSERT_EQ(b.size(), 16u) << frames[i];
        shapeHeard = shapeHeard || b[13] != "ff";
        if (!shapeHeard) a[13] = b[13];
        if (a != b) {
            ADD_FAILURE() << "tick " << i << ": score " << ticks[i] << ", YM6! " << frames[i];
            ++reported;
        }
    }
    EXPECT_TRUE(shapeHeard);
}

// A score's PSG holds 50 Hz frames: frame k is the registers as rendered
// frame k leaves them, which `ymtool registers` of the score lists as the
// start of frame k + 1. What a PSG cannot hold is said: the ticks between
// frames, the synth wave's volume steps (A's volume is written at the wave's
// overall volume), the clock.
TEST(YmtoolConvertFormats, ScorePsgHoldsTheRegistersAtEachFrameEnd) {
    ymtest::TempDir dir;
    const std::string out = dir.file("startup.psg");
    const ymtest::ToolRun convert = runTool("convert " + quoted(startupScore) + " -o " + quoted(out), ToolStderr::Captured);
    ASSERT_EQ(convert.exitCode, 0) << convert.out;
    for (const std::string said :
         {"frames recorded at 50 Hz\n",
          "warning: a PSG holds one register set per 50 Hz frame and the score ticks at 297 Hz (",
          "each frame holds the registers after its last tick, the ticks before it are not kept",
          "warning: a PSG cannot hold the synth waves' volume steps on A; those channels are written at the wave's "
          "overall volume\n",
          "Startup.sco is for a 2005311 Hz chip; a PSG holds no clock and players take the ZX Spectrum's 1773400 Hz\n"})
        EXPECT_NE(convert.out.find(said), std::string::npos) << said << "\nin: " << convert.out;
    const ymtest::ToolRun info = runTool("info " + quoted(out));
    EXPECT_NE(info.out.find("kind: PSG\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("rate: 50 Hz\n"), std::string::npos) << info.out;

    const std::vector<std::string> score = lines(runTool("registers " + quoted(startupScore)).out);
    const std::vector<std::string> psg = lines(runTool("registers " + quoted(out)).out);
    ASSERT_GT(psg.size(), 1000u);
    ASSERT_EQ(psg.size(), score.size());
    int reported = 0;
    for (size_t k = 0; k + 1 < psg.size() && reported < 5; ++k) {
        std::vector<std::string> a = fields(score[k + 1]), b = fields(psg[k]);
        ASSERT_EQ(a.size(), 16u) << score[k + 1];
        ASSERT_EQ(b.size(), 16u) << psg[k];
        // A PSG has no R14/R15 (the I/O ports); A's volume is the wave's.
        a.resize(14);
        b.resize(14);
        a[8] = b[8];
        if (a != b) {
            ADD_FAILURE() << "frame " << k << ": score " << score[k + 1] << ", PSG " << psg[k];
            ++reported;
        }
    }
}

// A write that fails part way (the file size limit) leaves neither the output
// nor a temporary file, and an old file stays as it was; both temporary-file
// kinds, both formats.
TEST(YmtoolConvertFormats, FailedWriteLeavesNoFile) {
    for (const char* kind : {"ym", "psg"}) {
        for (const char* named : {"0", "1"}) {
            SCOPED_TRACE(std::string(kind) + (named[0] == '1' ? " named temporary" : " unnamed temporary"));
            ymtest::TempDir dir;
            const std::string out = dir.file(std::string("out.") + kind);
            // 1 KB is less than the demo song takes in either format.
            const std::string limited = "trap '' XFSZ; ulimit -f 1; YMTOOL_NAMED_TEMPORARY_FILES=" + std::string(named) + " " +
                                        quoted(ymtest::ymtoolPath()) + " convert " + quoted(demoSong) + " -o " + quoted(out) +
                                        " 2>/dev/null";
            EXPECT_NE(runShell(limited), 0);
            EXPECT_EQ(ymtest::namesIn(dir.file("")), std::set<std::string>{});
            ymtest::writeText(out, "old");
            EXPECT_NE(runShell(limited), 0);
            EXPECT_EQ(ymtest::readText(out), "old");
            EXPECT_EQ(ymtest::namesIn(dir.file("")), std::set<std::string>{std::string("out.") + kind});
        }
    }
}

namespace {

// The 16-bit mono samples of a WAV file (empty when it is not one).
std::vector<int16_t> wavSamples(const std::string& path) {
    const std::vector<uint8_t> v = ymtest::readBytes(path);
    std::vector<int16_t> out;
    if (v.size() < 12 || std::memcmp(v.data(), "RIFF", 4) != 0) return out;
    size_t pos = 12;
    int channels = 0;
    while (pos + 8 <= v.size()) {
        const uint32_t size = uint32_t(v[pos + 4]) | uint32_t(v[pos + 5]) << 8 | uint32_t(v[pos + 6]) << 16 |
                              uint32_t(v[pos + 7]) << 24;
        if (std::memcmp(&v[pos], "fmt ", 4) == 0 && pos + 12 <= v.size()) channels = v[pos + 10];
        if (std::memcmp(&v[pos], "data", 4) == 0) {
            const size_t end = std::min(v.size(), pos + 8 + size_t(size));
            for (size_t i = pos + 8; i + 1 < end; i += 2 * size_t(channels ? channels : 1))
                out.push_back(int16_t(v[i] | v[i + 1] << 8));
            return out;
        }
        pos += 8 + size + (size & 1);
    }
    return out;
}

// Loudness per 20 ms (882 samples at 44.1 kHz) in dB, relative to the whole
// render's RMS; each frame's own mean is taken off (the players' DC differs).
std::vector<double> loudness(const std::vector<int16_t>& s, size_t frames) {
    std::vector<double> rms;
    for (size_t f = 0; f < frames && (f + 1) * 882 <= s.size(); ++f) {
        double mean = 0, sum = 0;
        for (size_t i = 0; i < 882; ++i) mean += s[f * 882 + i];
        mean /= 882;
        for (size_t i = 0; i < 882; ++i) sum += (s[f * 882 + i] - mean) * (s[f * 882 + i] - mean);
        rms.push_back(std::sqrt(sum / 882));
    }
    double all = 0;
    for (double r : rms) all += r * r;
    all = std::sqrt(all / double(rms.size() ? rms.size() : 1));
    for (double& r : rms) r = 20 * std::log10(std::max(r / (all > 0 ? all : 1), 1e-3));
    return rms;
}

}  // namespace

// ym2wav plays the YM6! we write exactly as it plays the original file (a
// YM6! with SID and Sinus-SID voices, and a YM5! whose effects we rewrite),
// and its render and ours of the original agree in loudness frame by frame:
// the median difference per 20 ms frame stays under 3 dB.
TEST(YmtoolConvertFormats, Ym2wavPlaysOurYm6) {
    const std::string ym2wav = "/usr/bin/ym2wav";
    if (!fs::exists(ym2wav)) GTEST_SKIP() << ym2wav << " is not installed (Debian package stymulator)";
    const std::string corpus = YM_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "corpus not found at " << corpus;
    for (const char* name : {"ym-jukebox__Jeutitle.ym", "ym-jukebox__Sanxion.ym"}) {
        SCOPED_TRACE(name);
        ymtest::TempDir dir;
        const std::string source = corpus + "/" + name, ours = dir.file("ours.ym");
        ASSERT_EQ(runTool("convert " + quoted(source) + " -o " + quoted(ours)).exitCode, 0);
        ASSERT_EQ(runShell(quoted(ym2wav) + " " + quoted(ours) + " " + quoted(dir.file("st-ours.wav")) + " >/dev/null"), 0);
        ASSERT_EQ(runShell(quoted(ym2wav) + " " + quoted(source) + " " + quoted(dir.file("st-source.wav")) + " >/dev/null"), 0);
        const std::vector<int16_t> stOurs = wavSamples(dir.file("st-ours.wav"));
        ASSERT_GT(stOurs.size(), 44100u * 10);
        EXPECT_TRUE(stOurs == wavSamples(dir.file("st-source.wav"))) << "ym2wav plays our YM6! otherwise than the original";

        ASSERT_EQ(runTool("render " + quoted(source) + " -o " + quoted(dir.file("render.wav"))).exitCode, 0);
        const std::vector<int16_t> rendered = wavSamples(dir.file("render.wav"));
        const size_t frames = std::min(stOurs.size(), rendered.size()) / 882;
        const std::vector<double> a = loudness(stOurs, frames), b = loudness(rendered, frames);
        std::vector<double> differences;
        for (size_t f = 0; f < frames; ++f)
            if (a[f] > -40 || b[f] > -40) differences.push_back(std::fabs(a[f] - b[f]));
        ASSERT_GT(differences.size(), frames / 2);
        std::sort(differences.begin(), differences.end());
        const double median = differences[differences.size() / 2];
        const double p90 = differences[differences.size() * 9 / 10];
        std::printf("%s: %zu frames, loudness difference per 20 ms frame: median %.2f dB, 90th percentile %.2f dB\n", name,
                    frames, median, p90);
        EXPECT_LT(median, 3.0);
    }
}

// Songs that write envelope shapes while no channel hears the envelope: our
// playback leaves those writes out, but the YM6! keeps them, so ym2wav
// (which restarts the envelope on every write) plays it sample for sample as
// the original. (Scout, a YM5!, is not here: ym2wav plays its very bytes
// differently for a few frames once the header says YM6!.)
TEST(YmtoolConvertFormats, Ym2wavPlaysOurYm6WithEveryShapeWrite) {
    const std::string ym2wav = "/usr/bin/ym2wav";
    if (!fs::exists(ym2wav)) GTEST_SKIP() << ym2wav << " is not installed (Debian package stymulator)";
    const std::string corpus = YM_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "corpus not found at " << corpus;
    for (const char* name : {"StSound__enchant1.ym", "StSound__jess1.ym"}) {
        SCOPED_TRACE(name);
        ymtest::TempDir dir;
        const std::string source = corpus + "/" + name, ours = dir.file("ours.ym");
        ASSERT_EQ(runTool("convert " + quoted(source) + " -o " + quoted(ours)).exitCode, 0);
        ASSERT_EQ(runShell(quoted(ym2wav) + " " + quoted(ours) + " " + quoted(dir.file("st-ours.wav")) + " >/dev/null"), 0);
        ASSERT_EQ(runShell(quoted(ym2wav) + " " + quoted(source) + " " + quoted(dir.file("st-source.wav")) + " >/dev/null"), 0);
        const std::vector<int16_t> a = wavSamples(dir.file("st-ours.wav")), b = wavSamples(dir.file("st-source.wav"));
        ASSERT_GT(a.size(), 44100u * 60);
        ASSERT_EQ(a.size(), b.size());
        const auto differs = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_TRUE(differs.first == a.end()) << "first difference at 20 ms frame " << (differs.first - a.begin()) / 882;
    }
}
