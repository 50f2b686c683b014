#include "support/waveout_fake.h"

#include <thread>

namespace ym {

bool FakeWaveOut::open(int id, uint32_t rate, int channels) {
    std::lock_guard<std::mutex> g(m_);
    resetLocked();
    open_ = false;
    if (failOpen || refusedRates.count(rate) || channels < 1 || channels > maxChannels || id < 0 || size_t(id) >= devices.size()) return false;
    open_ = true;
    rate_ = rate;
    channels_ = channels;
    id_ = id;
    ++opens_;
    return true;
}

void FakeWaveOut::write(WaveHeader& h) {
    if (writeDelay.count()) std::this_thread::sleep_for(writeDelay);
    std::lock_guard<std::mutex> g(m_);
    uint32_t f = h.flags.load(std::memory_order_relaxed);
    if (!open_) {
        ++closedWrites_;
        return;
    }
    if (!(f & wavePrepared) || (f & waveInQueue)) return;
    h.flags.store((f | waveInQueue) & ~waveDone, std::memory_order_relaxed);
    writeStarts_.emplace_back(opens_, written_.size());
    written_.insert(written_.end(), h.data, h.data + h.bufferLength / 2);
    ++writes_;
    queue_.push_back(&h);
}

void FakeWaveOut::resetLocked() {
    for (WaveHeader* h : queue_) {
        uint32_t f = h->flags.load(std::memory_order_relaxed);
        h->flags.store((f & ~waveInQueue) | waveDone, std::memory_order_release);
    }
    queue_.clear();
}

void FakeWaveOut::reset() {
    std::lock_guard<std::mutex> g(m_);
    resetLocked();
}

void FakeWaveOut::close() {
    std::lock_guard<std::mutex> g(m_);
    resetLocked();
    open_ = false;
}

bool FakeWaveOut::isOpen() const {
    std::lock_guard<std::mutex> g(m_);
    return open_;
}

size_t FakeWaveOut::playNext(size_t n) {
    std::lock_guard<std::mutex> g(m_);
    size_t k = 0;
    while (k < n && !queue_.empty()) {
        WaveHeader* h = queue_.front();
        queue_.pop_front();
        uint32_t f = h->flags.load(std::memory_order_relaxed);
        h->flags.store((f & ~waveInQueue) | waveDone, std::memory_order_release);
        ++k;
    }
    return k;
}

size_t FakeWaveOut::queued() const {
    std::lock_guard<std::mutex> g(m_);
    return queue_.size();
}

std::vector<int16_t> FakeWaveOut::writtenSamples() const {
    std::lock_guard<std::mutex> g(m_);
    return written_;
}

std::vector<int16_t> FakeWaveOut::writtenDuringOpen(int n) const {
    std::lock_guard<std::mutex> g(m_);
    std::vector<int16_t> out;
    for (size_t i = 0; i < writeStarts_.size(); ++i) {
        if (writeStarts_[i].first != n) continue;
        size_t end = i + 1 < writeStarts_.size() ? writeStarts_[i + 1].second : written_.size();
        out.insert(out.end(), written_.begin() + long(writeStarts_[i].second), written_.begin() + long(end));
    }
    return out;
}

size_t FakeWaveOut::writeCount() const {
    std::lock_guard<std::mutex> g(m_);
    return writes_;
}

size_t FakeWaveOut::writesWhileClosed() const {
    std::lock_guard<std::mutex> g(m_);
    return closedWrites_;
}

uint32_t FakeWaveOut::openRate() const {
    std::lock_guard<std::mutex> g(m_);
    return rate_;
}

int FakeWaveOut::openChannels() const {
    std::lock_guard<std::mutex> g(m_);
    return channels_;
}

int FakeWaveOut::openId() const {
    std::lock_guard<std::mutex> g(m_);
    return id_;
}

int FakeWaveOut::openCount() const {
    std::lock_guard<std::mutex> g(m_);
    return opens_;
}

void FakeWaveOut::clearLog() {
    std::lock_guard<std::mutex> g(m_);
    written_.clear();
    writeStarts_.clear();
    writes_ = closedWrites_ = 0;
}

}  // namespace ym
