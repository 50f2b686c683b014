// Cost of the score player: one tracker tick, and a second of the start-up
// tune rendered at 44100 Hz with x8 oversampling (and without), beside the
// same tune recorded as a register-stream song (one register set per frame)
// and played as songs are, and beside a fixed song-like register state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/chip.h"
#include "tracker/player.h"
#include "tracker/player_demo.h"
#include "tracker/player_session.h"
#include "songs/song.h"

using namespace ym;

namespace {

struct DemoRig {
    std::unique_ptr<Chip> chip = std::make_unique<Chip>();
    std::unique_ptr<Score> score = std::make_unique<Score>();
    std::unique_ptr<InstrumentBank> bank = std::make_unique<InstrumentBank>();
    std::unique_ptr<ScorePlayer> player;

    // Without waves the synth instrument plays as a plain square tone: the
    // wave players step the volume register at every engine tick, which no
    // register-stream song can do, so they are left out where the two are compared.
    DemoRig(int rateIndex, int oversampling, bool waves = true) {
        chip->makeNoiseTable(2149);
        chip->makeFreqList();
        chip->resetChip();
        chip->outputRateIndex = rateIndex;
        chip->oversamplingIndex = oversampling;
        chip->applyOutputSettings();
        clearBankUnlocked(*bank);
        buildStartupScore(*score, *bank);
        if (!waves) {
            for (InstrumentRecord& r : bank->instrumentRecords) {
                if (r.instType == instTypeStandard) continue;
                r.instType = instTypeStandard;
                r.toneOn = r.toneAfter = 1;
            }
        }
        player = std::make_unique<ScorePlayer>(*chip, *score, *bank);
        chip->setTickClient(player.get());
        chip->trackerMode = 1;
        chip->trackerTickInterval = trackerTickIntervalFor(score->soundSpeed);
        player->playFromStart();
    }
};

void BM_TrackerTick(benchmark::State& state) {
    DemoRig rig(0, 3);
    for (auto _ : state) {
        rig.player->trackerTick();
        benchmark::DoNotOptimize(rig.chip->chipRegisters.data());
    }
}

// One iteration renders one whole pass of the tune, so that every section
// weighs as in the tune; x_realtime is seconds of audio per second.
constexpr uint32_t passFrames(uint32_t rows, uint32_t framesPerRow) {
    // Frame steps of 6 x 6684 engine ticks, frames of 39690 ticks.
    return uint32_t((uint64_t(rows) * framesPerRow * 6 * 6684 + 39689) / 39690);
}

void setAudioCounters(benchmark::State& state, uint32_t frames) {
    const double seconds = double(state.iterations()) * frames / 50.0;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void BM_RenderScore(benchmark::State& state) {
    DemoRig rig(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    const uint32_t frames = passFrames(rig.score->scoreLength, rig.score->scoreTempo + 1u);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (uint32_t f = 0; f < frames; ++f) rig.chip->renderFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    setAudioCounters(state, frames);
}

// The tune as a song: recorded once per frame, then played through the stream.
void BM_RenderTuneAsSong(benchmark::State& state) {
    Song song;
    {
        DemoRig rig(0, 0, state.range(2) != 0);
        ScoreStreamRecorder recorder;
        std::vector<int16_t> frame(maxSamplesPerFrame);
        const uint64_t rows = rig.score->scoreLength;
        while (rig.player->rowsRead <= rows) {
            rig.chip->renderFrame(frame.data());
            recorder.recordFrame(*rig.chip, *rig.player);
        }
        recorder.finish(*rig.score, song);
    }
    auto chip = std::make_unique<Chip>();
    chip->makeNoiseTable(2149);
    chip->makeFreqList();
    chip->resetChip();
    chip->outputRateIndex = int(state.range(0));
    chip->oversamplingIndex = int(state.range(1));
    chip->applyOutputSettings();
    song.songPosition = 0;
    updatePlayerRegisters(song, *chip);
    chip->playState = PlayState::Playing;
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (uint32_t f = 0; f < song.frameCount; ++f) {
            chip->renderFrame(frame.data());
            advanceStreamFrame(song, *chip);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    setAudioCounters(state, song.frameCount);
}

void BM_RenderSongSecond(benchmark::State& state) {
    auto chip = std::make_unique<Chip>();
    chip->makeNoiseTable(2149);
    chip->makeFreqList();
    chip->resetChip();
    chip->outputRateIndex = int(state.range(0));
    chip->oversamplingIndex = int(state.range(1));
    chip->applyOutputSettings();
    const uint8_t regs[14] = {0x1c, 1, 0xfd, 0, 0x40, 2, 7, 0b011000, 15, 16, 12, 0x40, 0, 10};
    for (int r = 0; r < 14; ++r) chip->writeRegister(r, regs[r]);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (int f = 0; f < 50; ++f) chip->renderFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TrackerTick);
// Arguments: output rate index, oversampling index, synth waves on.
BENCHMARK(BM_RenderScore)->Args({0, 3, 1})->Args({0, 3, 0})->Args({0, 0, 1})->Args({0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTuneAsSong)->Args({0, 3, 0})->Args({0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSongSecond)->Args({0, 3})->Args({0, 0})->Unit(benchmark::kMillisecond);
