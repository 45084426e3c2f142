// The cell grid at size: writing 30,000 rows and sorting them, each against
// the same work on plain vectors.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Bench.h"
#include "ui/UI.h"

namespace {

const int kRows = bench::Size(30000);
constexpr int kCols = 10;

class frmBenchGrid : public ui::FormClass<frmBenchGrid> {
  public:
    frmBenchGrid() : FormClass("frmBenchGrid") {
        Grids.on.Compare = [this](int, int32_t r1, int32_t r2, int16_t& cmp) {
            const std::string& a = keys[static_cast<size_t>(r1)];
            const std::string& b = keys[static_cast<size_t>(r2)];
            cmp = static_cast<int16_t>(a < b ? -1 : (b < a ? 1 : 0));
        };
    }
    ui::ControlArray<ui::VSFlexGrid> Grids{this, "Grids", {0}};
    std::vector<std::string> keys;  // by row, for the custom order
};

// Machine names in a random order, a tenth of them repeated.
std::vector<std::string> Names(unsigned seed) {
    std::vector<std::string> names;
    names.reserve(kRows);
    for (int i = 0; i < kRows; ++i) names.push_back("Machine-" + std::to_string(i % (kRows - kRows / 10)));
    std::mt19937 rng(seed);
    std::shuffle(names.begin(), names.end(), rng);
    return names;
}

ui::VSFlexGrid& FreshGrid() {
    ui::ResetAll();
    auto& g = frmBenchGrid::instance().Grids[0];
    g.Redraw = false;
    g.FormatString =
        "Machine Group|Audited Machine|Event Source|Audit Profile|Last Collect|Collect Schedule|"
        "Database|Status|Last Load|Load Schedule";
    return g;
}

void FillColumn(ui::VSFlexGrid& g, const std::vector<std::string>& names) {
    g.Rows = 1;
    g.Rows = kRows + 1;
    for (int r = 0; r < kRows; ++r) g.SetTextMatrix(r + 1, 1, names[static_cast<size_t>(r)]);
}

// Every cell of 30,000 rows written with drawing off, against writing the
// same texts into a vector of rows.
void BM_GridFill(benchmark::State& state) {
    const auto names = Names(1);
    double grid = 0, plain = 0;
    for (auto _ : state) {
        auto& g = FreshGrid();
        bench::Stopwatch w;
        g.Rows = 1;
        for (int r = 0; r < kRows; ++r) {
            g.AddItem("");
            for (int c = 0; c < kCols; ++c) g.SetTextMatrix(r + 1, c, names[static_cast<size_t>(r)]);
        }
        g.Redraw = true;
        const double t = w.Seconds();
        grid += t;
        w.Restart();
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < kRows; ++r) {
            rows.emplace_back(kCols);
            for (int c = 0; c < kCols; ++c)
                rows.back()[static_cast<size_t>(c)] = names[static_cast<size_t>(r)];
        }
        benchmark::DoNotOptimize(rows.data());
        plain += w.Seconds();
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = grid / plain;
    ui::ResetAll();
}
BENCHMARK(BM_GridFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<5>);

// The generic sort of 30,000 rows by a text column, against std::stable_sort
// of the same texts (already folded, so the baseline does less).
void BM_GridSortText(benchmark::State& state) {
    double grid = 0, plain = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        const auto names = Names(seed++);
        auto& g = FreshGrid();
        FillColumn(g, names);
        g.Select(1, 1);
        bench::Stopwatch w;
        g.Sort = ui::flexSortGenericAscending;
        const double t = w.Seconds();
        grid += t;
        auto keys = names;
        w.Restart();
        std::stable_sort(keys.begin(), keys.end());
        plain += w.Seconds();
        benchmark::DoNotOptimize(keys.data());
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = grid / plain;
    ui::ResetAll();
}
BENCHMARK(BM_GridSortText)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<5>);

// The custom order: Compare raised for each pair the sort compares, the
// handler reading keys its window took per row before, against
// std::stable_sort of the same keys.
void BM_GridSortCustom(benchmark::State& state) {
    double grid = 0, plain = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        const auto names = Names(seed++);
        auto& g = FreshGrid();
        FillColumn(g, names);
        auto& f = frmBenchGrid::instance();
        f.keys.assign(1, std::string());
        f.keys.insert(f.keys.end(), names.begin(), names.end());
        g.Select(1, 1);
        bench::Stopwatch w;
        g.Sort = ui::flexSortCustom;
        const double t = w.Seconds();
        grid += t;
        auto keys = names;
        w.Restart();
        std::stable_sort(keys.begin(), keys.end());
        plain += w.Seconds();
        benchmark::DoNotOptimize(keys.data());
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = grid / plain;
    ui::ResetAll();
}
BENCHMARK(BM_GridSortCustom)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::Iterations<5>);

}  // namespace
