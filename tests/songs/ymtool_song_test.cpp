// ymtool's song commands end to end, on the bundled demo song.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "song_fixtures.h"
#include "support/checksum.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"

using namespace songtest;
using namespace ymtest;

namespace {

const std::string demo = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";

uint32_t le32at(const std::vector<uint8_t>& v, size_t i) {
    return uint32_t(v[i]) | uint32_t(v[i + 1]) << 8 | uint32_t(v[i + 2]) << 16 | uint32_t(v[i + 3]) << 24;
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
        ASSERT_EQ(runTool("render " + quoted(demo) + " -o " + quoted(a) + " " + c.options).exitCode, 0);
        ASSERT_EQ(runTool("render " + quoted(demo) + " -o " + quoted(b) + " " + c.options).exitCode, 0);
        const auto wa = readBytes(a), wb = readBytes(b);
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
    ToolRun info = runTool("info " + quoted(demo));
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_NE(info.out.find("frames: 2016\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("loop frame: 192\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("clock: 2005311 Hz\n"), std::string::npos) << info.out;

    ToolRun regs = runTool("registers " + quoted(demo) + " --frames 3");
    ASSERT_EQ(regs.exitCode, 0);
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
    ASSERT_EQ(runTool("convert " + quoted(demo) + " -o " + quoted(out)).exitCode, 0);
    EXPECT_EQ(readBytes(out), readBytes(demo));
}

// Errors exit non-zero and leave no output file behind.
TEST(YmtoolSong, FailuresWriteNothing) {
    TempDir dir;
    const std::string bad = dir.write("bad.ym", {'M', 'I', 'X', '1', 0, 0, 0, 0});
    const std::string wav = dir.file("o.wav"), ymt = dir.file("o.ymt");
    EXPECT_NE(runTool("render " + quoted(bad) + " -o " + quoted(wav)).exitCode, 0);
    EXPECT_NE(runTool("render " + quoted(demo) + " -o " + quoted(wav) + " --rate 22050").exitCode, 0);
    // No frames is refused, not written as an empty WAV: songs, scores, playlists.
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    const std::string list = dir.write("list.pls", {});
    for (const std::string& input : {demo, score, list}) {
        const ToolRun run = runTool("render " + quoted(input) + " -o " + quoted(wav) + " --frames 0", ToolStderr::Captured);
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_EQ(run.out, "ymtool: render: --frames 0 renders nothing; give 1 or more, or leave --frames out\n");
    }
    EXPECT_NE(runTool("convert " + quoted(bad) + " -o " + quoted(ymt)).exitCode, 0);
    EXPECT_NE(runTool("info " + quoted(bad)).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(wav));
    EXPECT_FALSE(std::filesystem::exists(ymt));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"bad.ym", "list.pls"}));
}

// "--" ends the options: a file whose name starts with "-" is named after it.
TEST(YmtoolSong, DoubleDashEndsTheOptions) {
    TempDir dir;
    std::filesystem::copy_file(demo, dir.file("-x.ymt"));
    struct Case {
        std::string args;
        int exitCode;
        std::string says;    // in what ymtool printed
        std::string writes;  // file it writes ("" for none)
    } cases[] = {
        {"info -- -x.ymt", 0, "frames: 2016\n", ""},
        {"info -x.ymt", 1, "ymtool: unknown option -x.ymt\n", ""},
        {"render -o -y.wav --frames 10 -- -x.ymt", 0, "", "-y.wav"},
        {"convert -o copy.ymt -- -x.ymt", 0, "", "copy.ymt"},
        {"convert -- -x.ymt -o copy2.ymt", 2, "usage: ymtool", ""},  // -o after "--" is a file name too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string printed = dir.file("printed.txt");
        EXPECT_EQ(runShell("cd " + quoted(dir.path()) + " && " + quoted(ymtoolPath()) + " " + c.args + " >" +
                           quoted(printed) + " 2>&1"),
                  c.exitCode);
        EXPECT_NE(readText(printed).find(c.says), std::string::npos) << readText(printed);
        if (!c.writes.empty()) {
            EXPECT_TRUE(std::filesystem::exists(dir.file(c.writes)));
        }
    }
    EXPECT_EQ(readBytes(dir.file("copy.ymt")), readBytes(demo));
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy2.ymt")));
}
