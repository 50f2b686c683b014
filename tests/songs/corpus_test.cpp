// Every file of the real-world YM corpus loads with the frame count, loop
// frame and clock its manifest gives; the two broken ones are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "song_fixtures.h"
#include "support/file_bytes.h"

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) out.push_back(cell);
    return out;
}

// "792(le)/402849792(be)" -> 792; "(2000000)" (not stored in the file) -> 0.
uint64_t leadingNumber(const std::string& s) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return 0;
    return std::stoull(s);
}

}  // namespace

TEST(Corpus, EveryFileMatchesTheManifest) {
    const std::string dir = YM_CORPUS_DIR;
    std::ifstream manifest(dir + "/MANIFEST.tsv");
    if (!manifest) GTEST_SKIP() << "corpus not found at " << dir;
    std::string line;
    std::getline(manifest, line);
    const auto head = split(line);
    auto column = [&](const char* name) {
        for (size_t i = 0; i < head.size(); ++i)
            if (head[i] == name) return i;
        ADD_FAILURE() << "manifest has no column " << name;
        return size_t(0);
    };
    const size_t cFile = column("file"), cSig = column("signature"), cFrames = column("frames"),
                 cClock = column("clock"), cLoop = column("loop");
    int files = 0, refused = 0, mixes = 0;
    while (std::getline(manifest, line)) {
        const auto row = split(line);
        if (row.size() <= cLoop) continue;
        const std::string path = dir + "/" + row[cFile];
        SCOPED_TRACE(row[cFile]);
        ++files;
        ym::Song song;
        ym::Status st = ym::parseSongImage(ymtest::readBytes(path), path, song);
        // A truncated LHA stream.
        if (row[cFile].find("frenetic") != std::string::npos) {
            EXPECT_FALSE(st.ok);
            EXPECT_NE(st.message.find(path + ": LHA archive is truncated"), std::string::npos) << st.message;
            ++refused;
            continue;
        }
        ASSERT_TRUE(st.ok) << st.message;
        // A sample mix, not a register dump: its silent stream lasts as long as its blocks play.
        if (row[cSig] == "MIX1") {
            ++mixes;
            EXPECT_EQ(song.formatLabel, "MIX1");
            EXPECT_TRUE(song.sampleMusic);
            EXPECT_EQ(song.frameCount, 1620u);  // 15 blocks of 14036 to 28289 bytes at 7825 Hz: 32.4 s
            continue;
        }
        EXPECT_EQ(song.frameCount, leadingNumber(row[cFrames]));
        EXPECT_EQ(song.loopFrame, leadingNumber(row[cLoop]));
        const uint64_t clock = leadingNumber(row[cClock]);
        EXPECT_EQ(song.songClock, clock ? clock : 2005311u);
        EXPECT_EQ(song.formatLabel, row[cSig]);
        EXPECT_EQ(songtest::decode(song).size(), size_t(song.frameCount) + 1);
    }
    EXPECT_GE(files, 60);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(mixes, 1);
}
