// Plays the scripted device's queued buffers from a thread of its own, one
// buffer every `period`, as a sound card takes them back, until destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "support/waveout_fake.h"

namespace ym {

class DevicePlayer {
public:
    explicit DevicePlayer(FakeWaveOut& device, std::chrono::microseconds period = std::chrono::milliseconds(2))
        : thread_([this, &device, period] {
              while (!stop_.load()) {
                  device.playNext(1);
                  std::this_thread::sleep_for(period);
              }
          }) {}
    ~DevicePlayer() {
        stop_.store(true);
        thread_.join();
    }
    DevicePlayer(const DevicePlayer&) = delete;
    DevicePlayer& operator=(const DevicePlayer&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace ym
