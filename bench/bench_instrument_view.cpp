// What the instrument panels read in one 20 ms tick, without a window: the
// current record in one locked read, every control's position and text, the
// type labels, the envelope curve, the list's ten lines, the analyzer, the
// meters, the grid curve and the fader columns, and a jog step. Blocks taken
// by operator new during the timed part are counted (new_per_tick): the tick
// should take none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "audio/waveout.h"
#include "editing/instrument_editor.h"
#include "pictures/instrument_view.h"
#include "studio/studio.h"
#include "support/studio_edits.h"

namespace {
thread_local bool counting = false;
thread_local uint64_t newCount = 0;
}  // namespace

// Out of line, so the compiler does not pair the inlined malloc with a delete it sees.
[[gnu::noinline]] void* operator new(size_t size) {
    if (counting) ++newCount;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace ym;

namespace {

void instrumentPanelsTick(benchmark::State& state) {
    auto device = makeNullWaveOut();
    Studio studio(*device);
    InstrumentEditor& ie = studio.instrumentEditor();
    for (int n = 1; n <= instrumentCount; ++n) {
        ym::testEdits::editInstrument(studio, n, [n](InstrumentRecord& r) {
            r.instType = uint8_t(n % 3);
            r.keyLock = uint8_t(n % 2);
            r.transpose = uint8_t(n % 97);
            r.envStart = 200;
            r.envFlags = 0x31;
        });
    }
    (void)studio.editor().selectInstrument(5);
    std::array<uint8_t, 16> registers{0x1c, 0x01, 0x40, 0x00, 0x10, 0x02, 0x05, 0xf8, 15, 12, 16, 10, 0, 10};
    SpectrumModel analyzer;
    (void)ie.faderPress(9, 38);
    ie.faderMove(9, 20);
    uint64_t ticks = 0;
    newCount = 0;
    for (auto _ : state) {
        counting = true;
        const InstrumentEditor::Snapshot s = ie.snapshot();
        for (const ControlBinding& b : instrumentBindings()) benchmark::DoNotOptimize(controlLook(s.record, b.control));
        benchmark::DoNotOptimize(instrumentTypeLook(s.record));
        benchmark::DoNotOptimize(envelopeCurve(s.record));
        benchmark::DoNotOptimize(studio.instrumentList(2));
        benchmark::DoNotOptimize(analyzer.tick(registers));
        benchmark::DoNotOptimize(channelMeters(registers));
        benchmark::DoNotOptimize(tableCurve(s.record, s.wave, AmpPanelMode::amplitude));
        for (int c = 0; c < 16; ++c) benchmark::DoNotOptimize(faderColumnLook(s.record, ModTableMode::vibrato, c));
        benchmark::DoNotOptimize(ie.faderTick());
        counting = false;
        ++ticks;
    }
    state.counters["new_per_tick"] = double(newCount) / double(ticks ? ticks : 1);
    (void)ie.faderRelease();
}
BENCHMARK(instrumentPanelsTick);

}  // namespace
