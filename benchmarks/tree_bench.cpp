// The System Audit window in the tree layout at 1,000, 10,000 and 100,000
// machines (three event sources each, every third machine's first source in the
// GEM database GEM1): the first automatic update after the window loads, the
// steady automatic update of ten changes made by a second console, the full
// refresh of both trees (ViewRefresh 3) and the peak memory of the process.
// Each size runs in a process of its own (the window is one per process);
// the benchmarks of a run share one such process per size.
//
// Counters: "ratio" against a baseline of the same run, "goal" its bound.
// - BM_TreeLayoutUpdateOfTenChanges: the update over the full refresh (goal 1 %).
// - BM_TreeLayoutUpdatePerChangeFlat: the cost of one change at 100,000 over
//   that at 1,000 (goal 2).
// - BM_TreeLayoutFirstUpdate: the first update after the load over a steady
//   one (goal 5).
// - BM_TreeLayoutRefreshAt100k: the refresh's seconds at 100,000 (goal 10) and
//   the peak memory in megabytes of a process that loads and refreshes the
//   window with no second console (goal_mb 600); the ratio is the refresh's
//   time per machine over that at 1,000 (flat when the refresh is linear).
#include "AuditScenario.h"
#include "Bench.h"
#include "audit/frmMDIAuditSystem.h"

namespace {

const int kSmall = bench::Size(1000), kLarge = bench::Size(100000);

const bench::Layout kTree{"treelayout", true, [](frmMDIAuditSystem& w) { w.Show(); }, nullptr};

const bool registered = [] {
    bench::RegisterLayoutTask(kTree);
    bench::RegisterUpdateBenchmarks(kTree, "TreeLayout");
    return true;
}();

void BM_TreeLayoutRefreshAt100k(benchmark::State& state) {
    bench::LayoutFigures small, large;
    for (auto _ : state) {
        small = bench::MeasureLayout(kTree, kSmall, "memory");
        large = bench::MeasureLayout(kTree, kLarge, "memory");
    }
    state.counters["ratio"] = (large.refresh / kLarge) / (small.refresh / kSmall);
    state.counters["seconds"] = large.refresh;
    state.counters["goal"] = 10;
    state.counters["peak_mb"] = large.peakMb;
    state.counters["goal_mb"] = 600;
}
BENCHMARK(BM_TreeLayoutRefreshAt100k)->Apply(bench::Iterations<1>)->Unit(benchmark::kSecond);

}  // namespace
