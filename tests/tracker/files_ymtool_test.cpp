// ymtool info / convert on tracker files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/fileio.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;
using ymtest::readBytes;
using ymtest::runTool;
using ymtest::ToolRun;
using ymtest::ToolStderr;

// ymtool with its messages on stderr in the output too.
ToolRun tool(const std::string& args) { return runTool(args, ToolStderr::Captured); }

TEST(TrackerTool, InfoAndConvert) {
    ymtest::TempDir tmp;
    const fs::path dir = tmp.path();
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

    ToolRun run = tool("info " + (dir / "tune.sco").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const char* text : {"song name:     Tune", "length:        2 rows", "tempo:         9", "bar size:      16",
                             "3  \"Lead\"", "Synth Sound"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    run = tool("info " + (dir / "tune.bnk").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("wave slots:    0"), std::string::npos) << run.out;

    run = tool("convert " + (dir / "tune.sco").string() + " -o " + (dir / "copy.sco").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(readBytes((dir / "copy.sco").string()), readBytes((dir / "tune.sco").string()));
    EXPECT_FALSE(fs::exists(dir / "copy.bnk"));
    run = tool("convert " + (dir / "tune.bnk").string() + " -o " + (dir / "copy.bnk").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(readBytes((dir / "copy.bnk").string()), readBytes((dir / "tune.bnk").string()));

    ASSERT_TRUE(writeFileAtomic((dir / "bad.sco").string(), std::vector<uint8_t>{1, 2, 3}));
    run = tool("convert " + (dir / "bad.sco").string() + " -o " + (dir / "x.sco").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("not a score file"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "x.sco"));
}

}  // namespace
}  // namespace ym
