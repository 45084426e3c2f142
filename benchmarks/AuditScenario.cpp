/*
 * Measures what the audit window's automatic update costs beside a full refresh, with each layout
 * and size in a fresh process. A benchmark asks LayoutAt, which caches its answers; on a miss
 * MeasureLayout makes the scenario store, starts the layout's child task and reads back the file
 * MeasureInThisProcess wrote. The child finds its task by name, so it has to be registered there
 * too before the lookup. Rounds of TenChanges build on each other and must run from 1 upwards
 * without gaps.
 */
#include "AuditScenario.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "Bench.h"
#include "StoreFixture.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "ui/UI.h"

namespace bench {

namespace {

class LayoutBenchFrame : public ui::MDIFormClass<LayoutBenchFrame> {
  public:
    LayoutBenchFrame() : MDIFormClass("LayoutBenchFrame") {}
};

// The arguments are the scenario store, the figures file and the mode. The figures leave through
// the file because a child task answers a single number; the 0 returned carries nothing. In memory
// mode build, first and steady stay 0.
double MeasureInThisProcess(const Layout& layout, const std::vector<std::string>& args) {
    const std::string& store = args.at(0);
    const bool memory = args.at(2) == "memory";
    TempFolder folder;
    // Relative paths resolve in the temporary folder from here on. Both file arguments are used
    // after this line, so they have to be absolute.
    std::filesystem::current_path(folder.path());
    const std::string path = folder.path() + "/store.db";
    std::filesystem::copy_file(store, path);
    auto other = memory ? nullptr : LogOn(path);
    os::SetDefaultStore(std::make_shared<os::KeyStore>());
    auto app = LogOn(path);
    app->Settings()->ClassicMode(layout.classic);
    PublicsVrdgui::Application = app;
    ui::SetMDIFrameFactory([] { return static_cast<ui::MDIForm*>(&LayoutBenchFrame::instance()); });
    auto& w = frmMDIAuditSystem::instance();
    layout.show(w);
    w.ToggleTimer(1, false);

    constexpr int kRounds = 5, kRefreshes = 2;
    LayoutFigures f;
    Stopwatch watch;
    if (!memory) {
        if (layout.build) {
            watch.Restart();
            layout.build(w);
            f.build = watch.Seconds();
        }
        // The changes are made before the watch restarts, so the second console's writes stay out
        // of the figure.
        TenChanges(*other, 1);
        watch.Restart();
        w.AutomaticUpdate();
        f.first = watch.Seconds();
        // Rounds 2 to 6 are summed and divided by kRounds; round 1 stays apart as the first
        // update.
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
    f.peakMb = PeakMegabytes();
    // MeasureLayout reads the five numbers back in this order. The stream is a temporary, so the
    // file is closed by the end of the statement.
    std::ofstream(args.at(1)) << f.build << ' ' << f.first << ' ' << f.steady << ' ' << f.refresh << ' '
                              << f.peakMb << '\n';
    return 0;
}
}  // namespace

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The store fixture's machine names.
std::string MachineName(int m) {
    char n[16];
    std::snprintf(n, sizeof n, "M%06d", m);
    return n;
}

// The store of a size with what the changes need: a group "Moved", GEM1 and
// its members, a machine "X0" the first round removes. Made once per size;
// GEM1's members (every third machine's first source, and M000015's) are
// written with SQLite alone, in the order of the machines.
std::string ScenarioStore(int machines) {
    static bench::TempFolder folder;
    static std::map<int, std::string> made;
    if (auto it = made.find(machines); it != made.end()) return it->second;
    const std::string path = bench::CopyOfStore(machines, 3, folder.path());
    {
        // The block lets go of this application before SQLite opens the file on its own.
        auto app = bench::LogOn(path);
        app->AgentsRoot()->AgentGroups()->Add("Moved");
        app->Databases()->Add("GEM1", "10", "");
        app->AgentsRoot()->Agents()->Add("X0", "10.250.0.1", 5400, 1, app->OSTypes()->Items().at(0), "");
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The remainder picks machines 1, 4, 7 and so on. Machine 15 leaves 0 and is named separately
    // because round 1 takes it out of GEM1; machine 14 leaves 2, so it starts outside and can join
    // in that round. The GLOB keeps X0 out.
    const char* sql =
        "INSERT INTO database_source(database_id, source_id, seq) "
        "SELECT d.id, s.id, row_number() OVER (ORDER BY m.name) FROM gem_database d, machine m "
        "JOIN event_source s ON s.machine_id = m.id "
        "AND s.seq = (SELECT min(seq) FROM event_source WHERE machine_id = m.id) "
        "WHERE d.name = 'GEM1' AND m.name GLOB 'M[0-9]*' "
        "AND (CAST(substr(m.name, 2) AS INTEGER) % 3 = 1 OR m.name = 'M000015')";
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message belongs to the connection, so it is copied before the close.
    const std::string error = ok ? std::string() : sqlite3_errmsg(db);
    sqlite3_close(db);
    if (!ok) throw std::runtime_error(error);
    return made[machines] = path;
}

// The second console's ten changes of round i (what round i - 1 left is taken
// back): a machine added, removed and moved, an event source added and
// removed, a rename, a collect schedule, a source joining and leaving GEM1, a
// database added and the last one removed.
void TenChanges(vrdeng50::clsApplication& other, int i) {
    using namespace vrdeng50;
    // Odd and even rounds undo each other: round 1 moves M000005 to Moved and renames M000009 to
    // R000009, round 2 reverses both. A skipped or repeated round would ask for a name that is not
    // there. The fixed names need at least 15 machines.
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
    // The value runs from 5 to 54 and differs between neighbouring rounds: round 1 sets 6, round 2
    // sets 7.
    scheduled->CollectSchedule()->SetFrequently(5 + i % 50);
    scheduled->SaveCollectSchedule();
    auto gem1 = other.Databases()->Item("GEM1");
    auto joining = other.GetAgentByName(i % 2 ? "M000014" : "M000015")->LogPlatformInstances()->Item(1);
    auto leaving = other.GetAgentByName(i % 2 ? "M000015" : "M000014")->LogPlatformInstances()->Item(1);
    gem1->LogPlatformInstances()->Add(joining);
    gem1->LogPlatformInstances()->Remove(leaving);
    other.Databases()->Add(Numbered("BD", i), "10", "");
    // There is no BD0, so round 1 only adds.
    if (i > 1) other.Databases()->Remove(Numbered("BD", i - 1));
}

void RegisterLayoutTask(const Layout& layout) {
    RegisterChildTask(layout.task, [layout](const std::vector<std::string>& args) {
        return MeasureInThisProcess(layout, args);
    });
}

// The store is made in this process, which keeps that work out of the child's peak. A child that
// fails makes RunInChild throw before the file is read.
LayoutFigures MeasureLayout(const Layout& layout, int machines, const char* mode) {
    TempFolder folder;
    const std::string results = folder.path() + "/figures.txt";
    RunInChild(layout.task, {ScenarioStore(machines), results, mode});
    LayoutFigures f;
    std::ifstream(results) >> f.build >> f.first >> f.steady >> f.refresh >> f.peakMb;
    return f;
}

// A std::map does not move its elements, so the returned reference stays valid while later sizes
// are added.
const LayoutFigures& LayoutAt(const Layout& layout, int machines) {
    static std::map<std::pair<std::string, int>, LayoutFigures> measured;
    const auto key = std::make_pair(std::string(layout.task), machines);
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    // C++17 evaluates the right side first, so a failed child leaves no zero entry behind for the
    // next caller.
    return measured[key] = MeasureLayout(layout, machines, "updates");
}

void RegisterUpdateBenchmarks(const Layout& layout, const std::string& prefix) {
    // The first request for a size runs the child inside the timed loop, so the counters carry the
    // result, not the benchmark's own time. A steady update of 0.002 s against a refresh of 1 s
    // gives ratio 0.002 and 200 us per change.
    benchmark::RegisterBenchmark(("BM_" + prefix + "UpdateOfTenChanges").c_str(),
                                 [layout](benchmark::State& state) {
                                     LayoutFigures f;
                                     for (auto _ : state)
                                         f = LayoutAt(layout, static_cast<int>(state.range(0)));
                                     state.counters["ratio"] = f.steady / f.refresh;
                                     state.counters["goal"] = 0.01;
                                     state.counters["us_per_change"] = f.steady / 10 * 1e6;
                                     state.counters["refresh_s"] = f.refresh;
                                 })
        ->Apply(bench::Sizes<1000, 10000, 100000>)
        ->Apply(bench::Iterations<1>)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("BM_" + prefix + "UpdatePerChangeFlat").c_str(),
                                 [layout](benchmark::State& state) {
                                     LayoutFigures small, large;
                                     for (auto _ : state) {
                                         // Sizes already measured come from LayoutAt's cache;
                                         // under a filter that skips the other benchmarks, both
                                         // children start here.
                                         small = LayoutAt(layout, Size(1000));
                                         large = LayoutAt(layout, Size(100000));
                                     }
                                     state.counters["ratio"] = large.steady / small.steady;
                                     state.counters["goal"] = 2;
                                     state.counters["us_per_change_1k"] = small.steady / 10 * 1e6;
                                     state.counters["us_per_change_100k"] = large.steady / 10 * 1e6;
                                 })
        ->Apply(bench::Iterations<1>)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("BM_" + prefix + "FirstUpdate").c_str(),
                                 [layout](benchmark::State& state) {
                                     LayoutFigures f;
                                     for (auto _ : state)
                                         f = LayoutAt(layout, static_cast<int>(state.range(0)));
                                     state.counters["ratio"] = f.first / f.steady;
                                     state.counters["goal"] = 5;
                                     state.counters["first_ms"] = f.first * 1e3;
                                     state.counters["steady_ms"] = f.steady * 1e3;
                                 })
        ->Apply(bench::Sizes<10000, 100000>)
        ->Apply(bench::Iterations<1>)
        ->Unit(benchmark::kSecond);
}

}  // namespace bench
