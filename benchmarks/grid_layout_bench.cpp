// The System Audit window in the grid layout (the Machine View) at 1,000,
// 10,000 and 100,000 machines (three event sources each, every third machine's
// first source in the GEM database GEM1): the build of the view, the first
// automatic update after the window loads, the steady automatic update of ten
// changes made by a second console, the full refresh (ViewRefresh 3) and the
// peak memory of the process. Each size runs in a process of its own (the
// window is one per process); the benchmarks of a run share one such process
// per size.
//
// Counters: "ratio" against a baseline of the same run, "goal" its bound.
// - BM_GridLayoutUpdateOfTenChanges: the update over the full refresh (goal 1 %).
// - BM_GridLayoutUpdatePerChangeFlat: the cost of one change at 100,000 over
//   that at 1,000 (goal 2).
// - BM_GridLayoutFirstUpdate: the first update after the load over a steady
//   one (goal 5).
// - BM_GridLayoutAt100k: the build's and the refresh's time per machine at
//   100,000 over that at 1,000 (goal 2: linear), with the seconds beside.
// - BM_GridLayoutPeakMemoryAt100k: the peak memory of a process that loads
//   and refreshes the window with no second console, in megabytes, over the
//   window's bound in the tree layout (600 MB; goal 1).
#include "AuditScenario.h"
#include "Bench.h"
#include "audit/frmMDIAuditSystem.h"

namespace {

const int kSmall = bench::Size(1000), kLarge = bench::Size(100000);

const bench::Layout kGrid{"gridlayout", false,
                          [](frmMDIAuditSystem& w) {
                              w.SetSortOrder(0);
                              w.SetView(frmMDIAuditSystem::kMachineView);
                          },
                          [](frmMDIAuditSystem& w) { w.FillMachineView(); }};

const bool registered = [] {
    bench::RegisterLayoutTask(kGrid);
    bench::RegisterUpdateBenchmarks(kGrid, "GridLayout");
    return true;
}();

void BM_GridLayoutAt100k(benchmark::State& state) {
    bench::LayoutFigures small, large;
    for (auto _ : state) {
        small = bench::LayoutAt(kGrid, kSmall);
        large = bench::LayoutAt(kGrid, kLarge);
    }
    state.counters["ratio"] = (large.refresh / kLarge) / (small.refresh / kSmall);
    state.counters["goal"] = 2;
    state.counters["build_ratio"] = (large.build / kLarge) / (small.build / kSmall);
    state.counters["build_s"] = large.build;
    state.counters["refresh_s"] = large.refresh;
    state.counters["update_ms"] = large.steady * 1e3;
}
BENCHMARK(BM_GridLayoutAt100k)->Apply(bench::Iterations<1>)->Unit(benchmark::kSecond);

void BM_GridLayoutPeakMemoryAt100k(benchmark::State& state) {
    bench::LayoutFigures f;
    for (auto _ : state) f = bench::MeasureLayout(kGrid, kLarge, "memory");
    state.counters["ratio"] = f.peakMb / 600;
    state.counters["goal"] = 1;
    state.counters["peak_mb"] = f.peakMb;
    state.counters["refresh_s"] = f.refresh;
}
BENCHMARK(BM_GridLayoutPeakMemoryAt100k)->Apply(bench::Iterations<1>)->Unit(benchmark::kSecond);

}  // namespace
