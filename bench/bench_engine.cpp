// Cost of rendering audio with the chip engine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/chip.h"
#include "support/chip_start.h"

using namespace ym;

namespace {

std::unique_ptr<Chip> busyChip(int rateIndex, int oversampling) {
    auto chip = std::make_unique<Chip>();
    ymtest::startChip(*chip);
    chip->outputRateIndex = rateIndex;
    chip->oversamplingIndex = oversampling;
    chip->applyOutputSettings();
    // All three tones, noise on C, envelope on B: every path of the tick runs.
    const uint8_t regs[14] = {0x1c, 1, 0xfd, 0, 0x40, 2, 7, 0b011000, 15, 16, 12, 0x40, 0, 10};
    for (int r = 0; r < 14; ++r) chip->writeRegister(r, regs[r]);
    return chip;
}

// One second of audio per iteration; the counter shows real-time factor.
void BM_RenderSecond(benchmark::State& state) {
    auto chip = busyChip(int(state.range(0)), int(state.range(1)));
    chip->useReferenceLoop = state.range(2) != 0;  // 1: every tick one by one
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (int f = 0; f < 50; ++f) chip->renderFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["core_share"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Worst case for the loop: three wave players that change the volume on
// nearly every tick, as a bank filled with 0x80 or 0xFF makes them.
void BM_WavePlayersEveryTick(benchmark::State& state) {
    auto chip = busyChip(0, 3);
    chip->useReferenceLoop = state.range(0) != 0;
    static const uint8_t wave[16] = {0, 15, 0, 15, 1, 14, 2, 13, 0, 15, 0, 15, 3, 12, 4, 11};
    for (int c = 0; c < 3; ++c) {
        chip->startWave(c, wave, true);
        chip->setWaveStepTicks(c, uint32_t(1 + c));
        chip->setChannelVolume(c, 15);
    }
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (int f = 0; f < 50; ++f) chip->renderFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Args: plain per-tick loop (1) or batched (0).
BENCHMARK(BM_WavePlayersEveryTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Args: rate row, oversampling index, plain per-tick loop (1) or batched (0).
BENCHMARK(BM_RenderSecond)
    ->Args({0, 3, 0})->Args({0, 3, 1})
    ->Args({0, 0, 0})->Args({0, 0, 1})
    ->Args({5, 0, 0})->Args({5, 0, 1})
    ->Unit(benchmark::kMillisecond);
