// A studio with no sound device, for tests that drive it frame by frame.
#pragma once

#include <memory>
#include <vector>

#include "audio/waveout.h"
#include "studio/studio.h"

namespace ym {

struct StudioRig {
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    std::unique_ptr<Studio> studio = std::make_unique<Studio>(*device);
    std::vector<int16_t> frame = std::vector<int16_t>(maxSamplesPerFrame);

    // Renders n frames as the audio thread would.
    void frames(int n) {
        for (int i = 0; i < n; ++i) studio->renderNextFrame(frame.data());
    }
};

}  // namespace ym
