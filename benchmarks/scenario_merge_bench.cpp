// A scenario file's 20,000 machines merged onto its base's by name, against a
// baseline of the same run: a hand-written join of the same records through a
// hash index of the base's names (replace or append). Goal: 3 or less.
#include <string>
#include <unordered_map>

#include "Bench.h"
#include "engine/detail/Loader.h"

namespace {

using vrdeng50::detail::json;

json Machines(int from, int to, const char* os) {
    json agents = json::array();
    for (int i = from; i < to; ++i) agents.push_back({{"name", "M" + std::to_string(i)}, {"os", os}});
    return json{{"machines", {{"name", "Machines"}, {"agents", std::move(agents)}}}};
}

void BM_ScenarioMergeByName(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double merge = 0, append = 0;
    for (auto _ : state) {
        json base = Machines(0, 3, "base"), overlay = Machines(2, count + 2, "overlay");
        json plainBase = base, plainOverlay = overlay;
        bench::Stopwatch w;
        vrdeng50::detail::MergeInto(base, std::move(overlay));
        const double t = w.Seconds();
        benchmark::DoNotOptimize(base);
        merge += t;
        w.Restart();
        json& agents = plainBase["machines"]["agents"];
        std::unordered_map<std::string, size_t> byName;
        for (size_t i = 0; i < agents.size(); ++i) byName.emplace(agents[i]["name"].get<std::string>(), i);
        for (auto& agent : plainOverlay["machines"]["agents"]) {
            auto [it, added] = byName.emplace(agent["name"].get<std::string>(), agents.size());
            if (added)
                agents.push_back(std::move(agent));
            else
                agents[it->second] = std::move(agent);
        }
        benchmark::DoNotOptimize(plainBase);
        append += w.Seconds();
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = merge / append;
    state.counters["goal"] = 3;
}
BENCHMARK(BM_ScenarioMergeByName)
    ->Apply(bench::Sizes<20000>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::Iterations<5>);

}  // namespace
