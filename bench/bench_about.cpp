// One tick of the about window's animation (every 20 ms while it is shown),
// with the box fully open, so every layer is drawn: bars, scroll line, box,
// logo, both credit blocks and the whole picture. The lettering is stand-in
// art of the real sizes (the window letters its own with Qt); the picture is
// the real one. Argument 1 also copies the frame out with the alpha byte
// set, as the window does before the panel shows it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gui/player/about_animation.h"

namespace {

void BM_AboutTick(benchmark::State& state) {
    using ym::gui::AboutAnimation;
    ym::gui::AboutArt art = ym::gui::makeStandInArt();
    art.picture = ym::gui::makeAboutPicture();
    AboutAnimation animation(std::move(art));
    // Open the box and let the picture in.
    for (int t = 0; t < 80; ++t) animation.tick({0, 0, 0});
    const bool copyOut = state.range(0) != 0;
    std::vector<uint32_t> shown(animation.frame().size());
    int t = 0;
    for (auto _ : state) {
        if (copyOut) {
            const std::vector<uint32_t>& frame = animation.frame();
            for (size_t i = 0; i < frame.size(); ++i) shown[i] = frame[i] | 0xFF000000u;
            benchmark::DoNotOptimize(shown.data());
        }
        // Loud enough to ripple and slide the logo.
        const std::array<uint8_t, 3> volumes{uint8_t(t % 16), uint8_t((t * 5) % 16), uint8_t(31 - t % 16)};
        benchmark::DoNotOptimize(animation.tick(volumes));
        benchmark::ClobberMemory();
        ++t;
    }
}
BENCHMARK(BM_AboutTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
