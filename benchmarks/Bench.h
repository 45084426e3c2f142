// Helpers of the benchmarks: a temporary folder, a stopwatch, and figures
// measured in a process of their own (peak memory).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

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
