// ymtool on VTX and PSG files: info names the format and its header fields,
// registers lists the frames, and a damaged file fails with its message.
#include <gtest/gtest.h>

#include "register_dump_fixtures.h"
#include "song_fixtures.h"
#include "support/run_tool.h"

using namespace songtest;
using namespace ymtest;

namespace {

const std::string fixtureDir = std::string(YM_SOURCE_DIR) + "/tests/songs/fixtures/";

}  // namespace

TEST(YmtoolRegisterDump, InfoNamesTheFormatAndItsHeaderFields) {
    TempDir dir;
    const struct {
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {fixtureDir + "ay_acb.vtx",
         {"kind: VTX\n", "frames: 24\n", "loop frame: 2\n", "clock: 1773400 Hz\n", "rate: 50 Hz\n",
          "song name: Fixture 2\n", "composer: AY author\n", "chip: AY-3-8910 (ay)\n", "stereo: ACB\n",
          "year: 1992\n", "program: \n", "editor: Hand-made\n", "comment: stereo acb\n",
          "unpacked size: 336 bytes\n"}},
        {fixtureDir + "ym_mono.vtx", {"kind: VTX\n", "clock: 2000000 Hz\n", "rate: 60 Hz\n", "chip: YM2149 (ym)\n", "stereo: mono\n"}},
        {dir.write("long.psg", psgFixtures()[0].bytes),
         {"kind: PSG\n", "frames: 8\n", "clock: 1773400 Hz\n", "rate: 50 Hz\n", "header: 16 bytes, version 10\n",
          "end marker: yes\n"}},
        {dir.write("short.psg", psgFixtures()[1].bytes), {"kind: PSG\n", "frames: 11\n", "header: 4 bytes (short form)\n"}},
        {dir.write("records.psg", psgFixtures()[4].bytes), {"kind: EPSG\n", "frames: 3\n", "machine: ZX Spectrum 128\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ToolRun info = runTool("info " + quoted(c.path));
        ASSERT_EQ(info.exitCode, 0) << info.out;
        for (const std::string& line : c.lines) EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
    }
}

TEST(YmtoolRegisterDump, RegistersAndADamagedFile) {
    TempDir dir;
    ToolRun regs = runTool("registers " + quoted(dir.write("long.psg", psgFixtures()[0].bytes)));
    ASSERT_EQ(regs.exitCode, 0) << regs.out;
    // Frame 1 keeps frame 0's registers and sets R0 = 0x20; the others were never written.
    EXPECT_NE(regs.out.find("\n1 20 01 ff ff ff ff ff 38 10 ff ff 20 00 08 ff ff\n"), std::string::npos) << regs.out;

    std::vector<uint8_t> cut = psgFixtures()[0].bytes;
    cut.resize(10);
    const std::string bad = dir.write("cut.psg", cut);
    ToolRun info = runTool("info " + quoted(bad), ToolStderr::Captured);
    EXPECT_NE(info.exitCode, 0);
    EXPECT_NE(info.out.find(bad + ": PSG header is truncated (10 of 16 bytes)"), std::string::npos) << info.out;
}
