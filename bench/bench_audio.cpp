// CPU share of the audio thread during live playback at 44100 Hz x8:
// a real song through SDL's dummy driver (paced like a sound card) for
// YM_BENCH_AUDIO_SECONDS seconds (60 by default), measured with getrusage.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "audio/output.h"
#include "audio/waveout.h"
#include "studio/studio.h"

namespace {

uint64_t processCpuMicros() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto us = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000000 + uint64_t(t.tv_usec); };
    return us(ru.ru_utime) + us(ru.ru_stime);
}

void BM_LivePlayback44100x8(benchmark::State& state) {
    const std::string song = std::string(YM_CORPUS_DIR) + "/ym-jukebox__Sanxion.ym";
    if (!std::filesystem::exists(song)) {
        state.SkipWithError("corpus song missing");
        return;
    }
    const char* env = std::getenv("YM_BENCH_AUDIO_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 60;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        auto device = ym::makeSdlWaveOut();
        ym::Studio studio(*device);
        studio.setPumpSleepMs(int(state.range(0)));
        if (studio.listAudioDevices().empty()) {
            state.SkipWithError("no audio device");
            return;
        }
        studio.setRenderFormat(0, 3);
        if (!studio.loadSong(song)) {
            state.SkipWithError("song did not load");
            return;
        }
        studio.play();
        const uint64_t cpu0 = processCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        (void)studio.startOutput();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        studio.stopAudio();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const uint64_t cpu = processCpuMicros() - cpu0;
        studio.stopOutput();
        const ym::AudioOutput& out = studio.output();
        state.counters["audio_thread_core_pct"] = 100.0 * double(out.audioThreadCpuMicros()) / 1e6 / wall;
        state.counters["process_core_pct"] = 100.0 * double(cpu) / 1e6 / wall;
        state.counters["frames_per_s"] = double(out.renderedFrames()) / wall;
        state.counters["seconds"] = wall;
    }
}
// The same song's render alone, per second of audio, for comparison: the
// difference to the live figure is what the thread, pump and device cost.
void BM_RenderOnly44100x8(benchmark::State& state) {
    const std::string song = std::string(YM_CORPUS_DIR) + "/ym-jukebox__Sanxion.ym";
    auto device = ym::makeNullWaveOut();
    ym::Studio studio(*device);
    if (!studio.loadSong(song)) {
        state.SkipWithError("corpus song missing");
        return;
    }
    studio.play();
    std::vector<int16_t> buf(ym::maxSamplesPerFrame);
    const uint64_t cpu0 = processCpuMicros();
    uint64_t frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < 3000; ++f) {  // one minute of audio
            studio.renderNextFrame(buf.data());
        }
        frames += 3000;
    }
    const double audioSeconds = double(frames) / ym::frameRate;
    state.counters["render_core_pct"] = 100.0 * double(processCpuMicros() - cpu0) / 1e6 / audioSeconds;
}
BENCHMARK(BM_RenderOnly44100x8)->Iterations(2)->Unit(benchmark::kSecond);

// Argument: the pump's sleep in ms ("Cpu Allocations" High 10, Low 20).
BENCHMARK(BM_LivePlayback44100x8)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
