// LHA-packed songs: unpacking, length and CRC checks, and the repair of
// headers whose size/checksum bytes were overwritten.
#include <gtest/gtest.h>

#include "song_fixtures.h"
#include "songs/lha.h"

using namespace songtest;

namespace {

// SMALL.YM, a 40-frame YM3! (register r, frame f = r * 17 + (f / 4) * 3),
// packed by an independent LHA tool (method lh5, header level 0).
const std::vector<uint8_t> packedSmall = {
    0x1e, 0xb8, 0x2d, 0x6c, 0x68, 0x35, 0x2d, 0xe3, 0x00, 0x00, 0x00, 0x34, 0x02, 0x00, 0x00, 0x00,
    0x00, 0x21, 0x50, 0x20, 0x00, 0x08, 0x53, 0x4d, 0x41, 0x4c, 0x4c, 0x2e, 0x59, 0x4d, 0xf4, 0x62,
    0x01, 0x1c, 0x62, 0x80, 0x80, 0x00, 0x01, 0x70, 0x15, 0x29, 0x4a, 0x52, 0x22, 0x22, 0x50, 0x44,
    0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44,
    0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x44, 0xa4, 0x44, 0x45, 0xab, 0x5b, 0x5b, 0x5b,
    0x5b, 0x5a, 0xb5, 0xb5, 0xb5, 0xb5, 0xb5, 0xab, 0x56, 0xad, 0x5a, 0xb7, 0x27, 0x80, 0x59, 0x55,
    0xcd, 0xc8, 0x40, 0x20, 0x50, 0x48, 0x34, 0x22, 0x15, 0x0e, 0x89, 0x45, 0xa3, 0x50, 0xc8, 0x84,
    0x52, 0x31, 0x1c, 0x8f, 0x49, 0x25, 0x12, 0xc9, 0x84, 0x8a, 0x4d, 0x2a, 0x97, 0x4c, 0xa6, 0x93,
    0x89, 0xe5, 0x02, 0x89, 0x36, 0x9d, 0x4f, 0xa8, 0x54, 0x6a, 0x45, 0x32, 0xa1, 0x54, 0xac, 0x52,
    0xa9, 0xd5, 0x2a, 0xb5, 0x6a, 0xb9, 0x60, 0xb2, 0x5a, 0x2d, 0x95, 0xeb, 0x15, 0x9a, 0xd5, 0x6e,
    0xb8, 0x5d, 0x2f, 0x17, 0xcc, 0x05, 0xca, 0xed, 0x7a, 0xbf, 0x60, 0xb0, 0x98, 0x8c, 0x66, 0x43,
    0x29, 0x86, 0xc5, 0x63, 0xb2, 0x59, 0x6c, 0xc6, 0x73, 0x41, 0xa4, 0xd4, 0x66, 0xb3, 0xda, 0x2d,
    0x36, 0xab, 0x59, 0xb0, 0xda, 0x6e, 0x37, 0x9a, 0xed, 0x96, 0xdb, 0x75, 0xbe, 0xe0, 0x71, 0x39,
    0x1c, 0xce, 0x87, 0x0b, 0x8d, 0xca, 0xe7, 0x74, 0xba, 0x9d, 0x8e, 0xe7, 0x83, 0xc9, 0xd6, 0xed,
    0x77, 0xbc, 0x5e, 0x67, 0x9d, 0xe9, 0x7a, 0xde, 0xd7, 0xbd, 0xe8, 0x7a, 0x9e, 0xc7, 0xb9, 0xf0,
    0x7c, 0x5f, 0x37, 0xd5, 0xf7, 0x7e, 0x5f, 0x27, 0xd1, 0xf6, 0x7e, 0x1f, 0xa7, 0xed, 0xfc, 0x7f,
    0x5f, 0xe7, 0xfc, 0x00,
};

std::vector<uint8_t> smallYm() {
    std::vector<Frame> frames(40);
    for (int f = 0; f < 40; ++f)
        for (int r = 0; r < 14; ++r) frames[size_t(f)][size_t(r)] = uint8_t(r * 17 + (f / 4) * 3);
    return ym3("YM3!", frames);
}

// A level 0 archive holding `data` stored as is (method lh0).
std::vector<uint8_t> storedArchive(const std::vector<uint8_t>& data) {
    const std::string name = "SONG.YM";
    std::vector<uint8_t> h = {0, 0, '-', 'l', 'h', '0', '-'};
    le32(h, uint32_t(data.size()));
    le32(h, uint32_t(data.size()));
    le32(h, 0x50210000);  // time stamp
    h.push_back(0x20);
    h.push_back(0);  // level
    h.push_back(uint8_t(name.size()));
    h.insert(h.end(), name.begin(), name.end());
    const uint16_t crc = ym::crc16Arc(data.data(), data.size());
    h.push_back(uint8_t(crc));
    h.push_back(uint8_t(crc >> 8));
    h[0] = uint8_t(h.size() - 2);
    unsigned sum = 0;
    for (size_t i = 2; i < h.size(); ++i) sum += h[i];
    h[1] = uint8_t(sum);
    h.insert(h.end(), data.begin(), data.end());
    h.push_back(0);  // end of archive
    return h;
}

// Overwrites header bytes 0, 1, 7 and 8 as some published files have them.
std::vector<uint8_t> scribbled(std::vector<uint8_t> a) {
    for (size_t i : {0, 1, 7, 8}) a[i] = 'x';
    return a;
}

}  // namespace

TEST(Lha, Crc16Arc) {
    const std::string check = "123456789";
    EXPECT_EQ(ym::crc16Arc(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xBB3D);
}

// Each archive loads as the same song as the unpacked file, or is refused
// with a message saying why.
TEST(Lha, UnpackCases) {
    const std::vector<uint8_t> raw = smallYm();
    ym::Song plain;
    ASSERT_TRUE(ym::parseSongImage(raw, "small.ym", plain).ok);
    std::vector<uint8_t> stored = storedArchive(raw);
    std::vector<uint8_t> badCrc = stored;
    badCrc[badCrc.size() - 20] ^= 0x40;  // one flipped bit in the data
    std::vector<uint8_t> cut = packedSmall;
    cut.resize(cut.size() - 60);
    std::vector<uint8_t> cutStored = stored;
    cutStored.resize(cutStored.size() - 100);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* refusal;  // nullptr: loads
    } cases[] = {
        {"lh5", packedSmall, nullptr},
        {"lh0", stored, nullptr},
        {"lh5, header bytes 0 1 7 8 overwritten", scribbled(packedSmall), nullptr},
        {"lh0, header bytes 0 1 7 8 overwritten", scribbled(stored), nullptr},
        {"lh0, data damaged", badCrc, "CRC"},
        {"lh5, truncated", cut, "truncated or corrupt"},
        {"lh0, truncated", cutStored, "truncated or corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ym::Song s;
        ym::Status st = ym::parseSongImage(c.bytes, "small.ym", s);
        if (c.refusal) {
            EXPECT_FALSE(st.ok);
            EXPECT_NE(st.message.find(c.refusal), std::string::npos) << st.message;
            EXPECT_NE(st.message.find("small.ym"), std::string::npos) << st.message;
        } else {
            ASSERT_TRUE(st.ok) << st.message;
            EXPECT_TRUE(s.lhaPacked);
            EXPECT_EQ(s.frameCount, 40u);
            EXPECT_EQ(s.registerStream, plain.registerStream);
        }
    }
}

// A sound header is never rewritten.
TEST(Lha, RepairLeavesGoodHeadersAlone) {
    std::vector<uint8_t> a = packedSmall;
    EXPECT_FALSE(ym::repairLhaHeader(a));
    EXPECT_EQ(a, packedSmall);
    std::vector<uint8_t> b = scribbled(packedSmall);
    EXPECT_TRUE(ym::repairLhaHeader(b));
    EXPECT_EQ(b[0], packedSmall[0]);  // the header size is rebuilt exactly
}
