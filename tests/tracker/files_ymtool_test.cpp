// ymtool info / convert on tracker files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/fileio.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// Runs ymtool with the arguments; returns its exit status and stdout.
int runTool(const std::string& args, std::string& out) {
    out.clear();
    FILE* p = popen((std::string(YMTOOL_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(readWholeFile(path.string(), out, 1 << 20));
    return out;
}

TEST(TrackerTool, InfoAndConvert) {
    const fs::path dir = fs::path(testing::TempDir()) / "ymfiles_tool";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto bank = std::make_unique<InstrumentBank>();
    bank->instrumentNames[3] = "Lead";
    bank->record(3).instType = instTypeSynth;
    bank->synthWaves[0][0] = 4;
    ScoreContent s;
    s.songName = "Tune";
    s.scoreLength = 2;
    s.scoreTempo = 9;
    s.cell(0, 1) = {25, 3, 0, 0, 0};
    ASSERT_TRUE(writeFileAtomic((dir / "tune.sco").string(), buildScoreImage(s, *bank)));
    ASSERT_TRUE(writeFileAtomic((dir / "tune.bnk").string(), buildBankImage(*bank)));

    std::string out;
    ASSERT_EQ(runTool("info " + (dir / "tune.sco").string(), out), 0) << out;
    for (const char* text : {"song name:     Tune", "length:        2 rows", "tempo:         9", "bar size:      16",
                             "3  \"Lead\"", "Synth Sound"})
        EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    ASSERT_EQ(runTool("info " + (dir / "tune.bnk").string(), out), 0) << out;
    EXPECT_NE(out.find("wave slots:    0"), std::string::npos) << out;

    ASSERT_EQ(runTool("convert " + (dir / "tune.sco").string() + " -o " + (dir / "copy.sco").string(), out), 0) << out;
    EXPECT_EQ(readAll(dir / "copy.sco"), readAll(dir / "tune.sco"));
    EXPECT_FALSE(fs::exists(dir / "copy.bnk"));
    ASSERT_EQ(runTool("convert " + (dir / "tune.bnk").string() + " -o " + (dir / "copy.bnk").string(), out), 0) << out;
    EXPECT_EQ(readAll(dir / "copy.bnk"), readAll(dir / "tune.bnk"));

    ASSERT_TRUE(writeFileAtomic((dir / "bad.sco").string(), std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(runTool("convert " + (dir / "bad.sco").string() + " -o " + (dir / "x.sco").string(), out), 1);
    EXPECT_NE(out.find("not a score file"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "x.sco"));
}

}  // namespace
}  // namespace ym
