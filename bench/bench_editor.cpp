// Cost of the score editor's keys on a full-length score that plays: one
// typed note (key down and up, the row written under the chip lock) and one
// cursor move. Both must stay far below a millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/waveout.h"
#include "studio/score_key_dispatch.h"
#include "studio/studio.h"

namespace {

struct PlayingScore {
    std::unique_ptr<ym::WaveOut> device = ym::makeNullWaveOut();
    std::unique_ptr<ym::Studio> studio = std::make_unique<ym::Studio>(*device);
    ym::ScoreEditor& editor = studio->editor();
    PlayingScore() {
        studio->setScoreLength(ym::maxScoreRows);
        studio->enterTracker();
        studio->scoreCommand(ym::ScoreCommand::PlayFromStart);
        (void)editor.toggleEditMode();
    }
};

void BM_TypedNote(benchmark::State& state) {
    PlayingScore s;
    const ym::KeyInput z{ym::vk::keyZ};
    int row = 0;
    for (auto _ : state) {
        (void)s.editor.scrollTo(row);
        row = (row + 97) % int(ym::maxScoreRows);
        benchmark::DoNotOptimize(ym::scoreKeyDown(s.editor, z, true));
        benchmark::DoNotOptimize(ym::scoreKeyUp(s.editor, z));
    }
}
BENCHMARK(BM_TypedNote);

void BM_CursorMove(benchmark::State& state) {
    PlayingScore s;
    const ym::KeyInput right{ym::vk::right}, pageDown{ym::vk::pageDown};
    (void)s.editor.scrollTo(20000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ym::scoreKeyDown(s.editor, right, true));
        benchmark::DoNotOptimize(ym::scoreKeyDown(s.editor, pageDown, true));
        if (s.editor.state().cursorRow >= int(ym::maxScoreRows)) (void)s.editor.scrollTo(0);
    }
}
BENCHMARK(BM_CursorMove);

}  // namespace
