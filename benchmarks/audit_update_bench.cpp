// The System Audit window's automatic update: one change list of ten changes
// made by a second console (a machine added, removed and moved, an event
// source added and removed, a rename, a collect schedule, a source joining and
// leaving a database, a database added) applied by AutomaticUpdate, against a
// full refresh of the same window (ViewRefresh 3), at 1,000 and 10,000
// machines. Each size runs in a process of its own (the window is one per
// process). Goal: ratio 1 % or less, the time per change flat between sizes.
// The same in the tree layout, whose update backs up and restores both trees
// (the cost of an update there grows with the trees).
#include <cstdio>
#include <filesystem>

#include "Bench.h"
#include "StoreFixture.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "ui/UI.h"

namespace {

class UpdateBenchFrame : public ui::MDIFormClass<UpdateBenchFrame> {
  public:
    UpdateBenchFrame() : MDIFormClass("UpdateBenchFrame") {}
};

std::string Name(const char* prefix, int n) { return prefix + std::to_string(n); }

// The store fixture's machine names.
std::string MachineName(int m) {
    char n[16];
    std::snprintf(n, sizeof n, "M%06d", m);
    return n;
}

// The second console's ten changes of round i (what round i - 1 left is taken back).
void TenChanges(vrdeng50::clsApplication& other, int i) {
    using namespace vrdeng50;
    auto root = other.AgentsRoot();
    auto os = other.OSTypes()->Items().at(0);
    auto type = os->PlatformTypes()->Items().at(0);
    root->Agents()->Add(Name("X", i), "10.250.0.1", 5400, 1, os, "");
    root->Agents()->Remove(other.GetAgentByName(Name("X", i - 1)));
    auto moved = other.GetAgentByName("M000005");
    moved->MoveToGroup(i % 2 ? other.AgentsRoot() : other.GetAgentGroupByName("Moved"));
    auto host = other.GetAgentByName("M000007");
    host->LogPlatformInstances()->Add(type, Name("S", i), host->Name(), false, os->ID());
    for (auto& s : host->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == Name("S", i - 1)) host->LogPlatformInstances()->Remove(s);
    other.GetAgentByName(i % 2 ? "R000009" : "M000009")->Rename(i % 2 ? "M000009" : "R000009");
    auto scheduled = other.GetAgentByName("M000011")->LogPlatformInstances()->Item(1);
    if (!scheduled->CollectSchedule()) scheduled->LoadCollectSchedule();
    scheduled->CollectSchedule()->SetFrequently(5 + i % 50);
    scheduled->SaveCollectSchedule();
    auto gem1 = other.Databases()->Item("GEM1");
    auto joining = other.GetAgentByName(i % 2 ? "M000015" : "M000014")->LogPlatformInstances()->Item(1);
    auto leaving = other.GetAgentByName(i % 2 ? "M000014" : "M000015")->LogPlatformInstances()->Item(1);
    gem1->LogPlatformInstances()->Add(joining);
    gem1->LogPlatformInstances()->Remove(leaving);
    other.Databases()->Add(Name("BD", i), "10", "");
    if (i > 0) other.Databases()->Remove(Name("BD", i - 1));
}

// Runs in its own process: answers the update's time over the refresh's
// ("ratio") or the update's time per change in microseconds ("perchange").
double MeasureUpdate(const std::vector<std::string>& args) {
    const int machines = std::stoi(args.at(0));
    const bool ratio = args.at(1) == "ratio";
    const bool trees = args.at(2) == "trees";
    bench::TempFolder folder;
    std::filesystem::current_path(folder.path());
    const std::string path = bench::CopyOfStore(machines, 2, folder.path());
    auto other = bench::LogOn(path);
    other->AgentsRoot()->AgentGroups()->Add("Moved");
    auto gem1 = other->Databases()->Add("GEM1", "10", "");
    for (int m = 1; m <= machines; m += 3)
        gem1->LogPlatformInstances()->Add(
            other->GetAgentByName(MachineName(m))->LogPlatformInstances()->Item(1));
    gem1->LogPlatformInstances()->Add(other->GetAgentByName("M000015")->LogPlatformInstances()->Item(1));
    other->AgentsRoot()->Agents()->Add("X-1", "10.250.0.1", 5400, 1, other->OSTypes()->Items().at(0), "");
    other->AgentsRoot()->Agents()->Add("X0", "10.250.0.2", 5400, 1, other->OSTypes()->Items().at(0), "");
    other->AgentsRoot()->Agents()->Remove(other->GetAgentByName("X0"));

    os::SetDefaultStore(std::make_shared<os::KeyStore>());
    auto app = bench::LogOn(path);
    app->Settings()->ClassicMode(trees);
    PublicsVrdgui::Application = app;
    ui::SetMDIFrameFactory([] { return static_cast<ui::MDIForm*>(&UpdateBenchFrame::instance()); });
    auto& w = frmMDIAuditSystem::instance();
    w.SetSortOrder(0);
    w.SetView(0);
    w.ToggleTimer(1, false);

    constexpr int kRefreshes = 3, kRounds = 5;
    // One update first, not measured: the grid indexes the columns it searches
    // at their first search and keeps them from then on, refreshes included.
    TenChanges(*other, 0);
    w.AutomaticUpdate();
    bench::Stopwatch watch;
    for (int r = 0; r < kRefreshes; ++r) w.ViewRefresh(3);
    w.ToggleTimer(1, false);
    const double refresh = watch.Seconds() / kRefreshes;
    double update = 0;
    for (int i = 1; i <= kRounds; ++i) {
        TenChanges(*other, i);
        watch.Restart();
        w.AutomaticUpdate();
        update += watch.Seconds();
    }
    update /= kRounds;
    return ratio ? update / refresh : update / 10 * 1e6;
}

const bool registered = [] {
    bench::RegisterChildTask("autoupdate", MeasureUpdate);
    return true;
}();

void RunUpdate(benchmark::State& state, const char* layout) {
    const std::string machines = std::to_string(state.range(0));
    double ratio = 0, perChange = 0;
    for (auto _ : state) {
        ratio = bench::RunInChild("autoupdate", {machines, "ratio", layout});
        perChange = bench::RunInChild("autoupdate", {machines, "perchange", layout});
    }
    state.counters["ratio"] = ratio;
    state.counters["us_per_change"] = perChange;
}

void BM_AutomaticUpdateOfTenChanges(benchmark::State& state) { RunUpdate(state, "grids"); }
BENCHMARK(BM_AutomaticUpdateOfTenChanges)
    ->Apply(bench::Sizes<1000, 10000>)
    ->Apply(bench::Iterations<1>)
    ->Unit(benchmark::kSecond);

void BM_AutomaticUpdateOfTenChangesInTheTrees(benchmark::State& state) { RunUpdate(state, "trees"); }
BENCHMARK(BM_AutomaticUpdateOfTenChangesInTheTrees)
    ->Apply(bench::Sizes<1000, 10000>)
    ->Apply(bench::Iterations<1>)
    ->Unit(benchmark::kSecond);

}  // namespace
