// Cost of the score view's picture: the 30 lines of a full 40960-row score
// with every cell filled, in both layouts, on bar starts, highlight rows, the
// marked block and coloured rows: what the window builds at most every 20 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "pictures/score_lines.h"

using namespace ym;

namespace {

std::unique_ptr<ScoreContent> fullScore() {
    auto score = std::make_unique<ScoreContent>();
    score->scoreLength = maxScoreRows;
    for (uint32_t r = 0; r < maxScoreRows; ++r) {
        for (int c = 0; c < scoreChannels; ++c) {
            score->cell(r, c) = ScoreCell{uint8_t(1 + (r + uint32_t(c)) % 107), uint8_t(1 + r % 254),
                                          uint8_t(r % effectCount), uint8_t(r), uint8_t(r >> 3)};
        }
    }
    return score;
}

void viewLines(benchmark::State& state) {
    const auto score = fullScore();
    ScoreViewInput in;
    in.scoreLength = int(maxScoreRows);
    in.layout = state.range(0) == 0 ? ScoreViewLayout::zeros : ScoreViewLayout::dots;
    in.markState = 2;
    in.markBegin = 100;
    in.markEnd = 30000;
    in.rowColour = [](int row) { return row % 64 < 32 ? ScoreRgb{0, 0, 48} : ScoreRgb{}; };
    int row = 0;
    for (auto _ : state) {
        in.cursorRow = row;
        ScoreViewPicture picture = scoreViewPicture(in, *score);
        benchmark::DoNotOptimize(picture);
        row = (row + 997) % int(maxScoreRows);
    }
}
BENCHMARK(viewLines)->Arg(0)->Arg(1)->ArgName("layout");

}  // namespace
