// ymtool tells banks and instrument files from songs and scores by their
// first bytes, whatever they are named, and shows the old-score notice as one
// plain warning line, only for a score that then loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "studio/playlist.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;
using ymtest::runTool;
using ymtest::ToolStderr;

struct TrackerFilesFixture {
    ymtest::TempDir dir;
    std::unique_ptr<InstrumentBank> bank = [] {
        auto b = std::make_unique<InstrumentBank>();
        b->instrumentNames[1] = "Lead";
        b->record(1).instVolume = 15;
        return b;
    }();
    std::vector<uint8_t> bankImage = buildBankImage(*bank);
    // A score of four rows, a note in the first; `version` is its version byte.
    std::vector<uint8_t> score(uint8_t version) const {
        ScoreContent s;
        s.scoreLength = 4;
        s.cell(0, 0) = {40, 1, 0, 0, 0};
        std::vector<uint8_t> image = buildScoreImage(s, *bank);
        image[8] = version;
        return image;
    }
    std::vector<uint8_t> oldBank() const {
        std::vector<uint8_t> image = bankImage;
        image[8] = 'a';
        return image;
    }
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) const { return dir.write(name, bytes); }
};

TEST(YmtoolFileKinds, BanksAndInstrumentsAreNotPlayed) {
    TrackerFilesFixture f;
    const std::vector<uint8_t> instrument = buildInstrumentImage(f.bank->record(1), "Lead", nullptr);
    const WaveSteps wave{};
    const std::vector<uint8_t> synth = buildInstrumentImage(f.bank->record(1), "Lead", &wave);
    const std::string bankText = " is an instrument bank, not a song or score\n";
    const std::string instrumentText = " is an instrument file, not a song or score\n";
    struct Case {
        std::string command, name;
        std::vector<uint8_t> bytes;
        std::string says;
    } cases[] = {
        {"render", "tune.bnk", f.bankImage, bankText},
        {"registers", "tune.bnk", f.bankImage, bankText},
        {"convert", "tune.bnk", f.bankImage, bankText},  // to .ymt
        {"render", "old.sco", f.oldBank(), bankText},
        {"registers", "named.sco", f.bankImage, bankText},
        {"render", "named.ym", f.bankImage, bankText},
        {"render", "lead.ins", instrument, instrumentText},
        {"registers", "lead.sns", synth, instrumentText},
        {"convert", "lead.ins", instrument, instrumentText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.name);
        const std::string path = f.put(c.name, c.bytes);
        const std::string out = f.dir.file(c.command == "render" ? "out.wav" : "out.ymt");
        const std::string output = c.command == "registers" ? "" : " -o " + ymtest::quoted(out);
        const ymtest::ToolRun run = runTool(c.command + " " + ymtest::quoted(path) + output, ToolStderr::Captured);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "ymtool: " + path + c.says);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(YmtoolFileKinds, ABankNamedOtherwiseIsStillABank) {
    TrackerFilesFixture f;
    const std::string old = f.put("old.sco", f.oldBank());
    ymtest::ToolRun run = runTool("info " + ymtest::quoted(old), ToolStderr::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("format:        instrument bank (.bnk), old \"2149Roza\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Lead\""), std::string::npos) << run.out;

    const std::string named = f.put("named.ym", f.bankImage), copy = f.dir.file("copy.bnk");
    run = runTool("convert " + ymtest::quoted(named) + " -o " + ymtest::quoted(copy), ToolStderr::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ymtest::readBytes(copy), f.bankImage);
}

TEST(YmtoolFileKinds, TheOldScoreNoticeIsOnePlainLineForAScoreThatLoads) {
    TrackerFilesFixture f;
    const std::string wav = f.dir.file("out.wav");
    struct Case {
        const char* what;
        uint8_t version;
        int exitCode;
        bool notice;
    } cases[] = {
        {"current score: no notice", '2', 0, false},
        {"version 1: the notice", '1', 0, true},
        // Read as version 0, the streams start four bytes early: a bad token.
        {"version 0 that does not load: its error alone", '0', 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(wav);
        const std::string score = f.put("tune.sco", f.score(c.version));
        const ymtest::ToolRun run =
            runTool("render " + ymtest::quoted(score) + " -o " + ymtest::quoted(wav), ToolStderr::Captured);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
        const std::string line =
            "ymtool: warning: Old Score format: the score may sound wrong, CHECK the score FX Portamento \" U/D \" and "
            "Instrument Vibrato; the Higher the note is,";
        const size_t at = run.out.find(line);
        EXPECT_EQ(at != std::string::npos, c.notice) << run.out;
        if (c.notice) {
            EXPECT_EQ(at, 0u) << run.out;
            EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
            EXPECT_NE(run.out.find("; the old note value is A3-B3 include transpose\n"), std::string::npos) << run.out;
        }
        if (c.exitCode != 0) {
            EXPECT_NE(run.out.find("ymtool: " + score + ": "), std::string::npos) << run.out;
            EXPECT_FALSE(fs::exists(wav));
        }
    }
}

// A playlist's score entries tell the same way: the notice for the one that
// loads, the error alone for the one that does not.
TEST(YmtoolFileKinds, TheOldScoreNoticeInAPlaylist) {
    TrackerFilesFixture f;
    const std::string old = f.put("old.sco", f.score('1')), bad = f.put("bad.sco", f.score('0'));
    const std::string list = f.dir.write("list.pls", buildPlaylistImage({{old, 0}, {bad, 0}}));
    const ymtest::ToolRun run = runTool("render " + ymtest::quoted(list) + " -o " + ymtest::quoted(f.dir.file("o.wav")),
                                        ToolStderr::Captured);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
    // old.sco plays first and again as the list ends (Normal Play loads the first entry).
    const std::string notice = "ymtool: warning: Old Score format: the score may sound wrong";
    size_t notices = 0;
    for (size_t at = run.out.find(notice); at != std::string::npos; at = run.out.find(notice, at + 1)) ++notices;
    EXPECT_EQ(notices, 2u) << run.out;
    EXPECT_NE(run.out.find("\nymtool: " + bad + ": "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace ym
