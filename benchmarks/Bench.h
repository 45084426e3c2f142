// Helpers of the benchmarks: a temporary folder, a stopwatch, and figures
// measured in a process of their own (peak memory).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The quick run (VORLANE_BENCH_QUICK=1, as CI's benchmarks.smoke runs it): every
// benchmark once, at its smallest size, its figures not looked at, so that one
// that throws, aborts or reports an error fails CI. A benchmark gives its sizes
// and counts through these, and the quick run fails one that runs more than
// once or at a size over kQuickLargest:
//   const int kMachines = bench::Size(100000);
//   BENCHMARK(BM_Add)->Apply(bench::Iterations<20>);   // a count
//   BENCHMARK(BM_Fill)->Apply(bench::Seconds<2>);      // for at least 2 s
//   BENCHMARK(BM_Update)->Apply(bench::Sizes<1000, 10000>);  // state.range(0)
// A benchmark with none of them runs as long as Google Benchmark decides
// (once in the quick run).
bool Quick();
constexpr int kQuickLargest = 100;
// A size (machines, rows, keys): full in a measuring run; in the quick run, one
// over kQuickLargest becomes ten times its number of digits (1,000 -> 40,
// 100,000 -> 60), so that sizes stay small and apart.
int Size(int full);

template <int N>
void Iterations(benchmark::internal::Benchmark* b) {
    if (!Quick()) b->Iterations(N);
}

template <int S>
void Seconds(benchmark::internal::Benchmark* b) {
    if (!Quick()) b->MinTime(S);
}

// One run per size; the quick run takes the smallest alone.
template <int... N>
void Sizes(benchmark::internal::Benchmark* b) {
    if (Quick())
        b->Arg(Size(std::min({N...})));
    else
        (b->Arg(N), ...);
}

// What a run of the quick run (quick) or of any run shows wrong: an error it
// reported, more than one iteration or repetition, a size over kQuickLargest.
// Empty when nothing.
std::string RunFault(const benchmark::BenchmarkReporter::Run& run, bool quick);

// Runs the benchmarks the command line picks (in the quick run each once);
// 1 when a run shows a fault (each said on standard error), else 0.
int RunBenchmarks(int argc, char** argv);

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Seconds since construction or the last Restart.
class Stopwatch {
  public:
    Stopwatch() { Restart(); }
    void Restart() { start_ = std::chrono::steady_clock::now(); }
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

// CPU seconds of this thread: what a change computes, not its wait for the disk.
double ThreadSeconds();

// A task a benchmark runs in a fresh process of this program (so that its
// memory is its own): registered by name, it gets arguments and answers a number.
using ChildTask = std::function<double(const std::vector<std::string>& args)>;
void RegisterChildTask(const std::string& name, ChildTask task);
// Runs the task in a new process; its answer.
double RunInChild(const std::string& name, const std::vector<std::string>& args);
// The peak resident memory of this process so far, in megabytes.
double PeakMegabytes();

// Runs a registered child task when the program was started as one ("--child <name> args...").
bool RunChildIfAsked(int argc, char** argv, int& exitCode);

}  // namespace bench
