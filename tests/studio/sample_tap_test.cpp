// The sample tap: frame alignment, ring wrap-around, overwritten data and
// rate stamps (a producer racing a reader is in sample_tap_threads_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "studio/sample_tap.h"

namespace {

// Pushes a frame whose sample at position p is base + p.
void pushRamp(ym::SampleTap& tap, uint64_t frame, uint32_t count, int base, uint32_t rate = 44100) {
    std::vector<int16_t> s(count);
    for (uint32_t p = 0; p < count; ++p) s[p] = static_cast<int16_t>(base + int(p));
    tap.push(s.data(), count, frame, rate);
}

std::vector<int16_t> ramp(int from, int to) {  // [from, to)
    std::vector<int16_t> v;
    for (int x = from; x < to; ++x) v.push_back(static_cast<int16_t>(x));
    return v;
}

std::vector<int16_t> endingAt(const ym::SampleTap& tap, uint64_t frame, uint32_t n) {
    std::vector<int16_t> out(n, -1);
    out.resize(tap.copyEndingAtFrame(frame, out.data(), n));
    return out;
}

std::vector<int16_t> latest(const ym::SampleTap& tap, uint32_t n) {
    std::vector<int16_t> out(n, -1);
    out.resize(tap.copyLatest(out.data(), n));
    return out;
}

TEST(SampleTap, SamplesEndAtTheAskedFrameOldestFirst) {
    ym::SampleTap tap(10, 4);
    EXPECT_FALSE(tap.latestFrame());
    EXPECT_TRUE(latest(tap, 8).empty());
    // Frames 10..14 of 10, 20, 30, 40, 50 samples; frame f's samples are f*1000 + position.
    for (uint64_t f = 10; f <= 14; ++f) pushRamp(tap, f, uint32_t(f - 9) * 10, int(f) * 1000);

    EXPECT_EQ(endingAt(tap, 12, 25), ramp(12005, 12030));
    std::vector<int16_t> two = ramp(11005, 11020);  // spans frames 11 and 12
    for (int16_t x : ramp(12000, 12030)) two.push_back(x);
    EXPECT_EQ(endingAt(tap, 12, 45), two);
    EXPECT_EQ(endingAt(tap, 12, 1000).size(), 60u);  // everything up to frame 12
    EXPECT_EQ(endingAt(tap, 10, 1000), ramp(10000, 10010));
    EXPECT_TRUE(endingAt(tap, 12, 0).empty());
    EXPECT_TRUE(endingAt(tap, 9, 10).empty());   // never pushed
    EXPECT_TRUE(endingAt(tap, 15, 10).empty());  // not yet pushed
    EXPECT_EQ(latest(tap, 5), ramp(14045, 14050));

    const auto st = tap.findFrame(12);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->frameNumber, 12u);
    EXPECT_EQ(st->firstSample, 30u);
    EXPECT_EQ(st->count, 30u);
    EXPECT_EQ(st->rate, 44100u);
    ASSERT_TRUE(tap.latestFrame());
    EXPECT_EQ(tap.latestFrame()->frameNumber, 14u);
}

TEST(SampleTap, CopiesAcrossTheRingWrapAndKeepsOnlyItsCapacity) {
    ym::SampleTap tap(8, 4);  // 256 samples
    for (uint64_t f = 0; f < 10; ++f) pushRamp(tap, f, 60, int(f) * 60);  // samples 0..599

    EXPECT_EQ(endingAt(tap, 9, 256), ramp(344, 600));   // crosses the wrap point
    EXPECT_EQ(endingAt(tap, 9, 1000), ramp(344, 600));  // no more than the ring holds
    EXPECT_EQ(endingAt(tap, 8, 120), ramp(420, 540));
    EXPECT_EQ(latest(tap, 300), ramp(344, 600));

    // A frame longer than the ring keeps its tail.
    pushRamp(tap, 10, 300, 1000);
    EXPECT_EQ(latest(tap, 1000), ramp(1044, 1300));
    EXPECT_EQ(endingAt(tap, 10, 10), ramp(1290, 1300));
}

TEST(SampleTap, OverwrittenSamplesAndStampsAreUnavailable) {
    ym::SampleTap tap(8, 4);  // 256 samples, 16 stamps
    for (uint64_t f = 0; f < 10; ++f) pushRamp(tap, f, 60, int(f) * 60);  // kept: 344..599

    EXPECT_EQ(endingAt(tap, 5, 60), ramp(344, 360));  // only the kept tail of the request
    EXPECT_TRUE(endingAt(tap, 4, 60).empty());        // frame 4 ended at 300
    EXPECT_TRUE(endingAt(tap, 5, 0).empty());

    // Stamps: after 20 small frames only the last 16 are known, although
    // their samples are still in the ring.
    ym::SampleTap small(10, 4);
    for (uint64_t f = 100; f < 120; ++f) pushRamp(small, f, 2, int(f) * 10);
    for (uint64_t f = 100; f < 104; ++f) {
        EXPECT_FALSE(small.findFrame(f)) << f;
        EXPECT_TRUE(endingAt(small, f, 2).empty()) << f;
    }
    // The oldest known frame still reaches back into frames whose stamps are gone.
    EXPECT_EQ(endingAt(small, 104, 4), (std::vector<int16_t>{1030, 1031, 1040, 1041}));
    EXPECT_EQ(latest(small, 40).size(), 40u);
}

TEST(SampleTap, StampsRecordRateChangesAndFrameNumberJumps) {
    ym::SampleTap tap;
    EXPECT_EQ(tap.capacity(), 262144u);
    for (uint64_t f = 1; f <= 3; ++f) pushRamp(tap, f, 882, int(f) * 1000, 44100);
    // The output path is rebuilt at another rate: numbering jumps.
    pushRamp(tap, 1000, 960, 20000, 48000);

    ASSERT_TRUE(tap.findFrame(2));
    EXPECT_EQ(tap.findFrame(2)->rate, 44100u);
    const auto rebuilt = tap.findFrame(1000);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->rate, 48000u);
    EXPECT_EQ(rebuilt->firstSample, 3u * 882u);
    EXPECT_EQ(rebuilt->count, 960u);

    std::vector<int16_t> across = ramp(3872, 3882);  // tail of frame 3, then frame 1000
    for (int16_t x : ramp(20000, 20960)) across.push_back(x);
    EXPECT_EQ(endingAt(tap, 1000, 970), across);

    // Numbering restarts: the newest frame 2 wins.
    pushRamp(tap, 2, 3840, 5000, 192000);
    EXPECT_EQ(tap.findFrame(2)->rate, 192000u);
    EXPECT_EQ(endingAt(tap, 2, 3), ramp(8837, 8840));
    EXPECT_EQ(tap.latestFrame()->frameNumber, 2u);
}

}  // namespace
