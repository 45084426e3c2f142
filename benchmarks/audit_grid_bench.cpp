// The System Audit window's Machine View: building it for 10,000 machines of
// 3 event sources each over 5 GEM databases, and sorting it by a text and by
// a schedule column, each against a baseline of the same run.
//
// Building: the baseline reads the same engine values and writes the same
// cells (text, picture index, object) into plain vectors of rows, caching for
// one fill what the window caches for one fill (pictures, schedule texts, the
// GEM databases with their texts and memberships); the ratio is what the grid
// and the window's cell writing cost on top (goal 3 or less). A second figure
// sets the build against writing the same number of texts into a vector of
// rows, the grid-only baseline of BM_GridFill (goal 10 or less).
// Sorting: every iteration sorts the view freshly filled (unsorted); the
// baseline is std::stable_sort of the same keys, taken once per row before it
// (texts without case; schedules as rating, then the number and the time the
// window's comparison looks at).
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "Bench.h"
#include "StoreFixture.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "rt/Strings.h"
#include "ui/UI.h"

namespace {

using vrdeng50::clsSchedule;
using vrdeng50::detail::Change;
using vrdeng50::detail::json;

const int kMachines = bench::Size(10000);
constexpr int kSources = 3, kDatabases = 5;

json ScheduleJson(int i) {
    clsSchedule s;
    switch (i % 5) {
        case 0:
            s.SetHourly(1 + i % 7, rt::Date{0});
            break;
        case 1:
            s.SetDaily(1, rt::Date{(i % 24) / 24.0});
            break;
        case 2:
            s.SetWeekly(i % 7, rt::Date{0.25});
            break;
        case 3:
            s.SetFrequently(5 + i % 55);
            break;
        default:
            s.SetNever();
            break;
    }
    return json::parse(s.ToJsonText());
}

// Machines in the root group, three sources each with a collect schedule, each
// source in one of five GEM databases.
std::string Store() {
    static bench::TempFolder folder;
    static std::string path;
    if (!path.empty()) return path;
    path = folder.path() + "/audit.db";
    vrdeng50::detail::Server(path, [&](vrdeng50::detail::Server& fresh) {
        fresh.Seed([&](Change& c) {
            c.Create("server", 0, json{{"name", "BENCH"}, {"consoleAgentId", "12.1.1"}});
            auto os = c.Create("ostype", 0, json{{"id", "29.1.13"}, {"name", "Microsoft Windows"}});
            const char* types[] = {"Microsoft Windows", "RealTime Windows", "Grouping Windows"};
            for (int k = 0; k < 3; ++k)
                c.Create("platformtype", os->id, json{{"name", types[k]}, {"kind", k}});
            json roles = json::array();
            for (auto& r : vrdeng50::detail::RoleCatalogue()) roles.push_back(r.code);
            c.Create("user", 0, json{{"name", "qorroot"}, {"roles", roles}});
            c.SetCredential("qorroot", vrdeng50::detail::HashPassword(bench::kRootPassword, true));
            auto root = c.Create("group", 0, json{{"name", "Machines"}, {"root", true}});
            std::vector<json> members(kDatabases, json::array());
            int n = 0;
            for (int i = 1; i <= kMachines; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "M%06d", (i * 7919) % 1000003);
                auto m = c.Create("agent", root->id,
                                  json{{"id", "12.1." + std::to_string(i)},
                                       {"name", name},
                                       {"address", "10.0.0.1"},
                                       {"port", 5400},
                                       {"agentType", 1},
                                       {"os", "29.1.13"},
                                       {"dnsName", ""},
                                       {"sysAgent", true},
                                       {"status", 1},
                                       {"version", "5.0"}});
                for (int k = 0; k < kSources; ++k, ++n) {
                    auto s = c.Create("source", m->id,
                                      json{{"platform", types[k]},
                                           {"type", types[k]},
                                           {"remote", false},
                                           {"active", true},
                                           {"collect", ScheduleJson(n)}});
                    members[n % kDatabases].push_back(s->id);
                }
            }
            for (int d = 0; d < kDatabases; ++d)
                c.Create("database", 0,
                         json{{"name", "GEM" + std::to_string(d + 1)},
                              {"displayName", "GEM" + std::to_string(d + 1)},
                              {"type", 1},
                              {"status", 1},
                              {"processData", 0},
                              {"sources", members[d]},
                              {"load", ScheduleJson(d)}});
        });
    });
    return path;
}

// A frame the window is a child of, in place of the console's.
class BenchFrame : public ui::MDIFormClass<BenchFrame> {
  public:
    BenchFrame() : MDIFormClass("BenchFrame") {}
};

// The window loaded on the store, in the Machine View, unsorted.
frmMDIAuditSystem& Window() {
    static bool ready = false;
    if (!ready) {
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        PublicsVrdgui::Application = bench::LogOn(Store());
        ui::SetMDIFrameFactory([] { return static_cast<ui::MDIForm*>(&BenchFrame::instance()); });
        auto& w = frmMDIAuditSystem::instance();
        w.SetSortOrder(0);
        w.SetView(0);
        w.SetSortOrder(0);
        ready = true;
    }
    return frmMDIAuditSystem::instance();
}

size_t FilledCells(ui::VSFlexGrid& g) {
    size_t n = 0;
    for (int32_t r = 1; r < g.Rows(); ++r)
        for (int32_t c = 0; c < g.Cols(); ++c)
            if (!g.TextMatrix(r, c).empty()) ++n;
    return n;
}

// One cell of the baseline: what the grid keeps of a cell.
struct BareCell {
    std::string text;
    int32_t picture = 0;
    rt::ObjectPtr object;
};
using BareRow = std::vector<BareCell>;

// The same engine reads, texts, picture indexes and objects, into plain
// vectors, with the caches one fill of the window keeps.
size_t BareRows(frmMDIAuditSystem& w, std::vector<BareRow>& rows) {
    rows.clear();
    size_t cells = 0;
    struct Gem {
        std::shared_ptr<vrdeng50::clsDatabase> database;
        std::shared_ptr<vrdeng50::clsDatabaseLogPlatformInstances> sources;
        std::string name, status, lastLoad;
        int32_t picture = 0;
    };
    std::vector<Gem> gems;
    for (auto& db : PublicsVrdgui::Application->Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem)
            gems.push_back({db, db->LogPlatformInstances(), db->Name(), PublicsVrdgui::DatabaseStateToStr(db),
                            w.LastLoadText(db), PublicsVrdgui::GetDatabaseImageIndex(db)});
    std::unordered_map<const void*, std::string> scheduleTexts;
    auto scheduleText = [&](const std::shared_ptr<clsSchedule>& s) -> const std::string& {
        auto it = scheduleTexts.find(s.get());
        if (it == scheduleTexts.end())
            it = scheduleTexts.emplace(s.get(), PublicsVrdgui::ScheduleToStr(s)).first;
        return it->second;
    };
    for (auto& source : w.GetAllMachinePlatforms()) {
        BareRow row;
        row.reserve(26);
        auto machine = source->Agent();
        auto group = machine->Group();
        row.push_back({group->Name(), 61, group});
        row.push_back({machine->Name(), PublicsVrdgui::GetAgentImageIndex(machine), machine});
        row.push_back({source->ActivePlatformName(), PublicsVrdgui::GetPlatformImageIndex(source), source});
        std::string profile = w.AuditProfileToStr(source);
        const int32_t level = profile != "N/A" ? w.AuditProfileImageIndex(source->AuditProfile()) : 0;
        row.push_back({std::move(profile), level, nullptr});
        row.push_back({source->LastCollect(), 0, nullptr});
        auto collect = source->CollectSchedule();
        row.push_back({scheduleText(collect), 58, collect});
        for (auto& gem : gems)
            if (gem.sources->Contains(source)) {
                auto load = gem.database->LoadSchedule();
                row.push_back({gem.name, gem.picture, gem.database});
                row.push_back({gem.status, 0, nullptr});
                row.push_back({gem.lastLoad, 0, nullptr});
                row.push_back({scheduleText(load), 58, load});
            }
        cells += row.size();
        rows.push_back(std::move(row));
    }
    return cells;
}

double gBareSeconds = 0, gBuildSeconds = 0, gSortTextBaseline = 0, gSortScheduleBaseline = 0;
size_t gBuildCells = 0;

void BM_MachineViewBareLoop(benchmark::State& state) {
    auto& w = Window();
    std::vector<BareRow> rows;
    size_t cells = 0;
    bench::Stopwatch watch;
    int64_t n = 0;
    for (auto _ : state) {
        cells = BareRows(w, rows);
        benchmark::DoNotOptimize(rows.data());
        ++n;
    }
    gBareSeconds = watch.Seconds() / static_cast<double>(n);
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_MachineViewBareLoop)->Unit(benchmark::kMillisecond)->Apply(bench::Seconds<2>);

void BM_MachineViewBuild(benchmark::State& state) {
    auto& w = Window();
    w.SetSortOrder(0);
    bench::Stopwatch watch;
    int64_t n = 0;
    for (auto _ : state) {
        w.FillMachineView();
        ++n;
    }
    gBuildSeconds = watch.Seconds() / static_cast<double>(n);
    gBuildCells = FilledCells(w.GridViews[0]);
    state.counters["cells"] = static_cast<double>(gBuildCells);
    if (gBareSeconds > 0) state.counters["ratio"] = gBuildSeconds / gBareSeconds;
    state.counters["goal"] = 3;
}
BENCHMARK(BM_MachineViewBuild)->Unit(benchmark::kMillisecond)->Apply(bench::Seconds<2>);

// The build against BM_GridFill's baseline: as many texts written into a
// vector of rows (of the view's width) as the build writes cells.
void BM_MachineViewBuildOverVectorFill(benchmark::State& state) {
    auto& w = Window();
    ui::VSFlexGrid& g = w.GridViews[0];
    std::vector<std::vector<std::string>> texts;
    for (int32_t r = 1; r < g.Rows(); ++r) {
        texts.emplace_back();
        for (int32_t c = 0; c < g.Cols(); ++c)
            if (auto t = g.TextMatrix(r, c); !t.empty()) texts.back().push_back(t);
    }
    const size_t cols = static_cast<size_t>(g.Cols());
    bench::Stopwatch watch;
    int64_t n = 0;
    for (auto _ : state) {
        std::vector<std::vector<std::string>> rows;
        for (auto& t : texts) {
            rows.emplace_back(cols);
            for (size_t c = 0; c < t.size(); ++c) rows.back()[c] = t[c];
        }
        benchmark::DoNotOptimize(rows.data());
        ++n;
    }
    const double seconds = watch.Seconds() / static_cast<double>(n);
    if (seconds > 0 && gBuildSeconds > 0) state.counters["ratio"] = gBuildSeconds / seconds;
    state.counters["goal"] = 10;
    state.counters["cells"] = static_cast<double>(gBuildCells);
}
BENCHMARK(BM_MachineViewBuildOverVectorFill)->Unit(benchmark::kMillisecond)->Apply(bench::Seconds<1>);

// ---- sorting ------------------------------------------------------------------------------

// The view freshly filled, unsorted.
ui::VSFlexGrid& FreshView(frmMDIAuditSystem& w) {
    w.SetSortOrder(0);
    w.FillMachineView();
    return w.GridViews[0];
}

void BM_SortTextBaseline(benchmark::State& state) {
    auto& w = Window();
    ui::VSFlexGrid& g = FreshView(w);
    std::vector<std::pair<std::string, int32_t>> keys;
    bench::Stopwatch kw;
    for (int32_t r = 1; r < g.Rows(); ++r) keys.emplace_back(rt::LCase(g.TextMatrix(r, 1)), r);
    // Beside the figure: what taking the keys from the grid's cells costs (the baseline leaves it out).
    state.counters["keys_ms"] = kw.Seconds() * 1e3;
    double total = 0;
    for (auto _ : state) {
        auto copy = keys;
        bench::Stopwatch watch;
        std::stable_sort(copy.begin(), copy.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const double t = watch.Seconds();
        benchmark::DoNotOptimize(copy.data());
        state.SetIterationTime(t);
        total += t;
    }
    gSortTextBaseline = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SortTextBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<50>);

void BM_SortByTextColumn(benchmark::State& state) {
    auto& w = Window();
    double total = 0;
    for (auto _ : state) {
        FreshView(w);
        bench::Stopwatch watch;
        int16_t order = 1;
        w.GridViews_BeforeSort(0, 1, order);
        const double t = watch.Seconds();
        state.SetIterationTime(t);
        total += t;
    }
    w.SetSortOrder(0);
    if (gSortTextBaseline > 0)
        state.counters["ratio"] = total / static_cast<double>(state.iterations()) / gSortTextBaseline;
    state.counters["goal"] = 3;
}
BENCHMARK(BM_SortByTextColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<5>);

// A schedule's key as the window's comparison orders schedules: its rating,
// then the number and the time compared within that rating (larger first).
struct ScheduleKey {
    int32_t rating = 0;
    double number = 0, time = 0;
    int32_t row = 0;
};

ScheduleKey KeyOf(frmMDIAuditSystem& w, const std::shared_ptr<clsSchedule>& s, int32_t row) {
    ScheduleKey k;
    k.row = row;
    k.rating = w.ScheduleRating(s);
    int32_t a = 1, b = 0;
    rt::Date d;
    switch (k.rating) {
        case 2:
            s->IsOnce(d);
            break;
        case 3:
            s->IsAnnually(d);
            break;
        case 4:
            s->IsMonthly(a, d);
            break;
        case 5:
            s->IsWeekly(a, d, b);
            break;
        case 6:
            s->IsDaily(b, d, a);
            break;
        case 7:
            s->IsHourly(a, d);
            break;
        case 8:
            a = 0;
            s->IsFrequently(a);
            break;
        default:
            a = 0;
            break;
    }
    if (k.rating >= 4) k.number = a;
    if (k.rating >= 2 && k.rating <= 7) k.time = d.serial;
    return k;
}

void BM_SortScheduleBaseline(benchmark::State& state) {
    auto& w = Window();
    ui::VSFlexGrid& g = FreshView(w);
    std::vector<ScheduleKey> keys;
    for (int32_t r = 1; r < g.Rows(); ++r)
        keys.push_back(KeyOf(w, std::dynamic_pointer_cast<clsSchedule>(g.CellObjectAt(r, 5)), r));
    double total = 0;
    for (auto _ : state) {
        auto copy = keys;
        bench::Stopwatch watch;
        std::stable_sort(copy.begin(), copy.end(), [](const ScheduleKey& a, const ScheduleKey& b) {
            if (a.rating != b.rating) return a.rating < b.rating;
            if (a.number != b.number) return a.number > b.number;
            return a.time > b.time;
        });
        const double t = watch.Seconds();
        benchmark::DoNotOptimize(copy.data());
        state.SetIterationTime(t);
        total += t;
    }
    gSortScheduleBaseline = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SortScheduleBaseline)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<50>);

void BM_SortByScheduleColumn(benchmark::State& state) {
    auto& w = Window();
    double total = 0;
    for (auto _ : state) {
        FreshView(w);
        bench::Stopwatch watch;
        int16_t order = 1;
        w.GridViews_BeforeSort(0, 5, order);
        const double t = watch.Seconds();
        state.SetIterationTime(t);
        total += t;
    }
    w.SetSortOrder(0);
    if (gSortScheduleBaseline > 0)
        state.counters["ratio"] = total / static_cast<double>(state.iterations()) / gSortScheduleBaseline;
    state.counters["goal"] = 3;
}
BENCHMARK(BM_SortByScheduleColumn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<5>);

}  // namespace
