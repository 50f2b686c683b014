// The WAV writer's blocks reserved ahead: the finished file holds exactly the
// appended samples whatever was reserved, and its header states their size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/wavfile.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(WavWriterReserve, FileHoldsWhatWasAppendedWhateverWasReserved) {
    // Reserved: nothing, fewer bytes than come, exactly as many, far more.
    const struct {
        uint64_t reserved;
        uint16_t channels;
    } cases[] = {{0, 1}, {100, 1}, {6000, 1}, {4u << 20, 1}, {4u << 20, 2}};
    std::vector<int16_t> samples(3000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 37 - 20000);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reserved " << c.reserved << ", channels " << c.channels);
        ymtest::TempDir dir;
        const std::string path = dir.file("out.wav");
        ym::WavWriter wav;
        ASSERT_TRUE(wav.open(path, 44100, true, c.channels));
        wav.reserve(c.reserved);
        // In two appends, so the reservation also lies between writes.
        ASSERT_TRUE(wav.append(samples.data(), 1000));
        ASSERT_TRUE(wav.append(samples.data() + 1000, 2000));
        ASSERT_TRUE(wav.finish());
        const std::vector<uint8_t> bytes = ymtest::readBytes(path);
        ASSERT_EQ(bytes.size(), 44u + 6000u);
        EXPECT_EQ(read32(bytes, 4), 36u + 6000u);
        EXPECT_EQ(read32(bytes, 40), 6000u);
        EXPECT_EQ(bytes[22], c.channels);
        EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), 6000), 0);
    }
}

TEST(WavWriterReserve, AbandonedReservedFileLeavesNothing) {
    ymtest::TempDir dir;
    const std::string path = dir.file("out.wav");
    {
        ym::WavWriter wav;
        ASSERT_TRUE(wav.open(path, 44100, true));
        wav.reserve(1u << 20);
        const int16_t some[4] = {1, 2, 3, 4};
        ASSERT_TRUE(wav.append(some, 4));
        wav.abandon();
    }
    EXPECT_TRUE(ymtest::namesIn(dir.path()).empty());
}

}  // namespace
