// Cost of the score player: one tracker tick, and a second of the start-up
// tune rendered at 44100 Hz with x8 oversampling (and without), beside the
// same tune recorded as a register-stream song (one register set per frame)
// and played as songs are, and beside a fixed song-like register state; and
// the tune with its instrument records filled with 0x80 or 0xFF, the worst case.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "audio/waveout.h"
#include "engine/chip.h"
#include "songs/song.h"
#include "studio/score_recorder.h"
#include "studio/studio.h"
#include "support/studio_probe.h"
#include "tracker/player.h"
#include "tracker/player_demo.h"
#include "support/studio_edits.h"

using namespace ym;

namespace {

// The program started with the tune in its score and bank.
struct DemoRig {
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    std::unique_ptr<Studio> studio = std::make_unique<Studio>(*device);
    // No audio thread runs: the benchmark works on the parts directly.
    Chip* chip = &StudioProbe::chip(*studio);
    Score* score = &StudioProbe::score(*studio);
    InstrumentBank* bank = &StudioProbe::bank(*studio);
    ScorePlayer* player = &StudioProbe::player(*studio);

    // Without waves the synth instrument plays as a plain square tone: the
    // wave players step the volume register at every engine tick, which no
    // register-stream song can do, so they are left out where the two are compared.
    DemoRig(int rateIndex, int oversampling, bool waves = true) {
        studio->setRenderFormat(rateIndex, oversampling);
        // No audio thread runs: the tune is written straight into the studio's score and bank.
        clearMainInstrumentBank(*bank);
        buildStartupScore(*score, *bank);
        if (!waves) {
            for (InstrumentRecord& r : bank->instrumentRecords) {
                if (r.instType == instTypeStandard) continue;
                r.instType = instTypeStandard;
                r.toneOn = r.toneAfter = 1;
            }
        }
        studio->enterTracker();
        ym::testEdits::setSoundSpeed(*studio, score->soundSpeed);
        studio->scoreCommand(ScoreCommand::PlayFromStart);
    }
};

void BM_TrackerTick(benchmark::State& state) {
    DemoRig rig(0, 3);
    for (auto _ : state) {
        rig.player->trackerTick();
        benchmark::DoNotOptimize(rig.chip->registers().data());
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

// Whole passes of the rig's tune, one per iteration.
void renderPasses(benchmark::State& state, DemoRig& rig) {
    const uint32_t frames = passFrames(rig.score->scoreLength, rig.score->scoreTempo + 1u);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (uint32_t f = 0; f < frames; ++f) rig.studio->renderNextFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    setAudioCounters(state, frames);
}

void BM_RenderScore(benchmark::State& state) {
    DemoRig rig(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    renderPasses(state, rig);
}

// The worst case for the loop: every record the tune uses filled with one
// byte (0x80 or 0xFF), which sets wave players stepping on nearly every tick.
void BM_RenderScoreFilledBank(benchmark::State& state) {
    DemoRig rig(0, 3);
    const uint8_t fill = uint8_t(state.range(0));
    for (int i = 1; i <= instrumentCount; ++i)
        if (rig.bank->record(i).anyNonZero()) std::memset(rig.bank->record(i).bytes(), fill, instrumentRecordSize);
    rig.studio->scoreCommand(ScoreCommand::PlayFromStart);
    renderPasses(state, rig);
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
            rig.studio->renderNextFrame(frame.data());
            recorder.recordFrame(*rig.chip, *rig.player);
        }
        recorder.finish(*rig.score, song);
    }
    auto device = makeNullWaveOut();
    Studio studio(*device);
    studio.setRenderFormat(int(state.range(0)), int(state.range(1)));
    const uint32_t frames = song.frameCount;
    studio.installSong(song);
    studio.play();
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (uint32_t f = 0; f < frames; ++f) studio.renderNextFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    setAudioCounters(state, frames);
}

void BM_RenderSongSecond(benchmark::State& state) {
    auto device = makeNullWaveOut();
    Studio studio(*device);
    studio.setRenderFormat(int(state.range(0)), int(state.range(1)));
    const uint8_t regs[14] = {0x1c, 1, 0xfd, 0, 0x40, 2, 7, 0b011000, 15, 16, 12, 0x40, 0, 10};
    for (int r = 0; r < 14; ++r) studio.writeRegister(r, regs[r]);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (auto _ : state) {
        for (int f = 0; f < 50; ++f) studio.renderNextFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TrackerTick);
// Arguments: output rate index, oversampling index, synth waves on.
BENCHMARK(BM_RenderScore)->Args({0, 3, 1})->Args({0, 3, 0})->Args({0, 0, 1})->Args({0, 0, 0})->Unit(benchmark::kMillisecond);
// Argument: the byte every used instrument record is filled with.
BENCHMARK(BM_RenderScoreFilledBank)->Arg(0x80)->Arg(0xFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTuneAsSong)->Args({0, 3, 0})->Args({0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSongSecond)->Args({0, 3})->Args({0, 0})->Unit(benchmark::kMillisecond);
