// The server store at size: the cost of one change, opening and enumerating,
// indexed access, taking up another console's commits, memory.
#include <sqlite3.h>

#include <string>

#include "Bench.h"
#include "StoreFixture.h"

using namespace vrdeng50;

namespace {

const int kSmall = bench::Size(1000);
const int kMedium = bench::Size(10000);
const int kLarge = bench::Size(100000);
constexpr int kSources = 3;

double AddOne(clsApplication& app, const std::string& name) {
    bench::Stopwatch w;
    app.AgentsRoot()->Agents()->Add(name, "10.250.0.1", 5400, agtActuator, nullptr, "");
    return w.Seconds();
}

// One machine added through the API to a store of 1,000 and to one of 100,000
// machines, in turn: the ratio of the two shows whether a change costs the same at any size.
void BM_AddMachine(benchmark::State& state) {
    bench::TempFolder dir;
    auto small = bench::LogOn(bench::CopyOfStore(kSmall, kSources, dir.path()));
    auto large = bench::LogOn(bench::CopyOfStore(kLarge, kSources, dir.path()));
    double atSmall = 0, atLarge = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        atSmall += AddOne(*small, "ADDED" + std::to_string(n));
        double t = AddOne(*large, "ADDED" + std::to_string(n));
        atLarge += t;
        state.SetIterationTime(t);
    }
    state.counters["ms_at_1000"] = atSmall / n * 1e3;
    state.counters["ms_at_100000"] = atLarge / n * 1e3;
    state.counters["ratio"] = atLarge / atSmall;  // goal: 1.5 or less
}
BENCHMARK(BM_AddMachine)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<100>);

// Every machine and event source read straight from the tables: the baseline of an open.
double ReadRows(const std::string& path) {
    bench::Stopwatch w;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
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
    return w.Seconds();
}

// Every machine of the root group with its event sources, by name.
size_t Enumerate(clsApplication& app) {
    size_t names = 0;
    for (auto& m : app.AgentsRoot()->Agents()->Items()) {
        names += m->Name().size();
        for (auto& s : m->LogPlatformInstances()->Items()) names += s->ActivePlatformName().size();
    }
    return names;
}

// A store of 100,000 machines with 3 event sources each opened and enumerated
// (the logon's password hash not counted), against reading the same rows with SQLite alone.
void BM_OpenAndEnumerate(benchmark::State& state) {
    std::string path = bench::StoreOf(kLarge, kSources);
    double engine = 0, rows = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        auto app = clsApplication::Create(EngineOptions{path});
        bench::Stopwatch w;
        app->Settings();  // opens the store
        double open = w.Seconds();
        app->Logon("qorroot", bench::kRootPassword);
        w.Restart();
        benchmark::DoNotOptimize(Enumerate(*app));
        double t = open + w.Seconds();
        engine += t;
        state.SetIterationTime(t);
        rows += ReadRows(path);
    }
    state.counters["s_open_and_enumerate"] = engine / n;  // goal: 1 s or less
    state.counters["s_read_rows"] = rows / n;
    state.counters["ratio"] = engine / rows;
}
BENCHMARK(BM_OpenAndEnumerate)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<3>);

// Item(i) for every i of 100,000 machines, against the enumeration of Items().
void BM_ItemOverAll(benchmark::State& state) {
    auto app = bench::LogOn(bench::StoreOf(kLarge, kSources));
    auto agents = app->AgentsRoot()->Agents();
    double byItem = 0, byItems = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        bench::Stopwatch w;
        int32_t count = agents->Count();
        size_t names = 0;
        for (int32_t i = 1; i <= count; ++i) names += agents->Item(i)->Name().size();
        double t = w.Seconds();
        byItem += t;
        state.SetIterationTime(t);
        w.Restart();
        for (auto& a : agents->Items()) names += a->Name().size();
        byItems += w.Seconds();
        benchmark::DoNotOptimize(names);
    }
    state.counters["us_per_item"] = byItem / n / kLarge * 1e6;
    state.counters["ratio"] = byItem / byItems;
}
BENCHMARK(BM_ItemOverAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<5>);

// Another connection commits 10 changes (additions and renames); the time the
// first one takes to take them up at its next call.
struct CatchUpPair {
    std::shared_ptr<clsApplication> reader, writer;
    int next = 0;
    double Round() {
        auto agents = writer->AgentsRoot()->Agents();
        for (int k = 0; k < 5; ++k, ++next) {
            agents->Add("NEW" + std::to_string(next), "10.251.0.1", 5400, agtActuator, nullptr, "");
            agents->Item(1 + next % 500)->Rename("REN" + std::to_string(next));
        }
        bench::Stopwatch w;
        reader->AgentsRoot();  // takes up what the writer committed
        double t = w.Seconds();
        if (!reader->GetAgentByName("NEW" + std::to_string(next - 1)))
            throw std::runtime_error("not taken up");
        return t;
    }
};

void BM_CatchUp(benchmark::State& state) {
    bench::TempFolder dir;
    std::string smallPath = bench::CopyOfStore(kSmall, kSources, dir.path());
    std::string largePath = bench::CopyOfStore(kLarge, kSources, dir.path());
    CatchUpPair small{bench::LogOn(smallPath), bench::LogOn(smallPath)};
    CatchUpPair large{bench::LogOn(largePath), bench::LogOn(largePath)};
    double atSmall = 0, atLarge = 0, first = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        atSmall += small.Round();
        double t = large.Round();
        if (n == 1) first = t;  // the first after the load, which the person waits for
        atLarge += t;
        state.SetIterationTime(t);
    }
    state.counters["ms_at_100000"] = atLarge / n * 1e3;  // goal: 10 ms or less
    state.counters["ms_at_1000"] = atSmall / n * 1e3;
    state.counters["ms_first_at_100000"] = first * 1e3;
    state.counters["ratio"] = atLarge / atSmall;
}
BENCHMARK(BM_CatchUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<20>);

// Peak memory of a process that opens a store (args: path, "open" or
// "enumerate", "absolute" or "growth": what the process held before left out).
const bool kPeakTask = [] {
    bench::RegisterChildTask("peak", [](const std::vector<std::string>& args) {
        double before = bench::PeakMegabytes();
        auto app = bench::LogOn(args.at(0));
        if (args.at(1) == "enumerate") benchmark::DoNotOptimize(Enumerate(*app));
        return bench::PeakMegabytes() - (args.at(2) == "growth" ? before : 0);
    });
    return true;
}();

// The open of 100,000 machines (and, for the record, its enumeration); per
// machine, what the open takes at 100,000 against 10,000.
void BM_PeakMemory(benchmark::State& state) {
    std::string large = bench::StoreOf(kLarge, kSources), medium = bench::StoreOf(kMedium, kSources);
    double open = 0, enumerated = 0, growthLarge = 0, growthMedium = 0;
    for (auto _ : state) {
        open = bench::RunInChild("peak", {large, "open", "absolute"});
        enumerated = bench::RunInChild("peak", {large, "enumerate", "absolute"});
        growthLarge = bench::RunInChild("peak", {large, "open", "growth"});
        growthMedium = bench::RunInChild("peak", {medium, "open", "growth"});
    }
    state.counters["MB_open_100000"] = open;  // goal: 150 MB or less
    state.counters["MB_enumerated_100000"] = enumerated;
    state.counters["ratio"] = (growthLarge / kLarge) / (growthMedium / kMedium);
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<1>);

}  // namespace
