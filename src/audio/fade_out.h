// The end of a render that loops: N passes through the piece's loop, then
// a linear fade to silence on the samples after the mix (never inside the
// chip's per-tick loop).
#pragma once

#include <cstdint>

namespace ym {

struct LoopsAndFade {
    uint32_t loops = 0;       // passes through the loop; 0: the render's own length (one pass)
    uint32_t fadeFrames = 0;  // 20 ms frames of fade after them; 0: none
    bool any() const { return loops != 0 || fadeFrames != 0; }
    uint32_t passes() const { return loops ? loops : 1; }
    bool operator==(const LoopsAndFade&) const = default;
};
inline constexpr uint32_t maxRenderLoops = 1000;
inline constexpr uint32_t maxFadeSeconds = 600;

// A linear fade in amplitude over `frames` frames of `samplesPerFrame`
// samples (each of `channels` values): the first sample of the fade keeps
// (n-1)/n of its amplitude, the last one none.
class FadeOut {
public:
    FadeOut(uint64_t frames, uint32_t samplesPerFrame, uint32_t channels)
        : total_(frames * samplesPerFrame), channels_(channels ? channels : 1) {}
    // The next `count` values of the fade.
    void apply(int16_t* values, uint32_t count) {
        for (uint32_t i = 0; i + channels_ <= count; i += channels_) {
            const int64_t left = done_ < total_ ? int64_t(total_ - done_ - 1) : 0;
            for (uint32_t c = 0; c < channels_; ++c)
                values[i + c] = int16_t(int64_t(values[i + c]) * left / int64_t(total_ ? total_ : 1));
            ++done_;
        }
    }

private:
    uint64_t total_;
    uint64_t done_ = 0;  // samples faded so far
    uint32_t channels_;
};

}  // namespace ym
