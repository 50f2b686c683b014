// ymtool on MIX1 and YMT files: info names the format and its header fields,
// render writes the samples, and a damaged file fails with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songs/sample_music_fixtures.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

using namespace ymtest;

namespace {

samplefix::Mix mix() {
    samplefix::Mix m;
    m.buffer = {0x80, 0x90, 0xA0, 0x70};
    m.blocks = {{0, 4, 3, 11025}};
    return m;
}

samplefix::Tracker module(bool ymt2) {
    samplefix::Tracker t;
    t.ymt2 = ymt2;
    t.interleaved = ymt2;
    t.shift = 2;
    t.voices = 2;
    t.rate = 60;
    t.loop = 1;
    t.instruments = {{{0x80, 0xC0}, 1}};
    t.lines = {{0, 0x40 | 63, 11025}, {0xFF, 0, 0}, {0xFF, 63, 11025}, {0, 63, 22050}};
    return t;
}

}  // namespace

TEST(YmtoolSampleMusic, InfoNamesTheFormatAndItsHeaderFields) {
    TempDir dir;
    const struct {
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {dir.write("mix.ym", samplefix::mixImage(mix())),
         {"kind: MIX1\n", "frames: 1\n", "rate: 50 Hz\n", "effects: none\n", "song name: Mix\n", "composer: Someone\n",
          "converter: hand made\n", "samples: unsigned\n", "sample bytes: 4\n", "blocks: 1\n"}},
        {dir.write("ymt1.ym", samplefix::trackerImage(module(false))),
         {"kind: YMT1\n", "frames: 2\n", "loop frame: 1\n", "rate: 60 Hz\n", "voices: 2\n", "instruments: 1\n",
          "lines: line by line\n"}},
        {dir.write("ymt2.ym", samplefix::trackerImage(module(true))),
         {"kind: YMT2\n", "lines: interleaved\n", "frequency shift: 2\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ToolRun info = runTool("info " + quoted(c.path));
        ASSERT_EQ(info.exitCode, 0) << info.out;
        for (const std::string& line : c.lines) EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
    }
}

TEST(YmtoolSampleMusic, RenderWritesTheSamplesAndADamagedFileFails) {
    TempDir dir;
    const std::string wav = dir.file("mix.wav");
    ToolRun render = runTool("render " + quoted(dir.write("mix.ym", samplefix::mixImage(mix()))) + " -o " + quoted(wav));
    ASSERT_EQ(render.exitCode, 0) << render.out;
    const std::vector<uint8_t> bytes = readBytes(wav);
    ASSERT_EQ(bytes.size(), 44u + 882 * 2);  // one frame at 44100 Hz, mono
    // Each byte 4 samples, the 4 bytes 3 times, then silence.
    const int16_t values[] = {0, 16 * 256, 32 * 256, -16 * 256};
    for (size_t i = 0; i < 882; ++i) {
        const int16_t got = int16_t(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
        ASSERT_EQ(got, i < 48 ? values[(i / 4) % 4] : 0) << "sample " << i;
    }

    samplefix::Mix past = mix();
    past.blocks[0].start = 1;
    const std::string bad = dir.write("past.ym", samplefix::mixImage(past));
    ToolRun info = runTool("info " + quoted(bad), ToolStderr::Captured);
    EXPECT_NE(info.exitCode, 0);
    EXPECT_NE(info.out.find(bad + ": MIX1 block 1 (bytes 1 to 5) runs past the sample buffer (4 bytes)"), std::string::npos)
        << info.out;
}
