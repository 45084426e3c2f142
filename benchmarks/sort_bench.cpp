// The console's index sorts over 40,000 keys, against std::sort of the same keys;
// once with distinct keys and once with a few repeated ones (a state column).
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "Bench.h"
#include "core/PublicsVrdgui.h"

namespace {

const int kKeys = bench::Size(40000);

std::vector<int32_t> Keys(int distinct, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> keys(kKeys);
    for (auto& k : keys) k = static_cast<int32_t>(rng() % static_cast<unsigned>(distinct));
    return keys;
}

// range(0): how many distinct keys.
void BM_SortLong(benchmark::State& state) {
    double console = 0, plain = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        const auto keys = Keys(static_cast<int>(state.range(0)), seed++);
        bench::Stopwatch w;
        auto order = PublicsVrdgui::SortLong(keys);
        const double t = w.Seconds();
        benchmark::DoNotOptimize(order.data());
        console += t;
        w.Restart();
        std::vector<int32_t> idx(keys.size());
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
            return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
        });
        benchmark::DoNotOptimize(idx.data());
        plain += w.Seconds();
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = console / plain;
}
BENCHMARK(BM_SortLong)
    ->Arg(kKeys)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<5>);

}  // namespace
