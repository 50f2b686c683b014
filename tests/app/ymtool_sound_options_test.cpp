// ymtool's sound options: --stereo MODE [--separation P] writes a two-channel
// WAV with a true header, stems stay mono, --chip and --clock are checked and
// refused with a clear message outside their ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songs/song.h"
#include "studio/playlist.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"

namespace {

std::string q(const std::string& s) { return ymtest::quoted(s); }
using ymtest::runTool;
using ymtest::ToolStderr;

// Put together byte by byte, so the value does not depend on the host's byte order or on
// alignment. Nothing checks that o + 3 lies inside d: the caller has to, as headerOf does before
// it reads up to byte 43.
uint32_t le32(const std::vector<uint8_t>& d, size_t o) {
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& d, size_t o) { return uint16_t(d[o] | d[o + 1] << 8); }

// The fields of a 44-byte WAV header whose data chunk follows the format chunk directly, plus
// fileBytes, the file's real length, to hold the two sizes in the header against.
struct Header {
    uint16_t channels, blockAlign;
    uint32_t rate, byteRate, dataBytes, riffBytes;
    size_t fileBytes;
};
Header headerOf(const std::string& path) {
    const std::vector<uint8_t> b = ymtest::readBytes(path);
    EXPECT_GE(b.size(), 44u) << path;
    // EXPECT_GE only records the failure, and ASSERT_GE cannot be used in a function that returns
    // a value. This return keeps the reads below inside the buffer and hands back an all-zero
    // header.
    if (b.size() < 44) return {};
    // The values follow the order of Header's fields, not the order in the file, so a field moved
    // in the struct needs its offset moved here.
    return {le16(b, 22), le16(b, 32), le32(b, 24), le32(b, 28), le32(b, 40), le32(b, 4), b.size()};
}

// dir must stay declared before path: members are initialised in that order, and path's
// initialiser writes the song into dir.
struct Song {
    ymtest::TempDir dir;
    std::string path = ymtest::writeToneSong(dir, "tone.ymt", {.frames = 40, .noise = true});
    std::string out(const std::string& name) const { return dir.file(name); }
};

TEST(YmtoolSound, StereoRenderHasATwoChannelHeaderAndTheMonoLength) {
    Song s;
    struct Case {
        const char* options;
        uint16_t channels;
        uint32_t rate;
    };
    const Case cases[] = {
        {"", 1, 44100},
        {"--stereo mono", 1, 44100},
        {"--stereo ACB", 2, 44100},
        {"--stereo abc --separation 50", 2, 44100},
        {"--stereo CBA --separation 0 --rate 96000", 2, 96000},
    };
    const uint32_t frames = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = s.out("out.wav");
        const auto run = runTool("render " + q(s.path) + " -o " + q(out) + " --frames 40 " + c.options,
                                 ToolStderr::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const Header h = headerOf(out);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.rate, c.rate);
        EXPECT_EQ(h.blockAlign, 2 * c.channels);
        EXPECT_EQ(h.byteRate, c.rate * 2 * c.channels);
        // The song runs at 50 frames a second, so a frame is rate / 50 samples: 882 at 44100 Hz
        // and 1920 at 96000 Hz. In stereo the 40 frames come to 40 * 882 * 4 = 141120 bytes in the
        // one case and 307200 in the other.
        EXPECT_EQ(h.dataBytes, frames * (c.rate / 50) * 2 * c.channels);
        // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 above the sound data.
        EXPECT_EQ(h.riffBytes, h.dataBytes + 36);
        EXPECT_EQ(h.fileBytes, size_t(h.dataBytes) + 44);
    }
}

// With --separation 0 both sides are the mono render; the stems of a stereo
// render are the mono stems.
TEST(YmtoolSound, SeparationZeroIsMonoOnBothSidesAndStemsStayMono) {
    Song s;
    ASSERT_EQ(runTool("render " + q(s.path) + " -o " + q(s.out("mono.wav")) + " --frames 40").exitCode, 0);
    ASSERT_EQ(runTool("render " + q(s.path) + " -o " + q(s.out("zero.wav")) +
                      " --frames 40 --stereo BAC --separation 0").exitCode, 0);
    const std::vector<uint8_t> mono = ymtest::readBytes(s.out("mono.wav"));
    const std::vector<uint8_t> zero = ymtest::readBytes(s.out("zero.wav"));
    // Besides checking the length, this keeps every index into zero below within range.
    ASSERT_EQ(zero.size() - 44, 2 * (mono.size() - 44));
    for (size_t i = 0; i + 1 < mono.size() - 44; i += 2)
        for (size_t side = 0; side < 2; ++side) {
            // i counts bytes of mono sound, and each 2-byte sample there becomes a 4-byte pair
            // here. For i = 6, the fourth sample, the left copy starts at 44 + 12 = 56 and the
            // right one at 58, both held against mono bytes 50 and 51.
            const size_t at = 44 + 2 * i + 2 * side;
            ASSERT_TRUE(zero[at] == mono[44 + i] && zero[at + 1] == mono[45 + i]) << "sample " << i / 2 << " side " << side;
        }

    ASSERT_EQ(runTool("render " + q(s.path) + " -o " + q(s.out("st.wav")) + " --frames 40 --stems --stereo ACB")
                  .exitCode,
              0);
    ASSERT_EQ(runTool("render " + q(s.path) + " -o " + q(s.out("m.wav")) + " --frames 40 --stems").exitCode, 0);
    // OUT's name gets the channel letter before its extension: st.wav gives st-A.wav, st-B.wav and
    // st-C.wav.
    for (const char* channel : {"A", "B", "C"}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(headerOf(s.out(std::string("st-") + channel + ".wav")).channels, 1);
        EXPECT_EQ(ymtest::readBytes(s.out(std::string("st-") + channel + ".wav")),
                  ymtest::readBytes(s.out(std::string("m-") + channel + ".wav")));
    }
}

TEST(YmtoolSound, ChipAndClockAreCheckedWithAClearMessage) {
    Song s;
    struct Case {
        const char* options;
        const char* message;  // nullptr: accepted
    };
    // The clock's limits are tried from both sides: 100000 and 10000000 pass, one below and one
    // above do not. 2MHz starts with a number and must still be refused as a whole.
    const Case cases[] = {
        {"--clock 100000", nullptr},
        {"--clock 10000000", nullptr},
        {"--clock 1773400 --chip auto", nullptr},
        {"--chip ay", nullptr},
        {"--chip YM", nullptr},
        {"--clock 99999", "--clock must be a chip clock in Hz from 100000 to 10000000"},
        {"--clock 10000001", "--clock must be a chip clock in Hz from 100000 to 10000000"},
        {"--clock 0", "--clock must be a chip clock in Hz from 100000 to 10000000"},
        {"--clock 2MHz", "--clock must be a chip clock in Hz from 100000 to 10000000"},
        {"--chip sid", "--chip must be ym, ay or auto"},
        {"--stereo ABD", "--stereo must be one of mono, abc, acb, bac, bca, cab, cba"},
        {"--stereo ABC --separation 101", "--separation must be a percentage 0..100"},
        {"--separation 50", "--separation needs --stereo MODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Both commands have to judge the options alike, so registers must refuse a bad --stereo
        // too, although it is given no output file here.
        for (const char* command : {"render", "registers"}) {
            const std::string output = std::string(command) == "render" ? " -o " + q(s.out("x.wav")) : "";
            const auto run = runTool(std::string(command) + " " + q(s.path) + output + " --frames 3 " + c.options,
                                     ToolStderr::Captured);
            // Has to come before the search below, which would otherwise add a null pointer to a
            // std::string.
            if (!c.message) {
                EXPECT_EQ(run.exitCode, 0) << command << ": " << run.out;
                continue;
            }
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_NE(run.out.find(std::string("ymtool: ") + c.message), std::string::npos) << command << ": " << run.out;
        }
    }
}

// The playlist render writes stereo too.
TEST(YmtoolSound, PlaylistRenderWritesStereo) {
    Song s;
    // A repeat count of 0 plays the entry once.
    const std::string list = s.dir.write("list.pls", ym::buildPlaylistImage({{s.path, 0}}));
    const auto run = runTool("render " + q(list) + " -o " + q(s.out("list.wav")) + " --stereo ACB --separation 75",
                             ToolStderr::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const Header h = headerOf(s.out("list.wav"));
    EXPECT_EQ(h.channels, 2);
    EXPECT_EQ(h.blockAlign, 4);
    EXPECT_EQ(h.byteRate, 44100u * 4);
    // No --frames is given, so only a whole number of frames is asked for: 882 stereo pairs of 4
    // bytes each. A length of 0 would pass this too, which is why the next line is needed.
    EXPECT_EQ(h.dataBytes % (882 * 4), 0u);
    EXPECT_GT(h.dataBytes, 0u);
}

}  // namespace
