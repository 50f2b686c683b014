// ymtool's song commands end to end, on the bundled demo song.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "song_fixtures.h"

using namespace songtest;

namespace {

const std::string demo = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";

struct ToolRun {
    int status;
    std::string out;
};

ToolRun ymtool(const std::string& args) {
    const std::string cmd = std::string(YMTOOL_PATH) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, {}};
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

std::string q(const std::string& s) { return "'" + s + "'"; }

uint32_t le32at(const std::vector<uint8_t>& v, size_t i) {
    return uint32_t(v[i]) | uint32_t(v[i + 1]) << 8 | uint32_t(v[i + 2]) << 16 | uint32_t(v[i + 3]) << 24;
}

uint64_t fnv1a(const std::vector<uint8_t>& v) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : v) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

// The WAV holds exactly frames x samples per frame, with the true sizes in
// its header, and two renders give the same bytes.
TEST(YmtoolSong, RenderWritesTrueSizesAndRepeats) {
    TempDir dir;
    struct Case {
        const char* options;
        uint32_t rate, samplesPerFrame;
    } cases[] = {
        {"--frames 120", 44100, 882},
        {"--frames 120 --rate 48000 --oversample 0", 48000, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string a = dir.file("a.wav"), b = dir.file("b.wav");
        ASSERT_EQ(ymtool("render " + q(demo) + " -o " + q(a) + " " + c.options).status, 0);
        ASSERT_EQ(ymtool("render " + q(demo) + " -o " + q(b) + " " + c.options).status, 0);
        const auto wa = readFile(a), wb = readFile(b);
        const uint32_t data = 120 * c.samplesPerFrame * 2;
        ASSERT_EQ(wa.size(), 44u + data);
        EXPECT_EQ(le32at(wa, 4), 36 + data);
        EXPECT_EQ(le32at(wa, 24), c.rate);
        EXPECT_EQ(le32at(wa, 40), data);
        EXPECT_EQ(fnv1a(wa), fnv1a(wb));
        bool sound = false;
        for (size_t i = 44; i + 1 < wa.size() && !sound; i += 2) sound = wa[i] != wa[44] || wa[i + 1] != wa[45];
        EXPECT_TRUE(sound) << "the render is silent";
    }
}

TEST(YmtoolSong, InfoRegistersConvert) {
    ToolRun info = ymtool("info " + q(demo));
    ASSERT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("frames: 2016\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("loop frame: 192\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("clock: 2005311 Hz\n"), std::string::npos) << info.out;

    ToolRun regs = ymtool("registers " + q(demo) + " --frames 3");
    ASSERT_EQ(regs.status, 0);
    const std::regex line("[0-9]+( [0-9a-f]{2}){16}\n");
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < regs.out.size();) {
        size_t end = regs.out.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(regs.out.substr(pos, end + 1 - pos));
        pos = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], line)) << lines[i];
        EXPECT_EQ(lines[i].substr(0, 2), std::to_string(i) + " ");
    }

    // The demo was written by the same writer: converting it gives it back.
    TempDir dir;
    const std::string out = dir.file("copy.ymt");
    ASSERT_EQ(ymtool("convert " + q(demo) + " -o " + q(out)).status, 0);
    EXPECT_EQ(readFile(out), readFile(demo));
}

// Errors exit non-zero and leave no output file behind.
TEST(YmtoolSong, FailuresWriteNothing) {
    TempDir dir;
    const std::string bad = dir.write("bad.ym", {'M', 'I', 'X', '1', 0, 0, 0, 0});
    const std::string wav = dir.file("o.wav"), ymt = dir.file("o.ymt");
    EXPECT_NE(ymtool("render " + q(bad) + " -o " + q(wav)).status, 0);
    EXPECT_NE(ymtool("render " + q(demo) + " -o " + q(wav) + " --rate 22050").status, 0);
    EXPECT_NE(ymtool("convert " + q(bad) + " -o " + q(ymt)).status, 0);
    EXPECT_NE(ymtool("info " + q(bad)).status, 0);
    EXPECT_FALSE(std::filesystem::exists(wav));
    EXPECT_FALSE(std::filesystem::exists(ymt));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), {}), 1);
}
