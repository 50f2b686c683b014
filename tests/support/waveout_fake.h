// A scripted wave-out device for tests: it plays nothing by itself; the test
// decides when queued buffers come back (playNext), and every buffer written
// is logged sample by sample. Safe to drive from the test thread while the
// audio thread writes.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "audio/waveout.h"

namespace ym {

class FakeWaveOut final : public WaveOut {
public:
    // ---- configuration (set before the device is used) ----
    std::vector<WaveDeviceCaps> devices{{"Fake device", 2}};
    std::set<uint32_t> refusedRates;  // open() fails at these rates
    int maxChannels = 2;              // open() fails with more channels than this
    bool failOpen = false;
    std::chrono::microseconds writeDelay{0};  // widens race windows in tests

    std::vector<WaveDeviceCaps> listDevices() override { return devices; }
    bool open(int id, uint32_t rate, int channels) override;
    void write(WaveHeader& h) override;
    void reset() override;
    void close() override;
    bool isOpen() const override;
    std::string driverName() const override { return "fake"; }

    // ---- script ----
    // The n oldest queued buffers have been played: their headers come back done.
    size_t playNext(size_t n);
    size_t queued() const;

    // ---- log ----
    std::vector<int16_t> writtenSamples() const;  // every written buffer, in order
    // The buffers written while the device was open for the n-th time (1 = first open).
    std::vector<int16_t> writtenDuringOpen(int n) const;
    size_t writeCount() const;
    size_t writesWhileClosed() const;  // writes that reached a closed device
    uint32_t openRate() const;
    int openChannels() const;  // of the last successful open
    int openId() const;
    int openCount() const;
    void clearLog();

private:
    void resetLocked();
    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    std::vector<int16_t> written_;
    std::vector<std::pair<int, size_t>> writeStarts_;  // (open number, offset in written_)
    size_t writes_ = 0, closedWrites_ = 0;
    bool open_ = false;
    uint32_t rate_ = 0;
    int channels_ = 0;
    int id_ = -1, opens_ = 0;
};

}  // namespace ym
