// The System Audit window in the tree layout at 1,000, 10,000 and 100,000
// machines (two event sources each, every third machine's first source in the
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
//
// GEM1's members are added through the engine one by one, which costs the
// store O(members) each today: beyond 10,000 machines GEM1 keeps the members
// it has at 10,000, so that the store is made in minutes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "AuditScenario.h"
#include "Bench.h"
#include "StoreFixture.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "ui/UI.h"

namespace {

class TreeBenchFrame : public ui::MDIFormClass<TreeBenchFrame> {
  public:
    TreeBenchFrame() : MDIFormClass("TreeBenchFrame") {}
};

using bench::ScenarioStore;
using bench::TenChanges;

// What one process measures at one size, in seconds and megabytes.
struct Figures {
    double first = 0, steady = 0, refresh = 0, peakMb = 0;
};

// Runs in its own process on a copy of the scenario store; writes the figures
// to the file named by the second argument. With "memory" as the third the
// window only loads and refreshes, with no second console beside it, and the
// figure is the process's peak.
double MeasureTreeLayout(const std::vector<std::string>& args) {
    const std::string& store = args.at(0);
    const bool memory = args.at(2) == "memory";
    bench::TempFolder folder;
    std::filesystem::current_path(folder.path());
    const std::string path = folder.path() + "/store.db";
    std::filesystem::copy_file(store, path);
    auto other = memory ? nullptr : bench::LogOn(path);
    os::SetDefaultStore(std::make_shared<os::KeyStore>());
    auto app = bench::LogOn(path);
    app->Settings()->ClassicMode(true);
    PublicsVrdgui::Application = app;
    ui::SetMDIFrameFactory([] { return static_cast<ui::MDIForm*>(&TreeBenchFrame::instance()); });
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    w.ToggleTimer(1, false);

    constexpr int kRounds = 5, kRefreshes = 2;
    Figures f;
    bench::Stopwatch watch;
    if (!memory) {
        TenChanges(*other, 1);
        watch.Restart();
        w.AutomaticUpdate();
        f.first = watch.Seconds();
        for (int i = 2; i < 2 + kRounds; ++i) {
            TenChanges(*other, i);
            watch.Restart();
            w.AutomaticUpdate();
            f.steady += watch.Seconds();
        }
        f.steady /= kRounds;
    }
    watch.Restart();
    for (int r = 0; r < kRefreshes; ++r) w.ViewRefresh(3);
    w.ToggleTimer(1, false);
    f.refresh = watch.Seconds() / kRefreshes;
    f.peakMb = bench::PeakMegabytes();
    std::ofstream(args.at(1)) << f.first << ' ' << f.steady << ' ' << f.refresh << ' ' << f.peakMb << '\n';
    return 0;
}

const bool registered = [] {
    bench::RegisterChildTask("treelayout", MeasureTreeLayout);
    return true;
}();

Figures Measure(int machines, const char* mode) {
    bench::TempFolder folder;
    const std::string results = folder.path() + "/figures.txt";
    bench::RunInChild("treelayout", {ScenarioStore(machines), results, mode});
    Figures f;
    std::ifstream(results) >> f.first >> f.steady >> f.refresh >> f.peakMb;
    return f;
}

// The figures of a size, measured once per run.
const Figures& At(int machines) {
    static std::map<int, Figures> measured;
    if (auto it = measured.find(machines); it != measured.end()) return it->second;
    return measured[machines] = Measure(machines, "updates");
}

void BM_TreeLayoutUpdateOfTenChanges(benchmark::State& state) {
    const int machines = static_cast<int>(state.range(0));
    Figures f;
    for (auto _ : state) f = At(machines);
    state.counters["ratio"] = f.steady / f.refresh;
    state.counters["goal"] = 0.01;
    state.counters["us_per_change"] = f.steady / 10 * 1e6;
    state.counters["refresh_s"] = f.refresh;
}
BENCHMARK(BM_TreeLayoutUpdateOfTenChanges)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_TreeLayoutUpdatePerChangeFlat(benchmark::State& state) {
    Figures small, large;
    for (auto _ : state) {
        small = At(1000);
        large = At(100000);
    }
    state.counters["ratio"] = large.steady / small.steady;
    state.counters["goal"] = 2;
    state.counters["us_per_change_1k"] = small.steady / 10 * 1e6;
    state.counters["us_per_change_100k"] = large.steady / 10 * 1e6;
}
BENCHMARK(BM_TreeLayoutUpdatePerChangeFlat)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TreeLayoutFirstUpdate(benchmark::State& state) {
    Figures f;
    for (auto _ : state) f = At(static_cast<int>(state.range(0)));
    state.counters["ratio"] = f.first / f.steady;
    state.counters["goal"] = 5;
    state.counters["first_ms"] = f.first * 1e3;
    state.counters["steady_ms"] = f.steady * 1e3;
}
BENCHMARK(BM_TreeLayoutFirstUpdate)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TreeLayoutRefreshAt100k(benchmark::State& state) {
    Figures small, large;
    for (auto _ : state) {
        small = Measure(1000, "memory");
        large = Measure(100000, "memory");
    }
    state.counters["ratio"] = (large.refresh / 100000) / (small.refresh / 1000);
    state.counters["seconds"] = large.refresh;
    state.counters["goal"] = 10;
    state.counters["peak_mb"] = large.peakMb;
    state.counters["goal_mb"] = 600;
}
BENCHMARK(BM_TreeLayoutRefreshAt100k)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
