// The System Audit window in the grid layout (the Machine View) at 1,000,
// 10,000 and 100,000 machines (two event sources each, every third machine's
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
//
// GEM1's members are added through the engine one by one: beyond 10,000
// machines GEM1 keeps the members it has at 10,000, so that the store is made
// in minutes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "Bench.h"
#include "StoreFixture.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "ui/UI.h"

namespace {

class GridLayoutBenchFrame : public ui::MDIFormClass<GridLayoutBenchFrame> {
  public:
    GridLayoutBenchFrame() : MDIFormClass("GridLayoutBenchFrame") {}
};

constexpr int kMembersUpTo = 10000;

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The store fixture's machine names.
std::string MachineName(int m) {
    char n[16];
    std::snprintf(n, sizeof n, "M%06d", m);
    return n;
}

// The store of a size with what the changes need: a group "Moved", GEM1 and
// its members, a machine "X0" the first round removes. Made once per size.
std::string ScenarioStore(int machines) {
    static bench::TempFolder folder;
    static std::map<int, std::string> made;
    if (auto it = made.find(machines); it != made.end()) return it->second;
    const std::string path = bench::CopyOfStore(machines, 2, folder.path());
    auto app = bench::LogOn(path);
    app->AgentsRoot()->AgentGroups()->Add("Moved");
    auto gem1 = app->Databases()->Add("GEM1", "10", "");
    for (int m = 1; m <= std::min(machines, kMembersUpTo); m += 3)
        gem1->LogPlatformInstances()->Add(
            app->GetAgentByName(MachineName(m))->LogPlatformInstances()->Item(1));
    gem1->LogPlatformInstances()->Add(app->GetAgentByName("M000015")->LogPlatformInstances()->Item(1));
    app->AgentsRoot()->Agents()->Add("X0", "10.250.0.1", 5400, 1, app->OSTypes()->Items().at(0), "");
    return made[machines] = path;
}

// The second console's ten changes of round i (what round i - 1 left is taken
// back): a machine added, removed and moved, an event source added and
// removed, a rename, a collect schedule, a source joining and leaving GEM1, a
// database added and the last one removed.
void TenChanges(vrdeng50::clsApplication& other, int i) {
    using namespace vrdeng50;
    auto root = other.AgentsRoot();
    auto os = other.OSTypes()->Items().at(0);
    auto type = os->PlatformTypes()->Items().at(0);
    root->Agents()->Add(Numbered("X", i), "10.250.0.1", 5400, 1, os, "");
    root->Agents()->Remove(other.GetAgentByName(Numbered("X", i - 1)));
    other.GetAgentByName("M000005")->MoveToGroup(i % 2 ? other.GetAgentGroupByName("Moved")
                                                       : other.AgentsRoot());
    auto host = other.GetAgentByName("M000007");
    host->LogPlatformInstances()->Add(type, Numbered("S", i), host->Name(), false, os->ID());
    for (auto& s : host->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == Numbered("S", i - 1)) host->LogPlatformInstances()->Remove(s);
    other.GetAgentByName(i % 2 ? "M000009" : "R000009")->Rename(i % 2 ? "R000009" : "M000009");
    auto scheduled = other.GetAgentByName("M000011")->LogPlatformInstances()->Item(1);
    if (!scheduled->CollectSchedule()) scheduled->LoadCollectSchedule();
    scheduled->CollectSchedule()->SetFrequently(5 + i % 50);
    scheduled->SaveCollectSchedule();
    auto gem1 = other.Databases()->Item("GEM1");
    auto joining = other.GetAgentByName(i % 2 ? "M000014" : "M000015")->LogPlatformInstances()->Item(1);
    auto leaving = other.GetAgentByName(i % 2 ? "M000015" : "M000014")->LogPlatformInstances()->Item(1);
    gem1->LogPlatformInstances()->Add(joining);
    gem1->LogPlatformInstances()->Remove(leaving);
    other.Databases()->Add(Numbered("BD", i), "10", "");
    if (i > 1) other.Databases()->Remove(Numbered("BD", i - 1));
}

// What one process measures at one size, in seconds and megabytes.
struct Figures {
    double build = 0, first = 0, steady = 0, refresh = 0, peakMb = 0;
};

// Runs in its own process on a copy of the scenario store; writes the figures
// to the file named by the second argument. With "memory" as the third the
// window only loads and refreshes, with no second console beside it, and the
// figure is the process's peak.
double MeasureGridLayout(const std::vector<std::string>& args) {
    const std::string& store = args.at(0);
    const bool memory = args.at(2) == "memory";
    bench::TempFolder folder;
    std::filesystem::current_path(folder.path());
    const std::string path = folder.path() + "/store.db";
    std::filesystem::copy_file(store, path);
    auto other = memory ? nullptr : bench::LogOn(path);
    os::SetDefaultStore(std::make_shared<os::KeyStore>());
    auto app = bench::LogOn(path);
    app->Settings()->ClassicMode(false);
    PublicsVrdgui::Application = app;
    ui::SetMDIFrameFactory([] { return static_cast<ui::MDIForm*>(&GridLayoutBenchFrame::instance()); });
    auto& w = frmMDIAuditSystem::instance();
    w.SetSortOrder(0);
    w.SetView(frmMDIAuditSystem::kMachineView);
    w.ToggleTimer(1, false);

    constexpr int kRounds = 5, kRefreshes = 2;
    Figures f;
    bench::Stopwatch watch;
    if (!memory) {
        watch.Restart();
        w.FillMachineView();
        f.build = watch.Seconds();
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
    std::ofstream(args.at(1)) << f.build << ' ' << f.first << ' ' << f.steady << ' ' << f.refresh << ' '
                              << f.peakMb << '\n';
    return 0;
}

const bool registered = [] {
    bench::RegisterChildTask("gridlayout", MeasureGridLayout);
    return true;
}();

Figures Measure(int machines, const char* mode) {
    bench::TempFolder folder;
    const std::string results = folder.path() + "/figures.txt";
    bench::RunInChild("gridlayout", {ScenarioStore(machines), results, mode});
    Figures f;
    std::ifstream(results) >> f.build >> f.first >> f.steady >> f.refresh >> f.peakMb;
    return f;
}

// The figures of a size, measured once per run.
const Figures& At(int machines) {
    static std::map<int, Figures> measured;
    if (auto it = measured.find(machines); it != measured.end()) return it->second;
    return measured[machines] = Measure(machines, "updates");
}

void BM_GridLayoutUpdateOfTenChanges(benchmark::State& state) {
    const int machines = static_cast<int>(state.range(0));
    Figures f;
    for (auto _ : state) f = At(machines);
    state.counters["ratio"] = f.steady / f.refresh;
    state.counters["goal"] = 0.01;
    state.counters["us_per_change"] = f.steady / 10 * 1e6;
    state.counters["refresh_s"] = f.refresh;
}
BENCHMARK(BM_GridLayoutUpdateOfTenChanges)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_GridLayoutUpdatePerChangeFlat(benchmark::State& state) {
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
BENCHMARK(BM_GridLayoutUpdatePerChangeFlat)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GridLayoutFirstUpdate(benchmark::State& state) {
    Figures f;
    for (auto _ : state) f = At(static_cast<int>(state.range(0)));
    state.counters["ratio"] = f.first / f.steady;
    state.counters["goal"] = 5;
    state.counters["first_ms"] = f.first * 1e3;
    state.counters["steady_ms"] = f.steady * 1e3;
}
BENCHMARK(BM_GridLayoutFirstUpdate)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GridLayoutAt100k(benchmark::State& state) {
    Figures small, large;
    for (auto _ : state) {
        small = At(1000);
        large = At(100000);
    }
    state.counters["ratio"] = (large.refresh / 100000) / (small.refresh / 1000);
    state.counters["goal"] = 2;
    state.counters["build_ratio"] = (large.build / 100000) / (small.build / 1000);
    state.counters["build_s"] = large.build;
    state.counters["refresh_s"] = large.refresh;
    state.counters["update_ms"] = large.steady * 1e3;
}
BENCHMARK(BM_GridLayoutAt100k)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GridLayoutPeakMemoryAt100k(benchmark::State& state) {
    Figures f;
    for (auto _ : state) f = Measure(100000, "memory");
    state.counters["ratio"] = f.peakMb / 600;
    state.counters["goal"] = 1;
    state.counters["peak_mb"] = f.peakMb;
    state.counters["refresh_s"] = f.refresh;
}
BENCHMARK(BM_GridLayoutPeakMemoryAt100k)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
