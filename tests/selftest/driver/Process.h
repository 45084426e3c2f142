// Runs a child program with a given input, working directory and environment,
// and collects its standard output, within a time limit.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace selftest {

struct ProcessRun {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string input;              // written to its standard input, then closed
    std::string workingDirectory;   // empty: the caller's
    // Variables set (or, with no value, removed) over the caller's environment.
    std::map<std::string, std::optional<std::string>> env;
    std::chrono::milliseconds timeout{60000};
};

struct ProcessResult {
    std::string output;     // standard output (standard error is the caller's)
    bool started = false;   // false when the program could not be started
    bool timedOut = false;  // killed at the time limit
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    bool Succeeded() const { return started && !timedOut && signal == 0 && exitStatus == 0; }
    // "exit status 3", "signal 11", "no answer within 60 s", "could not be started".
    std::string Describe(std::chrono::milliseconds timeout) const;
};

ProcessResult RunProcess(const ProcessRun& run);

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when
// the object goes.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace selftest
