// Cost of the score editor's keys on a full-length score that plays: one
// typed note (key down and up, the row written under the chip lock) and one
// cursor move. Both must stay far below a millisecond. Then the heavy row
// commands with their undo (a row inserted at the top of a full score, a
// 20000-row block deleted, a 20000-row block pasted), and what the history holds after 200 typed notes.
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/waveout.h"
#include "common/prompt.h"
#include "editing/score_key_dispatch.h"
#include "studio/studio.h"
#include "support/studio_edits.h"

namespace {

struct PlayingScore {
    std::unique_ptr<ym::WaveOut> device = ym::makeNullWaveOut();
    std::unique_ptr<ym::Studio> studio = std::make_unique<ym::Studio>(*device);
    ym::ScoreEditor& editor = studio->editor();
    PlayingScore() {
        ym::testEdits::setScoreLength(*studio, ym::maxScoreRows);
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

namespace {

// A row inserted at row 0 of a score one row short of the limit (every row
// moves down), then taken back by undo (every row moves up again).
void BM_InsertRowAtTopAndUndo(benchmark::State& state) {
    PlayingScore s;
    ym::testEdits::setScoreLength(*s.studio, ym::maxScoreRows - 1);
    (void)s.editor.scrollTo(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.editor.insertRow());
        benchmark::DoNotOptimize(s.editor.undo());
    }
}
BENCHMARK(BM_InsertRowAtTopAndUndo)->Unit(benchmark::kMicrosecond);

// Delete Mark of rows 100..20099 of a 40960-row score, then its undo.
void BM_DeleteMark20000AndUndo(benchmark::State& state) {
    PlayingScore s;
    // Every row holds notes: the deleted rows are kept, not an empty block.
    for (uint32_t r = 0; r < ym::maxScoreRows; ++r) {
        const ym::ScoreCell note{uint8_t(r % 96 + 1), 1, 0, 0, 0};
        ym::testEdits::writeScoreRow(*s.studio, r, ym::ScoreRow{{note, note, note}, 0});
    }
    ym::AnswerYesPrompt yes;
    (void)s.editor.scrollTo(100);
    (void)s.editor.markBegin();
    (void)s.editor.scrollTo(20100);
    (void)s.editor.markEnd();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.editor.deleteMark(yes));
        benchmark::DoNotOptimize(s.editor.undo());
        yes.questions.clear();
    }
    state.counters["historyBytes"] = double(s.editor.history().bytes());
}
BENCHMARK(BM_DeleteMark20000AndUndo)->Unit(benchmark::kMicrosecond);

// Paste Over of a 20000-row block copied from rows 0..19999 onto rows
// 20000..39999 of a 40960-row score (every row differs), then its undo.
void BM_Paste20000AndUndo(benchmark::State& state) {
    PlayingScore s;
    for (uint32_t r = 0; r < ym::maxScoreRows; ++r) {
        const ym::ScoreCell note{uint8_t(r % 96 + 1), 1, 0, 0, 0};
        ym::testEdits::writeScoreRow(*s.studio, r, ym::ScoreRow{{note, note, note}, 0});
    }
    (void)s.editor.scrollTo(0);
    (void)s.editor.markBegin();
    (void)s.editor.scrollTo(20000);
    (void)s.editor.markEnd();
    (void)s.editor.copyBlock();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.editor.pasteOver());
        benchmark::DoNotOptimize(s.editor.undo());
    }
    state.counters["historyBytes"] = double(s.editor.history().bytes());
}
BENCHMARK(BM_Paste20000AndUndo)->Unit(benchmark::kMicrosecond);

// 200 typed notes; the counter is the memory the history holds afterwards.
void BM_TwoHundredTypedNotes(benchmark::State& state) {
    const ym::KeyInput z{ym::vk::keyZ};
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<PlayingScore>();
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i) {
            (void)s->editor.scrollTo(i * 17);
            benchmark::DoNotOptimize(ym::scoreKeyDown(s->editor, z, true));
            benchmark::DoNotOptimize(ym::scoreKeyUp(s->editor, z));
        }
        bytes = s->editor.history().bytes();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["historyBytes"] = double(bytes);
    state.counters["bytesPerNote"] = double(bytes) / 200.0;
}
BENCHMARK(BM_TwoHundredTypedNotes)->Unit(benchmark::kMicrosecond);

}  // namespace
