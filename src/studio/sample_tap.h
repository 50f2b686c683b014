// The sample tap: a copy of the most recent output samples (16-bit mono) for
// the oscilloscope and the spectrum analyzer, with a stamp per pushed frame
// so the window can line the samples up with the frame being heard.
//
// Owns a fixed power-of-two ring of samples and a smaller power-of-two ring
// of frame stamps, both allocated once by the constructor.
//
// Threads: exactly one producer thread (the audio thread) calls push. Any
// number of consumer threads may call the const members at the same time as
// push; they never block it and never write shared state. Construction and
// destruction need no other thread to be using the tap.
//
// Consistency: every shared location is an atomic. The producer announces the
// region it is about to overwrite (reserved indexes) before writing, and
// publishes it (committed indexes) after. A reader copies and then re-reads
// the reserved index: anything the producer may have overwritten meanwhile is
// dropped from the answer rather than returned torn. Ring stores are release
// and ring loads acquire (plain moves on x86) instead of fences, which
// ThreadSanitizer does not model.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/zeroed.h"

namespace ym {

// What the tap knows about one pushed frame. firstSample counts samples
// pushed since construction, so the frame's samples are
// [firstSample, firstSample + count).
struct FrameStamp {
    uint64_t frameNumber = 0;
    uint64_t firstSample = 0;
    uint32_t count = 0;
    uint32_t rate = 0;
};

class SampleTap {
public:
    // 2^18 samples hold more than a second at 192000 Hz; 2^10 stamps cover
    // the whole sample ring down to 12800 Hz.
    static constexpr uint32_t defaultCapacityLog2 = 18;
    static constexpr uint32_t defaultStampCapacityLog2 = 10;

    explicit SampleTap(uint32_t capacityLog2 = defaultCapacityLog2,
                       uint32_t stampCapacityLog2 = defaultStampCapacityLog2)
        : capacity_(checkedSize(capacityLog2, 30)),
          mask_(capacity_ - 1),
          stampCapacity_(checkedSize(stampCapacityLog2, 20)),
          stampMask_(stampCapacity_ - 1),
          samples_(makeZeroedArray<int16_t>(capacity_)),
          stamps_(std::make_unique<Slot[]>(stampCapacity_)) {}

    SampleTap(const SampleTap&) = delete;
    SampleTap& operator=(const SampleTap&) = delete;

    uint32_t capacity() const noexcept { return capacity_; }
    uint32_t stampCapacity() const noexcept { return stampCapacity_; }

    // Producer only. Appends one frame and stamps it. No allocation, lock,
    // system call or floating point; work proportional to count. A frame
    // longer than the ring keeps only its tail.
    void push(const int16_t* samples, uint32_t count, uint64_t frameNumber, uint32_t rate) noexcept {
        // Only this thread writes the indexes, so relaxed reads of them are exact.
        const uint64_t first = reservedSamples_.load(std::memory_order_relaxed);
        const uint64_t end = first + count;
        const uint64_t stamp = reservedStamps_.load(std::memory_order_relaxed);

        // Claim before writing; the release stores below carry the claim to
        // any reader that loads one of the new values.
        reservedSamples_.store(end, std::memory_order_relaxed);
        reservedStamps_.store(stamp + 1, std::memory_order_relaxed);

        const uint32_t skip = count > capacity_ ? count - capacity_ : 0;
        for (uint32_t i = skip; i < count; ++i)
            std::atomic_ref<int16_t>(samples_[(first + i) & mask_]).store(samples[i], std::memory_order_release);

        Slot& slot = stamps_[stamp & stampMask_];
        slot.frameNumber.store(frameNumber, std::memory_order_release);
        slot.firstSample.store(first, std::memory_order_release);
        slot.count.store(count, std::memory_order_release);
        slot.rate.store(rate, std::memory_order_release);

        // Samples before stamps: a reader that finds the stamp finds its samples.
        committedSamples_.store(end, std::memory_order_release);
        committedStamps_.store(stamp + 1, std::memory_order_release);
    }

    // Consumer. The newest stamp with this frame number (numbers may repeat
    // after the output path is rebuilt), or nothing when it is not (or no
    // longer) in the stamp ring.
    std::optional<FrameStamp> findFrame(uint64_t frameNumber) const noexcept {
        const uint64_t committed = committedStamps_.load(std::memory_order_acquire);
        const uint64_t span = std::min<uint64_t>(committed, stampCapacity_);
        for (uint64_t back = 1; back <= span; ++back) {
            FrameStamp st;
            // A reused slot means every older slot is reused as well.
            if (!readStamp(committed - back, st)) return std::nullopt;
            if (st.frameNumber == frameNumber) return st;
        }
        return std::nullopt;
    }

    // Consumer. The most recently pushed frame, or nothing before the first push.
    std::optional<FrameStamp> latestFrame() const noexcept {
        // The slot can only be reused when the producer laps the whole stamp
        // ring during the read; try again with the newer index then.
        for (;;) {
            const uint64_t committed = committedStamps_.load(std::memory_order_acquire);
            if (committed == 0) return std::nullopt;
            FrameStamp st;
            if (readStamp(committed - 1, st)) return st;
        }
    }

    // Consumer. Copies the up to n samples that end with the last sample of
    // frame frameNumber into out[0, result), oldest first, so out[result - 1]
    // is that frame's last sample. Returns fewer than n when older samples are
    // overwritten (or were never pushed), 0 when the frame is unknown. The
    // samples may span frames of different rates; findFrame tells each rate.
    uint32_t copyEndingAtFrame(uint64_t frameNumber, int16_t* out, uint32_t n) const noexcept {
        const std::optional<FrameStamp> st = findFrame(frameNumber);
        if (!st) return 0;
        return copyEndingAt(st->firstSample + st->count, out, n);
    }

    // Consumer. Like copyEndingAtFrame, ending with the newest sample pushed.
    uint32_t copyLatest(int16_t* out, uint32_t n) const noexcept {
        return copyEndingAt(committedSamples_.load(std::memory_order_acquire), out, n);
    }

private:
    struct Slot {
        std::atomic<uint64_t> frameNumber{0};
        std::atomic<uint64_t> firstSample{0};
        std::atomic<uint32_t> count{0};
        std::atomic<uint32_t> rate{0};
    };

    // The producer must never fall back to a hidden lock.
    static_assert(std::atomic_ref<int16_t>::is_always_lock_free);
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
    static_assert(std::atomic<uint64_t>::is_always_lock_free);

    static uint32_t checkedSize(uint32_t log2, uint32_t maxLog2) {
        if (log2 < 1 || log2 > maxLog2) throw std::invalid_argument("SampleTap: size out of range");
        return uint32_t{1} << log2;
    }

    // Oldest sample index that a producer which has reserved up to `reserved`
    // has not (begun to) overwrite.
    uint64_t oldestKept(uint64_t reserved) const noexcept {
        return reserved > capacity_ ? reserved - capacity_ : 0;
    }

    // Reads stamp number `index`; false when the producer may have reused its slot.
    bool readStamp(uint64_t index, FrameStamp& st) const noexcept {
        const Slot& slot = stamps_[index & stampMask_];
        st.frameNumber = slot.frameNumber.load(std::memory_order_acquire);
        st.firstSample = slot.firstSample.load(std::memory_order_acquire);
        st.count = slot.count.load(std::memory_order_acquire);
        st.rate = slot.rate.load(std::memory_order_acquire);
        // If any field came from a later push, that push's claim is visible now.
        return reservedStamps_.load(std::memory_order_relaxed) <= index + stampCapacity_;
    }

    // end must not exceed a committed sample count this thread has acquired.
    uint32_t copyEndingAt(uint64_t end, int16_t* out, uint32_t n) const noexcept {
        uint64_t start = end > n ? end - n : 0;
        // Skip what is already known to be overwritten.
        start = std::max(start, oldestKept(reservedSamples_.load(std::memory_order_relaxed)));
        if (start >= end) return 0;

        const auto length = static_cast<uint32_t>(end - start);
        for (uint32_t i = 0; i < length; ++i)
            out[i] = std::atomic_ref<int16_t>(samples_[(start + i) & mask_]).load(std::memory_order_acquire);

        // Same validation as readStamp: drop whatever may have been
        // overwritten during the copy, keeping the (intact) tail.
        const uint64_t kept = oldestKept(reservedSamples_.load(std::memory_order_relaxed));
        if (kept <= start) return length;
        if (kept >= end) return 0;
        const auto valid = static_cast<uint32_t>(end - kept);
        std::memmove(out, out + (kept - start), valid * sizeof(int16_t));
        return valid;
    }

    const uint32_t capacity_;
    const uint32_t mask_;
    const uint32_t stampCapacity_;
    const uint32_t stampMask_;
    // Plain words reached through atomic_ref: zeroed pages from calloc cost
    // nothing until the first song plays.
    const ZeroedPtr<int16_t[]> samples_;
    const std::unique_ptr<Slot[]> stamps_;

    // Counts since construction; written only by the producer.
    // reserved: claimed for writing; committed: fully written.
    std::atomic<uint64_t> reservedSamples_{0};
    std::atomic<uint64_t> committedSamples_{0};
    std::atomic<uint64_t> reservedStamps_{0};
    std::atomic<uint64_t> committedStamps_{0};
};

}  // namespace ym
