// A studio with no sound device, for tests that drive it frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/waveout.h"
#include "common/fileio.h"
#include "studio/studio.h"

namespace ym {

struct StudioRig {
    StudioRig() = default;
    // `waitingAdvance`: nothing is read ahead; every playlist advance waits
    // for serviceAdvance.
    explicit StudioRig(bool waitingAdvance) : studio(std::make_unique<Studio>(*device, options(waitingAdvance))) {}
    static StudioOptions options(bool waitingAdvance) {
        StudioOptions o;
        o.prepareAdvance = !waitingAdvance;
        return o;
    }
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    std::unique_ptr<Studio> studio = std::make_unique<Studio>(*device);
    std::vector<int16_t> frame = std::vector<int16_t>(maxSamplesPerFrame);

    // Renders n frames as the audio thread would.
    void frames(int n) {
        for (int i = 0; i < n; ++i) studio->renderNextFrame(frame.data());
    }
};

// Renders frames unpaced on its own thread until destroyed.
class RenderThread {
public:
    explicit RenderThread(Studio& studio)
        : thread_([this, &studio] {
              std::vector<int16_t> frame(maxSamplesPerFrame);
              while (!stop_.load()) {
                  studio.renderNextFrame(frame.data());
                  frames_.fetch_add(1);
                  // The lock is not fair: without a pause between frames the
                  // window side could wait for it through hundreds of them.
                  std::this_thread::sleep_for(std::chrono::microseconds(50));
              }
          }) {}
    ~RenderThread() {
        stop_.store(true);
        thread_.join();
    }
    uint64_t frames() const { return frames_.load(); }
    // So the window side's work overlaps rendering for sure.
    void waitForFirstFrame() const {
        while (frames_.load() == 0) std::this_thread::yield();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> frames_{0};
    std::thread thread_;
};

// The samples of a 16-bit mono WAV file.
inline std::vector<int16_t> wavSamples(const std::vector<uint8_t>& file) {
    std::vector<int16_t> s;
    for (size_t i = 44; i + 1 < file.size(); i += 2) s.push_back(int16_t(le16(&file[i])));
    return s;
}

// The songs loaded by hand and played one after the other on one studio, each
// from its start for `frames` frames, after `leadIn` frames of the stopped
// chip (they move its sampling phase and noise on as the audio thread's first
// frames do). The chip's sampling phase and noise run on across songs, as in
// a playlist (a load resets the chip's registers and counters, not those), so
// this is the exact reference for a playlist's output; a song rendered on a
// fresh studio differs from its part of the playlist after the first join.
inline std::vector<int16_t> renderOneAfterAnother(const std::vector<std::pair<std::string, uint32_t>>& parts,
                                                  int leadIn = 0) {
    StudioRig rig;
    Studio& s = *rig.studio;
    rig.frames(leadIn);
    std::vector<int16_t> out;
    for (const auto& [path, frames] : parts) {
        s.stop();
        EXPECT_TRUE(s.loadSong(path));
        s.play();
        for (uint32_t f = 0; f < frames; ++f) {
            const uint32_t n = s.renderNextFrame(rig.frame.data());
            out.insert(out.end(), rig.frame.begin(), rig.frame.begin() + n);
        }
    }
    return out;
}

}  // namespace ym
