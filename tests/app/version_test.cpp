// --version of both programs: one line, the same version, and ymstudio
// answers it without a display (no window system is looked for).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

struct Answer {
    int exitCode;
    std::string out;
};

Answer ask(const std::string& program, const std::string& args) {
    ymtest::TempDir dir;
    const std::string out = dir.path() + "/out.txt";
    // No display, and a platform that would need one: a program that started Qt would fail here.
    const int rc = ymtest::runShell("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + ymtest::quoted(program) +
                                    " " + args + " >" + ymtest::quoted(out) + " 2>/dev/null");
    const std::vector<uint8_t> bytes = ymtest::readBytes(out);
    return {rc, std::string(bytes.begin(), bytes.end())};
}

TEST(Version, BothProgramsPrintTheSameVersionWithoutADisplay) {
    const Answer tool = ask(ymtest::ymtoolPath(), "--version");
    const Answer studio = ask(YMSTUDIO_PATH, "--version");
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(studio.exitCode, 0);
    const std::regex line("(ymtool|ymstudio) ([0-9]+\\.[0-9]+(\\.[0-9]+)*)\n");
    std::smatch toolMatch, studioMatch;
    ASSERT_TRUE(std::regex_match(tool.out, toolMatch, line)) << tool.out;
    ASSERT_TRUE(std::regex_match(studio.out, studioMatch, line)) << studio.out;
    EXPECT_EQ(toolMatch[1], "ymtool");
    EXPECT_EQ(studioMatch[1], "ymstudio");
    EXPECT_EQ(toolMatch[2], studioMatch[2]);
}

TEST(Version, YmstudioHelpNamesItsOptionsWithoutADisplay) {
    const Answer help = ask(YMSTUDIO_PATH, "--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"usage: ymstudio [FILE]", "--version", "--help"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace ym
