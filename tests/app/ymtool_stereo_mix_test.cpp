// A stereo render of a real song and of the start-up score is the weighted
// sum of its mono stems on each side, to one unit of rounding: the pan law,
// every placement and the separation, checked on whole pieces through the
// program rather than on the engine alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

using ymtest::runTool;

std::vector<int16_t> samplesOf(const std::string& path) {
    const std::vector<uint8_t> b = ymtest::readBytes(path);
    std::vector<int16_t> s;
    for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(uint16_t(b[i] | b[i + 1] << 8)));
    return s;
}

// Channel placed left, centre and right by each mode's letters.
std::array<int, 3> placementOf(const std::string& mode) {
    return {mode[0] - 'A', mode[1] - 'A', mode[2] - 'A'};
}

void expectWeightedStems(const std::string& piece, const std::string& frames) {
    ymtest::TempDir dir;
    const std::string q = ymtest::quoted(piece);
    ASSERT_EQ(runTool("render " + q + " -o " + ymtest::quoted(dir.file("m.wav")) + " --stems" + frames).exitCode, 0);
    std::array<std::vector<int16_t>, 3> stem;
    for (int c = 0; c < 3; ++c) stem[size_t(c)] = samplesOf(dir.file(std::string("m-") + char('A' + c) + ".wav"));
    ASSERT_FALSE(stem[0].empty());
    for (const char* mode : {"ABC", "ACB", "BAC", "BCA", "CAB", "CBA"})
        for (int separation : {0, 35, 100}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(separation) + " %");
            const std::string out = dir.file("st.wav");
            ASSERT_EQ(runTool("render " + q + " -o " + ymtest::quoted(out) + frames + " --stereo " + mode +
                              " --separation " + std::to_string(separation))
                          .exitCode,
                      0);
            const std::vector<int16_t> st = samplesOf(out);
            ASSERT_EQ(st.size(), 2 * stem[0].size());
            // Linear law in percent: left-placed 100 + s on the left and
            // 100 - s on the right, the centre 100 on both.
            const std::array<int, 3> p = placementOf(mode);
            std::array<std::array<double, 3>, 2> w{};
            w[0][size_t(p[0])] = 1 + separation / 100.0, w[1][size_t(p[0])] = 1 - separation / 100.0;
            w[0][size_t(p[1])] = w[1][size_t(p[1])] = 1;
            w[0][size_t(p[2])] = 1 - separation / 100.0, w[1][size_t(p[2])] = 1 + separation / 100.0;
            size_t off = 0;
            for (size_t i = 0; i < stem[0].size(); ++i)
                for (int side = 0; side < 2; ++side) {
                    const double want = w[size_t(side)][0] * stem[0][i] + w[size_t(side)][1] * stem[1][i] +
                                        w[size_t(side)][2] * stem[2][i];
                    const double got = st[2 * i + size_t(side)];
                    if (std::abs(got - want) > 1.0 && ++off <= 3)
                        ADD_FAILURE() << "sample " << i << " side " << side << ": " << got << ", weighted stems " << want;
                }
            EXPECT_EQ(off, 0u);
        }
}

TEST(YmtoolStereoMix, EachSideIsTheWeightedStemsOfASongAndAScore) {
    const std::string song = std::string(YM_CORPUS_DIR) + "/ym-jukebox__etendard.ym";
    if (!std::filesystem::is_regular_file(song)) GTEST_SKIP() << "no corpus song " << song;
    {
        SCOPED_TRACE("song");
        expectWeightedStems(song, " --frames 300");
    }
    {
        SCOPED_TRACE("score");
        expectWeightedStems(std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco", " --frames 300");
    }
}

}  // namespace
