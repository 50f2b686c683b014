// One tick of the main window's 20 ms timer while a song plays: the studio
// on SDL's dummy driver (paced like a sound card) with the audio thread
// running, the window shown on the offscreen platform, ticks 20 ms apart as
// the timer makes them. Argument 0 times the tick alone; 1 also the repaint
// of what the tick marked dirty, as the event loop does right after it.
//
// Heap blocks taken on the window thread during the timed part are counted:
// new_per_tick for operator new, malloc_per_tick for malloc/calloc/realloc
// called directly (Qt's strings, images and containers take theirs so). Run
// under gdb with a breakpoint on noteTickAllocation to see where each comes from.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "audio/output.h"
#include "audio/waveout.h"
#include "gui/player/main_window.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/tracker_window.h"
#include "studio/studio.h"
#include "support/studio_edits.h"

namespace {

// Only the window thread counts, and only while a tick is being timed.
thread_local bool countingTick = false;
thread_local uint64_t newCount = 0;
thread_local uint64_t mallocCount = 0;

// A place for a debugger breakpoint: called for every counted block.
[[gnu::noinline]] void noteTickAllocation(size_t size) { asm volatile("" : : "r"(size) : "memory"); }

}  // namespace

// operator new goes to malloc; while it is inside new, malloc must not count
// the block a second time.
void* operator new(size_t size) {
    const bool was = countingTick;
    if (was) {
        ++newCount;
        noteTickAllocation(size);
    }
    countingTick = false;
    void* p = std::malloc(size ? size : 1);
    countingTick = was;
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void* operator new(size_t size, std::align_val_t align) {
    const bool was = countingTick;
    if (was) {
        ++newCount;
        noteTickAllocation(size);
    }
    countingTick = false;
    const size_t a = std::max(size_t(align), sizeof(void*));
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    countingTick = was;
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

// Qt allocates its strings, images and containers with malloc itself, past
// operator new: glibc's allocator is wrapped to count those too.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t size) {
    if (countingTick) {
        ++mallocCount;
        noteTickAllocation(size);
    }
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    if (countingTick) {
        ++mallocCount;
        noteTickAllocation(n * size);
    }
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    if (countingTick) {
        ++mallocCount;
        noteTickAllocation(size);
    }
    return __libc_realloc(p, size);
}
void* aligned_alloc(size_t align, size_t size) {
    if (countingTick) {
        ++mallocCount;
        noteTickAllocation(size);
    }
    return __libc_memalign(align, size);
}
}
#endif

namespace {

constexpr auto tickInterval = std::chrono::milliseconds(ym::gui::MainWindow::timerIntervalMs);

void BM_MainWindowTick(benchmark::State& state) {
    const bool withPaint = state.range(0) != 0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = ym::makeSdlWaveOut();
    ym::Studio studio(*device);
    studio.startAudio();
    if (!studio.output().audioThreadRunning()) {
        state.SkipWithError("no audio device (SDL dummy driver)");
        return;
    }
    if (!studio.loadSong(YM_SOURCE_DIR "/data/Songs/Demo.ymt").ok) {
        state.SkipWithError("demo song did not load");
        return;
    }
    ym::gui::MainWindow window(studio);
    window.show();
    studio.play();
    // A second of music first, so the tap, meters and texts are all in use.
    for (int i = 0; i < 50; ++i) {
        window.onTimerTick();
        QApplication::processEvents();
        std::this_thread::sleep_for(tickInterval);
    }

    uint64_t ticks = 0, news = 0, mallocs = 0;
    for (auto _ : state) {
        const uint64_t new0 = newCount, malloc0 = mallocCount;
        countingTick = true;
        window.onTimerTick();
        if (withPaint) QApplication::processEvents();
        countingTick = false;
        news += newCount - new0;
        mallocs += mallocCount - malloc0;
        ++ticks;

        state.PauseTiming();
        if (!withPaint) QApplication::processEvents();
        // The window's own timer restarts at each tick and never comes due here.
        std::this_thread::sleep_for(tickInterval);
        state.ResumeTiming();
    }
    const uint64_t played = studio.output().handedOverFrames();
    studio.stop();
    studio.stopAudio();
    if (played < 50) state.SkipWithError("the audio thread did not play");

    state.counters["new_per_tick"] = double(news) / double(ticks);
    state.counters["malloc_per_tick"] = double(mallocs) / double(ticks);
    state.counters["heap_blocks_per_tick"] = double(news + mallocs) / double(ticks);
    state.counters["frames_played"] = double(played);
}
BENCHMARK(BM_MainWindowTick)->ArgName("paint")->Arg(0)->Arg(1)->Iterations(250)->Unit(benchmark::kMillisecond);

// A full score: 40960 rows, a note on every channel every other row.
void fillLongScore(ym::Studio& studio) {
    ym::testEdits::setScoreLength(studio, ym::maxScoreRows);
    ym::ScoreRow row;
    for (uint32_t r = 0; r < ym::maxScoreRows; r += 2) {
        for (int c = 0; c < ym::scoreChannels; ++c) row.cell[size_t(c)] = {uint8_t(1 + (r / 2 + 7 * c) % 96), 1, 0, 0, 0};
        ym::testEdits::writeScoreRow(studio, r, row);
    }
}

// The same tick with the tracker shown over a 40960-row score that plays
// with the cursor following it: the score view is rebuilt and, with paint 1,
// repainted every tick, and a vibrato fader held in a jog that the tick steps.
void BM_TrackerTick(benchmark::State& state) {
    const bool withPaint = state.range(0) != 0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = ym::makeSdlWaveOut();
    ym::Studio studio(*device);
    studio.startAudio();
    if (!studio.output().audioThreadRunning()) {
        state.SkipWithError("no audio device (SDL dummy driver)");
        return;
    }
    fillLongScore(studio);
    ym::gui::MainWindow window(studio);
    ym::gui::TrackerWindow tracker(studio);
    window.attachTracker(&tracker);
    window.show();
    window.openTracker();
    (void)studio.editor().toggleScoreFollow();
    // A jog on the first vibrato fader, slow enough not to reach the limit.
    const int instrument = studio.editor().state().currentInstrument;
    ym::testEdits::editInstrument(studio, instrument, [](ym::InstrumentRecord& r) { r.vibTable.fill(0); });
    ym::InstrumentEditor& instruments = studio.instrumentEditor();
    (void)instruments.setModTableMode(ym::ModTableMode::vibrato);
    (void)instruments.faderPress(16, ym::knobRest);
    instruments.faderMove(16, 24);
    studio.scoreCommand(ym::ScoreCommand::PlayFromStart);
    for (int i = 0; i < 50; ++i) {
        window.onTimerTick();
        QApplication::processEvents();
        std::this_thread::sleep_for(tickInterval);
    }
    uint64_t ticks = 0, news = 0, mallocs = 0;
    for (auto _ : state) {
        const uint64_t new0 = newCount, malloc0 = mallocCount;
        countingTick = true;
        window.onTimerTick();
        if (withPaint) QApplication::processEvents();
        countingTick = false;
        news += newCount - new0;
        mallocs += mallocCount - malloc0;
        ++ticks;
        state.PauseTiming();
        if (!withPaint) QApplication::processEvents();
        std::this_thread::sleep_for(tickInterval);
        state.ResumeTiming();
    }
    const uint32_t row = studio.snapshot().playRow;
    const int cursor = studio.editor().state().cursorRow;
    const bool jogged = instruments.jogging() && studio.bank().record(instrument).vibTable[0] > 0;
    (void)instruments.faderRelease();
    studio.stop();
    studio.stopAudio();
    if (row < 10) state.SkipWithError("the score did not play");
    state.counters["heap_blocks_per_tick"] = double(news + mallocs) / double(ticks);
    state.counters["cursor_on_play_row"] = std::abs(int(row) - cursor) <= 1 ? 1 : 0;
    state.counters["jog_running"] = jogged ? 1 : 0;
}
BENCHMARK(BM_TrackerTick)->ArgName("paint")->Arg(0)->Arg(1)->Iterations(250)->Unit(benchmark::kMillisecond);

// One key press from the event to the repainted score view: Down through
// the tracker's event filter on a 40960-row score, then the paint.
void BM_TrackerKeyToRepaint(benchmark::State& state) {
    auto device = ym::makeNullWaveOut();
    ym::Studio studio(*device);
    fillLongScore(studio);
    ym::gui::MainWindow window(studio);
    ym::gui::TrackerWindow tracker(studio);
    window.attachTracker(&tracker);
    window.show();
    window.openTracker();
    QApplication::setActiveWindow(&tracker);
    tracker.scoreView()->setFocus();
    QApplication::processEvents();
    int direction = Qt::Key_Down;
    for (auto _ : state) {
        if (studio.editor().state().cursorRow >= 20000) direction = Qt::Key_Up;
        if (studio.editor().state().cursorRow <= 0) direction = Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, direction, Qt::NoModifier);
        QApplication::sendEvent(tracker.scoreView(), &press);
        QKeyEvent release(QEvent::KeyRelease, direction, Qt::NoModifier);
        QApplication::sendEvent(tracker.scoreView(), &release);
        tracker.scoreView()->repaint();
    }
    state.counters["cursor_row"] = studio.editor().state().cursorRow;
}
BENCHMARK(BM_TrackerKeyToRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

// The QApplication (offscreen unless a platform is named) must exist before
// any window does.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
