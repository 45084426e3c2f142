// The store at 100,000 machines: one membership change of a GEM database of
// 1,000, 10,000 and 100,000 members (CPU time, the fsync left out, and wall
// time beside it), opening and enumerating 100,000 machines in a process of its
// own (time and peak memory, the logon's password hash not counted),
// start-up to the logon window, and start-up to the first window (a first start
// on a new store, and a later one).
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Bench.h"
#include "StoreFixture.h"
#include "frame/Main.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "ui/UI.h"

using namespace vrdeng50;

namespace {

const int kMachines = bench::Size(100000);
constexpr int kSources = 3;
const int kMemberCounts[] = {bench::Size(1000), bench::Size(10000), bench::Size(100000)};

// A copy of the 100,000-machine store with the databases GEM1000, GEM10000 and
// GEM100000 (made through the API) holding that many event sources (their rows
// written with SQLite alone, in the order of the sources).
std::string StoreWithDatabases(const std::string& folder) {
    std::string path = bench::CopyOfStore(kMachines, kSources, folder);
    {
        auto app = bench::LogOn(path);
        for (int n : kMemberCounts) app->Databases()->Add("GEM" + std::to_string(n), "10", "");
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    for (int n : kMemberCounts) {
        std::string sql =
            "INSERT INTO database_source(database_id, source_id, seq) "
            "SELECT d.id, s.id, row_number() OVER (ORDER BY s.id) FROM gem_database d, "
            "(SELECT id FROM event_source ORDER BY id LIMIT " +
            std::to_string(n) + ") s WHERE d.name = 'GEM" + std::to_string(n) + "'";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return path;
}

// An event source joining each database and leaving it again, in turn: the CPU
// time of one change at 100,000 members against the same at 1,000.
void BM_MembershipChange(benchmark::State& state) {
    bench::TempFolder dir;
    auto app = bench::LogOn(StoreWithDatabases(dir.path()));
    auto databases = app->Databases();
    // A source in none of the databases.
    auto machine = app->AgentsRoot()->Agents()->Item(kMachines);
    auto source = machine->LogPlatformInstances()->Item(kSources);
    double cpu[3] = {}, wall[3] = {};
    int n = 0;
    for (auto _ : state) {
        ++n;
        double iteration = 0;
        for (int k = 0; k < 3; ++k) {
            auto members = databases->Item("GEM" + std::to_string(kMemberCounts[k]))->LogPlatformInstances();
            bench::Stopwatch w;
            double c0 = bench::ThreadSeconds();
            members->Add(source);
            members->Remove(source);
            double c = bench::ThreadSeconds() - c0;
            cpu[k] += c / 2;
            wall[k] += w.Seconds() / 2;
            if (k == 2) iteration = c / 2;
        }
        state.SetIterationTime(iteration);
    }
    for (int k = 0; k < 3; ++k) {
        std::string at = std::to_string(kMemberCounts[k]);
        state.counters["us_cpu_at_" + at] = cpu[k] / n * 1e6;
        state.counters["us_wall_at_" + at] = wall[k] / n * 1e6;
    }
    state.counters["ratio"] = cpu[2] / cpu[0];
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_MembershipChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(bench::Iterations<20>);

// Every machine and event source with its event sources, by name.
size_t Enumerate(clsApplication& app) {
    size_t names = 0;
    for (auto& m : app.AgentsRoot()->Agents()->Items()) {
        names += m->Name().size();
        for (auto& s : m->LogPlatformInstances()->Items()) names += s->ActivePlatformName().size();
    }
    return names;
}

// In a process of its own (args: path, "seconds", "MB" or "open"): the store
// opened and every machine enumerated with its event sources, the logon's time
// left out (with "open": the seconds of the open alone).
double OpenAndEnumerate(const std::vector<std::string>& args) {
    bench::Stopwatch w;
    auto app = clsApplication::Create(EngineOptions{args.at(0)});
    app->Settings();  // opens the store
    double t = w.Seconds();
    if (args.at(1) == "open") return t;
    app->Logon("qorroot", bench::kRootPassword);
    w.Restart();
    benchmark::DoNotOptimize(Enumerate(*app));
    t += w.Seconds();
    return args.at(1) == "seconds" ? t : bench::PeakMegabytes();
}

// The baseline, in a process of its own: every machine and event source row read
// with SQLite alone, each column's value taken.
double ReadRows(const std::vector<std::string>& args) {
    bench::Stopwatch w;
    sqlite3* db = nullptr;
    sqlite3_open_v2(args.at(0).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t bytes = 0;
    for (const char* sql : {"SELECT * FROM machine", "SELECT * FROM event_source"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                bytes += static_cast<size_t>(sqlite3_column_bytes(st, i));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return args.at(1) == "seconds" ? w.Seconds() : bench::PeakMegabytes();
}

const bool kTasks = [] {
    bench::RegisterChildTask("open-enumerate", OpenAndEnumerate);
    bench::RegisterChildTask("read-rows", ReadRows);
    return true;
}();

// Open and enumerate 100,000 machines with 3 event sources each, in a fresh
// process: seconds against SQLite reading the same rows (goal: 1 s).
void BM_OpenAndEnumerateInAChild(benchmark::State& state) {
    std::string path = bench::StoreOf(kMachines, kSources);
    double engine = 0, rows = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        double t = bench::RunInChild("open-enumerate", {path, "seconds"});
        engine += t;
        rows += bench::RunInChild("read-rows", {path, "seconds"});
        state.SetIterationTime(t);
    }
    state.counters["s"] = engine / n;
    state.counters["goal"] = 1;  // seconds
    state.counters["s_open"] = bench::RunInChild("open-enumerate", {path, "open"});
    state.counters["s_read_rows"] = rows / n;
    state.counters["over_read_rows"] = engine / rows;
}
BENCHMARK(BM_OpenAndEnumerateInAChild)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<3>);

// The peak memory of that process, against a process that reads the same rows
// with SQLite alone (goal: 150 MB).
void BM_OpenAndEnumeratePeakMemory(benchmark::State& state) {
    std::string path = bench::StoreOf(kMachines, kSources);
    double engine = 0, rows = 0;
    for (auto _ : state) {
        engine = bench::RunInChild("open-enumerate", {path, "MB"});
        rows = bench::RunInChild("read-rows", {path, "MB"});
    }
    state.counters["mb"] = engine;
    state.counters["goal"] = 150;  // MB
    state.counters["mb_read_rows"] = rows;
}
BENCHMARK(BM_OpenAndEnumeratePeakMemory)->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<1>);

// The steady clock in seconds: the same in every process.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first window shown, on the steady clock.
struct FirstWindow final : ui::Observer {
    double at = -1;
    FirstWindow() { ui::AddObserver(this); }
    ~FirstWindow() override { ui::RemoveObserver(this); }
    void FormShown(ui::Form&, bool) override {
        if (at < 0) at = SteadySeconds();
    }
};

// In a process of its own (args: path, "logon" or "window"): the console
// started on the store as it ships (a new one when there is none), up to its
// first window a person acts on (the logon window: seconds from the start of
// this task), or up to the first window shown at all (the moment on the steady clock).
double StartUp(const std::vector<std::string>& args) {
    bench::Stopwatch w;
    FirstWindow first;
    unsetenv("VORLANE_DEMO_MACHINES");
    bench::TempFolder home;
    std::filesystem::current_path(home.path());
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(v, home.path().c_str(), 1);
    os::SetDefaultStore(std::make_shared<os::KeyStore>());
    double shown = -1;
    ui::headless().ScriptModal("frmLogon", [&](ui::Form& f) {
        if (shown < 0) shown = w.Seconds();
        f.Unload();
    });
    frame::StartOptions options;
    options.storePath = args.at(0);
    frame::PrepareProgram(options, home.path());
    frame::Main();
    for (int turn = 0; turn < 100 && shown < 0; ++turn) frame::RunHeadless(100, 10);
    if (shown < 0) throw std::runtime_error("the logon window was not shown");
    return args.at(1) == "window" ? first.at : shown;
}

// Seconds from the start of a process of the console on the store to its first window.
double ToTheFirstWindow(const std::string& path) {
    const double start = SteadySeconds();
    return bench::RunInChild("start-up", {path, "window"}) - start;
}

const bool kStartUpTask = [] {
    bench::RegisterChildTask("start-up", StartUp);
    return true;
}();

// Start-up to the logon window on the store of 100,000 machines, against the
// same on one of 1,000 (goal: 1 s at 100,000).
void BM_StartUpToTheFirstWindow(benchmark::State& state) {
    std::string large = bench::StoreOf(kMachines, kSources),
                small = bench::StoreOf(bench::Size(1000), kSources);
    double atLarge = 0, atSmall = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        double t = bench::RunInChild("start-up", {large, "logon"});
        atLarge += t;
        atSmall += bench::RunInChild("start-up", {small, "logon"});
        state.SetIterationTime(t);
    }
    state.counters["s"] = atLarge / n;
    state.counters["goal"] = 1;  // seconds at 100,000
    state.counters["s_at_1000"] = atSmall / n;
    state.counters["over_1000"] = atLarge / atSmall;
}
BENCHMARK(BM_StartUpToTheFirstWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<3>);

// A first start on a new store (the sample site the console makes, the root
// account's password hashed) up to its first window, and a later start on
// that store up to the splash, each from the start of its process (goal: 150 ms).
void BM_FirstStartToItsFirstWindow(benchmark::State& state) {
    double first = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        bench::TempFolder folder;
        const double t = ToTheFirstWindow(folder.path() + "/server.db");
        first += t;
        state.SetIterationTime(t);
    }
    state.counters["s"] = first / n;
    state.counters["goal"] = 0.15;  // seconds
}
BENCHMARK(BM_FirstStartToItsFirstWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<3>);

void BM_StartUpToTheSplash(benchmark::State& state) {
    bench::TempFolder folder;
    const std::string path = folder.path() + "/server.db";
    ToTheFirstWindow(path);  // made here
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const double t = ToTheFirstWindow(path);
        total += t;
        state.SetIterationTime(t);
    }
    state.counters["s"] = total / n;
    state.counters["goal"] = 0.15;  // seconds
}
BENCHMARK(BM_StartUpToTheSplash)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<3>);

}  // namespace
