// A policy being edited: new rules before any Save cost the CPU they take, not
// a wait for the disk per rule.
#include <string>

#include "Bench.h"
#include "StoreFixture.h"

using namespace vrdeng50;

namespace {

const int kRules = bench::Size(1000);

// 1,000 rules added to the open rule set of a new work policy, then dropped unsaved
// (its Load): wall time over this thread's CPU time. A flush per new object
// makes the wall time many times the CPU time.
void BM_NewRulesInAnOpenPolicy(benchmark::State& state) {
    bench::TempFolder dir;
    auto app = bench::LogOn(bench::CopyOfStore(bench::Size(1000), 3, dir.path()));
    auto rules = app->PolicySection(pstWork)->Add("Bench")->EventRuleSet();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        rules->Load();
        bench::Stopwatch w;
        double c0 = bench::ThreadSeconds();
        for (int i = 0; i < kRules; ++i) rules->PolicyRules()->Add()->ID("N" + std::to_string(i));
        rules->Load();
        cpu += bench::ThreadSeconds() - c0;
        wall += w.Seconds();
        state.SetIterationTime(w.Seconds());
    }
    state.counters["s_wall"] = wall / static_cast<double>(state.iterations());
    state.counters["s_cpu"] = cpu / static_cast<double>(state.iterations());
    state.counters["ratio"] = wall / cpu;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_NewRulesInAnOpenPolicy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<3>);

}  // namespace
