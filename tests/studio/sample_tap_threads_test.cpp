// The sample tap with a producer thread racing a reader.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "studio/sample_tap.h"

namespace {

// Frame f has a length that varies with f and samples that hash (f, position),
// so a misaligned or torn copy does not match.
uint32_t frameLength(uint64_t f) { return 40 + uint32_t(f * 7 % 61); }
uint64_t frameStart(uint64_t f) {  // sum of the lengths of frames 0..f-1; f * 7 % 61 has period 61
    uint64_t s = 40 * f + f / 61 * (60 * 61 / 2);
    for (uint64_t j = 0; j < f % 61; ++j) s += j * 7 % 61;
    return s;
}
uint32_t frameRate(uint64_t f) { return (f / 300) % 2 ? 48000 : 44100; }
int16_t code(uint64_t f, uint32_t p) {
    uint32_t h = uint32_t(f) * 2654435761u ^ (p * 40503u + 0x9e37u);
    h ^= h >> 15;
    return static_cast<int16_t>(h & 0xffff);
}

// Whether out[0, n) are the n samples ending with frame f's last sample.
bool matchesEndingAt(const int16_t* out, uint32_t n, uint64_t f) {
    uint32_t p = frameLength(f);
    for (uint32_t k = n; k-- > 0;) {
        if (p == 0) {
            if (f == 0) return false;
            p = frameLength(--f);
        }
        if (out[k] != code(f, --p)) return false;
    }
    return true;
}

// Sanitizers slow every atomic access tenfold or more; fewer reads keep the test short there.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr uint32_t racingReads = 2000;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
constexpr uint32_t racingReads = 2000;
#else
constexpr uint32_t racingReads = 20000;
#endif
#else
constexpr uint32_t racingReads = 20000;
#endif

TEST(ThreadedSampleTap, ReaderRacingTheProducerNeverSeesTornSamples) {
    ym::SampleTap tap(12, 6);  // 4096 samples, 64 stamps: the reader is often overrun
    std::atomic<bool> stop{false};

    std::thread producer([&] {
        std::vector<int16_t> frame(128);
        for (uint64_t f = 0; !stop.load(std::memory_order_relaxed); ++f) {
            const uint32_t len = frameLength(f);
            for (uint32_t p = 0; p < len; ++p) frame[p] = code(f, p);
            tap.push(frame.data(), len, f, frameRate(f));
        }
    });

    while (!tap.latestFrame()) std::this_thread::yield();

    std::vector<int16_t> out(4096);
    uint64_t returned = 0, bad = 0;
    std::string firstBad;
    for (uint32_t i = 0; i < racingReads; ++i) {
        // Whole-ring requests start right where the producer is overwriting.
        const uint32_t n = i % 3 == 0 ? 4096 : 1 + (i * 977u) % 4096u;
        if (i % 4 == 0) {
            // The newest samples end at a frame between the stamps seen before
            // and just after the copy (samples are committed before stamps).
            const uint64_t before = tap.latestFrame()->frameNumber;
            const uint32_t got = tap.copyLatest(out.data(), n);
            const uint64_t after = tap.latestFrame()->frameNumber + 1;
            bool ok = got == 0;
            for (uint64_t f = before; !ok && f <= after; ++f) ok = matchesEndingAt(out.data(), got, f);
            returned += got;
            if (!ok && bad++ == 0) firstBad = "latest n=" + std::to_string(n) + " got=" + std::to_string(got);
            continue;
        }
        const uint64_t newest = tap.latestFrame()->frameNumber;
        const uint64_t lag = i % 80;  // up to beyond the stamp ring
        const uint64_t f = newest > lag ? newest - lag : 0;
        const uint32_t got = tap.copyEndingAtFrame(f, out.data(), n);
        returned += got;
        if (!(got <= n && matchesEndingAt(out.data(), got, f)) && bad++ == 0)
            firstBad = "frame " + std::to_string(f) + " n=" + std::to_string(n) + " got=" + std::to_string(got);
        // The oldest stamp in the ring, whose slot the next push reuses.
        for (int k = 0; k < 8; ++k) {
            const uint64_t edge = tap.latestFrame()->frameNumber;
            const uint64_t g = edge > 63 ? edge - 63 : 0;
            const auto st = tap.findFrame(g);
            if (st && !(st->firstSample == frameStart(g) && st->count == frameLength(g) && st->rate == frameRate(g)) &&
                bad++ == 0)
                firstBad = "stamp of frame " + std::to_string(g);
        }
    }
    stop.store(true, std::memory_order_relaxed);
    producer.join();

    EXPECT_EQ(bad, 0u) << firstBad;
    EXPECT_GT(returned, 0u);
}

}  // namespace
