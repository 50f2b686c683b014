// Cost of rendering a real song (Sanxion, the song the speed goals are
// measured on against Debian's ym2wav) through the pump's stream step and
// the engine: mono and stereo, on the YM2149 and the AY-3-8910, at 44100 Hz
// x0 and x8 and at 192000 Hz x0. The counter audio_s_per_cpu_s is the goal's
// figure (2000 at 44100 x8 and 192000 x0); compare stereo with mono (at most
// 1.3 times its time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"
#include "support/chip_start.h"
#include "support/song_load.h"

using namespace ym;

namespace {

// Args: rate row, oversampling index, stereo (0 mono, 1 ABC at 100 %, 2 ACB
// at 35 %), model (0 YM2149, 1 AY-3-8910).
void BM_SanxionWhole(benchmark::State& state) {
    auto chip = std::make_unique<Chip>();
    ymtest::startChip(*chip);
    chip->outputRateIndex = int(state.range(0));
    chip->oversamplingIndex = int(state.range(1));
    chip->applyOutputSettings();
    const int stereo = int(state.range(2));
    chip->setStereo(stereo == 0 ? StereoSetup{} : stereo == 1 ? StereoSetup{StereoMode::abc, 100} : StereoSetup{StereoMode::acb, 35});
    PlaybackSignals playback(*chip);
    Song song;
    if (Status st = ymtest::loadSong(song, *chip, playback, std::string(YM_CORPUS_DIR) + "/ym-jukebox__Sanxion.ym"); !st) {
        state.SkipWithError(st.message.c_str());
        return;
    }
    LockHolder lock(chip->chipLock);
    chip->setChipModel(state.range(3) != 0 ? ChipModel::ay38910 : ChipModel::ym2149);
    const uint64_t frames = renderFramesOfSong(song);
    std::vector<int16_t> frame(maxSamplesPerFrame * maxOutputChannels);
    for (auto _ : state) {
        // From the start every time (a seek happens only while stopped).
        playback.setPlayState(PlayState::Stopped);
        chip->resetChip();
        updatePlayerRegisters(song, *chip, playback);
        playback.setPlayState(PlayState::Playing);
        for (uint64_t f = 0; f < frames; ++f) {
            chip->renderFrame(frame.data());
            advanceStreamFrame(song, *chip, playback);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(double(state.iterations()) * double(frames) / frameRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SanxionWhole)
    ->Args({0, 0, 0, 0})->Args({0, 0, 1, 0})->Args({0, 0, 2, 0})->Args({0, 0, 0, 1})->Args({0, 0, 1, 1})
    ->Args({0, 3, 0, 0})->Args({0, 3, 1, 0})->Args({0, 3, 0, 1})
    ->Args({5, 0, 0, 0})->Args({5, 0, 1, 0})->Args({5, 0, 0, 1})
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
